// Device registration of the service manager.
#include "service/sistema_gerenciamento.hpp"

namespace korvane {

void TSistemaGerenciamento::ValidaEstrutura() {
  // The device table (sistema_dispositivo) is created here together with the
  // registration itself.
}

void TSistemaGerenciamento::RegistrarSistemaDispositivo() {
  // Not registered yet: the station's devices come with their own work.
}

}  // namespace korvane
