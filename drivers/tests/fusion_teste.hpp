#pragma once
// What the Fusion driver tests share: the fake FusionPlugin.so copied into a
// throwaway station folder, where the driver looks for it (a copy per test,
// so a fresh forecourt), the fake's control exports, and the driver.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/fusion/fusion.hpp"
#include "drivers/tests/chamadas_fake.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {

// The fields of a sale as the server gives them; the defaults are a valid
// sale of pump 3, hose 2.
struct CamposVendaFusion {
  std::int32_t bomba = 3;
  std::int32_t mangueira = 2;
  std::string auxiliar = "7";
  std::string volume = "10.5";
  std::string valor = "57.64";
  std::string preco = "5.49";
  std::string data = "20240317";
  std::string hora = "141502";
  std::string etiqueta = "";
  std::string texto16 = "X16";
  std::string encerrante = "123456.78";
};

class FakeFusion {
 public:
  // plugin: the file to install as FusionPlugin.so; none leaves the folder
  // without one (and binds no control export).
  explicit FakeFusion(std::optional<std::filesystem::path> plugin = std::filesystem::path(FUSION_FAKE_SO)) {
    if (!plugin) return;
    destino_ = home_.Path() / "INTERFACE" / "FusionPlugin.so";
    CopiaFake(*plugin, destino_);
    if (*plugin != std::filesystem::path(FUSION_FAKE_SO)) return;
    fake_ = AbreFake(destino_);
    Liga(reinicia_, "FusionFakeReinicia");
    Liga(mangueira_, "FusionFakeMangueira");
    Liga(venda_, "FusionFakeVenda");
    Liga(emAndamento_, "FusionFakeVendaEmAndamento");
    Liga(devolvido_, "FusionFakeNumeroDevolvido");
    Liga(estadoBomba_, "FusionFakeEstadoBomba");
    Liga(conexao_, "FusionFakeConexao");
    Liga(proximo_, "FusionFakeProximoResultado");
    Liga(falha_, "FusionFakeProximaFalha");
    Liga(chamadas_, "FusionFakeChamadas");
    reinicia_();
  }
  FakeFusion(const FakeFusion&) = delete;
  FakeFusion& operator=(const FakeFusion&) = delete;

  const std::filesystem::path& Home() const { return home_.Path(); }

  void Mangueira(std::int32_t bomba, std::int32_t mangueira, std::int32_t grade, const std::string& encerrante = "0",
                 const std::string& preco = "0") {
    mangueira_(bomba, mangueira, grade, encerrante.c_str(), preco.c_str());
  }
  void Venda(std::int32_t numero, const CamposVendaFusion& c) {
    const std::string campos = c.auxiliar + ";" + c.volume + ";" + c.valor + ";" + c.preco + ";" + c.data + ";" +
                               c.hora + ";" + c.etiqueta + ";" + c.texto16 + ";" + c.encerrante;
    venda_(numero, c.bomba, c.mangueira, campos.c_str());
  }
  void NumeroDevolvido(std::int32_t numero, std::int32_t devolvido) { devolvido_(numero, devolvido); }
  void EmAndamento(std::int32_t numero, bool emAndamento) { emAndamento_(numero, emAndamento ? 1 : 0); }
  void EstadoBomba(std::int32_t bomba, const std::string& estado) { estadoBomba_(bomba, estado.c_str()); }
  void Conexao(std::int32_t agora, std::int32_t aposConnect) { conexao_(agora, aposConnect); }
  void ProximoResultado(const std::string& metodo, std::int32_t codigo) { proximo_(metodo.c_str(), codigo); }
  void ProximaFalha(const std::string& metodo) { falha_(metodo.c_str()); }
  // The calls made since the last look, in order.
  std::vector<std::string> Chamadas() { return NovasChamadas(chamadas_, vistas_); }

  std::shared_ptr<ListaBicos> Bicos() { return bicos_; }
  // A nozzle of the station on that pump, hose and grade.
  TBico& AdicionaBico(const std::string& codigo, std::int32_t bomba, std::int32_t mangueira, std::int32_t grade) {
    bicos_->push_back(NovoBico(codigo));
    TBico& bico = *bicos_->back();
    bico.bic_cd_fusion_bomba = bomba;
    bico.bic_cd_fusion_bico = mangueira;
    bico.bic_cd_fusion_produto = grade;
    return bico;
  }
  const TBico& Bico(std::size_t i) const { return *(*bicos_)[i]; }

 private:
  template <class F>
  void Liga(F& destino, const char* nome) {
    LigaControle(*fake_, destino, nome);
  }

  TempKorvaneHome home_;
  std::filesystem::path destino_;
  std::optional<BibliotecaFornecedor> fake_;
  std::shared_ptr<ListaBicos> bicos_ = std::make_shared<ListaBicos>();
  std::size_t vistas_ = 0;

  void (*reinicia_)() = nullptr;
  void (*mangueira_)(std::int32_t, std::int32_t, std::int32_t, const char*, const char*) = nullptr;
  void (*venda_)(std::int32_t, std::int32_t, std::int32_t, const char*) = nullptr;
  void (*devolvido_)(std::int32_t, std::int32_t) = nullptr;
  void (*emAndamento_)(std::int32_t, std::int32_t) = nullptr;
  void (*estadoBomba_)(std::int32_t, const char*) = nullptr;
  void (*conexao_)(std::int32_t, std::int32_t) = nullptr;
  void (*proximo_)(const char*, std::int32_t) = nullptr;
  void (*falha_)(const char*) = nullptr;
  std::int32_t (*chamadas_)(char*, std::int32_t) = nullptr;
};

// A connected driver over the fake, with nozzles "01" (pump 3, hose 2, grade
// 5) and "02" (pump 4, hose 1, grade 6) and their hoses on the server.
class FusionTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.AdicionaBico("01", 3, 2, 5);
    fake.AdicionaBico("02", 4, 1, 6);
    fake.Mangueira(3, 2, 5, "1000.5", "5.49");
    fake.Mangueira(4, 1, 6, "2000.25", "6.19");
    ASSERT_TRUE(driver.Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP,
                                TTipoStringFull::UMCARTAO, "0", "10.0.0.9"));
    fake.Chamadas();
  }

  FakeFusion fake;
  TFusion driver{fake.Bicos()};
};

}  // namespace korvane::testing
