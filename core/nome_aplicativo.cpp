/*
 * Gives the executable's file name up to its first dot: "app.1.bin" becomes "app", and a name
 * without a dot stays whole.
 */
#include <string>

#include "core/aplicacao.hpp"
#include "platform/paths.hpp"

namespace korvane {

std::string NomeAplicativo() {
  const std::string arquivo = platform::ExecutablePath().filename().string();
  return arquivo.substr(0, arquivo.find('.'));
}

}  // namespace korvane
