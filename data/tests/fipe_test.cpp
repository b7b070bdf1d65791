// The plate cache against the station schema.
#include "data/fipe_dao.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::CarregaEsquemaEstacao;
using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Each test stores plates through incluir and looks them up through consultarPorPlaca, while Campo
// reads the table directly on the same connection, so that what the DAO reports is checked against
// what the database holds.
class FipeTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so without this check the DAO
    // would be built on a connection that was not set up.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TFipeDao>(*conexao_);
  }

  static TFipe Fipe(const std::string& placa) {
    TFipe f;
    f.fip_ds_placa = placa;
    f.fip_js_dados = R"({"placa":")" + placa + R"(","combustivel":"FLEX"})";
    f.fip_ds_combustivel = "FLEX";
    f.fip_ds_modelo = "VW/GOL 1.0";
    return f;
  }

  // Gives the first column of the first row, so the query must return a row. Null becomes "<null>"
  // to keep it apart from an empty text.
  std::string Campo(const std::string& sql) {
    const pg::Result r = conexao_->Execute(sql);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  std::unique_ptr<TFipeDao> dao_;
};

TEST_F(FipeTest, APlateNotCachedIsAMiss) {
  TFipe guardado = Fipe("ABC1D23");
  ASSERT_TRUE(dao_->incluir(guardado));
  // The match is exact: a lower-case plate or one with a trailing blank misses too. A miss gives
  // an empty object with key 0, not a null pointer.
  for (const std::string placa : {"XYZ9K88", "", "abc1d23", "ABC1D23 "}) {
    const auto f = dao_->consultarPorPlaca(placa);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->fip_cd_fipe, 0) << placa;
    EXPECT_EQ(f->fip_ds_placa, "");
    EXPECT_EQ(f->fip_js_dados, "");
    EXPECT_EQ(f->fip_ds_combustivel, "");
    EXPECT_EQ(f->fip_ds_modelo, "");
  }
}

TEST_F(FipeTest, IncluirTakesTheKeyFromTheSequenceAndTheRowIsFound) {
  TFipe primeiro = Fipe("ABC1D23");
  primeiro.fip_cd_fipe = 77;  // replaced by the generated key
  ASSERT_TRUE(dao_->incluir(primeiro));
  // currval is kept per session, so this works only because Campo runs on the connection that
  // incluir used.
  EXPECT_EQ(std::to_string(primeiro.fip_cd_fipe), Campo("SELECT currval('fipe_fip_cd_fipe_seq')"));
  EXPECT_NE(primeiro.fip_cd_fipe, 77);

  TFipe segundo = Fipe("QRS4T56");
  ASSERT_TRUE(dao_->incluir(segundo));
  EXPECT_EQ(segundo.fip_cd_fipe, primeiro.fip_cd_fipe + 1);

  const auto lido = dao_->consultarPorPlaca("ABC1D23");
  EXPECT_EQ(lido->fip_cd_fipe, primeiro.fip_cd_fipe);
  EXPECT_EQ(lido->fip_ds_placa, "ABC1D23");
  EXPECT_EQ(lido->fip_js_dados, primeiro.fip_js_dados);
  EXPECT_EQ(lido->fip_ds_combustivel, "FLEX");
  EXPECT_EQ(lido->fip_ds_modelo, "VW/GOL 1.0");
  // The database stamps the row itself.
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe WHERE flp_ts_evento IS NOT NULL"), "2");
}

TEST_F(FipeTest, APlateWithQuotesIsStoredAndFoundAsGiven) {
  // Pasted into the SQL text, the second plate would turn the condition true for other rows. In
  // the third, the doubled quote and the backslash must come back unchanged.
  for (const std::string placa : {"AB'C1D23", "X' OR '1'='1", "Q''Z\\9"}) {
    TFipe f = Fipe(placa);
    ASSERT_TRUE(dao_->incluir(f)) << placa;
    const auto lido = dao_->consultarPorPlaca(placa);
    EXPECT_EQ(lido->fip_cd_fipe, f.fip_cd_fipe) << placa;
    EXPECT_EQ(lido->fip_ds_placa, placa);
  }
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe"), "3");
  // "X" only begins a stored plate, which is not enough for a hit.
  EXPECT_EQ(dao_->consultarPorPlaca("X")->fip_cd_fipe, 0);
}

TEST_F(FipeTest, ASecondRowForACachedPlateFails) {
  TFipe primeiro = Fipe("ABC1D23");
  ASSERT_TRUE(dao_->incluir(primeiro));
  TFipe repetido = Fipe("ABC1D23");
  repetido.fip_ds_modelo = "OUTRO";
  try {
    dao_->incluir(repetido);
    FAIL() << "second row for the same plate was accepted";
  } catch (const pg::Error& e) {
    EXPECT_EQ(e.SqlState(), "23505");  // unique_violation
  }
  // The refused insert ran outside a transaction, so the connection still takes statements and the
  // first row keeps its model.
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe"), "1");
  EXPECT_EQ(dao_->consultarPorPlaca("ABC1D23")->fip_ds_modelo, "VW/GOL 1.0");
}

}  // namespace
}  // namespace korvane
