#pragma once
// CPU time the database server spent for the program under measurement: the
// backends of the measured database, read from /proc (the server runs on
// this machine), leaving out the measuring connection's own.
#include <cstdint>
#include <map>
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane::bench {

class CpuBackends {
 public:
  // conexao: a connection of its own to the measured database.
  explicit CpuBackends(pg::Connection& conexao);

  // Starts a new measure.
  void Zera();
  // Milliseconds of CPU the backends used since Zera (a backend started
  // since then counts from its start); negative when /proc cannot tell.
  double Milissegundos();

 private:
  std::map<int, std::int64_t> Leitura();

  pg::Connection& conexao_;
  std::map<int, std::int64_t> inicio_;
};

}  // namespace korvane::bench
