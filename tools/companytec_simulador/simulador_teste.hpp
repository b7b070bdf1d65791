#pragma once
// A simulated Companytec controller for tests, running in the test process:
// over TCP on a free loopback port, or behind a pseudo-terminal (optionally
// linked where the serial port layer looks for "COMn").
#include <filesystem>
#include <memory>
#include <string>

#include "tools/simulador_ligacao/ligacao_simulador.hpp"
#include "tools/simulador_ligacao/pty_simulador.hpp"
#include "tools/simulador_ligacao/servidor_tcp.hpp"
#include "tools/companytec_simulador/simulador_companytec.hpp"

namespace korvane::testing {

class SimuladorCompanytecTeste {
 public:
  enum class Modo { Tcp, Pty };

  // ligacaoPty: for Modo::Pty, the path of the link to the slave, e.g.
  // KORVANE_HOME/dev/COM7. The controller starts with nozzles 04 to 07,
  // decimal code 3E (2 decimals in the total, 3 in volume and price), price
  // 5,490 at every level.
  explicit SimuladorCompanytecTeste(Modo modo = Modo::Tcp, std::filesystem::path ligacaoPty = {},
                                    simulador::Modelo modelo = simulador::Modelo::CBC06)
      : simulador_(modelo) {
    for (const char* codigo : {"04", "05", "06", "07"})
      simulador_.Executa(std::string("bico ") + codigo + " cv=3E preco=5,49 preco1=5,49 preco2=5,49");
    if (modo == Modo::Tcp) {
      servidor_ = std::make_unique<simulador::ServidorTcp>(
          "127.0.0.1", 0, [this](int fd, const std::atomic<bool>& parar) {
            simulador::AtendeLigacao(fd, simulador::TipoLigacao::Tcp, simulador_, parar);
          });
    } else {
      pty_ = std::make_unique<simulador::PtySimulador>(simulador_, std::move(ligacaoPty));
    }
  }
  ~SimuladorCompanytecTeste() {
    if (servidor_) servidor_->Parar();
    if (pty_) pty_->Parar();
  }
  SimuladorCompanytecTeste(const SimuladorCompanytecTeste&) = delete;
  SimuladorCompanytecTeste& operator=(const SimuladorCompanytecTeste&) = delete;

  int Porta() const { return servidor_ ? servidor_->Porta() : 0; }
  std::string PortaTexto() const { return std::to_string(Porta()); }
  std::string CaminhoPty() const { return pty_ ? pty_->CaminhoEscravo() : std::string(); }
  simulador::SimuladorCompanytec& Simulador() { return simulador_; }
  // One control line; the answer ("ok ..." or "erro ...").
  std::string Comando(const std::string& linha) { return simulador_.Executa(linha); }

 private:
  simulador::SimuladorCompanytec simulador_;
  std::unique_ptr<simulador::ServidorTcp> servidor_;
  std::unique_ptr<simulador::PtySimulador> pty_;
};

}  // namespace korvane::testing
