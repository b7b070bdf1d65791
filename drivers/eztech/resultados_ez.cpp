/*
 * Turns the EZTech library's numeric results into success or failure and logs them in one place,
 * so callers only test a bool.
 */
#include "drivers/eztech/resultados_ez.hpp"

#include "core/log.hpp"
#include "drivers/eztech/ezclient.hpp"

namespace korvane {

bool VerificaRetornoEZ(ezclient::Int32 codigo, bool logaSucesso) {
  if (codigo == 0) {
    if (logaSucesso) EscreveLog("EzGOODResult");
    return true;
  }
  if (codigo != TEZClient::kSemFuncao)
    EscreveLog("Retorno:" + std::to_string(codigo) + " = " + MensagemResultadoEZ(codigo));
  return false;
}

}  // namespace korvane
