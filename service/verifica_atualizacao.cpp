// Self-update check of the service manager.
#include "service/sistema_gerenciamento.hpp"

namespace korvane {

bool TSistemaGerenciamento::ServicoVerificaAtualizacao() {
  // No update check yet: the running version stays.
  return true;
}

}  // namespace korvane
