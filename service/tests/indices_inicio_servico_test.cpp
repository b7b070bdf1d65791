// The service start builds the fueling road's indexes after the structure
// upgrade, once; a database where they cannot be built still starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "platform/clock.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

// Runs the service start against a test database and judges it by the log it leaves: which lines
// are there, how often and in what order. The fixture sets up the global Aplicacao that the starts
// share, while each start gets a service object and connection of its own. The tests read the log
// only after their starts have returned, and look into the catalog through a separate connection.
class IndicesInicioServicoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to stop by itself
    // before it asks for a connection.
    if (IsSkipped()) return;
    LogRapido = false;
    Aplicacao = std::make_unique<TAplicacao>();
    Aplicacao->AppDef.InternalName = "lumaDockLeituraAutomacao";
    Aplicacao->AppDef.FileVersion = "26.04.1.1";
    Aplicacao->AppDef.ServiceName = "ServicoAutomacao";
    // The run record's retries wait for nothing here.
    platform::SetSleeperForTests([](std::chrono::milliseconds) {});
    conexao_ = db().Connect();
  }
  void TearDown() override {
    FinalizaLogRapido();
    LogRapido = false;
    platform::SetSleeperForTests({});
    Aplicacao.reset();
  }

  // The service is a temporary that is gone when the call returns, so a second call acts as a
  // restart on the same database.
  bool Inicia() { return TSistemaGerenciamento(db().Connect()).ServicoIniciar(false); }

  std::vector<std::string> Log() {
    FinalizaLogRapido();
    return testing::MensagensDoLog();
  }
  // Index of the first line that begins with the text, or -1 when none does. A missing line thus
  // sorts before every other, so check that it exists before comparing.
  static std::ptrdiff_t Posicao(const std::vector<std::string>& log, const std::string& inicio) {
    const auto achada =
        std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; });
    return achada == log.end() ? -1 : achada - log.begin();
  }
  static int Contagem(const std::vector<std::string>& log, const std::string& inicio) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(inicio, 0) == 0; }));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
};

TEST_F(IndicesInicioServicoTest, TheFirstStartBuildsThemAfterTheUpgradeAndTheNextOneFindsThemBuilt) {
  testing::CarregaEsquemaEstacao(*conexao_);
  ASSERT_TRUE(Inicia());
  ASSERT_TRUE(Inicia());

  const auto log = Log();
  const auto atualiza = Posicao(log, "SistemaGerenciamento - ServicoIniciar - AtualizaEstruturaBanco");
  const auto registra = Posicao(log, "SistemaGerenciamento - ServicoIniciar - RegistrarAplicacao");
  // With -1 here, the "after the upgrade" check below would pass for any index line found.
  ASSERT_GE(atualiza, 0);
  for (const auto& indice : IndicesAbastecimentos()) {
    const std::string nome(indice.nome);
    const std::string linha = "Indice " + nome + " criado em ";
    // Counted over both starts: a second build would make it 2.
    EXPECT_EQ(Contagem(log, linha), 1) << nome;
    EXPECT_GT(Posicao(log, linha), atualiza) << nome;
    EXPECT_LT(Posicao(log, linha), registra) << nome;
    // to_regclass gives null for an unknown name, so a missing index shows as zero rows, not as an
    // SQL error.
    const pg::Result r =
        conexao_->Execute("SELECT indisvalid FROM pg_index WHERE indexrelid = to_regclass($1)", {nome});
    ASSERT_EQ(r.Rows(), 1) << nome;
    EXPECT_EQ(r.Text(0, 0), "t") << nome;
  }
  EXPECT_EQ(Contagem(log, "ERRO->Indice"), 0);
  EXPECT_EQ(Contagem(log, "SistemaGerenciamento - ServicoIniciar - Fim"), 2);
}

TEST_F(IndicesInicioServicoTest, WithoutTheStationTablesTheStartGoesOn) {
  ASSERT_TRUE(Inicia());
  const auto log = Log();
  EXPECT_GT(Contagem(log, "ERRO->Indice "), 0);
  // The count above proves an error line exists; without one, -1 would let this order check pass.
  EXPECT_GT(Posicao(log, "SistemaGerenciamento - ServicoIniciar - RegistrarAplicacao"), Posicao(log, "ERRO->Indice "));
  EXPECT_EQ(Contagem(log, "SistemaGerenciamento - ServicoIniciar - Fim"), 1);
}

}  // namespace
}  // namespace korvane
