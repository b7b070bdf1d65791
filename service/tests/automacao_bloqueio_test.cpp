// Blocking a nozzle with too many fuelings pending: the flag in the database
// follows what the controller took, so a lost block or release frame is sent
// again in the next cycle instead of leaving pump and database apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

class AutomacaoBloqueioTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    conexao_->Execute("INSERT INTO empresa (idq, razao_social, pcx_bl_bloq_bico_qtd_aberto) VALUES (1, 'POSTO', true)");
    conexao_->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'");
  }
  // The controller never answers the first frame that holds trecho.
  void PerdeOPrimeiro(const std::string& trecho) {
    // The simulator calls a copy of the observer: the flag is shared.
    auto perdido = std::make_shared<bool>(false);
    simulador_->Simulador().DefineObservador([trecho, perdido](const std::string& quadro) {
      if (*perdido || quadro.find(trecho) == std::string::npos) return true;
      *perdido = true;
      return false;
    });
  }
  std::string Bloqueado() { return Valor("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'"); }
  char EstadoNaBomba() { return simulador_->Simulador().Bico("04")->estado; }
};

TEST_F(AutomacaoBloqueioTest, BloqueioELiberacaoPerdidosVoltamNoCicloSeguinte) {
  auto automacao = AutomacaoConectada();
  conexao_->Execute("INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)");

  // The block frame is lost: nothing is written, and the next cycle blocks.
  PerdeOPrimeiro("&M04B");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "f");
  EXPECT_EQ(EstadoNaBomba(), 'L');
  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "t");
  EXPECT_EQ(EstadoNaBomba(), 'B');

  // Settled; the release frame is lost: still blocked in both places, then
  // released in both in the next cycle.
  conexao_->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  PerdeOPrimeiro("&M04L");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "t");
  EXPECT_EQ(EstadoNaBomba(), 'B');
  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "f");
  EXPECT_EQ(EstadoNaBomba(), 'L');
  EXPECT_TRUE(automacao->Concentradores().at(0)->Conectado);
}

// The release is taken but the reader's switch is lost: the flag says free,
// as the pump is, the reader stays owed in the nozzle's row, the line is
// logged, and only the switch goes again in the next cycle.
TEST_F(AutomacaoBloqueioTest, UmLeitorQueNaoReligaFicaPendenteEOComandoVaiDeNovo) {
  auto automacao = AutomacaoConectada();
  conexao_->Execute("INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Bloqueado(), "t");
  ASSERT_FALSE(simulador_->Simulador().Bico("04")->identificador);

  conexao_->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  PerdeOPrimeiro("&M04H");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "f");
  EXPECT_EQ(Valor("SELECT etb_bl_leitor_desligado FROM estado_temporario_bico WHERE etb_cd_bico = '01'"), "t");
  EXPECT_EQ(EstadoNaBomba(), 'L');
  EXPECT_FALSE(simulador_->Simulador().Bico("04")->identificador);
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "Desbloqueia Bico:01 leitor nao religado pelo concentrador"), 1u);

  automacao->ProcessoLeitura();
  EXPECT_EQ(Bloqueado(), "f");
  EXPECT_TRUE(simulador_->Simulador().Bico("04")->identificador);
  EXPECT_EQ(Valor("SELECT count(*) FROM estado_temporario_bico"), "0");
  // The lost switch never reached the controller; the release is not sent again.
  EXPECT_EQ(QuadrosIniciados("(&M04H"), 1u);
  EXPECT_EQ(QuadrosIniciados("(&M04L"), 1u);
}

// A nozzle whose reader stays owed after its release and that goes over its
// limit again is blocked again: the pump is never left free while the
// database says blocked.
TEST_F(AutomacaoBloqueioTest, UmBicoComLeitorDevidoQuePassaDoLimiteEhBloqueadoDeNovo) {
  auto automacao = AutomacaoConectada();
  conexao_->Execute("INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Bloqueado(), "t");
  // The reader never switches on again.
  simulador_->Simulador().DefineObservador([](const std::string& quadro) { return quadro.rfind("(&M04H", 0) != 0; });
  conexao_->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  automacao->ProcessoLeitura();
  ASSERT_EQ(EstadoNaBomba(), 'L');
  ASSERT_EQ(Bloqueado(), "f");

  // Another fueling pending: over the limit again.
  conexao_->Execute("INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)");
  automacao->ProcessoLeitura();
  EXPECT_EQ(EstadoNaBomba(), 'B');
  EXPECT_EQ(Bloqueado(), "t");
  EXPECT_EQ(Valor("SELECT count(*) FROM estado_temporario_bico"), "0");
  simulador_->Simulador().DefineObservador({});

  // Settled: released, and this time the reader goes on.
  conexao_->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  automacao->ProcessoLeitura();
  EXPECT_EQ(EstadoNaBomba(), 'L');
  EXPECT_TRUE(simulador_->Simulador().Bico("04")->identificador);
  EXPECT_EQ(Bloqueado(), "f");
}

// The company row (its state and block switch) is read once a pass, not
// once for each list of nozzles to block or release.
TEST_F(AutomacaoBloqueioTest, TheCompanyRowIsReadOnceAPassWhileNozzlesAreBlocked) {
  auto automacao = AutomacaoConectada();
  conexao_->Execute("INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)");
  int leituras = 0;
  automacao->vConexao().SetStatementObserver([&leituras](std::string_view sql) {
    std::string texto(sql);
    std::transform(texto.begin(), texto.end(), texto.begin(), [](unsigned char c) { return std::tolower(c); });
    if (texto.find("from empresa") != std::string::npos) ++leituras;
  });
  for (int passe = 1; passe <= 3; ++passe) {
    automacao->ProcessoLeitura();
    EXPECT_EQ(leituras, passe);
  }
  automacao->vConexao().SetStatementObserver({});
  EXPECT_EQ(Bloqueado(), "t");
  EXPECT_EQ(EstadoNaBomba(), 'B');
}

}  // namespace
}  // namespace korvane
