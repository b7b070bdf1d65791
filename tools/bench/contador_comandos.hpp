#pragma once
// Statements that reach the server for one database, counted by the server
// itself (pg_stat_statements), so the code under measurement stays as it is.
// The module must be in the server's shared_preload_libraries; scripts/bench.sh
// starts its cluster so.
#include <cstdint>
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane::bench {

class ContadorComandos {
 public:
  // conexao: a connection of its own to the measured database, used only
  // for counting.
  explicit ContadorComandos(pg::Connection& conexao);

  bool Disponivel() const { return motivo_.empty(); }
  // Why counting is not possible; empty when it is.
  const std::string& Motivo() const { return motivo_; }

  // Starts a new count.
  void Zera();
  // Statements run on the database since Zera (every top-level statement,
  // BEGIN and COMMIT included), leaving out the counter's own.
  std::int64_t Comandos();

 private:
  pg::Connection& conexao_;
  std::string motivo_;
};

}  // namespace korvane::bench
