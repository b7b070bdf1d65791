/*
 * Takes the index name out of a concurrent CREATE INDEX statement and asks the PostgreSQL
 * catalogue what state that index is in. The name IndiceConcorrenteDoComando returns can go to
 * EstadoDoIndice, whose last argument is the answer of VeConstrucoesDeIndice. With false there, an
 * index still being built is told as Invalido, since progress is not looked at.
 */
#include "data/estado_indice.hpp"

#include <cctype>
#include <string>

#include "core/textos.hpp"

namespace korvane {
namespace {

// The next word of texto from pos on (blanks skipped); pos moves past it.
std::string_view Palavra(std::string_view texto, std::size_t& pos) {
  while (pos < texto.size() && std::isspace(static_cast<unsigned char>(texto[pos])) != 0) ++pos;
  const std::size_t inicio = pos;
  while (pos < texto.size() && std::isspace(static_cast<unsigned char>(texto[pos])) == 0) ++pos;
  return texto.substr(inicio, pos - inicio);
}

bool Igual(std::string_view palavra, std::string_view esperada) {
  return MinusculasAscii(palavra) == MinusculasAscii(esperada);
}

}  // namespace

bool VeConstrucoesDeIndice(pg::Connection& conexao) {
  // From version 10 on the number is the major version times 10000 plus the minor, so 12.0 gives
  // 120000.
  return std::stoi(std::string(conexao.Execute("SHOW server_version_num").Text(0, 0))) >= 120000;
}

EstadoIndice EstadoDoIndice(pg::Connection& conexao, std::string_view nome, bool veConstrucoes) {
  // The progress view is named only when the flag is set, because a server without it refuses the
  // whole statement. to_regclass gives null for an unknown name, so no row comes back instead of
  // an error.
  const pg::Result r =
      conexao.Execute(veConstrucoes ? "SELECT i.indisvalid, EXISTS (SELECT 1 FROM pg_stat_progress_create_index p "
                                      "WHERE p.index_relid = i.indexrelid) AS em_construcao "
                                      "FROM pg_index i WHERE i.indexrelid = to_regclass($1)"
                                    : "SELECT i.indisvalid, false FROM pg_index i WHERE i.indexrelid = to_regclass($1)",
                      {std::string(nome)});
  if (r.Rows() == 0) return EstadoIndice::Ausente;
  if (r.Text(0, 0) == "t") return EstadoIndice::Valido;
  return r.Text(0, 1) == "t" ? EstadoIndice::EmConstrucao : EstadoIndice::Invalido;
}

std::string_view IndiceConcorrenteDoComando(std::string_view comando) {
  std::size_t pos = 0;
  if (!Igual(Palavra(comando, pos), "create")) return {};
  std::string_view palavra = Palavra(comando, pos);
  if (Igual(palavra, "unique")) palavra = Palavra(comando, pos);
  if (!Igual(palavra, "index") || !Igual(Palavra(comando, pos), "concurrently")) return {};
  std::string_view nome = Palavra(comando, pos);
  if (Igual(nome, "if")) {
    if (!Igual(Palavra(comando, pos), "not") || !Igual(Palavra(comando, pos), "exists")) return {};
    nome = Palavra(comando, pos);
  }
  // In CREATE INDEX CONCURRENTLY ON t the name is left out, and this word is already the ON.
  if (nome.empty() || Igual(nome, "on") || !Igual(Palavra(comando, pos), "on")) return {};
  return nome;
}

}  // namespace korvane
