// What a controller's turn writes when nothing happens at the pumps, and
// when something does: counted by the database itself, every row written
// with the transaction that wrote it.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/log_rotina.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class AutomacaoPasseOciosoTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped()) return;
    conexao_->Execute("UPDATE concentrador SET con_bl_ler_status = true");
    agora_ = platform::Now();
    platform::SetNowForTests([this] { return agora_; });
  }
  void TearDown() override {
    platform::SetNowForTests({});
    AutomacaoAbastecimentoTest::TearDown();
  }

  // From here on every row written in the station's tables is noted with
  // the transaction that wrote it.
  void AnotaEscritas() {
    conexao_->Execute(R"SQL(
      CREATE TABLE escritas_teste (tabela text, transacao bigint);
      CREATE FUNCTION anota_escrita() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN INSERT INTO escritas_teste VALUES (TG_TABLE_NAME, txid_current()); RETURN NULL; END $$;
      DO $$ DECLARE t record; BEGIN
        FOR t IN SELECT tablename FROM pg_tables
                  WHERE schemaname = current_schema() AND tablename <> 'escritas_teste' LOOP
          EXECUTE format('CREATE TRIGGER anota_escrita AFTER INSERT OR UPDATE OR DELETE ON %I '
                         'FOR EACH ROW EXECUTE FUNCTION anota_escrita()', t.tablename);
        END LOOP;
      END $$;)SQL");
  }
  struct Escritas {
    std::string tabelas;  // the tables written, in order, ',' between
    int transacoes = 0;   // transactions that wrote
  };
  Escritas LeEscritas() {
    const auto r = conexao_->Execute(
        "SELECT coalesce(string_agg(DISTINCT tabela, ',' ORDER BY tabela), ''), count(DISTINCT transacao) "
        "FROM escritas_teste");
    Escritas escritas{std::string(r.Text(0, 0)), std::stoi(std::string(r.Text(0, 1)))};
    conexao_->Execute("TRUNCATE escritas_teste");
    return escritas;
  }

  platform::SystemTime agora_;
};

TEST_F(AutomacaoPasseOciosoTest, AnIdleTurnWritesNothingAndAChangeIsWrittenWithTheControllerRowInOneTransaction) {
  auto automacao = AutomacaoConectada();
  // The first turns bind the controller and store what the nozzle shows.
  for (int i = 0; i < 2; ++i) {
    agora_ += 1s;
    automacao->ProcessoLeitura();
  }
  AnotaEscritas();

  struct Caso {
    const char* nome;
    std::string preparo;            // control line of the simulator, or SQL of another program
    std::chrono::seconds relogio;   // how much later the turn runs
    int turnos;
    std::string tabelas;
    int transacoes;
    std::string estado;             // bic_fl_status|bic_vl_valor_andamento|bic_cd_qtd_abast afterwards
  };
  const std::vector<Caso> casos = {
      {"idle turns a second apart", "", 1s, 5, "", 0, "L|0.000|0"},
      {"the reading's time stamp is due again", "", 10s, 1, "concentrador", 1, "L|0.000|0"},
      {"a nozzle is lifted", "levanta 04 12,34", 1s, 1, "bombas,concentrador", 1, "A|12.340|0"},
      {"the same delivery a second later", "", 1s, 3, "", 0, "A|12.340|0"},
      {"the delivery goes on", "levanta 04 25", 1s, 1, "bombas", 1, "A|25.000|0"},
      {"a fueling left pending by another program",
       "INSERT INTO abastecimentos (total, litros, pu, bomba, codpro, data, hora, imprimiu) "
       "VALUES (10, 1.8, 5.49, '01', '1', current_date, localtime, NULL)",
       1s, 1, "bombas", 1, "A|25.000|1"},
      {"the nozzle is hung up", "solta 04", 1s, 1, "bombas,concentrador", 1, "L|0.000|1"},
      {"idle again, 9 s after the last time stamp", "", 1s, 2, "", 0, "L|0.000|1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.preparo.rfind("INSERT", 0) == 0) {
      conexao_->Execute(c.preparo);
    } else if (!c.preparo.empty()) {
      ASSERT_EQ(Comando(c.preparo), "ok");
    }
    LeEscritas();  // what the preparation wrote is not the turn's
    for (int turno = 0; turno < c.turnos; ++turno) {
      agora_ += c.relogio;
      automacao->ProcessoLeitura();
    }
    const Escritas escritas = LeEscritas();
    EXPECT_EQ(escritas.tabelas, c.tabelas);
    EXPECT_EQ(escritas.transacoes, c.transacoes);
    EXPECT_EQ(Valor("SELECT concat_ws('|', bic_fl_status, bic_vl_valor_andamento, bic_cd_qtd_abast) "
                    "FROM bombas WHERE codbom = '01'"),
              c.estado);
  }
}

// What an idle turn asks the database: a handful of statements, none of
// them writing; and whatever another program leaves to do is done in the
// very next turn, as when every step asked for itself.
TEST_F(AutomacaoPasseOciosoTest, AnIdleTurnAsksAFewStatementsAndWorkLeftByAnotherProgramIsDoneInTheNextTurn) {
  conexao_->Execute("INSERT INTO empresa (idq, razao_social, pcx_bl_bloq_bico_qtd_aberto) VALUES (1, 'POSTO', true)");
  auto automacao = AutomacaoConectada();
  for (int i = 0; i < 2; ++i) {
    agora_ += 1s;
    automacao->ProcessoLeitura();
  }
  std::vector<std::string> comandos;
  automacao->vConexao().SetStatementObserver([&comandos](std::string_view sql) { comandos.emplace_back(sql); });
  const auto turnoOcioso = [&] {
    comandos.clear();
    const auto escritas = automacao->vConexao().RowsWritten();
    // The clock stands still: the reading's time stamp, due every 10 s, is no step's work.
    automacao->ProcessoLeitura();
    // Five: one of them reads what the nozzles' temporary-state rows still
    // owe their pumps, first of every turn.
    EXPECT_LE(comandos.size(), 5u) << ::testing::PrintToString(comandos);
    EXPECT_EQ(automacao->vConexao().RowsWritten(), escritas);
    // The nozzles show what their rows hold: the gate's statement tells, no write is sent.
    for (const auto& sql : comandos) EXPECT_EQ(sql.find("UPDATE bombas"), std::string::npos) << sql;
  };
  for (int turno = 0; turno < 3; ++turno) turnoOcioso();
  // The same statements every turn, each prepared once for the session.
  const std::size_t preparadas = automacao->vConexao().PreparedCount();
  EXPECT_GT(preparadas, 0u);
  turnoOcioso();
  EXPECT_EQ(automacao->vConexao().PreparedCount(), preparadas);

  struct Caso {
    const char* nome;
    std::string sql;        // what another program writes
    std::string consulta;   // what the turn did, read afterwards
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"a scheduled price change",
       "INSERT INTO preco_programado (codpro, preco_previsto, situ, autorizada) VALUES ('1', 5.99, 'N', 'S')",
       "SELECT situ || '/' || (SELECT preco FROM bombas WHERE codbom = '01') FROM preco_programado", "S/5.990"},
      {"a price never read from the controller", "UPDATE bombas SET bic_vl_preco_automacao = NULL",
       "SELECT bic_vl_preco_automacao IS NOT NULL FROM bombas WHERE codbom = '01'", "t"},
      {"a level B price", "UPDATE produtos SET pun_vl_tabela_preco = 5.89 WHERE codpro = '1'",
       "SELECT preco_b FROM bombas WHERE codbom = '01'", "5.890"},
      {"a nozzle past its pending limit",
       "UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'; "
       "INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ('01', localtimestamp)",
       "SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'", "t"},
      {"the pending fueling settled", "UPDATE abastecimentos SET imprimiu = 'S'",
       "SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'", "f"},
      {"a preset", "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao) "
                   "VALUES ('01', '001', '007', '1', 20, 'P')",
       "SELECT situacao <> 'P' FROM preset_bico_bomba", "t"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    conexao_->Execute(c.sql);
    automacao->ProcessoLeitura();
    EXPECT_EQ(Valor(c.consulta), c.esperado);
    // Done: once the pump's new state is stored, the turns are idle again.
    if (std::string(c.nome) == "a preset") continue;  // sent, or refused and asked for again
    automacao->ProcessoLeitura();
    turnoOcioso();
  }
  automacao->vConexao().SetStatementObserver({});
}

// The log of idle turns: the same polls with the same answers are written
// once a minute with their count; a nozzle lifted is written at once.
TEST_F(AutomacaoPasseOciosoTest, IdleTurnsLogTheirPollsOnceAMinuteAndAChangeAtOnce) {
  ReiniciaLogRotina();
  auto automacao = AutomacaoConectada();
  const auto linhas = [](const std::string& inicio) {
    std::size_t n = 0;
    std::istringstream log(testing::TextoDoLog());
    for (std::string linha; std::getline(log, linha);) n += linha.compare(24, inicio.size(), inicio) == 0 ? 1 : 0;
    return n;
  };
  agora_ += 1s;
  automacao->ProcessoLeitura();  // the first polls of the link, written
  const std::size_t statusAntes = linhas("Retorno <-(S");
  const std::size_t vaziosAntes = linhas("(0)");
  for (int turno = 0; turno < 5; ++turno) {
    agora_ += 1s;
    automacao->ProcessoLeitura();
  }
  EXPECT_EQ(linhas("Retorno <-(S") - statusAntes, 0u);
  EXPECT_EQ(linhas("(0)") - vaziosAntes, 0u);

  ASSERT_EQ(Comando("levanta 04"), "ok");
  agora_ += 1s;
  automacao->ProcessoLeitura();
  EXPECT_EQ(linhas("Retorno <-(SA"), 1u);

  ASSERT_EQ(Comando("solta 04"), "ok");
  for (int turno = 0; turno < 3; ++turno) {
    agora_ += 1s;
    automacao->ProcessoLeitura();
  }
  EXPECT_EQ(linhas("Retorno <-(S") - statusAntes, 2u);  // lifted, and hung up again

  agora_ += 60s;
  automacao->ProcessoLeitura();
  EXPECT_EQ(linhas("Retorno <-(S") - statusAntes, 3u);
  EXPECT_NE(testing::TextoDoLog().find("vezes desde"), std::string::npos);
}

}  // namespace
}  // namespace korvane
