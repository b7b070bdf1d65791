// Presets at the EZTech server: a limit on the nozzle's hose, or for a
// customer an authorisation of the pump for the customer's tag.
#include <chrono>

#include "core/log.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/eztech/eztech_interno.hpp"
#include "drivers/eztech/resultados_ez.hpp"
#include "platform/clock.hpp"

namespace korvane {

namespace {

constexpr ezclient::Int16 kNivelPreco = 1;

TAllocLimitType TipoLimite(TTipoPreset tipo) {
  return tipo == TTipoPreset::Volume ? VOLUME_LIMIT_TYPE : DOLLAR_LIMIT_TYPE;
}

}  // namespace

bool TEztech::Preset(const std::string& pBicCdCodigoConcentrador, double pPreco) {
  return CarregaPreset(pBicCdCodigoConcentrador, pPreco, DOLLAR_LIMIT_TYPE);
}

bool TEztech::CarregaPreset(const std::string& codigo, double valor, TAllocLimitType limite) {
  const std::int32_t bomba = getBombaBico(codigo);
  const std::int32_t numeroMangueira = getHoseNumberBico(codigo);
  EscreveLog("PA:" + std::to_string(bomba) + " Hose:" + std::to_string(numeroMangueira));
  return VerificaRetornoEZ(Chama(EZInterface->LoadPreset, "LoadPreset", bomba, static_cast<ezclient::Int16>(limite),
                                 valor, static_cast<ezclient::Int16>(numeroMangueira), kNivelPreco),
                           true);
}

bool TEztech::PresetIdentificado(const std::string& pBicCdCodigoConcentrador, double pPreco,
                                 const std::string& pIdPreset, TIdentificadorPreset pIdentificadorPreset,
                                 TTipoPreset pTipoPreset, bool) {
  if (pIdentificadorPreset == TIdentificadorPreset::Cliente)
    return PresetCliente(pBicCdCodigoConcentrador, pPreco, pIdPreset, pTipoPreset);
  // The server ties no attendant or odometer to a preset: the limit alone
  // goes, and its answer is the answer.
  EscreveLog("PresetIdentificado sem cliente enviado como preset");
  return CarregaPreset(pBicCdCodigoConcentrador, pPreco, TipoLimite(pTipoPreset));
}

bool TEztech::PresetCliente(const std::string& codigo, double valor, const std::string& idPreset, TTipoPreset tipo) {
  const std::int32_t bomba = getBombaBico(codigo);
  const std::int32_t hose = getHoseIdBico(codigo);
  const TAllocLimitType limite = TipoLimite(tipo);
  const std::int64_t tag = eztech::Inteiro64(idPreset);
  if (!VerificaRetornoEZ(Chama(EZInterface->Authorise, "Authorise", bomba))) return false;
  if (VerificaRetornoEZ(Chama(EZInterface->TagAuthorise, "TagAuthorise", bomba, tag,
                              static_cast<ezclient::Int16>(limite), valor, static_cast<ezclient::Int16>(hose),
                              kNivelPreco)))
    return true;
  // The pump was authorised a moment ago: take that back.
  platform::SleepFor(std::chrono::milliseconds(kEsperaAutorizacaoRecusadaMs));
  Chama(EZInterface->TempStop, "TempStop", bomba);
  Chama(EZInterface->CancelAuthorise, "CancelAuthorise", bomba);
  return false;
}

}  // namespace korvane
