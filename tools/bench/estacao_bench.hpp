#pragma once
// A throwaway station for the benchmarks: a fresh database on the cluster
// named by the PG* environment variables, with the station schema, its
// structure scripts and the sample station, and the connection settings
// (with a benchmark-only seal key) in ${KORVANE_HOME}/Conf/PDVService.ini.
#include <memory>
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane::bench {

class EstacaoBench {
 public:
  // Creates and loads the database and writes the settings file; throws
  // std::runtime_error when no cluster is named or a file cannot be read.
  EstacaoBench();
  // Drops the database.
  ~EstacaoBench();
  EstacaoBench(const EstacaoBench&) = delete;
  EstacaoBench& operator=(const EstacaoBench&) = delete;

  pg::Connection& Conexao() { return *conexao_; }
  // The sample controller listens where the simulator does: a TCP port, or
  // the serial port "COM" + n.
  void ApontaConcentrador(int porta);
  void ApontaConcentradorSerial(int numeroPorta);
  // What the service does on the database at its start, after the rows of
  // the run are in.
  void PreparaComoServico();

 private:
  std::unique_ptr<pg::Connection> Conecta(const std::string& base) const;

  std::string host_, porta_, usuario_, nome_;
  std::unique_ptr<pg::Connection> conexao_;
};

}  // namespace korvane::bench
