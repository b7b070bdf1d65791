// The tax-burden table through its generic data access, on a real database.
#include "pricing/ibpt_dao.hpp"

#include <gtest/gtest.h>

#include "pricing/tests/linhas_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

class IbptTest : public EstacaoDatabaseTest {
 protected:
  TempKorvaneHome home_;
};

TEST_F(IbptTest, NcmVazioEhRecusadoPelaTabela) {
  TIBPTDao dao(*conexao_);
  TIBPT ibpt;
  ibpt.ibpt_vl_pr_nacional = 13.45;
  // The record is not checked before it is sent; the refusal comes from the database as pg::Error.
  // The count that follows runs on the same connection, which stays usable.
  EXPECT_THROW(dao.incluir(ibpt), pg::Error);
  EXPECT_EQ(Valor(*conexao_, "SELECT count(*) FROM ibpt"), "0");
}

TEST_F(IbptTest, AliquotasZeroSaoGravadasComoZero) {
  // Zero rates must be stored as 0.00 even when the option to write zeros as NULL is on.
  for (const bool zeroComoNulo : {false, true}) {
    TIBPTDao dao(*conexao_, zeroComoNulo);
    TIBPT ibpt;
    // A different NCM in each pass keeps the two rows apart.
    ibpt.ibpt_ds_ncm = zeroComoNulo ? "22021000" : "22011000";
    ibpt.ibpt_vl_pr_importacao = 7.5;
    ASSERT_TRUE(dao.incluir(ibpt, zeroComoNulo));
    // concat_ws leaves out NULL values, so a rate stored as NULL would shorten the text and fail
    // the comparison.
    EXPECT_EQ(Valor(*conexao_,
                    "SELECT concat_ws('|', aliqnac, aliqimp, aliqestadual, aliqmunicipal) FROM ibpt WHERE ncm = $1",
                    {ibpt.ibpt_ds_ncm}),
              "0.00|7.50|0.00|0.00")
        << zeroComoNulo;
    const auto lido = dao.Read(Variante(ibpt.ibpt_ds_ncm));
    EXPECT_EQ(lido->ibpt_ds_ncm, ibpt.ibpt_ds_ncm);
    EXPECT_DOUBLE_EQ(lido->ibpt_vl_pr_importacao, 7.5);
    EXPECT_DOUBLE_EQ(lido->ibpt_vl_pr_nacional, 0);
  }
}

}  // namespace
}  // namespace korvane::teste
