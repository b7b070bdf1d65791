#pragma once
// The pace of a command owed to a pump (a way back, a block, a release, a
// level price): every cycle at first, then at most once a minute, so a
// nozzle that does not answer costs its controller's turn one time-out a
// minute. Nothing owed is ever given up; its attempts are kept in the
// nozzle's temporary-state row, so a restart keeps the pace.
#include <chrono>

#include "core/data_hora.hpp"
#include "forecourt/estado_temporario_bico.hpp"

namespace korvane {

// Failed attempts made once a cycle before the slow pace.
inline constexpr int kTentativasACadaCiclo = 3;
inline constexpr std::chrono::seconds kIntervaloTentativasLentas{60};

inline bool TentativaDevida(const TEstadoTemporarioBico& estado, TDateTime agora) {
  return !estado.proximaTentativa || !(agora < *estado.proximaTentativa);
}

inline void AnotaTentativaFalha(TEstadoTemporarioBico& estado, TDateTime agora) {
  ++estado.tentativas;
  if (estado.tentativas < kTentativasACadaCiclo) {
    estado.proximaTentativa.reset();
    return;
  }
  const auto segundos = std::chrono::duration<double, std::ratio<86400>>(kIntervaloTentativasLentas).count();
  estado.proximaTentativa = TDateTime(agora.Dias() + segundos);
}

inline void AnotaTentativaAceita(TEstadoTemporarioBico& estado) {
  estado.tentativas = 0;
  estado.proximaTentativa.reset();
}

}  // namespace korvane
