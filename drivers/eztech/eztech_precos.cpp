// Price changes of the EZTech server's hoses.
#include <array>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/eztech/resultados_ez.hpp"

namespace korvane {

namespace {

// The price of the level among the hose's prices (1 to 4 at the server).
std::size_t IndicePreco(TNivelPreco nivel) {
  // The index counts from 0 while the server's levels count from 1: PRECO_B gives 1, the second
  // price. The fourth price of the extended functions is never chosen here.
  switch (nivel) {
    case TNivelPreco::PRECO_A:
      return 0;
    case TNivelPreco::PRECO_B:
      return 1;
    case TNivelPreco::PRECO_C:
      break;
  }
  return 2;
}

}  // namespace

// Tries the four-price functions when the server's version has them, and falls back to the
// two-price ones if the library lacks them. An early return leaves sucesso as initialised, with
// the requested price already filled in.
retornoTrocaPreco TEztech::AlteraPreco(const std::string& pBicCdCodigoConcentrador, double pPreco, TNivelPreco pNivel) {
  EscreveLog("Altera Preco EzTech");
  EscreveLog("Bico:" + pBicCdCodigoConcentrador + " Preco:" + Texto15Digitos(pPreco, kFormatoSistema));
  retornoTrocaPreco retorno;
  retorno.precoFormatado = pPreco;
  // The pump is asked at this moment rather than trusting the nozzle's last stored state; a
  // delivery in progress refuses the change.
  if (LerStatusBomba(getBombaBico(pBicCdCodigoConcentrador)).status == "A") {
    EscreveLog("Bico Abastecendo");
    return retorno;
  }
  const std::int32_t hose = getHoseIdBico(pBicCdCodigoConcentrador);
  if (hose <= 0) return retorno;
  if (vVersao >= kVersaoPrecosEx) {
    // Only an empty result falls through to the simple functions; a false one is the server's
    // refusal and ends the change.
    if (const auto alterado = AlteraPrecoEx(hose, pPreco, pNivel)) {
      retorno.sucesso = *alterado;
      return retorno;
    }
  }
  retorno.sucesso = AlteraPrecoSimples(hose, pPreco, pNivel);
  return retorno;
}

// Three outcomes: true or false from the server, or empty when the library has no such function.
std::optional<bool> TEztech::AlteraPrecoEx(std::int32_t hose, double preco, TNivelPreco nivel) {
  ezclient::Int16 duracao = 0, tipo = 0;
  std::array<double, 4> precos{};
  ezclient::Int32 resultado = Chama(EZInterface->GetHosePricesEx, "GetHosePricesEx", hose, &duracao, &tipo, &precos[0],
                                    &precos[1], &precos[2], &precos[3]);
  // Tested before VerificaRetornoEZ, which would turn the missing function into a plain false and
  // prevent the fallback.
  if (resultado == TEZClient::kSemFuncao) return std::nullopt;
  if (!VerificaRetornoEZ(resultado)) return false;
  // The other three prices, the duration and the type go back as read, because the call sets them
  // together.
  precos[IndicePreco(nivel)] = preco;
  resultado = Chama(EZInterface->SetHosePricesEx, "SetHosePricesEx", hose, duracao, tipo, precos[0], precos[1],
                    precos[2], precos[3]);
  if (resultado == TEZClient::kSemFuncao) return std::nullopt;
  return VerificaRetornoEZ(resultado);
}

// Reads both prices, replaces one and writes both back.
bool TEztech::AlteraPrecoSimples(std::int32_t hose, double preco, TNivelPreco nivel) {
  // The two-price functions have no level C: the pump keeps its price, so
  // the change is no success.
  if (nivel == TNivelPreco::PRECO_C) {
    EscreveLog("Preco C não suportado.");
    return false;
  }
  ezclient::Int16 duracao = 0, tipo = 0;
  std::array<double, 2> precos{};
  if (!VerificaRetornoEZ(
          Chama(EZInterface->GetHosePrices, "GetHosePrices", hose, &duracao, &tipo, &precos[0], &precos[1])))
    return false;
  precos[IndicePreco(nivel)] = preco;
  return VerificaRetornoEZ(
      Chama(EZInterface->SetHosePrices, "SetHosePrices", hose, duracao, tipo, precos[0], precos[1]));
}

}  // namespace korvane
