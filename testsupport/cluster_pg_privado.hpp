#pragma once
// A PostgreSQL cluster of one test, in a temporary folder, that the test may
// stop and start again. It listens only on a socket in its own folder, so it
// never meets the shared test cluster or another test's cluster. When the
// tests run as root the server runs as the "postgres" user, as
// scripts/pg-cluster.sh does.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pg_connection.hpp"

namespace korvane::testing {

class TempKorvaneHome;

class ClusterPgPrivado {
 public:
  // Why no private cluster can be made here (no server programs); none when it can.
  static std::optional<std::string> Indisponivel();

  // Creates the cluster and starts it; throws std::runtime_error with the
  // server's own output when either fails.
  ClusterPgPrivado();
  // Stops the server at once and removes the folder.
  ~ClusterPgPrivado();
  ClusterPgPrivado(const ClusterPgPrivado&) = delete;
  ClusterPgPrivado& operator=(const ClusterPgPrivado&) = delete;

  // Starts the stopped server again, same socket and data.
  void Inicia();
  // Stops the server, ending the open connections ("fast" shutdown).
  void Para();
  bool Rodando() const { return rodando_; }

  const std::string& Host() const { return socket_; }  // the socket folder
  const std::string& Porta() const { return porta_; }
  const std::string& Usuario() const { return usuario_; }

  void CriaBanco(const std::string& nome) const;
  std::unique_ptr<pg::Connection> Conecta(const std::string& banco) const;
  // ${KORVANE_HOME}/Conf/PDVService.ini, section "BANCO DE DADOS", pointing at
  // that database; extra is appended as it is (other sections).
  void EscreveIniConexao(const TempKorvaneHome& home, const std::string& banco, const std::string& extra = "") const;

 private:
  // Runs a server program (as "postgres" under root) and waits for it;
  // throws with its output when it fails.
  void Executa(const std::string& programa, const std::vector<std::string>& argumentos) const;

  std::filesystem::path pasta_;
  std::filesystem::path binarios_;
  std::string socket_;
  std::string porta_ = "5432";
  std::string usuario_ = "postgres";
  bool rodando_ = false;
};

}  // namespace korvane::testing
