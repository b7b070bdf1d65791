// The fueling step over a Wayne Fusion station (the real driver and the fake
// plug-in): a sale of no nozzle is kept as rejected and reading moves past
// it, with no restart; no sale is dropped, whatever number the server
// answers it under, at the edge of 32 bits, or after a gap, whether the
// server says "does not exist" only beyond its newest sale or for every
// number without a finished sale.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "core/pedido_reinicio.hpp"
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/fusion/fusion.hpp"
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
    ASSERT_TRUE(plugin_->Liga(emAndamento_, "FusionFakeVendaEmAndamento"));
    ASSERT_TRUE(plugin_->Liga(devolvido_, "FusionFakeNumeroDevolvido"));
    ASSERT_TRUE(plugin_->Liga(conexao_fake_, "FusionFakeConexao"));
    ASSERT_TRUE(plugin_->Liga(inexistenteParaTodas_, "FusionFakeInexistenteParaTodas"));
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

  // A sale of 10.5 litres on nozzle 01, the ordem-th to be stored: its
  // totalizer follows the one stored before it.
  void VendaDoBico(std::int32_t numero, int ordem) { Venda(numero, 3, 2, std::to_string(1000 + ordem * 10.5)); }

  // Cycles until the fuelings stored reach quantos, at most ciclos of them;
  // the cycles run.
  int CiclosAte(int quantos, int ciclos, TAutomacao& automacao) {
    int feitos = 0;
    while (feitos < ciclos && Fuelings() < quantos) {
      automacao.ProcessoLeitura();
      ++feitos;
    }
    return feitos;
  }

  std::filesystem::path ArquivoVendas() const { return home_.Path() / "Conf" / "FusionVendas_127_0_0_1.txt"; }

  std::optional<BibliotecaFornecedor> plugin_;
  void (*emAndamento_)(std::int32_t, std::int32_t) = nullptr;
  void (*devolvido_)(std::int32_t, std::int32_t) = nullptr;
  void (*conexao_fake_)(std::int32_t, std::int32_t) = nullptr;
  void (*inexistenteParaTodas_)(std::int32_t) = nullptr;
  void (*reinicia_)() = nullptr;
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

TEST_F(AutomacaoFusionTest, PendenteRespondidoComOutroNumeroSaiDaListaENovasVendasSeguem) {
  VendaDoBico(1, 1);
  VendaDoBico(2, 9);
  emAndamento_(2, 1);
  VendaDoBico(3, 2);
  auto automacao = AutomacaoConectada();
  EXPECT_LE(CiclosAte(2, 4, *automacao), 4);
  ASSERT_EQ(Fuelings(), 2) << testing::TextoDoLog();

  // Sale 2 finishes, but the server answers it as sale 3, already stored.
  emAndamento_(2, 0);
  devolvido_(2, 3);
  VendaDoBico(4, 3);
  VendaDoBico(5, 4);
  CiclosAte(4, 8, *automacao);
  const std::string log = testing::TextoDoLog();
  EXPECT_EQ(Fuelings(), 4) << log;
  EXPECT_EQ(Valor("SELECT string_agg(regcbc::text, ',' ORDER BY regcbc) FROM abastecimentos"), "1,3,4,5");
  EXPECT_EQ(Ocorrencias(log, "Venda 2 do Fusion, antes pulada, respondida como venda 3"), 1U) << log;
  EXPECT_LE(Ocorrencias(log, "Abastecimento ja gravado"), 1U) << log;
}

TEST_F(AutomacaoFusionTest, VendaIsoladaDepoisDeSilencioOuDeSaltoLargoLidaEmPoucosCiclos) {
  const struct {
    const char* nome;
    int ciclosParados;
    std::int32_t salto;
  } casos[] = {
      {"75 s parado", 75, 15},
      {"salto de 5000", 0, 5000},
  };
  VendaDoBico(1, 1);
  auto automacao = AutomacaoConectada();
  ASSERT_EQ(CiclosAte(1, 2, *automacao), 1);
  std::int32_t ultima = 1;
  int gravadas = 1;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    for (int ciclo = 0; ciclo < caso.ciclosParados; ++ciclo) automacao->ProcessoLeitura();
    ultima += caso.salto;
    ++gravadas;
    VendaDoBico(ultima, gravadas);
    EXPECT_LE(CiclosAte(gravadas, 3, *automacao), 3);
    ASSERT_EQ(Fuelings(), gravadas) << testing::TextoDoLog();
    EXPECT_EQ(UltimoReg(), std::to_string(ultima));
  }
}

TEST_F(AutomacaoFusionTest, ArquivoDeVendasForaDoIntervaloApagadoOuNumeracaoQueVolta) {
  // A highest sale beyond 32 bits is refused, not cut to 10.
  std::filesystem::create_directories(ArquivoVendas().parent_path());
  std::ofstream(ArquivoVendas()) << "maior 4294967306\n";
  conexao_->Execute("UPDATE concentrador SET con_cd_ultimo_reg = 9");
  VendaDoBico(9, 9);
  VendaDoBico(10, 1);
  auto automacao = AutomacaoConectada();
  EXPECT_LE(CiclosAte(1, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 1) << testing::TextoDoLog();
  EXPECT_EQ(UltimoReg(), "10");
  EXPECT_NE(testing::TextoDoLog().find("Numero de venda invalido em"), std::string::npos);

  // Sale 11 still running when 12 is read; the file goes, the link drops
  // and comes back: 11 is still awaited and read once finished.
  VendaDoBico(11, 3);
  emAndamento_(11, 1);
  VendaDoBico(12, 2);
  EXPECT_LE(CiclosAte(2, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 2);
  std::filesystem::remove(ArquivoVendas());
  conexao_fake_(0, 1);
  automacao->ProcessoLeitura();  // the link is found down
  automacao->ProcessoLeitura();  // connected again
  emAndamento_(11, 0);
  EXPECT_LE(CiclosAte(3, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 3) << testing::TextoDoLog();
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE regcbc = 11"), "1");

  // The server starts its numbering again at 1: read from its own numbering.
  plugin_->Liga(reinicia_, "FusionFakeReinicia");
  reinicia_();
  mangueira_(3, 2, 5, "1000", "5.49");
  VendaDoBico(1, 4);
  VendaDoBico(2, 5);
  const int ciclos = CiclosAte(5, 2 * TFusion::kLeiturasEntreSondasLongas + 4, *automacao);
  EXPECT_LE(ciclos, TFusion::kLeiturasEntreSondasLongas + 4);
  ASSERT_EQ(Fuelings(), 5) << testing::TextoDoLog();
  EXPECT_EQ(UltimoReg(), "2");
  EXPECT_NE(testing::TextoDoLog().find("Numeracao de vendas do Fusion voltou: venda mais nova do servidor 2, "
                                       "abaixo da maior gravada 12"),
            std::string::npos);
}

TEST_F(AutomacaoFusionTest, VendaEmAndamentoRespondidaComoOutraNaLeituraNovaELidaAoTerminar) {
  VendaDoBico(1, 1);
  auto automacao = AutomacaoConectada();
  ASSERT_EQ(CiclosAte(1, 2, *automacao), 1);

  // Sale 2 still runs; asked for, the server answers sale 3 under its number.
  VendaDoBico(2, 3);
  emAndamento_(2, 1);
  devolvido_(2, 3);
  VendaDoBico(3, 2);
  EXPECT_LE(CiclosAte(2, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 2) << testing::TextoDoLog();

  // Sale 2 finishes and is read then, once.
  emAndamento_(2, 0);
  devolvido_(2, 0);
  EXPECT_LE(CiclosAte(3, 4, *automacao), 4);
  for (int ciclo = 0; ciclo < 3; ++ciclo) automacao->ProcessoLeitura();
  const std::string log = testing::TextoDoLog();
  EXPECT_EQ(Valor("SELECT string_agg(regcbc::text, ',' ORDER BY regcbc) FROM abastecimentos"), "1,2,3") << log;
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X' OR motivo_erro LIKE '%SALTO%'"), "0");
  EXPECT_EQ(Ocorrencias(log, "Venda 2 respondida pelo Fusion como venda 3"), 1U) << log;
  // Read late as the driver expects: no register gap for the cycle to report.
  EXPECT_EQ(Ocorrencias(log, "Salto de registro"), 0U) << log;
}

TEST_F(AutomacaoFusionTest, NumeroDeVendaNoLimiteDe32Bits) {
  constexpr std::int32_t kUltimo = std::numeric_limits<std::int32_t>::max();
  // A file that holds the last number of 32 bits, far above any sale stored.
  std::filesystem::create_directories(ArquivoVendas().parent_path());
  std::ofstream(ArquivoVendas()) << "maior " << kUltimo << "\n";
  conexao_->Execute("UPDATE concentrador SET con_cd_ultimo_reg = 9");
  VendaDoBico(10, 1);
  auto automacao = AutomacaoConectada();
  EXPECT_LE(CiclosAte(1, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 1) << testing::TextoDoLog();
  EXPECT_EQ(UltimoReg(), "10");
  EXPECT_NE(testing::TextoDoLog().find("Maior venda 2147483647 do arquivo"), std::string::npos);

  // The server does reach it; its next sale can only be numbered from 1 again.
  VendaDoBico(kUltimo, 2);
  EXPECT_LE(CiclosAte(2, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 2) << testing::TextoDoLog();
  EXPECT_EQ(UltimoReg(), std::to_string(kUltimo));
  VendaDoBico(1, 3);
  EXPECT_LE(CiclosAte(3, 3, *automacao), 3);
  ASSERT_EQ(Fuelings(), 3) << testing::TextoDoLog();
  EXPECT_EQ(UltimoReg(), "1");
  EXPECT_NE(testing::TextoDoLog().find("Venda 2147483647 do Fusion e o ultimo numero de 32 bits"), std::string::npos)
      << testing::TextoDoLog();
  VendaDoBico(2, 4);
  EXPECT_LE(CiclosAte(4, 2, *automacao), 2);
  EXPECT_EQ(Valor("SELECT string_agg(regcbc::text, ',' ORDER BY controle) FROM abastecimentos"),
            "10," + std::to_string(kUltimo) + ",1,2");
}

TEST_F(AutomacaoFusionTest, VendaIsoladaDepoisDeSaltoComServidorQueDizQueNaoExisteParaTudo) {
  // Running sales and numbers it never gave alike answer "does not exist".
  inexistenteParaTodas_(1);
  VendaDoBico(1, 1);
  auto automacao = AutomacaoConectada();
  ASSERT_EQ(CiclosAte(1, 2, *automacao), 1);
  const struct {
    const char* nome;
    std::int32_t venda;
    int ciclos;
  } casos[] = {
      // Before the server showed how it answers: the search now and then.
      {"venda 17", 17, TFusion::kLeiturasEntreSondasLongas + 1},
      // It answered "does not exist" below a sale: searched number by number.
      {"venda 5017", 5017, static_cast<int>(5000 / TFusion::kVarreduraPorLeitura) + 2},
      {"logo depois", 5030, 2},
  };
  int gravadas = 1;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ++gravadas;
    VendaDoBico(caso.venda, gravadas);
    EXPECT_LE(CiclosAte(gravadas, caso.ciclos, *automacao), caso.ciclos);
    ASSERT_EQ(Fuelings(), gravadas) << testing::TextoDoLog();
    EXPECT_EQ(UltimoReg(), std::to_string(caso.venda));
  }
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "O Fusion responde \"nao existe\" (2) tambem"), 1U);
  // Kept for the next start.
  EXPECT_NE(testing::TextoDoArquivo(ArquivoVendas()).find("ambigua 1"), std::string::npos);
}

}  // namespace
}  // namespace korvane
