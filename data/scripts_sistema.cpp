/*
 * Reads the text line by line, gathers lines until the next marker closes the statement, and
 * appends the cached result to the caller's list. Since each marker must carry the next expected
 * number, a statement's index in the result equals its id.
 */
#include "data/scripts_sistema.hpp"

#include <charconv>
#include <stdexcept>

namespace korvane {
namespace estrutura_internal {

std::vector<std::string> SeparaScripts(std::string_view texto) {
  constexpr std::string_view kMarcador = "--@@ ";
  std::vector<std::string> lista;
  std::vector<std::string_view> linhas;  // of the statement being read

  const auto fechaScript = [&] {
    if (lista.empty()) return;  // the header before the first marker
    // Lines end at the next marker; blank lines before it are layout only.
    while (!linhas.empty() && linhas.back().find_first_not_of(" \t") == std::string_view::npos) linhas.pop_back();
    std::string& script = lista.back();
    for (size_t i = 0; i < linhas.size(); ++i) {
      if (i > 0) script += '\n';
      script += linhas[i];
    }
    linhas.clear();
  };

  size_t pos = 0;
  while (pos < texto.size()) {
    size_t fim = texto.find('\n', pos);
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(pos, fim - pos);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    // When the last line has no newline, fim is the text size, so pos passes it and the loop ends.
    pos = fim + 1;

    if (!linha.starts_with(kMarcador)) {
      linhas.push_back(linha);
      continue;
    }
    const std::string_view numero = linha.substr(kMarcador.size());
    int id = -1;
    const auto [fimNumero, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), id);
    // The number must fill the rest of the line and equal the count so far: with two entries read,
    // "2" passes, while "3" and "2x" throw.
    if (erro != std::errc() || fimNumero != numero.data() + numero.size() || id != static_cast<int>(lista.size())) {
      throw std::runtime_error("Lista de scripts de estrutura inválida na posição " + std::to_string(lista.size()) +
                               ": " + std::string(linha));
    }
    fechaScript();
    // Drops the header lines, which fechaScript leaves in place while no statement is open.
    linhas.clear();
    lista.emplace_back();
  }
  fechaScript();
  return lista;
}

}  // namespace estrutura_internal

void MontaScriptsSistema(Conexao&, std::vector<std::string>& lista) {
  static const std::vector<std::string> scripts =
      estrutura_internal::SeparaScripts(estrutura_internal::TextoScriptsServico());
  lista.insert(lista.end(), scripts.begin(), scripts.end());
}

}  // namespace korvane
