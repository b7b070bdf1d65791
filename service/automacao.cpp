#include "service/automacao.hpp"

#include "core/aplicacao.hpp"
#include "core/log.hpp"

namespace korvane {

TAutomacao::TAutomacao() {
  EscreveLog("getConexao");
  try {
    vConexao_ = UtilsDB::getConexao(false, "getConexao1");
  } catch (const std::exception& e) {
    EscreveLog(std::string("Erro ao conectar no banco de dados:") + e.what());
    ApagaProcessos();
    throw;  // only reached if the process could not end itself
  }
}

TAutomacao::~TAutomacao() = default;

void TAutomacao::ProcessoLeitura() {
  // The controller list and its steps are walked here once they exist.
}

}  // namespace korvane
