// The service start and its passes when the structure upgrade cannot be
// completed yet: the start goes on, no reading cycle runs on the
// half-upgraded structure, and a later pass runs the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "data/sistema_script_business.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"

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
  EXPECT_EQ(Scripts(), "242 241");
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
  EXPECT_EQ(Scripts(), "242 241");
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
