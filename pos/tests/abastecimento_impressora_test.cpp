// The fueling print-request queue on a real station database.
#include "pos/abastecimento_impressora_dao.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.hpp"
#include "pos/tests/estacao_pos.hpp"

namespace korvane {
namespace {

// Each test gets a DAO on the connection of the base fixture. When the base skips the test, SetUp
// leaves before it dereferences conexao_, and dao_ stays null.
class AbastecimentoImpressoraTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    dao_ = std::make_unique<TAbastecimentoImpressoraDao>(*conexao_);
  }
  // Takes away the fixed clock after each test, so that a time set in one does not reach the next.
  void TearDown() override { platform::SetNowForTests({}); }

  // Gives the first column of the first row as text. A result without rows and a null value have
  // different marks, so a failed comparison tells which of the two occurred.
  std::string Campo(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma>";
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  std::unique_ptr<TAbastecimentoImpressoraDao> dao_;
};

TEST_F(AbastecimentoImpressoraTest, ARequestIsWrittenPendingWithItsFuelingPrinterAndTime) {
  const TDateTime agora = TDateTime::De(2024, 3, 25, 14, 5, 9);
  // The lambda holds its own copy of agora, so each reading of the clock gives the same instant
  // and the stored time can be compared exactly.
  platform::SetNowForTests([agora] { return agora.Instante(); });

  const auto pedido = dao_->IncluirPedido(41, 3);
  EXPECT_EQ(pedido->abi_cd_abastecimento_impressora, 1);  // from the table's sequence
  // Joining the columns in SQL checks the whole row in one comparison, with the time in the form
  // the database holds.
  EXPECT_EQ(Campo("SELECT abi_cd_abastecimento::text || '/' || abi_cd_impressora || '/' || abi_bl_impresso || "
                  "'/' || abi_ts_pedido FROM abastecimento_impressora WHERE abi_cd_abastecimento_impressora = 1"),
            "41/3/false/2024-03-25 14:05:09");

  // The way the fueling store writes one: its own record through the generic insert.
  TAbastecimentoImpressora outro;
  outro.abi_cd_abastecimento = 42;
  outro.abi_cd_impressora = 3;  // two nozzles on one printer: one request each
  outro.abi_ts_pedido = agora;
  // The insert writes the generated key back into the object passed, which the next check reads.
  ASSERT_TRUE(dao_->incluir(outro, false, ""));
  EXPECT_EQ(outro.abi_cd_abastecimento_impressora, 2);

  const auto pendentes = dao_->Consultar();
  ASSERT_EQ(pendentes.size(), 2u);
  for (const auto& p : pendentes) {
    // Keys 1 and 2 belong to fuelings 41 and 42, so the sum checks the pairing without relying on
    // the order of the list.
    EXPECT_EQ(p->abi_cd_abastecimento, 40 + p->abi_cd_abastecimento_impressora);
    EXPECT_EQ(p->abi_cd_impressora, 3);
    EXPECT_FALSE(p->abi_bl_impresso);
    EXPECT_EQ(p->abi_ts_pedido, agora);
  }
}

TEST_F(AbastecimentoImpressoraTest, OnlyPendingRequestsAreListed) {
  EXPECT_TRUE(dao_->Consultar().empty());
  // Fuelings 1, 2 and 3 get printers 11, 12 and 13, so a request that came back with another's
  // printer would show below.
  for (int fueling = 1; fueling <= 3; ++fueling) dao_->IncluirPedido(fueling, fueling + 10);
  conexao_->Execute("UPDATE abastecimento_impressora SET abi_bl_impresso = true WHERE abi_cd_abastecimento = 2");

  const auto pendentes = dao_->Consultar();
  ASSERT_EQ(pendentes.size(), 2u);
  for (const auto& p : pendentes) {
    EXPECT_NE(p->abi_cd_abastecimento, 2);
    EXPECT_EQ(p->abi_cd_impressora, p->abi_cd_abastecimento + 10);
  }

  conexao_->Execute("UPDATE abastecimento_impressora SET abi_bl_impresso = true");
  EXPECT_TRUE(dao_->Consultar().empty());
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimento_impressora"), "3");  // nothing is deleted
}

TEST_F(AbastecimentoImpressoraTest, ARequestRollsBackWithItsFueling) {
  conexao_->Begin();
  // The insert must join the transaction already open on the connection; if it committed by
  // itself, the row would survive the rollback.
  dao_->IncluirPedido(7, 1);
  conexao_->Rollback();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimento_impressora"), "0");
  EXPECT_TRUE(dao_->Consultar().empty());
}

}  // namespace
}  // namespace korvane
