// The reading cycle against the station schema and a simulated Companytec
// controller on loopback TCP.
#include "service/automacao.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {
namespace {

// A port nothing listens on: bound, then released.
int PortaFechada() {
  // The return value is read while the simulator still holds the port; its destructor then runs as
  // the function returns, so the caller gets a port number that was just freed.
  testing::SimuladorCompanytecTeste simulador;
  return simulador.Porta();
}

// Gives each test a database with the station schema, a temporary home and a second connection of
// the test's own, through which it plants rows and reads back what TAutomacao stored. TAutomacao
// takes no arguments, so a test must plant its controllers and nozzles before it builds one; later
// changes are seen by a cycle or by Renova.
class AutomacaoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before the database is used.
    if (IsSkipped()) return;
    // Kept for comparison with con_ds_mac: a controller row with this value belongs to this
    // machine. Without an identity the binding tests would have nothing to compare, hence the
    // skip.
    identidade_ = GetMachineGuid();
    if (identidade_.empty()) GTEST_SKIP() << "sem /etc/machine-id nesta maquina";
    db().WriteConnectionIni(home_);
    conexao_ = db().Connect();
    testing::CarregaEsquemaEstacao(*conexao_);
  }

  // An empty mac is stored as NULL, which leaves the controller unbound. The default limit of 2000
  // keeps it clear of the rule that passes over controllers whose limit is 0.
  void InsereConcentrador(int codigo, int porta, const std::string& mac = "", int limite = 2000) {
    conexao_->Execute(
        "INSERT INTO concentrador (con_cd_concentrador, con_fl_usa_rede, con_ds_ip, con_cd_porta_tcp, "
        "con_ds_modelo, con_ds_protocolo, con_ds_mac, con_cd_limite_descontinuidade, con_bl_atualizar_horario) "
        "VALUES ($1, 'S', '127.0.0.1', $2, 'CBC06', 'IDENTFID2', $3, $4, false)",
        {codigo, porta, mac.empty() ? pg::Value() : pg::Value(mac), limite});
  }

  // Controller 0 is stored as NULL, a nozzle without a controller. The status starts at 'L', so an
  // 'F' read later was written by the cycle.
  void InsereBico(const std::string& codbom, const std::string& codcb, int concentrador) {
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, bic_cd_concentrador, bic_fl_ativo, bic_fl_status) "
        "VALUES ($1, $2, $3, 'S', 'L')",
        {codbom, codcb, concentrador == 0 ? pg::Value() : pg::Value(concentrador)});
  }

  // First column of the first row. No row and a NULL both give "<null>", so a test that must tell
  // them apart has to count rows instead.
  std::string Coluna(const std::string& sql, const pg::Params& params = {}) {
    const auto r = conexao_->Execute(sql, params);
    return r.Rows() == 0 || r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
  std::string identidade_;
};

TEST_F(AutomacaoTest, BindsAnUnboundControllerConnectsItAndStampsItsReading) {
  testing::SimuladorCompanytecTeste simulador;
  InsereConcentrador(1, simulador.Porta());
  InsereBico("01", "04", 1);

  TAutomacao automacao;
  ASSERT_EQ(automacao.Concentradores().size(), 1u);

  // First cycle: connects, nothing stored yet.
  automacao.ProcessoLeitura();
  EXPECT_TRUE(automacao.Concentradores()[0]->Conectado);
  EXPECT_EQ(Coluna("SELECT con_ts_ultimaleitura FROM concentrador"), "<null>");

  // Second cycle: bound to this machine and stamped.
  automacao.ProcessoLeitura();
  EXPECT_EQ(Coluna("SELECT con_ds_mac FROM concentrador"), identidade_);
  EXPECT_NE(Coluna("SELECT con_ts_ultimaleitura FROM concentrador"), "<null>");
}

// Both rows point at a simulator that is up, so an unreachable port cannot be what leaves them
// unconnected: the first is held back by its foreign con_ds_mac, the second by its limit of 0.
TEST_F(AutomacaoTest, SkipsControllersOfAnotherMachineAndWithoutDiscontinuityLimit) {
  testing::SimuladorCompanytecTeste simulador;
  InsereConcentrador(1, simulador.Porta(), "outra-maquina");
  InsereConcentrador(2, simulador.Porta(), "", 0);

  TAutomacao automacao;
  automacao.ProcessoLeitura();
  // A controller in use is stamped only in its second cycle, so a single cycle would leave the
  // count at 0 even without the skip.
  automacao.ProcessoLeitura();

  EXPECT_EQ(Coluna("SELECT con_ds_mac FROM concentrador WHERE con_cd_concentrador = 1"), "outra-maquina");
  EXPECT_EQ(Coluna("SELECT count(*) FROM concentrador WHERE con_ts_ultimaleitura IS NOT NULL"), "0");
  EXPECT_FALSE(automacao.Concentradores()[0]->Conectado);
  EXPECT_FALSE(automacao.Concentradores()[1]->Conectado);
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Servico ja instalado em outro PC - Mac atual:" + identidade_), std::string::npos);
  EXPECT_NE(log.find("Valor de Limite para descontinuidade esta igual a 0"), std::string::npos);
}

TEST_F(AutomacaoTest, UnreachableControllerGetsFailedNozzlesAndConnectsInALaterCycle) {
  InsereConcentrador(1, PortaFechada());
  InsereBico("01", "04", 1);
  InsereBico("02", "05", 1);

  TAutomacao automacao;
  automacao.ProcessoLeitura();
  EXPECT_FALSE(automacao.Concentradores()[0]->Conectado);
  EXPECT_EQ(Coluna("SELECT string_agg(bic_fl_status, ',' ORDER BY codbom) FROM bombas"), "F,F");
  EXPECT_NE(testing::TextoDoLog().find("Equipamento Nao Conectado"), std::string::npos);

  // The controller comes up (here: its row points at a running one).
  testing::SimuladorCompanytecTeste simulador;
  // The same TAutomacao picks up the new port in its next cycle, with no renewal in between.
  conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1", {simulador.Porta()});
  automacao.ProcessoLeitura();
  EXPECT_TRUE(automacao.Concentradores()[0]->Conectado);
  EXPECT_NE(testing::TextoDoLog().find("Equipamento Conectado"), std::string::npos);
}

TEST_F(AutomacaoTest, TheOnlyControllerTakesTheNozzlesWithoutOne) {
  testing::SimuladorCompanytecTeste simulador;
  InsereConcentrador(7, simulador.Porta());
  InsereBico("01", "04", 0);

  TAutomacao automacao;
  // No cycle has run yet, so the assignment is made during construction.
  EXPECT_EQ(Coluna("SELECT bic_cd_concentrador FROM bombas"), "7");
}

// The renewal that replaces the periodic restart loads what a start loads,
// while a controller reached the same way keeps its link: the very next
// cycle polls it. One whose address changed is connected anew.
TEST_F(AutomacaoTest, ARenewalLoadsNozzlesAndControllersAgainAndKeepsALinkThatDidNotChange) {
  testing::SimuladorCompanytecTeste simulador;
  testing::SimuladorCompanytecTeste segundo;
  // Bound to this machine from the start, so the binding step plays no part in what follows.
  InsereConcentrador(1, simulador.Porta(), identidade_);
  InsereConcentrador(2, segundo.Porta(), identidade_);
  InsereBico("01", "04", 1);
  conexao_->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  TAutomacao automacao;
  automacao.ProcessoLeitura();  // connects both
  automacao.ProcessoLeitura();
  ASSERT_TRUE(automacao.Concentradores().at(0)->Conectado);
  ASSERT_TRUE(automacao.Concentradores().at(1)->Conectado);
  // Status reads: one in every turn of a connected controller.
  const auto leituras = [](testing::SimuladorCompanytecTeste& s) {
    std::size_t n = 0;
    for (const auto& q : s.Simulador().Quadros()) n += q.rfind("(&S", 0) == 0 ? 1 : 0;
    return n;
  };
  const std::size_t antes = leituras(simulador);

  // Meanwhile a nozzle was added, the second controller moved and a third
  // one was registered; another program changed a forecourt key.
  InsereBico("02", "05", 1);
  testing::SimuladorCompanytecTeste movido;
  // Only the port differs, which is enough for the renewal to drop the link to the old simulator.
  conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1 WHERE con_cd_concentrador = 2", {movido.Porta()});
  InsereConcentrador(3, PortaFechada(), identidade_);
  // Run again because the third controller was inserted after the first update.
  conexao_->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  conexao_->Execute(
      "INSERT INTO configpista (chave_configuracao, valor_configuracao) VALUES ('CONCENTRADOR_REMOTO', 'NÃO')");
  automacao.Renova();

  ASSERT_EQ(automacao.Concentradores().size(), 3u);
  const auto& primeiro = *automacao.Concentradores()[0];
  // Checked before the next cycle, so the link was carried over by the renewal and not opened
  // again.
  EXPECT_TRUE(primeiro.Conectado);
  ASSERT_NE(automacao.Concentradores()[0]->Bicos(), nullptr);
  EXPECT_EQ(automacao.Concentradores()[0]->Bicos()->size(), 2u);
  EXPECT_FALSE(automacao.Concentradores()[1]->Conectado);
  EXPECT_FALSE(automacao.Concentradores()[2]->Conectado);
  // The renewal writes this key back to SIM over the value the other program left.
  EXPECT_EQ(Coluna("SELECT valor_configuracao FROM configpista WHERE chave_configuracao = 'CONCENTRADOR_REMOTO'"),
            "SIM");

  automacao.ProcessoLeitura();
  EXPECT_EQ(leituras(simulador), antes + 1);  // no pass without polling
  EXPECT_TRUE(automacao.Concentradores()[1]->Conectado);
  automacao.ProcessoLeitura();
  // The cycle that connects a controller does not poll it: the moved one connected in the cycle
  // before and gets its first status read in this one.
  EXPECT_EQ(leituras(movido), 1u);
}

TEST_F(AutomacaoTest, NozzlesWithoutAControllerAmongSeveralRequestARestart) {
  InsereConcentrador(1, PortaFechada());
  InsereConcentrador(2, PortaFechada());
  InsereBico("01", "04", 0);
  // With a single controller the nozzle would be assigned to it; with two there is no telling
  // which, and the constructor throws before any cycle, so closed ports are enough here.
  EXPECT_THROW(TAutomacao(), PedidoReinicio);
}

}  // namespace
}  // namespace korvane
