#pragma once
// The simulated controller behind a pseudo-terminal: the driver opens the
// slave side as its serial port.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/simulador_ligacao/ligacao_simulador.hpp"

namespace korvane::simulador {

class PtySimulador {
 public:
  // Opens the pseudo-terminal and starts serving it. When ligacao is given,
  // a symbolic link with that path is made to the slave (replacing a link
  // already there) and removed at the end. Throws std::runtime_error.
  PtySimulador(ControladorSimulado& simulador, std::filesystem::path ligacao = {}, EcoQuadros eco = {});
  ~PtySimulador();
  PtySimulador(const PtySimulador&) = delete;
  PtySimulador& operator=(const PtySimulador&) = delete;

  const std::string& CaminhoEscravo() const { return escravo_; }
  void Parar();

 private:
  int mestre_ = -1;
  // Kept open so that the master does not hang up between the driver's
  // openings of the port.
  int escravoProprio_ = -1;
  std::string escravo_;
  std::filesystem::path ligacao_;
  std::atomic<bool> parar_{false};
  std::thread linha_;
};

}  // namespace korvane::simulador
