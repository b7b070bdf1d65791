#pragma once
// A simulated Horustech controller for tests, running in the test process:
// over TCP on a free loopback port, or behind a pseudo-terminal (optionally
// linked where the serial port layer looks for "COMn").
#include <filesystem>
#include <memory>
#include <string>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/simulador_ligacao/ligacao_simulador.hpp"
#include "tools/simulador_ligacao/pty_simulador.hpp"
#include "tools/simulador_ligacao/servidor_tcp.hpp"

namespace korvane::testing {

class SimuladorHorustechTeste {
 public:
  enum class Modo { Tcp, Pty };

  // ligacaoPty: for Modo::Pty, the path of the link to the slave, e.g.
  // KORVANE_HOME/dev/COM7. The controller starts with nozzles 1 to 4, two
  // decimals in the total, three in volume and price, price 5,490 at every
  // level.
  explicit SimuladorHorustechTeste(Modo modo = Modo::Tcp, std::filesystem::path ligacaoPty = {}) {
    for (int numero = 1; numero <= 4; ++numero)
      simulador_.Executa("bico " + std::to_string(numero) + " decimais=233 preco=5,49 preco1=5,49 preco2=5,49");
    if (modo == Modo::Tcp) {
      servidor_ = std::make_unique<simulador::ServidorTcp>(
          "127.0.0.1", 0, [this](int fd, const std::atomic<bool>& parar) {
            simulador::AtendeLigacao(fd, simulador::TipoLigacao::Tcp, simulador_, parar);
          });
    } else {
      pty_ = std::make_unique<simulador::PtySimulador>(simulador_, std::move(ligacaoPty));
    }
  }
  ~SimuladorHorustechTeste() {
    if (servidor_) servidor_->Parar();
    if (pty_) pty_->Parar();
  }
  SimuladorHorustechTeste(const SimuladorHorustechTeste&) = delete;
  SimuladorHorustechTeste& operator=(const SimuladorHorustechTeste&) = delete;

  int Porta() const { return servidor_ ? servidor_->Porta() : 0; }
  std::string PortaTexto() const { return std::to_string(Porta()); }
  std::string CaminhoPty() const { return pty_ ? pty_->CaminhoEscravo() : std::string(); }
  simulador::SimuladorHorustech& Simulador() { return simulador_; }
  // One control line; the answer ("ok ..." or "erro ...").
  std::string Comando(const std::string& linha) { return simulador_.Executa(linha); }

 private:
  simulador::SimuladorHorustech simulador_;
  std::unique_ptr<simulador::ServidorTcp> servidor_;
  std::unique_ptr<simulador::PtySimulador> pty_;
};

}  // namespace korvane::testing
