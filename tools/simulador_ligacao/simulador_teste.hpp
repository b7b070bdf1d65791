#pragma once
// A simulated controller for tests, running in the test process: over TCP on
// a free loopback port, or behind a pseudo-terminal (optionally linked where
// the serial port layer looks for "COMn").
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/simulador_ligacao/ligacao_simulador.hpp"
#include "tools/simulador_ligacao/pty_simulador.hpp"
#include "tools/simulador_ligacao/servidor_tcp.hpp"

namespace korvane::testing {

template <class Controlador>
class SimuladorTeste {
 public:
  enum class Modo { Tcp, Pty };

  // ligacaoPty: for Modo::Pty, the path of the link to the slave, e.g.
  // KORVANE_HOME/dev/COM7. The control lines in linhas run before the link
  // opens; argumentos build the controller.
  template <class... Argumentos>
  SimuladorTeste(Modo modo, std::filesystem::path ligacaoPty, const std::vector<std::string>& linhas,
                 Argumentos&&... argumentos)
      : simulador_(std::forward<Argumentos>(argumentos)...) {
    for (const std::string& linha : linhas) simulador_.Executa(linha);
    if (modo == Modo::Tcp) {
      servidor_ = std::make_unique<simulador::ServidorTcp>(
          "127.0.0.1", 0, [this](int fd, const std::atomic<bool>& parar) {
            simulador::AtendeLigacao(fd, simulador::TipoLigacao::Tcp, simulador_, parar);
          });
    } else {
      pty_ = std::make_unique<simulador::PtySimulador>(simulador_, std::move(ligacaoPty));
    }
  }
  ~SimuladorTeste() {
    if (servidor_) servidor_->Parar();
    if (pty_) pty_->Parar();
  }
  SimuladorTeste(const SimuladorTeste&) = delete;
  SimuladorTeste& operator=(const SimuladorTeste&) = delete;

  int Porta() const { return servidor_ ? servidor_->Porta() : 0; }
  std::string PortaTexto() const { return std::to_string(Porta()); }
  std::string CaminhoPty() const { return pty_ ? pty_->CaminhoEscravo() : std::string(); }
  Controlador& Simulador() { return simulador_; }
  // One control line; the answer ("ok ..." or "erro ...").
  std::string Comando(const std::string& linha) { return simulador_.Executa(linha); }

 private:
  Controlador simulador_;
  std::unique_ptr<simulador::ServidorTcp> servidor_;
  std::unique_ptr<simulador::PtySimulador> pty_;
};

}  // namespace korvane::testing
