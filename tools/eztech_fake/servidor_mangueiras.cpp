// Hoses: their properties, meters, enable flag and prices.
#include <initializer_list>

#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

namespace {

// The extended price functions came with server version 2573; an older
// server does not know them.
constexpr Int32 kVersaoPrecosEx = 2573;

// Shared by GetHoseProperties and GetHosePropertiesEx2 so that both give the same values for these
// fields. It opens no session of its own: it must run inside NoRegistro, while the state is
// locked.
void PoeMedidores(const Mangueira& m, Int32* pNumber, Int32* pPumpID, Int32* pTankID, Int32* pPhysicalNumber,
                  double* pMtrTheoValue, double* pMtrTheoVolume, double* pMtrElecValue, double* pMtrElecVolume) {
  Poe(pNumber, m.numero);
  Poe(pPumpID, m.bomba);
  Poe(pTankID, m.tanque);
  Poe(pPhysicalNumber, m.fisico);
  Poe(pMtrTheoValue, m.mtrTheoValue);
  Poe(pMtrTheoVolume, m.mtrTheoVolume);
  Poe(pMtrElecValue, m.mtrElecValue);
  Poe(pMtrElecVolume, m.mtrElecVolume);
}

// An older server answers an extended call as a function it does not know.
bool RecusaEstendida(const Estado& estado, bool estendida) {
  // The version is read only for extended calls. A version ending in "2,5,7,2" gives 2572 and is
  // refused, "2,5,7,3" gives 2573 and is accepted, and a text without digits gives 0 and is
  // refused.
  return estendida && NumeroVersao(estado.versao) < kVersaoPrecosEx;
}

// The length of the list decides how many prices are read, starting at price 1. It must not be
// longer than the hose's price array, because the loop does not check that.
Int32 LePrecos(const char* funcao, Int32 ID, Int16* pDurationType, Int16* pPriceType,
               std::initializer_list<double*> precos, bool estendida) {
  return NoRegistro(funcao, &Estado::mangueiras, ID, [&](Estado& estado, const Mangueira& m) {
    // Refused before the first Poe, so the caller's variables keep what they held.
    if (RecusaEstendida(estado, estendida)) return kFuncaoInvalida;
    Poe(pDurationType, m.tipoDuracao);
    Poe(pPriceType, m.tipoPreco);
    const double* preco = m.precos;
    // The source pointer advances even when Poe skips a null address, so each price stays matched
    // to its position: with a null pPrice2, pPrice3 still receives the third price.
    for (double* destino : precos) Poe(destino, *preco++);
    return kOk;
  });
}

// Writes as many prices as the list holds and leaves the rest alone: SetHosePrices passes two, so
// prices 3 and 4 keep their earlier values. As in LePrecos, the list must fit the array.
Int32 GravaPrecos(const char* funcao, Int32 ID, Int16 DurationType, Int16 PriceType,
                  std::initializer_list<double> precos, bool estendida) {
  return NoRegistro(funcao, &Estado::mangueiras, ID, [&](Estado& estado, Mangueira& m) {
    // An unknown hose is answered by NoRegistro before this check, so on an old server a bad ID
    // gives kObjetoInexistente and a good one kFuncaoInvalida. Nothing has been stored at this
    // point.
    if (RecusaEstendida(estado, estendida)) return kFuncaoInvalida;
    m.tipoDuracao = DurationType;
    m.tipoPreco = PriceType;
    double* preco = m.precos;
    for (double valor : precos) *preco++ = valor;
    return kOk;
  });
}

}  // namespace

EZFAKE_EXPORTA Int32 GetHosesCount(Int32* pCount) { return Conta(__func__, &Estado::mangueiras, pCount); }

EZFAKE_EXPORTA Int32 GetHoseByOrdinal(Int32 Index, Int32* pID) {
  return IdDoOrdinal(__func__, &Estado::mangueiras, Index, pID);
}

EZFAKE_EXPORTA Int32 GetHoseProperties(Int32 ID, Int32* pNumber, Int32* pPumpID, Int32* pTankID, Int32* pPhysicalNumber,
                                       double* pMtrTheoValue, double* pMtrTheoVolume, double* pMtrElecValue,
                                       double* pMtrElecVolume) {
  return NoRegistro(__func__, &Estado::mangueiras, ID, [&](Estado&, const Mangueira& m) {
    PoeMedidores(m, pNumber, pPumpID, pTankID, pPhysicalNumber, pMtrTheoValue, pMtrTheoVolume, pMtrElecValue,
                 pMtrElecVolume);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 GetHosePropertiesEx2(Int32 ID, Int32* pNumber, Int32* pPumpID, Int32* pTankID,
                                          Int32* pPhysicalNumber, double* pMtrTheoValue, double* pMtrTheoVolume,
                                          double* pMtrElecValue, double* pMtrElecVolume, Int16* pUVEAntenna,
                                          double* pPrice1, double* pPrice2, Int16* pEnabled) {
  return NoRegistro(__func__, &Estado::mangueiras, ID, [&](Estado&, const Mangueira& m) {
    PoeMedidores(m, pNumber, pPumpID, pTankID, pPhysicalNumber, pMtrTheoValue, pMtrTheoVolume, pMtrElecValue,
                 pMtrElecVolume);
    Poe(pUVEAntenna, m.antenaUve);
    // These are the first two entries of the array that LePrecos reads, so a price set through
    // either family of functions shows in both.
    Poe(pPrice1, m.precos[0]);
    Poe(pPrice2, m.precos[1]);
    Poe(pEnabled, m.habilitada);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 SetHosePropertiesEx2(Int32 ID, Int32 Number, Int32 PumpID, Int32 TankID, Int32 PhysicalNumber,
                                          double MtrTheoValue, double MtrTheoVolume, double MtrElecValue,
                                          double MtrElecVolume, Int16 UVEAntenna, double Price1, double Price2,
                                          Int16 Enabled) {
  // Replaces all the listed fields at once, meters included, so a caller that wants to change one
  // of them has to send the current values of the others.
  return NoRegistro(__func__, &Estado::mangueiras, ID, [&](Estado& estado, Mangueira& m) {
    // The pump link is checked before the first assignment, so a refused call leaves the hose as
    // it was. The hose itself is looked up earlier: if both IDs are unknown, the answer is
    // kObjetoInexistente.
    if (Acha(estado.bombas, PumpID) == nullptr) return kLigacaoInvalida;
    m.numero = Number;
    m.bomba = PumpID;
    m.tanque = TankID;
    m.fisico = PhysicalNumber;
    m.mtrTheoValue = MtrTheoValue;
    m.mtrTheoVolume = MtrTheoVolume;
    m.mtrElecValue = MtrElecValue;
    m.mtrElecVolume = MtrElecVolume;
    m.antenaUve = UVEAntenna;
    // Only prices 1 and 2 are replaced here; prices 3 and 4, the duration type and the price type
    // stay as they were.
    m.precos[0] = Price1;
    m.precos[1] = Price2;
    m.habilitada = Enabled;
    return kOk;
  });
}

// The plain price functions carry prices 1 and 2; the extended ones (from
// version 2573) all four. Each reads and writes the hose's durations and
// price type too.
EZFAKE_EXPORTA Int32 GetHosePrices(Int32 ID, Int16* pDurationType, Int16* pPriceType, double* pPrice1,
                                   double* pPrice2) {
  // __func__ has to be taken here and not inside LePrecos: the session records the call and looks
  // up scripted results by the exported name.
  return LePrecos(__func__, ID, pDurationType, pPriceType, {pPrice1, pPrice2}, false);
}

EZFAKE_EXPORTA Int32 SetHosePrices(Int32 ID, Int16 DurationType, Int16 PriceType, double Price1, double Price2) {
  return GravaPrecos(__func__, ID, DurationType, PriceType, {Price1, Price2}, false);
}

#ifndef EZFAKE_SEM_PRECOS_EX
// With EZFAKE_SEM_PRECOS_EX defined, the two extended exports are not compiled at all, so a
// program that loads the library does not find the symbols. That is a different case from an old
// server, where the functions exist and answer kFuncaoInvalida.
EZFAKE_EXPORTA Int32 GetHosePricesEx(Int32 ID, Int16* pDurationType, Int16* pPriceType, double* pPrice1,
                                     double* pPrice2, double* pPrice3, double* pPrice4) {
  return LePrecos(__func__, ID, pDurationType, pPriceType, {pPrice1, pPrice2, pPrice3, pPrice4}, true);
}

EZFAKE_EXPORTA Int32 SetHosePricesEx(Int32 ID, Int16 DurationType, Int16 PriceType, double Price1, double Price2,
                                     double Price3, double Price4) {
  return GravaPrecos(__func__, ID, DurationType, PriceType, {Price1, Price2, Price3, Price4}, true);
}
#endif
