// Pumps: status, authorisation, presets and stops.
#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

namespace {

bool NaoResponde(Int16 estado) { return estado <= 2 || estado == 16 || estado == 17; }
bool Abastecendo(Int16 estado) { return estado >= 7 && estado <= 10; }
constexpr Int16 kAutorizada = 5;        // AUTHED_PUMP_STATE
constexpr Int16 kChamando = 6;          // CALLING_PUMP_STATE
constexpr Int16 kParadaTemporaria = 9;  // TEMP_STOPPED_PUMP_STATE
constexpr Int16 kTerminada = 15;        // DELIVERY_TERMINATED_STATE

Int32 Autoriza(Bomba& bomba) {
  if (NaoResponde(bomba.estado)) return kBombaNaoResponde;
  if (bomba.estado != kBombaLivre && bomba.estado != kChamando && bomba.estado != kAutorizada)
    return kBombaNaoAutorizavel;
  bomba.estado = kAutorizada;
  return kOk;
}

// What a preset and a tag authorisation check alike: the limit and its value.
Int32 ValidaLimite(Int16 tipoLimite, double valor) {
  if (tipoLimite < 1 || tipoLimite > 3) return kTipoPresetInvalido;
  if (tipoLimite != 1 && valor <= 0) return kValorPresetInvalido;
  return kOk;
}

// Whether `hose` names one of the pump's hoses: by its number, or also by
// its id when porId; 0 names any hose.
bool MangueiraDaBomba(const Estado& estado, Int32 bomba, Int16 hose, bool porId) {
  if (hose == 0) return true;
  for (const auto& [id, mangueira] : estado.mangueiras)
    if (mangueira.bomba == bomba && (mangueira.numero == hose || (porId && mangueira.id == hose))) return true;
  return false;
}

void GuardaPreset(Bomba& bomba, Int16 tipoLimite, double valor, Int16 mangueira, Int64 tag) {
  bomba.presetLimite = tipoLimite;
  bomba.presetValor = valor;
  bomba.presetMangueira = mangueira;
  bomba.presetTag = tag;
}

}  // namespace

EZFAKE_EXPORTA Int32 GetPumpsCount(Int32* pCount) { return Conta(__func__, &Estado::bombas, pCount); }

EZFAKE_EXPORTA Int32 GetPumpStatus(Int32 ID, Int16* pState, Int16* pReservedFor, Int32* pReservedBy, Int32* pHoseID,
                                   Int16* pHoseNumber, Int32* pGradeID, char16_t** pGradeName,
                                   char16_t** pSmallintGradeName, Int16* pPriceLevel, double* pPrice, double* pVolume,
                                   double* pValue, Int16* pStackSize) {
  return NoRegistro(__func__, &Estado::bombas, ID, [&](Estado& estado, const Bomba& bomba) {
    const Mangueira* mangueira = Acha(estado.mangueiras, bomba.mangueiraAtual);
    const Grade* grade = mangueira != nullptr ? Acha(estado.grades, mangueira->grade) : nullptr;
    Poe(pState, bomba.estado);
    Poe(pReservedFor, 0);
    Poe(pReservedBy, 0);
    Poe(pHoseID, mangueira != nullptr ? mangueira->id : 0);
    Poe(pHoseNumber, mangueira != nullptr ? mangueira->numero : 0);
    Poe(pGradeID, grade != nullptr ? grade->id : 0);
    PoeTexto(pGradeName, grade != nullptr ? grade->nome : "");
    PoeTexto(pSmallintGradeName, grade != nullptr ? grade->nomeCurto : "");
    Poe(pPriceLevel, 1);
    Poe(pPrice, mangueira != nullptr ? mangueira->precos[0] : 0.0);
    Poe(pVolume, bomba.volume);
    Poe(pValue, bomba.valor);
    Poe(pStackSize, EntregasDaBomba(estado, ID));
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 Authorise(Int32 ID) {
  return NoRegistro(__func__, &Estado::bombas, ID, [](Estado&, Bomba& bomba) { return Autoriza(bomba); });
}

EZFAKE_EXPORTA Int32 CancelAuthorise(Int32 ID) {
  return NoRegistro(__func__, &Estado::bombas, ID, [](Estado&, Bomba& bomba) {
    if (bomba.estado != kAutorizada) return kBombaNaoAutorizada;
    bomba.estado = kBombaLivre;
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 TempStop(Int32 ID) {
  return NoRegistro(__func__, &Estado::bombas, ID, [](Estado&, Bomba& bomba) {
    if (!Abastecendo(bomba.estado)) return kBombaNaoAbastece;
    bomba.estado = kParadaTemporaria;
    return kOk;
  });
}

// Ends what the pump is doing: a delivery in progress is terminated, an
// authorisation withdrawn; an idle pump stays as it is.
EZFAKE_EXPORTA Int32 TerminateDelivery(Int32 ID) {
  return NoRegistro(__func__, &Estado::bombas, ID, [](Estado&, Bomba& bomba) {
    if (Abastecendo(bomba.estado))
      bomba.estado = kTerminada;
    else if (bomba.estado == kAutorizada)
      bomba.estado = kBombaLivre;
    return kOk;
  });
}

// Hose is the hose's number on the pump (0 for any hose).
EZFAKE_EXPORTA Int32 LoadPreset(Int32 ID, Int16 LimitType, double Value, Int16 Hose, Int16 /*PriceLevel*/) {
  return NoRegistro(__func__, &Estado::bombas, ID, [&](Estado& estado, Bomba& bomba) {
    if (const Int32 limite = ValidaLimite(LimitType, Value); limite != kOk) return limite;
    if (Abastecendo(bomba.estado)) return kBombaEmUso;
    if (!MangueiraDaBomba(estado, ID, Hose, false)) return kMangueiraInvalida;
    GuardaPreset(bomba, LimitType, Value, Hose, 0);
    return kOk;
  });
}

// Hose names one of the pump's hoses, by id or by number (0 for any hose).
EZFAKE_EXPORTA Int32 TagAuthorise(Int32 ID, Int64 Tag, Int16 LimitType, double Value, Int16 Hose,
                                  Int16 /*PriceLevel*/) {
  return NoRegistro(__func__, &Estado::bombas, ID, [&](Estado& estado, Bomba& bomba) {
    if (const Int32 limite = ValidaLimite(LimitType, Value); limite != kOk) return limite;
    if (!MangueiraDaBomba(estado, ID, Hose, true)) return kMangueiraInvalida;
    if (const Int32 autorizada = Autoriza(bomba); autorizada != kOk) return autorizada;
    GuardaPreset(bomba, LimitType, Value, Hose, Tag);
    return kOk;
  });
}
