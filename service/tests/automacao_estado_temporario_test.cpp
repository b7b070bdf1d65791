// What the program puts on a pump that is not its normal state is kept in
// the nozzle's temporary-state row before the command goes out, and its way
// back survives the end of the program: a new reading-cycle object (what a
// restart makes) carries it out first, at a pace, and never gives it up.
// Against the simulated Companytec pump and a real database.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class AutomacaoEstadoTemporarioTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ProntoParaPreset();
  }
  void TearDown() override {
    platform::SetNowForTests({});
    AutomacaoAbastecimentoTest::TearDown();
  }
  std::string Linha(const std::string& colunas) {
    return Valor("SELECT " + colunas + " FROM estado_temporario_bico WHERE etb_cd_bico = '01'");
  }
  std::string Linhas() { return Valor("SELECT count(*) FROM estado_temporario_bico"); }
  // Card pricing at reader 01 (nozzle 04): a card price of 5,500.
  const std::string cartao_ = "0000000000012345";
  void PrecoDeCartao() {
    conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
    conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
    conexao_->Execute(
        "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
        "cpp_fl_bc_preco_venda) VALUES ($1, '1', 'V', 5.500, 'A')",
        {cartao_});
  }
  std::string ProcessosAbertos() {
    return Valor("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido");
  }
};

// A preset sold at its special price whose normal-price return the pump
// refused: the program ends; started again, the return goes out first of
// all and the row closes once the pump took it.
TEST_F(AutomacaoEstadoTemporarioTest, ARefusedReturnIsOwedAcrossARestartAndGoesFirst) {
  const int preset = Preset(5.00);
  {
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
    ASSERT_EQ(Situacao(preset), "E");
    ASSERT_EQ(PrecoA("04"), 5000);
    EXPECT_EQ(Linha("etb_fl_preco || ' ' || etb_vl_preco || ' ' || etb_bl_preco_confirmado || ' ' || etb_cd_preset"),
              "P 5.000 true " + std::to_string(preset));
    ASSERT_EQ(Comando("recusa preco 1000 04"), "ok");
    Abastece("04 10 5,00");
    automacao->ProcessoLeitura();
    ASSERT_EQ(Situacao(preset), "R");
    ASSERT_EQ(PrecoA("04"), 5000);
    EXPECT_EQ(Linha("etb_bl_volta_preco"), "t");
  }
  ASSERT_EQ(Comando("recusa preco 0 04"), "ok");
  auto automacao = AutomacaoConectada();
  const std::size_t antes = simulador_->Simulador().Quadros().size();
  automacao->ProcessoLeitura();
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(Linhas(), "0");
  // The return is the turn's first frame.
  const auto quadros = simulador_->Simulador().Quadros();
  ASSERT_GT(quadros.size(), antes);
  EXPECT_EQ(quadros[antes].rfind("(&U04005490", 0), 0u) << quadros[antes];
  EXPECT_EQ(Valor("SELECT bic_vl_preco_automacao FROM bombas WHERE codbom = '01'"), "5.490");
}

// A card price the pump took while its answer was lost: kept as not taken.
// Started again within the read's return time, it is sent again and its
// process recorded; past it, the normal price goes back instead.
TEST_F(AutomacaoEstadoTemporarioTest, ACardPriceBehindALostAnswerIsSettledAfterARestart) {
  struct Caso {
    const char* nome;
    bool vencido;
    std::int64_t precoNaBomba;
    const char* processos;
    const char* linhas;
  };
  for (const Caso& caso : {Caso{"dentro do tempo", false, 5500, "1", "1"}, Caso{"vencido", true, 5490, "0", "0"}}) {
    SCOPED_TRACE(caso.nome);
    conexao_->Execute("DELETE FROM estado_temporario_bico");
    conexao_->Execute("DELETE FROM alteracao_preco_cartao");
    conexao_->Execute("DELETE FROM cartao_preco");
    ASSERT_EQ(Comando("bico 04 preco=5,49"), "ok");
    PrecoDeCartao();
    {
      auto automacao = AutomacaoConectada();
      // The pump takes the card price, its answer is lost.
      auto& sim = simulador_->Simulador();
      sim.DefineObservador([&sim](const std::string& quadro) {
        if (quadro.rfind("(&U0400", 0) == 0) sim.Executa("mudo 1");
        return true;
      });
      ASSERT_EQ(Comando("cartao le " + cartao_ + " 01"), "ok");
      automacao->ProcessoLeitura();
      sim.DefineObservador({});
      ASSERT_EQ(PrecoA("04"), 5500);
      EXPECT_EQ(Linha("etb_fl_preco || ' ' || etb_vl_preco || ' ' || etb_bl_preco_confirmado || ' ' || etb_ds_cartao"),
                "C 5.500 false " + cartao_);
      EXPECT_EQ(ProcessosAbertos(), "0");
    }
    if (caso.vencido)
      conexao_->Execute("UPDATE estado_temporario_bico SET etb_ts_preco = localtimestamp - interval '2 minutes'");
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
    EXPECT_EQ(PrecoA("04"), caso.precoNaBomba);
    EXPECT_EQ(ProcessosAbertos(), caso.processos);
    EXPECT_EQ(Linhas(), caso.linhas);
  }
}

// A stop for the wrong fuel that blocked the nozzle, kept before a restart:
// once that fueling is in, the nozzle is freed.
TEST_F(AutomacaoEstadoTemporarioTest, AWrongFuelStopKeptBeforeARestartIsFreedOnceItsFuelingIsIn) {
  conexao_->Execute(
      "INSERT INTO estado_temporario_bico (etb_cd_bico, etb_cd_concentrador, etb_ds_codigo_concentrador, "
      "etb_ts_parada) VALUES ('01', 1, '04', localtimestamp - interval '1 minute')");
  ASSERT_EQ(Comando("estado 04 B"), "ok");
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&M04L"), 0u);  // its fueling is not in yet
  EXPECT_EQ(Linhas(), "1");
  Abastece("04 10 5,49");
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&M04L"), 1u);
  EXPECT_EQ(simulador_->Simulador().Bico("04")->estado, 'L');
  EXPECT_EQ(Linhas(), "0");
}

// A preset refused for good is never sent again, also after a restart; one
// made over half an hour before it would first go is refused at once.
TEST_F(AutomacaoEstadoTemporarioTest, ARefusedOrOldPresetIsNeverSentAgainAfterARestart) {
  ASSERT_EQ(Comando("recusa preset 100"), "ok");
  const int preset = Preset(5.00);
  {
    auto automacao = AutomacaoConectada();
    for (int ciclo = 0; ciclo < 4; ++ciclo) automacao->ProcessoLeitura();
  }
  ASSERT_EQ(Situacao(preset), "N");
  ASSERT_EQ(QuadrosIniciados("(?F04P"), 3u);
  {
    auto automacao = AutomacaoConectada();
    for (int ciclo = 0; ciclo < 3; ++ciclo) automacao->ProcessoLeitura();
  }
  EXPECT_EQ(QuadrosIniciados("(?F04P"), 3u);
  EXPECT_EQ(PrecoA("04"), 5490);

  // Two days old and 'N' already when the program starts.
  ASSERT_EQ(Comando("recusa preset 0"), "ok");
  conexao_->Execute("DELETE FROM preset_bico_bomba");
  const int antigo = Preset(5.00, "localtimestamp - interval '2 days'", "N");
  auto automacao = AutomacaoConectada();
  for (int ciclo = 0; ciclo < 3; ++ciclo) automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(?F04P"), 3u);
  EXPECT_EQ(QuadrosIniciados("(&U04005000"), 3u);
  EXPECT_EQ(Situacao(antigo), "N");
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "Preset " + std::to_string(antigo) + " recusado"), 1u);
}

// The point of sale cancels a preset the pump took (its row changed or
// removed, no fueling): the normal price is back within the next cycle.
TEST_F(AutomacaoEstadoTemporarioTest, ACancelledPresetGivesItsSpecialPriceBack) {
  for (const char* cancela : {"UPDATE preset_bico_bomba SET situacao = 'C' WHERE idpreset = $1",
                              "DELETE FROM preset_bico_bomba WHERE idpreset = $1"}) {
    SCOPED_TRACE(cancela);
    const int preset = Preset(5.00);
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
    ASSERT_EQ(Situacao(preset), "E");
    ASSERT_EQ(PrecoA("04"), 5000);
    conexao_->Execute(cancela, {preset});
    automacao->ProcessoLeitura();
    EXPECT_EQ(PrecoA("04"), 5490);
    EXPECT_EQ(Linhas(), "0");
  }
}

// The controller's clock, set with "&H", starts its minute at 0 s, so it
// runs up to a minute behind this host and a record made right after a
// preset may carry the minute before it: the totalizer the row kept when
// the pump took the preset still ties the fueling to it.
TEST_F(AutomacaoEstadoTemporarioTest, APresetServedWithinItsMinuteIsFinishedByItsFueling) {
  conexao_->Execute("UPDATE concentrador SET con_bl_atualizar_horario = true");
  auto agora = std::make_shared<platform::SystemTime>(platform::Now());
  // 58 s into a minute when the controller's clock is set.
  const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(agora->time_since_epoch()).count() % 60;
  *agora += std::chrono::seconds(58 - segundos);
  platform::SetNowForTests([agora] { return *agora; });
  auto automacao = AutomacaoConectada();
  ASSERT_FALSE(simulador_->Simulador().UltimoRelogio().empty());
  *agora += 4s;  // the next minute at this host, the one before at the controller
  const int preset = Preset(5.00, "'" + TDateTime::Agora().TextoIso() + "'::timestamp");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Situacao(preset), "E");
  *agora += 3s;
  Abastece("04 10 5,00");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Situacao(preset), "R");
  EXPECT_EQ(Valor("SELECT codabastecimento = (SELECT controle FROM abastecimentos) FROM preset_bico_bomba"), "t");
  EXPECT_EQ(PrecoA("04"), 5490);
}

// A pump that keeps refusing its way back: tried once a cycle at first,
// then once a minute, logged once; never given up.
TEST_F(AutomacaoEstadoTemporarioTest, AWayBackIsPacedLoggedOnceAndNeverGivenUp) {
  auto agora = std::make_shared<platform::SystemTime>(platform::Now());
  platform::SetNowForTests([agora] { return *agora; });
  conexao_->Execute(
      "INSERT INTO estado_temporario_bico (etb_cd_bico, etb_cd_concentrador, etb_ds_codigo_concentrador, "
      "etb_fl_preco, etb_vl_preco, etb_bl_volta_preco) VALUES ('01', 1, '04', 'P', 5.0, true)");
  ASSERT_EQ(Comando("bico 04 preco=5"), "ok");
  ASSERT_EQ(Comando("recusa preco 1000 04"), "ok");
  auto automacao = AutomacaoConectada();
  for (int ciclo = 0; ciclo < 10; ++ciclo) automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&U0400"), 3u);
  *agora += 30s;
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&U0400"), 3u);
  // A restart keeps the pace.
  automacao.reset();
  automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&U0400"), 3u);
  *agora += 31s;
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&U0400"), 4u);
  EXPECT_EQ(Linha("etb_bl_volta_preco || ' ' || etb_cd_tentativas"), "true 4");
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "Preco normal do bico 04 recusado pelo concentrador"), 1u);

  ASSERT_EQ(Comando("recusa preco 0 04"), "ok");
  *agora += 61s;
  automacao->ProcessoLeitura();
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(Linhas(), "0");
}

// Each branch of a card price at the pump: taken and read back as sent (its
// process recorded), read back as another price (the normal price back, no
// second attempt), and not taken six times (given up, the normal price back).
TEST_F(AutomacaoEstadoTemporarioTest, EachCardPriceBranchEndsAsItShould) {
  struct Caso {
    const char* nome;
    bool outroPreco;
    int recusas;
    std::size_t enviosCartao;
    std::int64_t precoNaBomba;
    const char* processos;
    const char* log;
  };
  const Caso casos[] = {
      {"aceito", false, 0, 1, 5500, "1", "Nivel:A"},
      {"lido de volta outro", true, 0, 1, 5490, "0", "lido de volta como 6,000 - preco normal devolvido"},
      {"desistido", false, 100, 6, 5490, "0", "nao aceito pelo concentrador em 6 tentativas - desistido"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    conexao_->Execute("DELETE FROM estado_temporario_bico");
    conexao_->Execute("DELETE FROM alteracao_preco_cartao");
    conexao_->Execute("DELETE FROM cartao_preco");
    ReiniciaLogRotina();
    const std::string logAntes = testing::TextoDoLog();
    ASSERT_EQ(Comando("recusa preco 0 04"), "ok");
    ASSERT_EQ(Comando("bico 04 preco=5,49"), "ok");
    PrecoDeCartao();
    auto automacao = AutomacaoConectada();
    const std::size_t antes = QuadrosIniciados("(&U04005500");
    auto& sim = simulador_->Simulador();
    if (caso.outroPreco) {
      auto feito = std::make_shared<bool>(false);
      sim.DefineObservador([&sim, feito](const std::string& quadro) {
        if (!*feito && quadro.rfind("(&T04U", 0) == 0) {
          *feito = true;
          sim.Executa("bico 04 preco=6");
        }
        return true;
      });
    }
    if (caso.recusas > 0) ASSERT_EQ(Comando("recusa preco " + std::to_string(caso.recusas) + " 04"), "ok");
    ASSERT_EQ(Comando("cartao le " + cartao_ + " 01"), "ok");
    for (int ciclo = 0; ciclo < 8; ++ciclo) {
      automacao->ProcessoLeitura();
      if (caso.recusas > 0 && QuadrosIniciados("(&U04005500") - antes == 6) ASSERT_EQ(Comando("recusa preco 0 04"), "ok");
    }
    sim.DefineObservador({});
    EXPECT_EQ(QuadrosIniciados("(&U04005500") - antes, caso.enviosCartao);
    EXPECT_EQ(PrecoA("04"), caso.precoNaBomba);
    EXPECT_EQ(ProcessosAbertos(), caso.processos);
    const std::string log = testing::TextoDoLog();
    const auto novas = [&](const std::string& trecho) { return Ocorrencias(log, trecho) - Ocorrencias(logAntes, trecho); };
    EXPECT_EQ(novas(caso.log), 1u) << log;
    EXPECT_EQ(novas("sera tentado no proximo ciclo"), caso.recusas > 0 ? 5u : 0u) << log;
  }
}

}  // namespace
}  // namespace korvane
