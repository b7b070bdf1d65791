// The fueling step over a Wayne Fusion station (the real driver and the fake
// plug-in): a sale of no nozzle is kept as rejected and reading moves past
// it, with no restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/pedido_reinicio.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

class AutomacaoFusionTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto destino = home_.Path() / "INTERFACE" / "FusionPlugin.so";
    std::filesystem::create_directories(destino.parent_path());
    std::filesystem::copy_file(FUSION_FAKE_SO, destino);
    plugin_ = BibliotecaFornecedor::Abre(destino);
    ASSERT_TRUE(plugin_);
    ASSERT_TRUE(plugin_->Liga(mangueira_, "FusionFakeMangueira"));
    ASSERT_TRUE(plugin_->Liga(venda_, "FusionFakeVenda"));
    mangueira_(3, 2, 5, "1000", "5.49");
    conexao_->Execute("UPDATE concentrador SET con_ds_protocolo = 'FUSION', con_ds_modelo = 'WAYNEFUSION'");
    // The server reports no decimal code, and neither do its nozzles.
    conexao_->Execute(
        "UPDATE bombas SET bic_cd_fusion_bomba = 3, bic_cd_fusion_bico = 2, bic_cd_fusion_produto = 5, "
        "bic_ds_cod_virgula = NULL WHERE codbom = '01'");
  }

  void Venda(std::int32_t numero, std::int32_t bomba, std::int32_t mangueira, const std::string& encerrante) {
    std::string data = TDateTime::Agora().TextoIsoData();  // today, so the open till takes it
    std::erase(data, '-');
    const std::string campos = "0;10.5;57.64;5.49;" + data + ";101010;;;" + encerrante;
    venda_(numero, bomba, mangueira, campos.c_str());
  }

  std::optional<BibliotecaFornecedor> plugin_;
  void (*mangueira_)(std::int32_t, std::int32_t, std::int32_t, const char*, const char*) = nullptr;
  void (*venda_)(std::int32_t, std::int32_t, std::int32_t, const char*) = nullptr;
};

TEST_F(AutomacaoFusionTest, VendaSemBicoFicaRejeitadaEALeituraSegue) {
  Venda(1, 9, 9, "500");
  Venda(2, 3, 2, "1010.5");
  auto automacao = AutomacaoConectada();

  for (int leitura = 1; leitura <= 3; ++leitura) {
    SCOPED_TRACE(leitura);
    try {
      automacao->ProcessoLeitura();
    } catch (const PedidoReinicio& pedido) {
      FAIL() << "reinicio pedido por " << pedido.origem;
    }
  }
  ASSERT_EQ(Fuelings(), 1) << testing::TextoDoLog();
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "X");
  EXPECT_EQ(Valor("SELECT regcbc FROM abastecimentos"), "1");
  EXPECT_EQ(Valor("SELECT motivo_erro LIKE '%Bico % encontrado.  IdBomba:9 IdBico:9' FROM abastecimentos"), "t");
  EXPECT_EQ(UltimoReg(), "1");

  // The next sale is read and stored as usual.
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 2);
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE regcbc = 2 AND imprimiu IS NULL AND bomba = '01'"), "1");
  EXPECT_EQ(UltimoReg(), "2");
}

}  // namespace
}  // namespace korvane
