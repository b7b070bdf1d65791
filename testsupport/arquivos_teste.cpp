#include "testsupport/arquivos_teste.hpp"

#include <fstream>
#include <iterator>

#include "core/log.hpp"

namespace korvane::testing {

std::string TextoDoArquivo(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TextoDoLog() { return TextoDoArquivo(CaminhoArquivoLog()); }

}  // namespace korvane::testing
