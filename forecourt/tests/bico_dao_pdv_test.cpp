// What the point of sale asks about nozzles.
#include <gtest/gtest.h>

#include "core/client_data_set.hpp"
#include "core/data_hora.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"
#include "platform/clock.hpp"

namespace korvane {
namespace {

// Runs the nozzle queries made for the point of sale against a real station database: pending
// fuelings per nozzle under the cash and point-of-sale filters, the day's totalizers, and the last
// integration time and product of one nozzle. Each test writes its rows through the fixture
// helpers, then builds a TBicoDao on the same connection and compares whole result columns, so the
// row order is checked along with the values. The totalizer test replaces the clock, and the
// teardown clears that replacement before the database part is taken down.
class BicoDaoPdvTest : public testing::BicoDaoFixture {
 protected:
  void TearDown() override {
    // Runs after each test here, also those that left the clock alone, so a fixed time cannot
    // carry over into a later test of the same process.
    platform::SetNowForTests({});
    BicoDaoFixture::TearDown();
  }
  using Lista = std::vector<std::string>;
};

TEST_F(BicoDaoPdvTest, BicosComAbastecimentosPorBicoComFiltrosDeCaixaEPdv) {
  NovoProduto("1", "GASOLINA");
  NovoProduto("2", "DIESEL");
  NovoBico("01", 1);
  NovoBico("02", 1);
  // The query is called with the numeric ids 7 and 30, while fuelings hold the text codes "001"
  // and "0030"; these rows are what ties the two together.
  conexao_->Execute("INSERT INTO pdv (idq, codpdv) VALUES (7, '001'), (8, '002')");
  conexao_->Execute("INSERT INTO funcionarios (idq, matr) VALUES (30, '0030'), (31, '0031')");

  NovoAbastecimento({.bomba = "01", .total = 10, .codpro = "1", .idfrentista = "0030"});
  NovoAbastecimento({.bomba = "01", .total = 11, .codpro = "1", .codpdv = "001", .idfrentista = "0031"});
  NovoAbastecimento({.bomba = "01", .total = 12, .codpro = "1", .codpdv = "002"});
  NovoAbastecimento({.bomba = "01", .total = 13, .codpro = "1", .tipo = "1"});        // reserved by a POS
  NovoAbastecimento({.bomba = "01", .total = 14, .imprimiu = "S", .codpro = "1"});    // sold
  NovoAbastecimento({.bomba = "02", .total = 20, .codpro = "2", .idfrentista = "9999"});  // unknown attendant
  NovoAbastecimento({.bomba = "02", .total = 21, .codpro = "2", .codpdv = "001", .idfrentista = "0030"});

  struct Caso {
    bool caixaIndividual;
    bool todos;
    Lista bicos;
    Lista quantidades;
    Lista ultimos;
  };
  // With both filters on, nozzle 01 keeps only the 10.00 fueling: 11.00 belongs to attendant 0031
  // and 12.00 to point of sale 002. Nozzle 02 keeps both, because 9999 matches no employee. The
  // reserved 13.00 and the sold 14.00 count in no case.
  const std::vector<Caso> casos = {
      {false, true, {"01", "02"}, {"3", "2"}, {"12.00", "21.00"}},
      // Only those of no point of sale or of point of sale 7 ("001").
      {false, false, {"01", "02"}, {"2", "2"}, {"11.00", "21.00"}},
      // Only those of employee 30 or of no known attendant.
      {true, true, {"01", "02"}, {"2", "2"}, {"12.00", "21.00"}},
      {true, false, {"01", "02"}, {"1", "2"}, {"10.00", "21.00"}},
  };
  TBicoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.caixaIndividual ? "individual" : "") + (caso.todos ? " todos" : ""));
    const pg::Result r = dao.ConsultarBicosComAbastecimentos(7, 30, caso.caixaIndividual, caso.todos);
    EXPECT_EQ(ColunaDe(r, "bic_cd_bico"), caso.bicos);
    EXPECT_EQ(ColunaDe(r, "quantidade_abastecimentos"), caso.quantidades);
    EXPECT_EQ(ColunaDe(r, "ultimo_valor"), caso.ultimos);
  }
  // The nozzles were created without a product, so these names come from the codpro of the
  // fuelings.
  EXPECT_EQ(ColunaDe(dao.ConsultarBicosComAbastecimentos(7, 30, false, true), "pro_ds_produto"),
            (Lista{"GASOLINA", "DIESEL"}));
}

TEST_F(BicoDaoPdvTest, DadosEncerrantesDoDiaPorBicoEDescontinuidade) {
  // The fuelings below carry literal dates, so "today" has to be fixed at 25 March for the day
  // filter to find them.
  platform::SetNowForTests([] { return TDateTime::De(2024, 3, 25, 9, 30).Instante(); });
  NovoBico("01", 1);
  NovoBico("02", 1);
  Define("01", "ultimoabastecimento", 1500.0);
  Define("02", "ultimoabastecimento", 800.25);
  NovoAbastecimento({.bomba = "01", .data = "2024-03-24", .ei = 900, .encerrante = 1000});  // yesterday
  NovoAbastecimento({.bomba = "01", .data = "2024-03-25", .ei = 1000, .encerrante = 1100, .descontinuidade = 4});
  NovoAbastecimento({.bomba = "01", .imprimiu = "X", .data = "2024-03-25", .ei = 1, .encerrante = 2,
                     .descontinuidade = 4});  // rejected
  NovoAbastecimento({.bomba = "01", .imprimiu = "S", .data = "2024-03-25", .ei = 1100, .encerrante = 1200,
                     .descontinuidade = 4});
  NovoAbastecimento({.bomba = "01", .data = "2024-03-25", .ei = 1300, .encerrante = 1500, .descontinuidade = 5});

  TBicoDao dao(*conexao_);
  const pg::Result r = dao.ConsultarDadosEncerrantesBicos();
  // Nozzle 01 gives one row per discontinuity id. Id 4 runs from 1000 to 1200 over a pending and a
  // sold fueling; the rejected one would have pulled the start down to 1. Nozzle 02 has no fueling
  // that day and still gets a row, with its own totalizer as both start and end.
  EXPECT_EQ(ColunaDe(r, "bic_cd_bico"), (Lista{"01", "01", "02"}));
  EXPECT_EQ(ColunaDe(r, "aba_cd_id_descontinuidade"), (Lista{"4", "5", "<null>"}));
  EXPECT_EQ(ColunaDe(r, "encerrante_inicial"), (Lista{"1000.000", "1300.000", "800.250"}));
  EXPECT_EQ(ColunaDe(r, "encerrante_final"), (Lista{"1200.000", "1500.000", "800.250"}));
  EXPECT_EQ(ColunaDe(r, "encerrante_bico"), (Lista{"1500.000", "1500.000", "800.250"}));
}

TEST_F(BicoDaoPdvTest, UltimaIntegracaoEProdutoDoBico) {
  NovoProduto("1", "GASOLINA");
  NovoBico("01", 1);
  NovoBico("02", 1);
  Define("01", "codpro", "1");
  Define("01", "ultimoabastecimento", 4321.5);
  Define("01", "bic_ts_ultima_integracao", "2024-03-25 14:05:09");

  TBicoDao dao(*conexao_);
  EXPECT_EQ(dao.ConsultarUltimaIntegracao("01"), "25/03/2024 14:05:09");
  // A nozzle with no integration time and a nozzle that does not exist give the same empty text.
  EXPECT_EQ(dao.ConsultarUltimaIntegracao("02"), "");
  EXPECT_EQ(dao.ConsultarUltimaIntegracao("99"), "");

  TClientDataSet cds;
  dao.ConsultarProduto(cds, "01");
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("codpro").AsString(), "1");
  EXPECT_DOUBLE_EQ(cds.FieldByName("valvenda").AsFloat(), 5.5);
  EXPECT_DOUBLE_EQ(cds.FieldByName("ultimoabastecimento").AsFloat(), 4321.5);

  // The data set still holds the row of the previous call, so a count of 0 also shows that a query
  // without rows replaces the old content.
  dao.ConsultarProduto(cds, "01' OR '1'='1");
  EXPECT_EQ(cds.RecordCount(), 0);
}

}  // namespace
}  // namespace korvane
