/*
 * Reads whole files and the current log as bytes, so that line ends arrive as written, and cuts or
 * measures the lines for test checks.
 */
#include "testsupport/arquivos_teste.hpp"

#include <algorithm>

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
    // A line of 24 bytes or fewer has no message after a stamp and is kept whole.
    linhas.push_back(linha.size() > kCarimbo ? linha.substr(kCarimbo) : linha);
  }
  return linhas;
}

std::size_t MaiorLinha(const std::string& texto) {
  std::size_t maior = 0;
  for (std::size_t inicio = 0; inicio < texto.size();) {
    // A last line without a line feed ends at the text's size: "ab\ncde" measures 2, then 3.
    const std::size_t fim = std::min(texto.find('\n', inicio), texto.size());
    maior = std::max(maior, fim - inicio);
    inicio = fim + 1;
  }
  return maior;
}

}  // namespace korvane::testing
