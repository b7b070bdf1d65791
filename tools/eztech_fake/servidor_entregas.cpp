// Deliveries: kept by the server until a client locks and clears them.
#include "tools/eztech_fake/sessao_fake.hpp"

using namespace ezfake;

// Locked deliveries count too: a lock only sets a flag on the record, and the record leaves the
// table when ClearDelivery erases it.
EZFAKE_EXPORTA Int32 GetDeliveriesCount(Int32* pCount) { return Conta(__func__, &Estado::entregas, pCount); }

// An ordinal with no delivery answers kSemEntrega (26), where the same call for hoses keeps the
// default kObjetoInexistente (2). pID is then left untouched.
EZFAKE_EXPORTA Int32 GetDeliveryByOrdinal(Int32 Index, Int32* pID) {
  return IdDoOrdinal(__func__, &Estado::entregas, Index, pID, kSemEntrega);
}

// Reading needs no lock and changes nothing in the record. Poe skips a null address, so a caller
// can ask for just the fields it wants. The age is worked out at each call and its fraction cut
// off: a delivery completed 90.7 seconds ago gives 90.
EZFAKE_EXPORTA Int32 GetDeliveryPropertiesEx3(Int32 ID, Int32* pHoseID, Int16* pState, Int16* pType, double* pVolume,
                                              Int16* pPriceLevel, double* pPrice, double* pValue, double* pVolume2,
                                              DataHora* pCompletedDT, Int32* pLockedBy, Int32* pReservedBy,
                                              Int32* pAttendantID, Int32* pAge, DataHora* pClearedDT,
                                              double* pOldVolumeETot, double* pOldVolume2ETot, double* pOldValueETot,
                                              double* pNewVolumeETot, double* pNewVolume2ETot, double* pNewValueETot,
                                              Int64* pTag, Int32* pDuration, Int32* CardClientID) {
  return NoRegistro(__func__, &Estado::entregas, ID, [&](Estado&, const Entrega& e) {
    Poe(pHoseID, e.mangueira);
    Poe(pState, e.estado);
    Poe(pType, e.tipo);
    Poe(pVolume, e.volume);
    Poe(pPriceLevel, e.nivelPreco);
    Poe(pPrice, e.preco);
    Poe(pValue, e.valor);
    Poe(pVolume2, e.volume2);
    Poe(pCompletedDT, e.concluida);
    Poe(pLockedBy, e.travadaPor);
    Poe(pReservedBy, e.reservadaPor);
    Poe(pAttendantID, e.atendente);
    // Whole seconds since the delivery was completed.
    Poe(pAge, (Agora() - e.concluida) * 86400.0);
    Poe(pClearedDT, e.limpa);
    Poe(pOldVolumeETot, e.volumeAntes);
    Poe(pOldVolume2ETot, e.volume2Antes);
    Poe(pOldValueETot, e.valorAntes);
    Poe(pNewVolumeETot, e.volumeDepois);
    Poe(pNewVolume2ETot, e.volume2Depois);
    Poe(pNewValueETot, e.valorDepois);
    Poe(pTag, e.tag);
    Poe(pDuration, e.duracao);
    Poe(CardClientID, e.clienteCartao);
    return kOk;
  });
}

EZFAKE_EXPORTA Int32 LockDelivery(Int32 ID) {
  return NoRegistro(__func__, &Estado::entregas, ID, [](Estado&, Entrega& e) {
    // The holder is not compared, so a client that locks its own delivery a second time also gets
    // kEntregaJaTravada.
    if (e.travada) return kEntregaJaTravada;
    e.travada = true;
    // The ID comes from this copy of the library, not from the shared state; ClearDelivery
    // compares it with its own copy's ID.
    e.travadaPor = ClienteDaSessao();
    return kOk;
  });
}

// Only the client that locked a delivery clears it, and only as the type it
// has.
EZFAKE_EXPORTA Int32 ClearDelivery(Int32 ID, Int16 DelType) {
  return NoRegistro(__func__, &Estado::entregas, ID, [&](Estado& estado, Entrega& e) {
    // The order of the checks decides the answer. If client 1 holds the lock and client 2 clears
    // with the wrong type, the answer is kEntregaDeOutro (37), not kTipoEntregaErrado (39).
    if (!e.travada) return kEntregaNaoTravada;
    if (e.travadaPor != ClienteDaSessao()) return kEntregaDeOutro;
    if (DelType != e.tipo) return kTipoEntregaErrado;
    // This destroys the record that e refers to, so e must not be used after this line.
    estado.entregas.erase(ID);
    return kOk;
  });
}
