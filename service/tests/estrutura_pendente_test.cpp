// The service start and its passes when a passing fault stops the structure
// upgrade: the start goes on, no reading cycle runs on the half-upgraded
// structure, a later pass runs the rest, and nothing goes on with a dead
// connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/pedido_reinicio.hpp"
#include "data/scripts_sistema.hpp"
#include "data/sistema_script_business.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"
#include "testsupport/sessao_travada.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace testing::gerenciamento;

// Script 205 adds a column that every stored fueling fills.
constexpr const char* kScriptKm = "ALTER TABLE abastecimentos ADD abt_cd_km int4 NULL";
constexpr const char* kLinhaRetomada = "SistemaGerenciamento - Estrutura do banco atualizada - leitura liberada";

class EstruturaPendenteTest : public SistemaGerenciamentoTest {
 protected:
  // The station with its indexes and every script recorded up to 204; the
  // column of script 205 is still missing.
  void EstacaoComScriptPendente() {
    CarregaEsquema();
    TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao_);
    CriaIndicesAbastecimentos(*conexao_);
    Consulta("ALTER TABLE abastecimentos DROP COLUMN abt_cd_km");
    Consulta("DELETE FROM sistema_script WHERE scr_cd_id >= 205");
    linhasPreparo_ = Log().size();
  }

  std::size_t linhasPreparo_ = 0;

  // An open transaction that read the fuelings, as a point of sale leaves one.
  std::unique_ptr<pg::Connection> LeitorAberto() {
    auto leitor = db().Connect();
    leitor->Begin();
    leitor->Execute("SELECT count(*) FROM abastecimentos");
    return leitor;
  }

  // The start on another thread, so the test can act while a script waits.
  std::future<bool> IniciaAoLado(TSistemaGerenciamento& gerenciamento) {
    return std::async(std::launch::async, [&gerenciamento] { return gerenciamento.ServicoIniciar(false); });
  }
  // Without a time-out of its own the script would wait for the reader.
  static void TerminaSemEsperarOLeitor(std::future<bool>& inicio, pg::Connection& leitor) {
    if (inicio.wait_for(60s) == std::future_status::ready) return;
    ADD_FAILURE() << "o inicio esperou a transacao aberta";
    leitor.Commit();
  }

  std::string Texto(const std::string& sql) { return std::string(Consulta(sql).Text(0, 0)); }
  std::string Scripts() { return Texto("select count(distinct scr_cd_id) || ' ' || max(scr_cd_id) from sistema_script"); }
  // Every service script recorded: numbered from 0, so the count and the highest number.
  static std::string TodosOsScripts() {
    const auto total = estrutura_internal::SeparaScripts(estrutura_internal::TextoScriptsServico()).size();
    return std::to_string(total) + " " + std::to_string(total - 1);
  }
  bool TemColunaKm() {
    return Texto("select count(*) from information_schema.columns where table_name = 'abastecimentos' and "
                 "column_name = 'abt_cd_km'") == "1";
  }
  // The log from line `desde` on.
  std::vector<std::string> LogDesde(std::size_t desde) {
    const auto log = Log();
    return std::vector<std::string>(log.begin() + static_cast<long>(std::min(desde, log.size())), log.end());
  }
  // The lines that contain the text.
  static int Linhas(const std::vector<std::string>& log, const std::string& trecho) {
    int n = 0;
    for (const auto& l : log) n += l.find(trecho) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(EstruturaPendenteTest, AScriptThatTimesOutOnALockWaitsUnrecordedAndALaterPassRunsIt) {
  EstacaoComScriptPendente();
  auto leitor = LeitorAberto();
  auto gerenciamento = Novo();

  auto inicio = IniciaAoLado(*gerenciamento);
  TerminaSemEsperarOLeitor(inicio, *leitor);
  // The start went on: its run record is there.
  ASSERT_TRUE(inicio.get());
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 1);
  EXPECT_TRUE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Scripts(), "205 204");
  EXPECT_FALSE(TemColunaKm());

  // No reading cycle on the half-upgraded table; within the interval it is not even tried.
  EXPECT_FALSE(gerenciamento->ServicoProcessar(1, 2000));
  // Tried again while the reader still holds it: the same stop, no new line.
  Relogio(Instante(7, 8, 20));
  EXPECT_FALSE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_EQ(Scripts(), "205 204");

  leitor->Commit();
  Relogio(Instante(7, 8, 30));
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_FALSE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Scripts(), TodosOsScripts());
  EXPECT_TRUE(TemColunaKm());
  EXPECT_EQ(Texto("select scr_cd_execucoes || ' ' || (scr_ts_execucao is not null) || ' ' || (scr_ts_falha is null) "
                  "from sistema_script where scr_cd_id = 205"),
            "1 true true");

  const auto log = LogDesde(linhasPreparo_);
  EXPECT_EQ(Linhas(log, "Script NAO executado: 205 - falha passageira, fica para a proxima tentativa ### VALIDACAO: "
                        "canceling statement due to lock timeout"),
            1);
  EXPECT_EQ(Linhas(log, "Script NAO executado: 205"), 1);
  EXPECT_EQ(Linhas(log, "Script executado: 205"), 1);
  EXPECT_EQ(Linhas(log, kLinhaRetomada), 1);
  // Only the start opens its run with a line; the tries of the passes do not.
  EXPECT_EQ(Linhas(log, "--> AtualizaEstruturaBanco"), 1);
}

TEST_F(EstruturaPendenteTest, TheConnectionLostMidUpgradeStopsItWithOneLineAndTheStartGoesOnReconnected) {
  EstacaoComScriptPendente();
  auto leitor = LeitorAberto();
  auto gerenciamento = Novo();

  auto inicio = IniciaAoLado(*gerenciamento);
  const std::string pid = testing::EsperaSessaoTravada(*conexao_, kScriptKm);
  ASSERT_FALSE(pid.empty());
  Consulta("SELECT pg_terminate_backend($1::int)", {pid});
  TerminaSemEsperarOLeitor(inicio, *leitor);
  ASSERT_TRUE(inicio.get());
  leitor->Commit();

  // Registered on the new connection at the first attempt.
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 1);
  EXPECT_EQ(Scripts(), "205 204");
  const auto log = LogDesde(linhasPreparo_);
  EXPECT_EQ(Linhas(log, "Script NAO executado: 205 - conexao com o banco de dados perdida, atualizacao interrompida "
                        "### VALIDACAO: "),
            1);
  EXPECT_EQ(Linhas(log, "Script "), 1);
  EXPECT_EQ(Linhas(log, "SistemaGerenciamento - conexao com o banco de dados perdida - reconectada"), 1);
  EXPECT_EQ(Linhas(log, "[REGISTRO][OK] tentativa=1/5"), 1);
  EXPECT_EQ(Linhas(log, "ERRO->"), 0);

  Relogio(Instante(7, 8, 30));
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_EQ(Scripts(), TodosOsScripts());
  EXPECT_TRUE(TemColunaKm());
}

TEST_F(EstruturaPendenteTest, AConnectionThatCannotBeOpenedAgainEndsTheStartWithARestartRequest) {
  EstacaoComScriptPendente();
  auto leitor = LeitorAberto();
  auto gerenciamento = Novo();
  const std::string banco = conexao_->QuoteIdentifier(db().Name());
  // Only another database may close this one to new connections.
  auto manutencao = db().Connect("postgres");

  auto inicio = IniciaAoLado(*gerenciamento);
  const std::string pid = testing::EsperaSessaoTravada(*conexao_, kScriptKm);
  ASSERT_FALSE(pid.empty());
  manutencao->Execute("ALTER DATABASE " + banco + " ALLOW_CONNECTIONS false");
  Consulta("SELECT pg_terminate_backend($1::int)", {pid});
  TerminaSemEsperarOLeitor(inicio, *leitor);
  try {
    inicio.get();
    ADD_FAILURE() << "o inicio seguiu sem conexao";
  } catch (const PedidoReinicio& pedido) {
    EXPECT_EQ(pedido.origem, "AtualizaEstruturaBanco");
  }
  manutencao->Execute("ALTER DATABASE " + banco + " ALLOW_CONNECTIONS true");
  leitor->Commit();

  const auto log = LogDesde(linhasPreparo_);
  EXPECT_EQ(Linhas(log, "SistemaGerenciamento - conexao com o banco de dados perdida - falha ao reconectar: "), 1);
  EXPECT_EQ(Linhas(log, "SistemaGerenciamento - ServicoIniciar - RegistrarAplicacao"), 0);
  EXPECT_EQ(Registros(), 0);
}

// Lost between passes: the next pass opens it again before anything runs on it.
TEST_F(EstruturaPendenteTest, AConnectionLostAfterTheStartIsOpenedAgainAtTheNextPass) {
  CarregaEsquema();
  auto gerenciamento = Novo();
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  Consulta("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
           "pid <> pg_backend_pid()");
  // The first pass meets the dead session; the second opens a new one.
  gerenciamento->ServicoProcessar(1, 2000);
  const auto linhas = Log().size();
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_EQ(Linhas(LogDesde(linhas), "SistemaGerenciamento - conexao com o banco de dados perdida - reconectada"), 1);

  Relogio(Instante(18, 0, 0));
  EXPECT_TRUE(gerenciamento->ServicoFinalizar());
  EXPECT_EQ(Texto("select sre_ts_fim::text from sistema_registro"), "2024-03-05 18:00:00");
}

// The service started before the point of sale made its tables: no script
// runs (each would be recorded as failed for good) until they are there.
TEST_F(EstruturaPendenteTest, BeforeTheStationTablesExistNoScriptRunsAndNoCycleFollows) {
  auto gerenciamento = Novo();
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_TRUE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Texto("select (to_regclass('sistema_script') is null)::text"), "true");
  EXPECT_FALSE(gerenciamento->ServicoProcessar(1, 2000));

  CarregaEsquema();
  Relogio(Instante(7, 8, 19));
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
  EXPECT_FALSE(gerenciamento->EstruturaPendente());
  EXPECT_EQ(Scripts(), TodosOsScripts());
  // None was held failed for want of the tables the point of sale makes.
  EXPECT_EQ(Texto("select count(*) from sistema_script where scr_ds_falha similar to "
                  "'relation \"(abastecimentos|bombas|concentrador|empresa|sistema_registro)\" does not exist'"),
            "0");

  const auto log = Log();
  EXPECT_EQ(Linhas(log, "SistemaGerenciamento - Estrutura do banco aguarda as tabelas da estacao: abastecimentos, "
                        "bombas, concentrador, empresa, sistema_registro"),
            1);
  EXPECT_EQ(Linhas(log, kLinhaRetomada), 1);
}

}  // namespace
}  // namespace korvane
