#pragma once
// What the VL Tech driver tests share: the fake VLOne.so copied into a
// throwaway station folder, where the driver's binding looks for it (each
// test gets a copy of its own, so a fresh controller), the fake's control
// exports, a fueling record built from its fields, and the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/tests/chamadas_fake.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "drivers/vltech/vltech.hpp"
#include "tools/vltech_fake/registro_vl_teste.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

class FakeVLOne {
 public:
  // biblioteca: the fake to install; none leaves the folder without one.
  explicit FakeVLOne(std::optional<std::filesystem::path> biblioteca = std::filesystem::path(VLTECH_FAKE_SO)) {
    if (!biblioteca) return;
    const auto destino = home_.Path() / "INTERFACE" / "VLOne.so";
    fake_ = InstalaFake(*biblioteca, destino);
    Liga(reinicia_, "VlFakeReinicia");
    Liga(enfileira_, "VlFakeEnfileiraAbastecimento");
    Liga(pendentes_, "VlFakeAbastecimentosPendentes");
    Liga(status_, "VlFakeDefineStatus");
    Liga(totais_, "VlFakeDefineTotais");
    Liga(proximo_, "VlFakeProximoResultado");
    Liga(chamadas_, "VlFakeChamadas");
    reinicia_();
  }
  ~FakeVLOne() { platform::SetNowForTests({}); }
  FakeVLOne(const FakeVLOne&) = delete;
  FakeVLOne& operator=(const FakeVLOne&) = delete;

  const std::filesystem::path& Home() const { return home_.Path(); }

  void Abastecimento(const std::string& registro) {
    enfileira_(registro.data(), static_cast<std::int32_t>(registro.size()));
  }
  std::int32_t Pendentes() { return pendentes_(); }
  void Status(const std::string& texto) { status_(texto.data(), static_cast<std::int32_t>(texto.size())); }
  void Totais(std::int32_t bico, const std::string& texto) {
    totais_(bico, texto.data(), static_cast<std::int32_t>(texto.size()));
  }
  void ProximoResultado(const std::string& funcao, std::int32_t codigo) { proximo_(funcao.c_str(), codigo); }
  // The calls made since the last look, in order.
  std::vector<std::string> Chamadas() {
    return NovasChamadas(chamadas_, vistas_);
  }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  TBico& AdicionaBico(const std::string& codigo, const std::string& codVirgula = "P3") {
    bicos_->push_back(NovoBico(codigo, codVirgula));
    return *bicos_->back();
  }
  const TBico& Bico(std::size_t i) const { return *(*bicos_)[i]; }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::optional<BibliotecaFornecedor> fake_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*enfileira_)(const char*, std::int32_t) = nullptr;
  std::int32_t (*pendentes_)() = nullptr;
  void (*status_)(const char*, std::int32_t) = nullptr;
  void (*totais_)(std::int32_t, const char*, std::int32_t) = nullptr;
  void (*proximo_)(const char*, std::int32_t) = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
};

class VltechTeste : public ::testing::Test {
 protected:
  FakeVLOne fake;
  TVLTECH driver{fake.Bicos()};
};

}  // namespace korvane::testing
