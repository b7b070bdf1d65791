// Till lookups: the open till of a POS (through its master POS), the newest
// open forecourt till, and the next till of a POS.
#include "pos/caixa_dao.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.hpp"
#include "pos/tests/estacao_pos.hpp"

namespace korvane {
namespace {

// Three POS of type P and one of type M, which the forecourt search must leave out. Ids and
// references correspond, 1 to "001", so a test can ask for the same POS either way.
class CaixaDaoTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    InserePdv(1, "001", "P");
    InserePdv(2, "002", "P");
    InserePdv(3, "003", "P");
    InserePdv(7, "007", "M");
    dao_ = std::make_unique<TCaixaDao>(*conexao_);
  }

  void TearDown() override { platform::SetNowForTests({}); }

  std::unique_ptr<TCaixaDao> dao_;
};

TEST_F(CaixaDaoTest, TheOpenTillOfAReferenceIsTheOneWithTheHighestNumber) {
  // The arguments are number, POS, day, closed flag and shift. Till 11 has an earlier day than
  // till 10 but a higher number, and must win; 12 is closed and 13 belongs to another POS.
  InsereCaixa(10, "001", "2024-03-26", "N", 1);
  InsereCaixa(11, "001", "2024-03-25", "N", 2);
  InsereCaixa(12, "001", "2024-03-27", "S", 1);
  InsereCaixa(13, "002", "2024-03-27", "N", 1);

  const auto caixa = dao_->getCaixaAberto("001");
  EXPECT_EQ(caixa->cai_cd_caixa_referencia, 11);
  // The record's cai_cd_caixa is the row's own id, here 1000 plus the number. The column
  // cai_cd_caixa in the updates of these tests holds the number itself, which the record calls
  // cai_cd_caixa_referencia.
  EXPECT_EQ(caixa->cai_cd_caixa, 1011);
  EXPECT_EQ(caixa->cai_ds_turno, "2º TURNO");
  EXPECT_EQ(caixa->cai_cd_turno, 2);
  EXPECT_EQ(caixa->cai_ds_pdv, "001");
  EXPECT_EQ(caixa->cai_fl_fechado, "N");
  EXPECT_EQ(caixa->cai_dt_movimento, TDate(TDateTime::De(2024, 3, 25)));
  EXPECT_EQ(dao_->getCaixaAberto(1)->cai_cd_caixa_referencia, 11);
  // This lookup returns the till number, 11, and not the row id 1011.
  EXPECT_EQ(dao_->getCaiCdCaixaAberto(1), 11);

  conexao_->Execute("UPDATE fechacaixa SET fechado = 'S' WHERE codpdv = '001'");
  // When no till is open the result is an empty record, not a null pointer, so callers test for
  // number 0.
  const auto nenhum = dao_->getCaixaAberto("001");
  EXPECT_EQ(nenhum->cai_cd_caixa_referencia, 0);
  EXPECT_EQ(nenhum->cai_ds_turno, "");
  EXPECT_EQ(dao_->getCaiCdCaixaAberto(1), 0);
  // The text is compared as a reference. If it were spliced into the SQL, till 13 of POS "002",
  // which is still open, could come back.
  EXPECT_EQ(dao_->getCaixaAberto("' or ''='")->cai_cd_caixa_referencia, 0);
}

TEST_F(CaixaDaoTest, ASlavePosUsesTheOpenTillOfItsMaster) {
  InsereCaixa(20, "001", "2024-03-25", "N");
  InsereCaixa(21, "002", "2024-03-25", "N");
  InsereCaixa(22, "003", "2024-03-25", "N");
  // The master of "001" stands only in the default column and that of "002" in the value column;
  // both places must count.
  InsereChave("001", "PDV", "SLAVE_DO_PDV", std::nullopt, "002");
  InsereChave("002", "PDV", "SLAVE_DO_PDV", "003");

  // By id the master's till, whatever the slave has; by reference its own.
  EXPECT_EQ(dao_->getCaixaAberto(1)->cai_cd_caixa_referencia, 21);
  EXPECT_EQ(dao_->getCaixaAberto("001")->cai_cd_caixa_referencia, 20);
  // A master of a master is not followed.
  EXPECT_EQ(dao_->getCaixaAberto(2)->cai_cd_caixa_referencia, 22);

  // The master without an open till: none, even though the slave has one.
  conexao_->Execute("UPDATE fechacaixa SET fechado = 'S' WHERE cai_cd_caixa = 21");
  EXPECT_EQ(dao_->getCaixaAberto(1)->cai_cd_caixa_referencia, 0);

  // Configuration changes count at the next lookup.
  conexao_->Execute("UPDATE configpista SET valor_configuracao = '009' WHERE codpdv = '001'");
  EXPECT_EQ(dao_->getCaixaAberto(1)->cai_cd_caixa_referencia, 0);  // a master that does not exist
  // Both columns are blanked, because a blank value alone would fall back to the default "002" and
  // the master would still be used.
  conexao_->Execute("UPDATE configpista SET valor_configuracao = ' ', valor_padrao = ' ' WHERE codpdv = '001'");
  EXPECT_EQ(dao_->getCaixaAberto(1)->cai_cd_caixa_referencia, 20);  // blank: its own till
}

TEST_F(CaixaDaoTest, AnUnknownPosHasNoTillEvenBesideABlankReference) {
  // A POS with an empty reference and an open till of its own. Id 99 has no row; if that became an
  // empty reference, the lookup would wrongly find till 30.
  conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo) VALUES (8, '', 'P')");
  InsereCaixa(30, "", "2024-03-25", "N");
  EXPECT_EQ(dao_->getCaixaAberto(99)->cai_cd_caixa_referencia, 0);
  EXPECT_EQ(dao_->getCaixaAberto(99)->cai_ds_turno, "");
}

TEST_F(CaixaDaoTest, TheNewestOpenForecourtTill) {
  EXPECT_EQ(dao_->getUltimoCaixaAbertoDePista()->cai_cd_caixa_referencia, 0);
  InsereCaixa(40, "007", "2024-03-26", "N");
  EXPECT_EQ(dao_->getUltimoCaixaAbertoDePista()->cai_cd_caixa_referencia, 0);  // mobile POS only

  // Till 31 has the later day but 32 the higher number, and the number decides. Tills 33, 34 and
  // 40 have still higher numbers and are left out for being closed, without a POS row and on a
  // type M POS.
  InsereCaixa(31, "002", "2024-03-26", "N");
  InsereCaixa(32, "001", "2024-03-25", "N");
  InsereCaixa(33, "003", "2024-03-27", "S");
  InsereCaixa(34, "009", "2024-03-27", "N");  // no such POS
  const auto caixa = dao_->getUltimoCaixaAbertoDePista();
  EXPECT_EQ(caixa->cai_cd_caixa_referencia, 32);
  EXPECT_EQ(caixa->cai_ds_pdv, "001");
}

TEST_F(CaixaDaoTest, TheNextTillCountsShiftsWithinTheDay) {
  // The fixed day decides whether a shift number goes on counting or starts again, and the fixed
  // time becomes the opening time.
  platform::SetNowForTests([] { return TDateTime::De(2024, 3, 25, 10, 30, 0).Instante(); });
  // The newest till of "001" is the one with the highest number, 50, so the next shift is 2 + 1 =
  // 3 and not 5 + 1 = 6.
  InsereCaixa(50, "001", "2024-03-25", "S", 2);
  InsereCaixa(49, "001", "2024-03-25", "S", 5);  // lower number: not the newest
  // This till is from the day before, so the next one of "002" starts again at shift 1 rather than
  // 5.
  InsereCaixa(51, "002", "2024-03-24", "S", 4);

  std::unique_ptr<TCaixa> novo;
  // A null pointer is replaced by a new record; the caller owns it.
  EXPECT_TRUE(dao_->getProximoCaixa(novo, "001"));
  ASSERT_NE(novo, nullptr);
  EXPECT_EQ(novo->cai_cd_turno, 3);
  EXPECT_EQ(novo->cai_ds_turno, "3º TURNO");
  EXPECT_EQ(novo->cai_ds_pdv, "001");
  EXPECT_EQ(novo->cai_dt_movimento, TDate(TDateTime::De(2024, 3, 25)));
  EXPECT_EQ(novo->cai_ts_abertura, TDateTime::De(2024, 3, 25, 10, 30, 0));
  // Pointers to the fields let one loop check that the five flags of a new till start as "N".
  for (const std::string* flag : {&novo->cai_fl_fechado, &novo->cai_fl_enviado, &novo->cai_fl_consolidado,
                                  &novo->cai_fl_pendente_abertura, &novo->cai_fl_liberado_data_posterior}) {
    EXPECT_EQ(*flag, "N");
  }

  // A record that exists is filled in place: the shift fields change, while the employee and the
  // number set here must survive.
  auto existente = TCaixa::create();
  existente->cai_ds_funcionario = "00012";
  existente->cai_cd_caixa_referencia = 77;
  EXPECT_TRUE(dao_->getProximoCaixa(existente, "002"));
  EXPECT_EQ(existente->cai_cd_turno, 1);
  EXPECT_EQ(existente->cai_ds_turno, "1º TURNO");
  EXPECT_EQ(existente->cai_ds_funcionario, "00012");
  EXPECT_EQ(existente->cai_cd_caixa_referencia, 77);

  std::unique_ptr<TCaixa> primeiro;
  // False says that the POS has no earlier till. The record is filled all the same, with shift 1,
  // so the result is no sign of failure.
  EXPECT_FALSE(dao_->getProximoCaixa(primeiro, "003"));
  EXPECT_EQ(primeiro->cai_cd_turno, 1);
  // Nothing is stored.
  EXPECT_EQ(conexao_->Execute("SELECT count(*) FROM fechacaixa").Text(0, 0), "3");
}

TEST_F(CaixaDaoTest, LookupsByNumberDayAndEmployee) {
  // One employee has two tills that meet at 14:00: 60 is closed and covers 06:00 to 14:00, 61 is
  // open from then on.
  InsereCaixa(60, "001", "2024-03-25", "S", 1, "00012");
  InsereCaixa(61, "001", "2024-03-25", "N", 2, "00012");
  InsereCaixa(62, "002", "2024-03-25", "N", 1, "00034");
  conexao_->Execute(
      "UPDATE fechacaixa SET cai_ts_abertura = '2024-03-25 06:00:00', cai_ts_fechamento = '2024-03-25 14:00:00' "
      "WHERE cai_cd_caixa = 60");
  conexao_->Execute("UPDATE fechacaixa SET cai_ts_abertura = '2024-03-25 14:00:00' WHERE cai_cd_caixa = 61");

  EXPECT_EQ(dao_->readReferencia(62)->cai_ds_pdv, "002");
  EXPECT_EQ(dao_->readReferencia(99)->cai_cd_caixa_referencia, 0);
  // readIdq takes the row id, readReferencia the till number: 1060 and 60 name the same till.
  EXPECT_EQ(dao_->readIdq(1060)->cai_cd_caixa_referencia, 60);
  EXPECT_EQ(dao_->readReferencia(TDate(TDateTime::De(2024, 3, 25)), "001", "2º TURNO")->cai_cd_caixa_referencia,
            61);
  // The day is part of the search: the same POS and shift one day earlier find nothing.
  EXPECT_EQ(dao_->readReferencia(TDate(TDateTime::De(2024, 3, 24)), "001", "2º TURNO")->cai_cd_caixa_referencia,
            0);

  EXPECT_FALSE(dao_->CaixaAberto(60));
  EXPECT_TRUE(dao_->CaixaAberto(61));
  // A number that does not exist counts as open, so true is no proof that the till is there.
  EXPECT_TRUE(dao_->CaixaAberto(999));

  EXPECT_EQ(dao_->getCaixaAbertoFuncionario("00012")->cai_cd_caixa_referencia, 61);
  EXPECT_EQ(dao_->getCaixaAbertoFuncionario("00099")->cai_cd_caixa_referencia, 0);
  const TDateTime manha = TDateTime::De(2024, 3, 25, 9, 0, 0);
  const TDateTime tarde = TDateTime::De(2024, 3, 25, 15, 0, 0);
  // 09:00 lies between opening and closing of till 60. 15:00 is past its closing, and the search
  // among closed tills does not turn to till 61.
  EXPECT_EQ(dao_->getCaixaFechadoFuncionarioDataHora("00012", manha)->cai_cd_caixa_referencia, 60);
  EXPECT_EQ(dao_->getCaixaFechadoFuncionarioDataHora("00012", tarde)->cai_cd_caixa_referencia, 0);
  // An open till has only a lower limit: 15:00 is after its opening at 14:00, 09:00 before it.
  EXPECT_EQ(dao_->getCaixaAbertoFuncionarioDataHora("00012", tarde)->cai_cd_caixa_referencia, 61);
  EXPECT_EQ(dao_->getCaixaAbertoFuncionarioDataHora("00012", manha)->cai_cd_caixa_referencia, 0);
}

}  // namespace
}  // namespace korvane
