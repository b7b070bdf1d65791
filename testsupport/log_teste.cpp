/*
 * Reads the log afresh from disk at each call; a file that can't be opened gives empty text.
 */
#include "testsupport/log_teste.hpp"

#include <fstream>
#include <iterator>

#include "core/log.hpp"

namespace korvane::testing {

std::string TextoDoLog() {
  std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace korvane::testing
