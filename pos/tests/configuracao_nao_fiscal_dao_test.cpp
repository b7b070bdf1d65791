// Loading the non-fiscal printer keys of a POS from configpista.
#include "pos/configuracao_nao_fiscal_dao.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "pos/tests/estacao_pos.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

// Two POS, so that a test can show that keys of one do not reach the other. home_ is a member, so
// each test starts with its own temporary home and without a Pdv.ini left by another.
class ConfiguracaoNaoFiscalDaoTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    InserePdv(1, "001");
    InserePdv(7, "007");
    dao_ = std::make_unique<TConfigPistaNaoFiscalDao>(*conexao_);
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<TConfigPistaNaoFiscalDao> dao_;
};

TEST_F(ConfiguracaoNaoFiscalDaoTest, KeysOfBothGroupsLoadByNameWithTheirDefaults) {
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_MODELO", "EPSON");
  InsereChave("001", "NAO_FISCAL", "nao_fiscal_caminho", "TCP:10.0.0.9");  // stored in lower case
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_CORTA_PAPEL", std::nullopt, "SIM");
  // Three blanks count as no value, so the default 42 is taken; the empty text below and the null
  // above are treated alike.
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_COLUNAS_FONTE_NORMAL", "   ", "42");
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_LINHA_ENTRE_CUPONS", "", "3");
  // Blanks around a text do not make it blank, so the default NAO is not used.
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_IMPRIMIR_LOGO", " SIM ", "NAO");  // kept as stored
  InsereChave("001", "ECF", "IMPRIME_DATA_HORA_REL_GERENCIAL", "SIM");
  InsereChave("001", "ECF", "SAT_CONTINGENCIA", "N");
  // Spelt with the S: no property has that name, so the speed stays unset.
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_VELOCIDADE_PORTA", "115200");
  // Other groups and other POS stay out.
  InsereChave("001", "PDV", "NAO_FISCAL_USA_GAVETA", "SIM");
  InsereChave("007", "NAO_FISCAL", "NAO_FISCAL_MODELO", "DARUMA32");

  const auto config = dao_->Read("001");
  EXPECT_EQ(config->NAO_FISCAL_MODELO, "EPSON");
  EXPECT_EQ(config->NAO_FISCAL_CAMINHO, "TCP:10.0.0.9");
  EXPECT_EQ(config->NAO_FISCAL_CORTA_PAPEL, "SIM");
  EXPECT_EQ(config->NAO_FISCAL_COLUNAS_FONTE_NORMAL, "42");
  EXPECT_EQ(config->NAO_FISCAL_LINHA_ENTRE_CUPONS, "3");
  EXPECT_EQ(config->NAO_FISCAL_IMPRIMIR_LOGO, " SIM ");
  EXPECT_EQ(config->IMPRIME_DATA_HORA_REL_GERENCIAL, "SIM");
  EXPECT_EQ(config->SAT_CONTINGENCIA, "N");
  EXPECT_EQ(config->NAO_FICAL_VELOCIDADE_PORTA, "");
  EXPECT_EQ(config->NAO_FISCAL_USA_GAVETA, "");
  // An integer property without a key stays 0.
  EXPECT_EQ(config->PDV, 0);
  // With the speed unset the device falls back to 9600; the 115200 stored under the other spelling
  // has no effect.
  EXPECT_EQ(config->getDevice()->Baud(), 9600);

  // The same POS by its id; another POS by its id.
  EXPECT_EQ(dao_->Read(1)->NAO_FISCAL_CAMINHO, "TCP:10.0.0.9");
  // POS "007" has a model of its own, so this also shows that id 7 does not give the keys of
  // "001".
  EXPECT_EQ(dao_->Read(7)->NAO_FISCAL_MODELO, "DARUMA32");
}

TEST_F(ConfiguracaoNaoFiscalDaoTest, TheLocalPosIsTheOneOfThePdvIni) {
  InsereChave("007", "NAO_FISCAL", "NAO_FISCAL_MODELO", "ZJIANG");
  // A row for "000" makes the fallback visible: without it a missing Pdv.ini and a POS without
  // keys would both give an empty model.
  InsereChave("000", "NAO_FISCAL", "NAO_FISCAL_MODELO", "DIEBOLD");
  // No Pdv.ini: POS "000".
  EXPECT_EQ(dao_->Read()->NAO_FISCAL_MODELO, "DIEBOLD");
  // The number 7 is widened to the reference "007". The same DAO finds it at its next Read, so the
  // local POS must not be remembered from the first call.
  home_.WriteFile("Conf/Pdv.ini", "[CONFIGURAÇÃO]\r\nPDV=7\r\n");
  EXPECT_EQ(dao_->Read()->NAO_FISCAL_MODELO, "ZJIANG");
}

TEST_F(ConfiguracaoNaoFiscalDaoTest, NothingFoundGivesTheEmptyRecord) {
  InsereChave("001", "NAO_FISCAL", "NAO_FISCAL_MODELO", "EPSON");
  // POS "007" exists but has no keys. The result is still a record, so callers need no null test
  // but cannot tell this from an unknown POS.
  const auto semChaves = dao_->Read("007");
  ASSERT_NE(semChaves, nullptr);
  EXPECT_EQ(semChaves->NAO_FISCAL_MODELO, "");
  EXPECT_EQ(dao_->Read(99)->NAO_FISCAL_MODELO, "") << "an id without a PDV row";
  // The reference travels as a bound value: quotes are only characters.
  EXPECT_EQ(dao_->Read("0'1")->NAO_FISCAL_MODELO, "");
  EXPECT_EQ(dao_->Read("x' or '1'='1")->NAO_FISCAL_MODELO, "");
  // Shows that the row is there and readable, so the empty results above come from references that
  // match nothing.
  EXPECT_EQ(dao_->Read("001")->NAO_FISCAL_MODELO, "EPSON");
}

TEST_F(ConfiguracaoNaoFiscalDaoTest, APdvKeyThatIsNoNumberStopsTheLoad) {
  // PDV is an integer property, so a word cannot be converted and the Read throws instead of
  // returning a record filled in part.
  InsereChave("001", "NAO_FISCAL", "PDV", "um");
  EXPECT_THROW(dao_->Read("001"), std::exception);
  conexao_->Execute("UPDATE configpista SET valor_configuracao = '12'");
  // The same DAO reads again after the failure, so a failed Read must leave it and its connection
  // usable.
  EXPECT_EQ(dao_->Read("001")->PDV, 12);
}

}  // namespace
}  // namespace korvane
