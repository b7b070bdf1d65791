/*
 * Cuts one column from a reply, refusing positions outside it, where substr could throw.
 */
#include "drivers/campos/colunas.hpp"

namespace korvane {

std::string Coluna(std::string_view texto, std::size_t inicio, std::size_t tamanho) {
  if (inicio == 0 || inicio > texto.size()) return {};
  return std::string(texto.substr(inicio - 1, tamanho));
}

}  // namespace korvane
