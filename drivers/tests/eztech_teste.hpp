#pragma once
// What the EZTech driver tests share: the fake client library copied into a
// throwaway station folder, where the binding looks for it (each test gets a
// copy of its own, so a fresh server), the fake's control exports, and the
// driver's nozzles.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/tests/chamadas_fake.hpp"
#include "core/log.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/eztech.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// One delivery queued at the fake server; the defaults are a plain finished
// delivery with nobody identified.
struct EntregaFake {
  std::int32_t mangueira = 1;
  double volume = 10.5;
  double preco = 5.49;
  double valor = 57.64;
  std::int32_t atendente = 0;
  std::int64_t tag = 0;
  std::int32_t clienteCartao = 0;
  std::int16_t estado = 2;
  std::int16_t tipo = 1;
  double encerrante = 12345.67;
};

// What the fake keeps of a card client besides what the library gives back.
struct DetalhesClienteFake {
  std::string placa;
  std::int16_t nivelPreco = 0, tipoGrade = 0, tipoCartao = 0, tipoLimite = 0;
  double limite = 0;
  std::int16_t tipoEntrada = 0;
  double expiracao = 0;
  std::int64_t pai = 0;
};

struct PresetFake {
  std::int16_t limite = 0;
  double valor = 0;
  std::int16_t mangueira = 0;
  std::int64_t tag = 0;
};

// The whole log, as written (a line may hold line breaks).
inline std::string TextoLog() {
  std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
  std::ostringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

class FakeEZClient {
 public:
  // biblioteca: the fake to install; none leaves the folder without one.
  explicit FakeEZClient(std::optional<std::filesystem::path> biblioteca = std::filesystem::path(EZCLIENT_FAKE_SO)) {
    if (biblioteca) {
      const auto destino = home_.Path() / "INTERFACE" / "EZClient.so";
      fake_ = InstalaFake(*biblioteca, destino);
      Liga(reinicia_, "EzFakeReinicia");
      Liga(versao_, "EzFakeDefineVersao");
      Liga(mangueira_, "EzFakeAdicionaMangueira");
      Liga(entrega_, "EzFakeEnfileiraEntrega");
      Liga(estadoBomba_, "EzFakeDefineEstadoBomba");
      Liga(proximo_, "EzFakeProximoResultado");
      Liga(derruba_, "EzFakeDerrubaConexao");
      Liga(leitura_, "EzFakeAdicionaLeituraCartao");
      Liga(pendentes_, "EzFakeEntregasPendentes");
      Liga(chamadas_, "EzFakeChamadas");
      Liga(preset_, "EzFakeUltimoPreset");
      Liga(grade_, "EzFakeAdicionaGrade");
      Liga(dataHora_, "EzFakeUltimaDataHora");
      Liga(detalhes_, "EzFakeDetalhesClienteCartao");
      reinicia_();
    }
    platform::SetSleeperForTests([this](std::chrono::milliseconds d) {
      const std::lock_guard trava(mutex_);
      esperas_.push_back(d);
    });
  }
  ~FakeEZClient() {
    platform::SetSleeperForTests({});
    platform::SetNowForTests({});
  }
  FakeEZClient(const FakeEZClient&) = delete;
  FakeEZClient& operator=(const FakeEZClient&) = delete;

  void Versao(const std::string& texto) { versao_(texto.c_str()); }
  // Answers the hose id.
  std::int32_t Mangueira(std::int32_t bomba, std::int32_t numero, std::int32_t fisico, double preco1 = 5.49,
                         double preco2 = 5.29) {
    return mangueira_(bomba, numero, fisico, preco1, preco2);
  }
  // Answers the delivery id.
  std::int32_t Entrega(const EntregaFake& e) {
    return entrega_(e.mangueira, e.volume, e.preco, e.valor, e.atendente, e.tag, e.clienteCartao, e.estado, e.tipo,
                    e.encerrante);
  }
  void EstadoBomba(std::int32_t bomba, std::int16_t estado, std::int32_t mangueira = 0, double volume = 0,
                   double valor = 0) {
    estadoBomba_(bomba, estado, mangueira, volume, valor);
  }
  void ProximoResultado(const std::string& funcao, std::int32_t codigo) { proximo_(funcao.c_str(), codigo); }
  void DerrubaConexao() { derruba_(); }
  std::int32_t LeituraCartao(std::int64_t tag, std::int32_t bomba) { return leitura_(tag, bomba); }
  std::int32_t EntregasPendentes() { return pendentes_(); }
  std::int32_t Grade(std::int32_t numero, const std::string& nome, const std::string& codigo, std::int32_t tipo) {
    return grade_(numero, nome.c_str(), codigo.c_str(), tipo);
  }
  double UltimaDataHora() { return dataHora_(); }
  std::optional<DetalhesClienteFake> DetalhesCliente(std::int32_t id) {
    DetalhesClienteFake d;
    char placa[64] = {};
    if (detalhes_(id, placa, sizeof placa, &d.nivelPreco, &d.tipoGrade, &d.tipoCartao, &d.tipoLimite, &d.limite,
                  &d.tipoEntrada, &d.expiracao, &d.pai) != 0)
      return std::nullopt;
    d.placa = placa;
    return d;
  }
  PresetFake UltimoPreset(std::int32_t bomba) {
    PresetFake p;
    preset_(bomba, &p.limite, &p.valor, &p.mangueira, &p.tag);
    return p;
  }
  // The exports called since the last look, in order.
  std::vector<std::string> Chamadas() {
    return NovasChamadas(chamadas_, vistas_);
  }
  std::vector<std::chrono::milliseconds> Esperas() {
    const std::lock_guard trava(mutex_);
    return esperas_;
  }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  const std::filesystem::path& Home() const { return home_.Path(); }
  TBico& AdicionaBico(const std::string& codigo) {
    bicos_->push_back(NovoBico(codigo));
    return *bicos_->back();
  }
  const TBico& Bico(std::size_t i) const { return *(*bicos_)[i]; }

  // Logs the driver on as client 25 of the server at 127.0.0.1.
  static bool Conecta(IEquipamento& driver, const std::string& cliente = "25") {
    return driver.Conectar(TModeloEquipamento::EZTECH, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO, cliente,
                           "127.0.0.1");
  }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::optional<BibliotecaFornecedor> fake_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
  std::mutex mutex_;
  std::vector<std::chrono::milliseconds> esperas_;
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*versao_)(const char*) = nullptr;
  std::int32_t (*mangueira_)(std::int32_t, std::int32_t, std::int32_t, double, double) = nullptr;
  std::int32_t (*entrega_)(std::int32_t, double, double, double, std::int32_t, std::int64_t, std::int32_t, std::int16_t,
                           std::int16_t, double) = nullptr;
  void (*estadoBomba_)(std::int32_t, std::int16_t, std::int32_t, double, double) = nullptr;
  void (*proximo_)(const char*, std::int32_t) = nullptr;
  void (*derruba_)() = nullptr;
  std::int32_t (*leitura_)(std::int64_t, std::int32_t) = nullptr;
  std::int32_t (*pendentes_)() = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
  void (*preset_)(std::int32_t, std::int16_t*, double*, std::int16_t*, std::int64_t*) = nullptr;
  std::int32_t (*grade_)(std::int32_t, const char*, const char*, std::int32_t) = nullptr;
  double (*dataHora_)() = nullptr;
  std::int32_t (*detalhes_)(std::int32_t, char*, std::int32_t, std::int16_t*, std::int16_t*, std::int16_t*,
                            std::int16_t*, double*, std::int16_t*, double*, std::int64_t*) = nullptr;
};

// The fake server with the driver on top; the driver is made after the
// library is in place, and logs on in the test.
class EztechTeste : public ::testing::Test {
 protected:
  explicit EztechTeste(bool acertaRelogio = false) : driver(fake.Bicos(), acertaRelogio) {
    fake.Chamadas();  // the load's DllVersion
  }

  FakeEZClient fake;
  TEztech driver;
};

}  // namespace korvane::testing
