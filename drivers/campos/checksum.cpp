/*
 * Appends a two-digit hexadecimal checksum to a frame.
 */
#include "drivers/campos/checksum.hpp"

#include <cstdio>

namespace korvane {

std::string MontaChecksum(std::string_view quadro, bool pulaPrimeiro) {
  std::string_view somados = quadro;
  if (pulaPrimeiro && !somados.empty()) somados.remove_prefix(1);
  unsigned soma = 0;
  // The cast keeps bytes above 0x7F from being added as negative numbers.
  for (char c : somados) soma += static_cast<unsigned char>(c);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", soma % 256);
  return std::string(quadro) + hex;
}

}  // namespace korvane
