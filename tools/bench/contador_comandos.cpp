/*
 * Counts through a server view: the constructor installs the extension and resets it, and a
 * failure there becomes a stored reason instead of an exception, while later failures reach the
 * caller.
 */
#include "tools/bench/contador_comandos.hpp"

namespace korvane::bench {

ContadorComandos::ContadorComandos(pg::Connection& conexao) : conexao_(conexao) {
  try {
    conexao_.Execute("CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
    Zera();
  } catch (const pg::Error& e) {
    motivo_ = e.what();
  }
}

void ContadorComandos::Zera() { conexao_.Execute("SELECT pg_stat_statements_reset()"); }

std::int64_t ContadorComandos::Comandos() {
  // The counter's own statements all name the view; the code measured never does.
  const pg::Result r = conexao_.Execute(
      "SELECT coalesce(sum(calls), 0)::bigint FROM pg_stat_statements "
      "WHERE dbid = (SELECT oid FROM pg_database WHERE datname = current_database()) "
      "AND query NOT LIKE '%pg_stat_statements%'");
  // The coalesce and the cast make the single cell a plain integer, "0" when no row matches.
  return std::stoll(std::string(r.Text(0, 0)));
}

}  // namespace korvane::bench
