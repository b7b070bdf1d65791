// Price levels and controller price read-back, and the vehicle fuel check.
#include <gtest/gtest.h>

#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"

namespace korvane {
namespace {

// Checks how nozzles are picked for a price change or for the vehicle fuel check, and how they
// leave those lists again. The price tests compare a nozzle's stored B and C levels with its
// product's, or look for nozzles without an automation price, then write a price through the DAO
// and query again. The plate tests join a delivering nozzle, its product and the vehicle record
// found by plate. Most of them start from rows that qualify and spoil one condition at a time, so
// each absent nozzle points to one rule.
class BicoDaoPrecoTest : public testing::BicoDaoFixture {
 protected:
  using Lista = std::vector<std::string>;
};

TEST_F(BicoDaoPrecoTest, NiveisBECSoParaBicosAtivosComPrecoDoProdutoDiferente) {
  // The last two arguments are the product's table price, which is compared with the nozzle's
  // preco_b, and its C price, compared with preco_c. A level left at 0 lists no nozzle: 03 is
  // absent from the B list and 04 from the C list.
  NovoProduto("1", "GASOLINA", "G", 6.1, 6.2);
  NovoProduto("2", "ETANOL", "A", 0, 4.4);  // no table price
  NovoProduto("3", "DIESEL", "D", 5.9, 0);
  for (const char* codbom : {"01", "02", "03", "04", "05", "06"}) NovoBico(codbom, 1);
  NovoBico("07", 2);
  Define("01", "codpro", "1");
  Define("02", "codpro", "1");
  Define("02", "preco_b", 6.1);  // already at the product's prices
  Define("02", "preco_c", 6.2);
  Define("03", "codpro", "2");
  Define("04", "codpro", "3");
  Define("05", "codpro", "1");
  Define("05", "bic_fl_ativo", "N");
  Define("06", "codpro", "9");  // product not registered
  Define("07", "codpro", "1");
  // Makes the controller code differ from the nozzle reference, so the codcb column below cannot
  // pass by returning codbom.
  Define("01", "codcb", "1A");
  Define("01", "preco_b", 6.0);

  TBicoDao dao(*conexao_);
  const pg::Result b = dao.ConsultarBicosPrecoBParaAlterar(1);
  // 01 is listed because 6.0 differs from 6.1, and 04 because 0 differs from 5.9. 02 already has
  // 6.1, 05 is inactive, 06 has no product row and 07 belongs to controller 2.
  EXPECT_EQ(ColunaDe(b, "codbom"), (Lista{"01", "04"}));
  EXPECT_EQ(ColunaDe(b, "codcb"), (Lista{"1A", "04"}));
  EXPECT_EQ(ColunaDe(b, "preco_produto_b"), (Lista{"6.100", "5.900"}));
  EXPECT_EQ(ColunaDe(b, "preco_bico_b"), (Lista{"6.000", "0.000"}));

  const pg::Result c = dao.ConsultarBicosPrecoCParaAlterar(1);
  EXPECT_EQ(ColunaDe(c, "codbom"), (Lista{"01", "03"}));
  EXPECT_EQ(ColunaDe(c, "preco_produto_c"), (Lista{"6.200", "4.400"}));
  EXPECT_EQ(ColunaDe(c, "preco_bico_c"), (Lista{"0.000", "0.000"}));

  EXPECT_EQ(ColunaDe(dao.ConsultarBicosPrecoBParaAlterar(2), "codbom"), Lista{"07"});

  // Once the controller accepted the level, the nozzle leaves the list.
  dao.AtualizaPrecoB("01", 6.1);
  dao.AtualizaPrecoC("03", 4.4);
  // 01 now holds 6.1, equal to its product, and leaves the B list. It stays in the C list, where
  // it still has 0 against 6.2.
  EXPECT_EQ(ColunaDe(dao.ConsultarBicosPrecoBParaAlterar(1), "codbom"), Lista{"04"});
  EXPECT_EQ(ColunaDe(dao.ConsultarBicosPrecoCParaAlterar(1), "codbom"), Lista{"01"});
  EXPECT_EQ(Coluna("01", "preco_c"), "0.000");  // each writes its own level only
  EXPECT_EQ(Coluna("03", "preco_b"), "0.000");
}

TEST_F(BicoDaoPrecoTest, SemPrecoAutomacaoSoBicosAtivosDeConcentrador) {
  // Created out of order, so the expected lists also show that the result is sorted by reference.
  for (const char* codbom : {"04", "01", "02", "03", "05"}) NovoBico(codbom, 1);
  NovoBico("06", 2);
  Define("02", "bic_vl_preco_automacao", 5.999);
  Define("03", "bic_fl_ativo", "N");
  Define("04", "bic_fl_abastecimento_manual", "S");
  Define("05", "preco", 6.0);

  TBicoDao dao(*conexao_);
  // 02 already has an automation price, 03 is inactive and 04 is set to manual fueling. 05 stays
  // in the list because its sale price in preco does not count as an automation price.
  EXPECT_EQ(Codigos(dao.getListBicosSemPrecoAutomacao(1)), (Lista{"01", "05"}));
  EXPECT_EQ(Codigos(dao.getListBicosSemPrecoAutomacao(2)), Lista{"06"});

  dao.AtualizaPrecoAutomacao("05", 6.019);
  EXPECT_EQ(Coluna("05", "bic_vl_preco_automacao"), "6.019");
  EXPECT_EQ(Coluna("05", "preco"), "6.000");
  EXPECT_EQ(Codigos(dao.getListBicosSemPrecoAutomacao(1)), Lista{"01"});
}

// Base of the vehicle fuel check tests. BicoAbastecendo builds a nozzle that meets the conditions
// set on the nozzle itself; the product and the vehicle record have to be added by the test.
class BicoDaoPlacaTest : public testing::BicoDaoFixture {
 protected:
  void NovaFipe(const std::string& placa, const std::string& combustivel) {
    conexao_->Execute("INSERT INTO fipe (fip_ds_placa, fip_js_dados, fip_ds_combustivel) VALUES ($1, '{}', $2)",
                      {placa, combustivel});
  }
  // A nozzle delivering to a vehicle with that plate, in the fuel check.
  void BicoAbastecendo(const std::string& codbom, int concentrador, const std::string& placa) {
    NovoBico(codbom, concentrador);
    // Product "1" must be registered by the test, because a nozzle whose product has no row is
    // left out of the check, as nozzle 08 shows below.
    Define(codbom, "codpro", "1");
    Define(codbom, "bic_bl_validar_produto", true);
    Define(codbom, "bic_vl_valor_andamento", 12.5);
    Define(codbom, "bic_ds_ultima_placa", placa);
  }
  using Lista = std::vector<std::string>;
};

TEST_F(BicoDaoPlacaTest, ConsultarBicosPlacaProdutoSoBicosQueValidamAbastecendoComPlacaConhecida) {
  NovoProduto("1", "GASOLINA COMUM", "G");
  NovaFipe("AAA1A11", "Diesel");
  NovaFipe("BBB2B22", "Gasolina");
  BicoAbastecendo("01", 1, "AAA1A11");
  BicoAbastecendo("02", 1, "BBB2B22");
  BicoAbastecendo("03", 1, "AAA1A11");
  Define("03", "bic_bl_validar_produto", false);
  BicoAbastecendo("04", 1, "AAA1A11");
  Define("04", "bic_vl_valor_andamento", 0.0);  // not delivering
  BicoAbastecendo("05", 1, "CCC3C33");          // plate the back office never answered
  BicoAbastecendo("06", 2, "AAA1A11");
  BicoAbastecendo("07", 1, "AAA1A11");
  // A null flag counts as not validating, the same as false on nozzle 03.
  Define("07", "bic_bl_validar_produto", pg::Value());
  BicoAbastecendo("08", 1, "AAA1A11");
  Define("08", "codpro", "9");  // product not registered

  TBicoDao dao(*conexao_);
  const pg::Result r = dao.ConsultarBicosPlacaProduto(1);
  // The query does not filter by match: 01 delivers type G to a vehicle that takes D or E, 02
  // delivers G to one that takes G or H, and both come back. Comparing the type with the letters
  // is left to whoever reads the rows.
  EXPECT_EQ(ColunaDe(r, "bic_ds_referencia"), (Lista{"01", "02"}));
  EXPECT_EQ(ColunaDe(r, "bic_ds_concentrador"), (Lista{"01", "02"}));
  EXPECT_EQ(ColunaDe(r, "pro_ds_produto"), (Lista{"GASOLINA COMUM", "GASOLINA COMUM"}));
  EXPECT_EQ(ColunaDe(r, "fip_ds_placa"), (Lista{"AAA1A11", "BBB2B22"}));
  EXPECT_EQ(ColunaDe(r, "pro_fl_tipo_combustivel"), (Lista{"G", "G"}));
  EXPECT_EQ(ColunaDe(r, "fip_ds_combustivel"), (Lista{"Diesel", "Gasolina"}));
  EXPECT_EQ(ColunaDe(r, "fip_tipo_luma_dock"), (Lista{"D|E", "G|H"}));
  EXPECT_EQ(ColunaDe(dao.ConsultarBicosPlacaProduto(2), "bic_ds_referencia"), Lista{"06"});
}

TEST_F(BicoDaoPlacaTest, LetrasDeCombustivelDoVeiculo) {
  NovoProduto("1", "GASOLINA COMUM", "G");
  NovaFipe("AAA1A11", "");
  BicoAbastecendo("01", 1, "AAA1A11");
  struct Caso {
    std::string combustivel;
    std::string letras;
  };
  // The text is searched for fuel words without regard to case or position. Gasoline together with
  // alcohol gives all four letters; after that gasoline or hybrid comes before alcohol and diesel,
  // so "DIESEL/GASOLINA" gives G|H. Text without a known word gives null letters, but the nozzle's
  // row is still returned.
  const std::vector<Caso> casos = {
      {"GASOLINA/ALCOOL", "G|H|A|B"},
      {"Alcool / Gasolina", "G|H|A|B"},
      {"gasolina", "G|H"},
      {"Hibrido/Eletrico", "G|H"},
      {"HIBRIDO ALCOOL", "G|H"},  // the first rule that applies wins
      {"Alcool", "A|B"},
      {"Diesel S10", "D|E"},
      {"DIESEL/GASOLINA", "G|H"},
      {"Nao informado", "<null>"},
      {"Eletrico", "<null>"},
      {"", "<null>"},
  };
  TBicoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.combustivel);
    // The update has no WHERE because the test keeps a single vehicle row and rewrites its fuel
    // for each case. The nozzle keeps the same plate and so stays in the result.
    conexao_->Execute("UPDATE fipe SET fip_ds_combustivel = $1", {caso.combustivel});
    EXPECT_EQ(ColunaDe(dao.ConsultarBicosPlacaProduto(1), "fip_tipo_luma_dock"), Lista{caso.letras});
  }
}

TEST_F(BicoDaoPlacaTest, PlacaDesbloqueadaAteOVencimento) {
  // Expiry times are set relative to the database's own clock, so the test does not depend on the
  // date or on the clock of the machine that runs it. CCC3C33 has an expired and a running
  // release, and one running release is enough.
  conexao_->Execute(
      "INSERT INTO desbloqueio_placa (dbp_cd_funcionario, dbp_ts_evento, dbp_ts_vencimento, dbp_ds_placa) VALUES "
      "(1, localtimestamp, localtimestamp + interval '1 hour', 'AAA1A11'), "
      "(1, localtimestamp, localtimestamp - interval '1 minute', 'BBB2B22'), "
      "(1, localtimestamp, localtimestamp - interval '1 day', 'CCC3C33'), "
      "(1, localtimestamp, localtimestamp + interval '1 day', 'CCC3C33')");
  TBicoDao dao(*conexao_);
  EXPECT_TRUE(dao.ConsultarPlacaDesbloqueada("AAA1A11"));
  EXPECT_FALSE(dao.ConsultarPlacaDesbloqueada("BBB2B22"));  // expired
  EXPECT_TRUE(dao.ConsultarPlacaDesbloqueada("CCC3C33"));   // a later release still runs
  // The plate has to match exactly: another letter case, a missing last character or a quoted
  // condition finds nothing.
  EXPECT_FALSE(dao.ConsultarPlacaDesbloqueada("aaa1a11"));
  EXPECT_FALSE(dao.ConsultarPlacaDesbloqueada("AAA1A1"));
  EXPECT_FALSE(dao.ConsultarPlacaDesbloqueada("X' OR '1'='1"));
}

}  // namespace
}  // namespace korvane
