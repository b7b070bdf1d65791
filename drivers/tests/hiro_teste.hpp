#pragma once
// What the HIRO driver tests share: the fake plug-in copied into a throwaway
// station's INTERFACE folder, where the driver looks for it (each test a copy
// of its own, so a fresh forecourt), the fake's control exports, a client of
// its own that asks the server as any client would, and the driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/biblioteca/plugin_fornecedor.hpp"
#include "drivers/hiro/hiro.hpp"
#include "drivers/tests/chamadas_fake.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/hiro_fake/controle_fake.hpp"

namespace korvane::testing {

// A card of a queued fueling; none: the server gives no card object.
struct CartaoFakeHiro {
  std::string codigo, endereco;
};

// One fueling queued in the fake; the defaults are a plain fueling of
// nozzle 3 with an attendant's card.
struct AbastecimentoFakeHiro {
  std::string endereco = "123";
  std::optional<std::int32_t> bico = 3;
  std::string encerrante = "12345,678";
  double valor = 58.99, litros = 10, preco = 5.899;
  double dataHora = 45376.5;  // 25/03/2024 12:00:00
  std::optional<CartaoFakeHiro> funcionario = CartaoFakeHiro{"F0001", "E01"};
  std::optional<CartaoFakeHiro> cliente, veiculo, motorista;
};

class FakeHiro {
 public:
  // plugin: the fake to install; none leaves the folder without one.
  explicit FakeHiro(std::optional<std::filesystem::path> plugin = std::filesystem::path(HIRO_FAKE_SO)) {
    if (!plugin) return;
    const auto destino = THIRO::CaminhoPlugin();
    fake_ = InstalaFake(*plugin, destino);
    Liga(reinicia_, "HiroFakeReinicia");
    Liga(bico_, "HiroFakeDefineBico");
    Liga(enfileira_, "HiroFakeEnfileiraAbastecimento");
    Liga(pendentes_, "HiroFakePendentes");
    Liga(comunicacao_, "HiroFakeDefineComunicacao");
    Liga(resposta_, "HiroFakeProximaResposta");
    Liga(vazio_, "HiroFakeProximoVazio");
    Liga(falha_, "HiroFakeProximaFalha");
    Liga(chamadas_, "HiroFakeChamadas");
    reinicia_();
  }
  FakeHiro(const FakeHiro&) = delete;
  FakeHiro& operator=(const FakeHiro&) = delete;

  // An empty forecourt again.
  void Reinicia() {
    reinicia_();
    vistas_ = 0;
  }
  void DefineBico(std::int32_t numero, char status, const std::string& encerrante = "0", double preco = 0) {
    bico_(numero, status, encerrante.c_str(), preco);
  }
  void Abastecimento(const AbastecimentoFakeHiro& a) {
    const auto cartao = [](const std::optional<CartaoFakeHiro>& c) {
      return c ? HiroFakeCartao{c->codigo.c_str(), c->endereco.c_str()} : HiroFakeCartao{nullptr, nullptr};
    };
    const HiroFakeAbastecimento c{a.endereco.c_str(), a.bico ? 1 : 0,          a.bico.value_or(0),
                                  a.encerrante.c_str(), a.valor,                a.litros,
                                  a.preco,              a.dataHora,             cartao(a.funcionario),
                                  cartao(a.cliente),    cartao(a.veiculo),      cartao(a.motorista)};
    enfileira_(&c);
  }
  std::int32_t Pendentes() { return pendentes_(); }
  void Comunicacao(std::int32_t resposta) { comunicacao_(resposta); }
  void ProximaResposta(const std::string& metodo, const std::string& resposta) {
    resposta_(metodo.c_str(), resposta.c_str());
  }
  void ProximoVazio(const std::string& metodo) { vazio_(metodo.c_str()); }
  void ProximaFalha(const std::string& metodo) { falha_(metodo.c_str()); }
  // The calls made since the last look, in order.
  std::vector<std::string> Chamadas() { return NovasChamadas(chamadas_, vistas_); }

  // A client of the server of its own (its calls are recorded too).
  hiro::IComunicacaoHiro& Cliente() {
    if (!cliente_) cliente_ = CarregaPlugin<hiro::IComunicacaoHiro>(THIRO::CaminhoPlugin());
    return *cliente_;
  }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  TBico& AdicionaBico(const std::string& codigo) {
    bicos_->push_back(NovoBico(codigo));
    return *bicos_->back();
  }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::optional<BibliotecaFornecedor> fake_;
  std::unique_ptr<hiro::IComunicacaoHiro> cliente_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*bico_)(std::int32_t, std::int32_t, const char*, double) = nullptr;
  void (*enfileira_)(const HiroFakeAbastecimento*) = nullptr;
  std::int32_t (*pendentes_)() = nullptr;
  void (*comunicacao_)(std::int32_t) = nullptr;
  void (*resposta_)(const char*, const char*) = nullptr;
  void (*vazio_)(const char*) = nullptr;
  void (*falha_)(const char*) = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
};

// A driver connected to a fresh fake.
class HiroTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(driver.Conectar(TModeloEquipamento::SEMMODELO, TEquipamentoProtocolo::TCP,
                                TTipoStringFull::UMCARTAO, "0", ""));
    fake.Chamadas();
  }

  FakeHiro fake;
  THIRO driver{fake.Bicos()};
};

}  // namespace korvane::testing
