#include "testsupport/esquema_estacao.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace korvane::testing {

std::filesystem::path ArquivoEsquemaEstacao() {
  return std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" / "estacao.sql";
}

void CarregaEsquemaEstacao(pg::Connection& conexao) {
  const auto arquivo = ArquivoEsquemaEstacao();
  std::ifstream entrada(arquivo, std::ios::binary);
  if (!entrada) throw std::runtime_error("Nao foi possivel ler " + arquivo.string());
  const std::string texto((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
  // Without parameters the file goes as one simple query: all its statements run.
  conexao.Execute(texto);
}

}  // namespace korvane::testing
