#pragma once
// What the Ionics APE3 driver tests share: the fake library copied into a
// throwaway station's INTERFACE folder, where the driver's binding looks for
// it (each test a copy of its own, so a fresh controller), the fake's control
// exports, and the driver with its nozzles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/tests/chamadas_fake.hpp"
#include "core/log.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/ionics/ionics.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// One fueling queued in the fake; the defaults are a plain fueling with two
// cards.
struct AbastecimentoIonicsFake {
  std::string bico = "01";
  double volume = 10.5, valor = 57.65, preco = 5.49, quarto = 0, encerrante = 12345.67;
  std::string dataHora = "25/03/2024 14:05:09", cartao1 = "0000001234", cartao2 = "0000005678";
};

class FakeIonics {
 public:
  // biblioteca: the fake to install; none leaves the folder without one.
  explicit FakeIonics(std::optional<std::filesystem::path> biblioteca = std::filesystem::path(IONICS_FAKE_SO)) {
    if (!biblioteca) return;
    const auto destino = BibliotecaIonics::Caminho();
    fake_ = InstalaFake(*biblioteca, destino);
    Liga(reinicia_, "IonicsFakeReinicia");
    Liga(defineBico_, "IonicsFakeDefineBico");
    Liga(liberado_, "IonicsFakeLiberado");
    Liga(enfileira_, "IonicsFakeEnfileiraAbastecimento");
    Liga(pendentes_, "IonicsFakePendentes");
    Liga(proximo_, "IonicsFakeProximoResultado");
    Liga(chamadas_, "IonicsFakeChamadas");
    reinicia_();
  }
  FakeIonics(const FakeIonics&) = delete;
  FakeIonics& operator=(const FakeIonics&) = delete;

  void DefineBico(const std::string& codigo, std::uint8_t estado, double encerrante = 0, double preco = 0) {
    defineBico_(codigo.c_str(), estado, encerrante, preco);
  }
  std::int32_t Liberado(const std::string& codigo) { return liberado_(codigo.c_str()); }
  void Enfileira(const AbastecimentoIonicsFake& a) {
    enfileira_(a.bico.c_str(), a.volume, a.valor, a.preco, a.quarto, a.encerrante, a.dataHora.c_str(),
               a.cartao1.c_str(), a.cartao2.c_str());
  }
  std::int32_t Pendentes() { return pendentes_(); }
  void ProximoResultado(const std::string& funcao, std::int32_t codigo) { proximo_(funcao.c_str(), codigo); }
  // The calls made since the last look, in order.
  std::vector<std::string> Chamadas() {
    return NovasChamadas(chamadas_, vistas_);
  }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::optional<BibliotecaFornecedor> fake_;
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*defineBico_)(const char*, std::uint8_t, double, double) = nullptr;
  std::int32_t (*liberado_)(const char*) = nullptr;
  void (*enfileira_)(const char*, double, double, double, double, double, const char*, const char*,
                     const char*) = nullptr;
  std::int32_t (*pendentes_)() = nullptr;
  void (*proximo_)(const char*, std::int32_t) = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
};

// The log lines written since the last look, without their time stamps.
class LeitorLog {
 public:
  std::vector<std::string> Novas() {
    auto linhas = LinhasLog();
    std::vector<std::string> novas(linhas.begin() + static_cast<std::ptrdiff_t>(std::min(vistas_, linhas.size())),
                                   linhas.end());
    vistas_ = linhas.size();
    return novas;
  }

 private:
  std::size_t vistas_ = 0;
};

// The fake controller with nozzles 01 and 02 and the driver on top, connected
// on serial port 3.
class IonicsTeste : public ::testing::Test {
 protected:
  IonicsTeste() {
    bicos->push_back(NovoBico("01"));
    bicos->push_back(NovoBico("02"));
    fake.DefineBico("01", 0, 1000.5, 5.49);
    fake.DefineBico("02", 0, 2000.25, 6.19);
  }
  void SetUp() override {
    ASSERT_TRUE(driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::Serial,
                                TTipoStringFull::DOISCARTOES, "3", ""));
    fake.Chamadas();
    log.Novas();
  }

  FakeIonics fake;
  std::shared_ptr<ListaBicos> bicos = std::make_shared<ListaBicos>();
  TIONICS driver{bicos};
  LeitorLog log;
};

}  // namespace korvane::testing
