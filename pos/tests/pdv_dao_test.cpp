// POS records and their queries.
#include "pos/pdv_dao.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pos/tests/estacao_pos.hpp"

namespace korvane {
namespace {

// The rows go in out of order, so a sorted result cannot come from insertion order. "001" and "01"
// stand side by side to tell a text comparison from a numeric one.
class PdvDaoTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    InserePdv(3, "003", "M");
    InserePdv(1, "001", "P");
    InserePdv(2, "01", "P");
    InserePdv(4, "002", "M");
    dao_ = std::make_unique<TPdvDao>(*conexao_);
  }

  std::unique_ptr<TPdvDao> dao_;
};

TEST_F(PdvDaoTest, ReadsARowByReferenceIdAndReferenceField) {
  // Fills columns of several types in one row to check each conversion. The column pdv_ds_br_vibra
  // lands in the field pdv_cd_br_vibra, so the two names must not be assumed equal.
  conexao_->Execute(
      "UPDATE pdv SET pdv_ds_md5 = 'abc', operando = 'S', pdv_cd_estoque = 5, pdv_ts_token_ipp = "
      "'2024-03-25 14:05:09', pdv_dt_validade_session_code = '2024-04-01', pdv_cd_conta = 77, "
      "pdv_ds_br_vibra = 'BRV1' WHERE idq = 1");
  const auto pdv = dao_->ReadReferencia("001");
  EXPECT_EQ(pdv->pdv_cd_pdv, 1);
  EXPECT_EQ(pdv->pdv_ds_pdv, "PDV 001");
  EXPECT_EQ(pdv->pdv_ds_referencia, "001");
  EXPECT_EQ(pdv->pdv_ds_md5, "abc");
  EXPECT_EQ(pdv->pdv_fl_tipo, "P");
  EXPECT_EQ(pdv->pdv_fl_ativo, "S");
  EXPECT_EQ(pdv->pdv_cd_estoque, 5);
  EXPECT_EQ(pdv->pdv_ts_token_ipp, TDateTime::De(2024, 3, 25, 14, 5, 9));
  EXPECT_EQ(pdv->pdv_dt_validade_session_code, TDate(TDateTime::De(2024, 4, 1)));
  EXPECT_EQ(pdv->pdv_cd_conta, 77);
  EXPECT_EQ(pdv->pdv_cd_br_vibra, "BRV1");

  EXPECT_EQ(dao_->Read(2)->pdv_ds_referencia, "01");
  EXPECT_EQ(dao_->ReadReference("003")->pdv_cd_pdv, 3);
}

TEST_F(PdvDaoTest, ReferencesAreComparedAsTextAndAMissOrAQuoteGivesTheEmptyRecord) {
  EXPECT_EQ(dao_->ReadReferencia("01")->pdv_cd_pdv, 2);
  EXPECT_EQ(dao_->ReadReferencia("001")->pdv_cd_pdv, 1);
  // "1" and "0001" equal "001" only as numbers and must miss. The quoted text would match every
  // row if it were pasted into the SQL. A miss gives a record with id 0, not a null pointer.
  for (const std::string referencia : {"1", "0001", "999", "' or '1'='1", ""}) {
    const auto pdv = dao_->ReadReferencia(referencia);
    EXPECT_EQ(pdv->pdv_cd_pdv, 0) << referencia;
    EXPECT_EQ(pdv->pdv_ds_referencia, "") << referencia;
  }
}

TEST_F(PdvDaoTest, ListsAllAndTheMobileOnes) {
  std::vector<std::string> todos;
  for (const auto& pdv : dao_->Consultar()) todos.push_back(pdv->pdv_ds_referencia);
  // Text order puts "003" before "01", because the second character decides.
  EXPECT_EQ(todos, (std::vector<std::string>{"001", "002", "003", "01"}));

  // Only the rows of type "M" come back, by reference: id 4 with "002" precedes id 3 with "003".
  const pg::Result moveis = dao_->ConsultaPDVMobile();
  ASSERT_EQ(moveis.Rows(), 2);
  EXPECT_EQ(moveis.Text(0, "pdv_ds_referencia"), "002");
  EXPECT_EQ(moveis.Text(0, "pdv_cd_pdv"), "4");
  EXPECT_EQ(moveis.Text(1, "pdv_ds_referencia"), "003");
  EXPECT_EQ(moveis.Text(1, "pdv_ds_pdv"), "PDV 003");
}

TEST_F(PdvDaoTest, SingleValueQueriesGiveZeroOrFalseWhenNothingMatches) {
  // Row "003" is left untouched, so its account and pdv_ds_br_vibra stay null for the checks
  // below.
  conexao_->Execute("UPDATE pdv SET pdv_cd_conta = 41, pdv_ds_br_vibra = '' WHERE codpdv = '001'");
  EXPECT_EQ(dao_->getConta("001"), 41);
  EXPECT_EQ(dao_->getConta("003"), 0);  // null
  EXPECT_EQ(dao_->getConta("404"), 0);

  EXPECT_TRUE(dao_->BrVibraAtivo("001"));  // empty but not null
  EXPECT_FALSE(dao_->BrVibraAtivo("003"));
  EXPECT_FALSE(dao_->BrVibraAtivo("404"));

  InsereChave("003", "TEF", "TEF_NUMERO_TERMINAL", "T0042");
  // A value stored under another key of the same section must not be found as a terminal number,
  // hence 0 for T0099.
  InsereChave("001", "TEF", "TEF_NUMERO_ESTABELECIMENTO", "T0099");
  EXPECT_EQ(dao_->getPdvCdPdvPorNumeroTerminal("T0042"), 3);
  EXPECT_EQ(dao_->getPdvCdPdvPorNumeroTerminal("T0099"), 0);
  EXPECT_EQ(dao_->getPdvCdPdvPorNumeroTerminal("T0042' or ''='"), 0);
}

}  // namespace
}  // namespace korvane
