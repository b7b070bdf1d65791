// Self-update check of the service manager.
#include "service/sistema_gerenciamento.hpp"

namespace korvane {

void TSistemaGerenciamento::ServicoVerificaAtualizacao() {
  // No update check yet: the running version stays.
}

}  // namespace korvane
