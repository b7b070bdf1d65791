// Two controllers at one station with the real program: a sale the
// station's database refuses holds only its own controller's fueling step
// and is stored once the station mends its rule; the same record from both
// controllers is two sales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaConcentradores : public EstacaoPontaAPonta {};

TEST_F(PontaAPontaConcentradores, ATriggerRefusingOneNozzleHoldsOnlyItsControllersFuelingStep) {
  if (!MontaEstacao()) return;
  auto& segundo = SegundoControlador();
  auto conexao = Conecta();
  // The station's own rule: nozzle 01 sells nothing while it stands.
  conexao->Execute(
      "CREATE FUNCTION auditoria_bico() RETURNS trigger LANGUAGE plpgsql AS "
      "$$ BEGIN IF NEW.bomba = '01' THEN RAISE EXCEPTION 'bico 01 em auditoria'; END IF; RETURN NEW; END $$;"
      "CREATE TRIGGER auditoria_bico BEFORE INSERT ON abastecimentos FOR EACH ROW EXECUTE FUNCTION auditoria_bico()");
  conexao->Execute(
      "INSERT INTO preco_programado (codpro, preco_previsto, situ, autorizada) VALUES ('00001', 6.199, 'N', 'S')");
  const int retido = Abastece("04 10 5,899");
  ASSERT_EQ(segundo.Comando("abastecimento 04 7 5,899").rfind("ok", 0), 0u);
  ASSERT_EQ(segundo.Comando("abastecimento 05 3 5,899").rfind("ok", 0), 0u);
  IniciaServico();

  // Controller 2 goes on: both sales stored and acknowledged, the new price
  // at its pumps and the change done.
  ASSERT_TRUE(Ate([&] {
    return segundo.Simulador().Ponteiro() == 2 && Campo("SELECT situ FROM preco_programado") == "S";
  })) << Diagnostico();
  EXPECT_EQ(Coluna("SELECT bomba || ' ' || qtdecbc FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"11 7.000", "12 3.000"}));
  EXPECT_EQ(segundo.Simulador().Bico("04")->precos[0], 6199);
  EXPECT_EQ(Controlador().Simulador().Bico("05")->precos[0], 6199);
  // Controller 1 keeps the refused sale, read again in later cycles.
  const int leituras = LeiturasDeAbastecimento();
  ASSERT_TRUE(Ate([&] { return LeiturasDeAbastecimento() >= leituras + 3; })) << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Ponteiro(), 0u);

  // No restart, and one line for the refusal, naming where and why.
  EXPECT_EQ(Programa().Inicios(), 1) << Diagnostico();
  EXPECT_TRUE(Programa().Saidas().empty());
  const std::string linha = "Abastecimento recusado pelo banco de dados - concentrador 1, bico 01 (codigo 04), REGCBC " +
                            std::to_string(retido) + ": bico 01 em auditoria [SQLSTATE P0001] [contexto PL/pgSQL "
                            "function auditoria_bico() line 1 at RAISE]";
  EXPECT_EQ(Programa().ContaNoLog(linha), 1) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("Abastecimento recusado"), 1) << Diagnostico();

  // The station mends its rule: the held sale is stored once.
  conexao->Execute("DROP TRIGGER auditoria_bico ON abastecimentos");
  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().Ponteiro() == 1; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE bomba = '01' AND regcbc = $1", {retido}), "1");
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "3");
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_TRUE(Violacoes().empty()) << ::testing::PrintToString(Violacoes());
}

TEST_F(PontaAPontaConcentradores, TheSameRecordFromTwoControllersIsTwoSales) {
  if (!MontaEstacao()) return;
  auto& segundo = SegundoControlador();
  // Nozzle code, register, litres and minute alike: the records are equal.
  const std::string venda = "04 10 5,899 registro=17 data=17/12/2026 hora=10:30";
  Abastece(venda);
  ASSERT_EQ(segundo.Comando("abastecimento " + venda).rfind("ok", 0), 0u);
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return segundo.Simulador().Ponteiro() == 1; })) << Diagnostico();
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  EXPECT_TRUE(Violacoes().empty()) << ::testing::PrintToString(Violacoes());

  EXPECT_EQ(Campo("SELECT count(DISTINCT trim(string_full)) FROM abastecimentos"), "1");
  EXPECT_EQ(Coluna("SELECT concat_ws('|', abt_cd_concentrador, bomba, qtdecbc, coalesce(imprimiu, '-'), "
                   "coalesce(motivo_erro, '-')) FROM abastecimentos ORDER BY abt_cd_concentrador"),
            (std::vector<std::string>{"1|01|10.000|-|-", "2|11|10.000|-|-"}))
      << Diagnostico();
}

}  // namespace
}  // namespace korvane
