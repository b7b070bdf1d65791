// Exception records of the service manager.
#include "service/sistema_gerenciamento.hpp"

namespace korvane {

bool TSistemaGerenciamento::RegistrarExceptionLOG(std::string_view, std::string_view, std::string_view,
                                                  std::string_view, std::string_view, std::string_view) {
  // No record file is written yet.
  return false;
}

}  // namespace korvane
