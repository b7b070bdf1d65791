/*
 * Enters the pricing, point-of-sale and device classes in the run-time registry, the first two
 * through their subsystems' own functions.
 */
#include "service/registro_classes_partida.hpp"

#include "data/registro_classes.hpp"
#include "pos/registro_classes_pos.hpp"
#include "pricing/registro_classes_pricing.hpp"
#include "service/sistema_dispositivo.hpp"

namespace korvane {

void RegistraClassesNaPartida() {
  RegistraClassesPricing();
  RegistraClassesPos();
  RegistroClasses::RegisterClass<TSistemaDispositivo>();
}

}  // namespace korvane
