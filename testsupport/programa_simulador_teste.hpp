#pragma once
// A controller simulator program started as a user starts it, its standard
// output in a pipe: what it announced up to "pronto" (ports and pty), and its
// stop on SIGTERM.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/descritor.hpp"

namespace korvane::testing {

class ProgramaSimuladorTeste {
 public:
  // Starts programa with argumentos and reads its announcement. Throws
  // std::runtime_error when it cannot be started.
  ProgramaSimuladorTeste(const std::string& programa, const std::vector<std::string>& argumentos);
  // Kills a program still running.
  ~ProgramaSimuladorTeste();
  ProgramaSimuladorTeste(const ProgramaSimuladorTeste&) = delete;
  ProgramaSimuladorTeste& operator=(const ProgramaSimuladorTeste&) = delete;

  const std::string& Anuncio() const { return anuncio_; }
  int PortaTcp() const { return portaTcp_; }            // 0 when none was announced
  int PortaControle() const { return portaControle_; }  // 0 when none was announced
  const std::string& Pty() const { return pty_; }
  // Sends linhas on a new connection to the control port and gives what
  // came back up to the first line end.
  std::string Controle(const std::string& linhas) const;
  // SIGTERM, then the wait status of its end: 0 when it exited with 0.
  int Termina();

 private:
  pid_t pid_ = 0;
  std::optional<platform::Descritor> saida_;  // the program's standard output
  std::string anuncio_;
  int portaTcp_ = 0, portaControle_ = 0;
  std::string pty_;
};

}  // namespace korvane::testing
