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

std::vector<std::string> MensagensDoLog() {
  std::ifstream entrada(CaminhoArquivoLog(), std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  // "yyyy-mm-dd hh:mm:ss.zzz " before each message.
  constexpr std::size_t kCarimbo = 24;
  while (std::getline(entrada, linha)) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha.size() > kCarimbo ? linha.substr(kCarimbo) : linha);
  }
  return linhas;
}

}  // namespace korvane::testing
