#pragma once
// The station folder, the simulated controller of one family and the
// driver's nozzle list that the driver tests of every family start from.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "drivers/equipamento.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// Teste: the family's simulator harness (SimuladorCompanytecTeste,
// SimuladorHorustechTeste), over TCP or behind a pseudo-terminal linked
// where the serial port layer looks for "COM7".
template <class Teste>
class AmbienteSimulador {
 public:
  using Modo = typename Teste::Modo;

  template <class... Extra>
  explicit AmbienteSimulador(Modo modo, Extra&&... extra)
      : modo_(modo),
        simulador_(modo, modo == Modo::Pty ? PastaDev() / "COM7" : std::filesystem::path{},
                   std::forward<Extra>(extra)...) {}
  ~AmbienteSimulador() {
    platform::SetSleeperForTests({});
    platform::SetNowForTests({});
  }
  AmbienteSimulador(const AmbienteSimulador&) = delete;
  AmbienteSimulador& operator=(const AmbienteSimulador&) = delete;

  // Connects the driver to the simulator over this link.
  bool ConectaComo(IEquipamento& equipamento, TModeloEquipamento modelo, TTipoStringFull tipo) {
    if (modo_ == Modo::Tcp)
      return equipamento.Conectar(modelo, TEquipamentoProtocolo::TCP, tipo, simulador_.PortaTexto(), "127.0.0.1");
    return equipamento.Conectar(modelo, TEquipamentoProtocolo::Serial, tipo, "7", "");
  }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  // A control line of the simulator and its answer; fails the test on "erro".
  std::string Sim(const std::string& linha) {
    const std::string resposta = simulador_.Comando(linha);
    EXPECT_EQ(resposta.rfind("ok", 0), 0u) << linha << " -> " << resposta;
    return resposta;
  }
  auto& Controlador() { return simulador_.Simulador(); }
  std::vector<std::string> Quadros() { return simulador_.Simulador().Quadros(); }
  std::string UltimoQuadro() {
    const auto quadros = Quadros();
    return quadros.empty() ? std::string() : quadros.back();
  }

 private:
  std::filesystem::path PastaDev() {
    std::filesystem::create_directories(home_.Path() / "dev");
    return home_.Path() / "dev";
  }

  TempKorvaneHome home_;
  Modo modo_;
  Teste simulador_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
};

}  // namespace korvane::testing
