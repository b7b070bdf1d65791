// The nozzle lists that the controller record and the cycle's steps read.
#include "forecourt/bico_dao.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "forecourt/tests/bico_dao_fixture.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Checks which nozzles the list queries return, in which order, and how a single nozzle is looked
// up by its controller code. Tests insert a small set of nozzles, then run a table of filter
// values through one TBicoDao and compare the references that come back. The filters differ in one
// important way: in the general and product lists controller 0 means any controller, while the
// sensor list and ReadCodCb apply it literally and find nothing. Values are matched whole and with
// their letter case.
class BicoDaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the insert
    // would still run on a connection that may not be there.
    if (IsSkipped()) return;
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2)");
  }

  // Uses codbom as both reference and controller code, and stores null when no controller is
  // given. Unlike the shared fixture's helper, it also sets the active letter and the camera zone.
  void NovoBico(const std::string& codbom, const std::string& ativo, std::optional<int> concentrador, int zona) {
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, bic_fl_ativo, bic_cd_concentrador, bic_cd_zona_camera) "
        "VALUES ($1, $1, $2, $3, $4)",
        {codbom, ativo, concentrador ? pg::Value(*concentrador) : pg::Value(), zona});
  }

  TempKorvaneHome home_;
};

TEST_F(BicoDaoTest, GetListBicosFiltraPorAtivoConcentradorEZonaOrdenadoPorCodigo) {
  // Inserted out of order on purpose: the expected lists are sorted by reference, not by
  // insertion.
  NovoBico("05", "S", 1, 0);
  NovoBico("02", "N", 1, 3);
  NovoBico("04", "S", 2, 2);
  NovoBico("01", "S", 1, 1);
  NovoBico("03", "S", std::nullopt, 0);

  struct Caso {
    std::string ativo;
    int concentrador;
    bool zona;
    std::vector<std::string> esperado;
  };
  // An empty letter turns the active filter off, and a controller of 0 or -1 turns the controller
  // filter off, which also lets in nozzle 03 that has none. The zone flag keeps nozzles whose zone
  // is not 0: with "S" and any controller that is 01 and 04, since 02 is inactive.
  const std::vector<Caso> casos = {
      {"", 0, false, {"01", "02", "03", "04", "05"}},
      {"S", 1, false, {"01", "05"}},
      {"N", 0, false, {"02"}},
      {"", 1, true, {"01", "02"}},
      {"S", 0, true, {"01", "04"}},
      {"S", -1, false, {"01", "03", "04", "05"}},
      // Values are bound: a quote is part of the value, not of the statement.
      {"S' OR '1'='1", 0, false, {}},
  };
  TBicoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE("'" + caso.ativo + "' " + std::to_string(caso.concentrador) + (caso.zona ? " zona" : ""));
    std::vector<std::string> codigos;
    for (const auto& bico : dao.getListBicos(caso.ativo, caso.concentrador, caso.zona)) {
      codigos.push_back(bico->bic_ds_referencia);
    }
    EXPECT_EQ(codigos, caso.esperado);
  }
  // The records carry their columns.
  const ListaBicos lista = dao.getListBicos("S", 2, false);
  // Stops the test here if the list is empty, because the lines below read its first element.
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0]->bic_ds_concentrador, "04");
  EXPECT_EQ(lista[0]->bic_cd_concentrador, 2);
  EXPECT_EQ(lista[0]->bic_cd_zona_camera, 2);
}

class BicoDaoListasTest : public testing::BicoDaoFixture {};

TEST_F(BicoDaoListasTest, PorProdutoFiltraProdutoExatoAtivoEConcentrador) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 2);
  NovoBico("04", std::nullopt);
  NovoBico("05", 1);
  NovoBico("06", 1);
  Define("01", "codpro", "10");
  Define("02", "codpro", "10");
  Define("02", "bic_fl_ativo", "N");
  Define("03", "codpro", "10");
  Define("04", "codpro", "10");
  Define("05", "codpro", "100");  // another product that starts with the same digits
  Define("06", "codpro", "1");

  struct Caso {
    std::string produto;
    int concentrador;
    std::string ativo;
    std::vector<std::string> esperado;
  };
  // Product codes are compared as whole values: "10" brings neither "100" nor "1", and the percent
  // sign in "1%" is an ordinary character, not a pattern. An empty letter drops the active filter,
  // which is how the inactive 02 appears.
  const std::vector<Caso> casos = {
      {"10", 1, "S", {"01"}},
      {"10", 1, "", {"01", "02"}},
      {"10", 1, "N", {"02"}},
      // Controller 0: any controller, so the price change learns whether some still sells it.
      {"10", 0, "S", {"01", "03", "04"}},
      {"10", 0, "", {"01", "02", "03", "04"}},
      {"100", 0, "", {"05"}},
      {"1", 0, "", {"06"}},
      {"1%", 0, "", {}},
      {"20", 0, "", {}},
  };
  TBicoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.produto + " " + std::to_string(caso.concentrador) + " '" + caso.ativo + "'");
    EXPECT_EQ(Codigos(dao.getListBicosPorProduto(caso.produto, caso.concentrador, caso.ativo)), caso.esperado);
  }
}

TEST_F(BicoDaoListasTest, PorSensorExigeSensorEConcentrador) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 2);
  NovoBico("04", 1);
  NovoBico("05", 1);
  Define("01", "bic_ds_sensor_idf", "1");
  Define("02", "bic_ds_sensor_idf", "1");
  Define("02", "bic_fl_ativo", "N");
  Define("03", "bic_ds_sensor_idf", "1");
  Define("04", "bic_ds_sensor_idf", "01");
  Define("05", "bic_ds_sensor_idf", "1A");

  struct Caso {
    std::string sensor;
    int concentrador;
    std::vector<std::string> esperado;
  };
  // Sensor codes are text, so "1" and "01" are different sensors, and "1a" does not find "1A".
  const std::vector<Caso> casos = {
      // A card read at a sensor acts on every nozzle of that sensor, active or not.
      {"1", 1, {"01", "02"}},
      {"1", 2, {"03"}},
      // The controller is always applied: 0 matches no nozzle.
      {"1", 0, {}},
      {"01", 1, {"04"}},
      {"1a", 1, {}},
      {"1A", 1, {"05"}},
      {"", 1, {}},
  };
  TBicoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE("'" + caso.sensor + "' " + std::to_string(caso.concentrador));
    EXPECT_EQ(Codigos(dao.getListBicosPorSensor(caso.sensor, caso.concentrador)), caso.esperado);
  }
}

TEST_F(BicoDaoListasTest, ReadCodCbAchaOCodigoExatoNoConcentradorOuDevolveRegistroVazio) {
  NovoBico("11", 1);
  NovoBico("12", 2);
  NovoBico("13", 1);
  Define("11", "codcb", "0A");
  Define("11", "codpro", "7");
  Define("11", "ultimoabastecimento", 1234.567);
  Define("11", "multiplicador", 2);
  // The same controller code exists on both controllers, so a code identifies a nozzle only
  // together with its controller. Nozzle 13 differs from 11 by letter case alone.
  Define("12", "codcb", "0A");
  Define("13", "codcb", "0a");

  TBicoDao dao(*conexao_);
  struct Caso {
    std::string codcb;
    int concentrador;
    std::string esperado;
  };
  // An empty expected reference stands for no match. Controller 0 is one of these: the lookup
  // needs the real controller number and does not fall back to any nozzle with that code.
  const std::vector<Caso> casos = {
      {"0A", 1, "11"}, {"0A", 2, "12"}, {"0a", 1, "13"}, {"0A", 0, ""},
      {"0", 1, ""},    {"0%", 1, ""},   {"A", 1, ""},    {"0A' OR '1'='1", 1, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codcb + " " + std::to_string(caso.concentrador));
    const auto bico = dao.ReadCodCb(caso.codcb, caso.concentrador);
    // A record comes back even when nothing matches, so callers recognise a missing nozzle by its
    // empty reference and not by a null pointer.
    ASSERT_NE(bico, nullptr);
    EXPECT_EQ(bico->bic_ds_referencia, caso.esperado);
  }

  const auto bico = dao.ReadCodCb("0A", 1);
  // The record's field names differ from the columns they are read from: codpro fills this one,
  // ultimoabastecimento the fiscal totalizer and multiplicador the multiplier.
  EXPECT_EQ(bico->bic_ds_produto_referencia, "7");
  EXPECT_DOUBLE_EQ(bico->bic_vl_encerrante_fiscal, 1234.567);
  EXPECT_EQ(bico->bic_cd_multiplicador, 2);
  EXPECT_EQ(bico->bic_cd_concentrador, 1);

  // No such nozzle: every field empty or zero.
  const auto vazio = dao.ReadCodCb("FF", 1);
  EXPECT_EQ(vazio->bic_ds_referencia, "");
  EXPECT_EQ(vazio->bic_ds_produto_referencia, "");
  EXPECT_EQ(vazio->bic_cd_concentrador, 0);
  EXPECT_EQ(vazio->bic_vl_encerrante_fiscal, 0);
  EXPECT_FALSE(vazio->bic_bl_bloq_num_abast);
  EXPECT_TRUE(vazio->bic_ts_ultima_falha.Zero());
}

}  // namespace
}  // namespace korvane
