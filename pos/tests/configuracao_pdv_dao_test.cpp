// Loading a POS's configuration from configpista.
#include "pos/configuracao_pdv_dao.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pos/tests/estacao_pos.hpp"

namespace korvane {
namespace {

// Two POS rows; the keys are inserted by each test. Read takes the id and has to reach the keys
// through the reference, since configpista is keyed by "001" and not by 1.
class ConfiguracaoPdvDaoTest : public teste::EstacaoPosTest {
 protected:
  void SetUp() override {
    EstacaoPosTest::SetUp();
    if (IsSkipped()) return;
    InserePdv(1, "001");
    InserePdv(2, "002");
    dao_ = std::make_unique<TConfigPistaPDVDao>(*conexao_);
  }

  std::unique_ptr<TConfigPistaPDVDao> dao_;
};

TEST_F(ConfiguracaoPdvDaoTest, BlankValuesTakeTheKeysDefault) {
  // Null, empty and all-blank values each give way to the default column: here the result is
  // "002".
  InsereChave("001", "PDV", "SLAVE_DO_PDV", std::nullopt, "002");
  InsereChave("001", "PDV", "PDV_CAIXA_AS_CEGAS", "", "SIM");
  InsereChave("001", "PDV", "PDV_TOUCH", "   ", "SIM");
  // Blanks around 07 do not make the value blank, so it is kept as stored and the default "01" is
  // not used.
  InsereChave("001", "TEF", "TEF_NUMERO_TERMINAL", " 07 ", "01");
  InsereChave("001", "SAT", "SAT_USA_SAT", " SIM ", "NAO");
  InsereChave("001", "CONFIG", "PDV_QTDE_ABAST_CUPOM", std::nullopt, "0");
  // Both null: the key is simply not set.
  InsereChave("001", "DUCHA", "DUCHA_IP", std::nullopt, std::nullopt);
  InsereChave("001", "PDV", "BLOQUEAR_ABAST_TEMPO", "", "");
  // Another POS's keys stay with it.
  InsereChave("002", "PDV", "PDV_CAIXA_AS_CEGAS", "NAO", "SIM");

  const auto config = dao_->Read(1);
  EXPECT_EQ(config->SLAVE_DO_PDV(), "002");
  // The key is PDV_CAIXA_AS_CEGAS; CaixaAsCegas is the flag derived from it while it is loaded.
  EXPECT_TRUE(config->Sim("CaixaAsCegas"));
  EXPECT_TRUE(config->Sim("ModoTouch"));
  EXPECT_EQ(config->Texto("TEF_NUMERO_TERMINAL"), " 07 ");
  // The value travels with its blanks; the exact flag rule then refuses it.
  EXPECT_EQ(config->Texto("SAT_USA_SAT"), " SIM ");
  EXPECT_FALSE(config->Sim("UsaSAT"));
  // The default "0" is loaded and its companion turns 0 into 9999. A key that was not loaded would
  // leave the companion at 0.
  EXPECT_EQ(config->Inteiro("NumeroAbastCupom"), 9999);
  EXPECT_EQ(config->Texto("DUCHA_IP"), "");
  // An empty text is no number, yet it does not stop the load: the value is skipped and the
  // integer stays 0.
  EXPECT_EQ(config->Inteiro("BLOQUEAR_ABAST_TEMPO"), 0);
  // create() ran: its defaults hold where no key replaced them.
  EXPECT_TRUE(config->Sim("PermiteVenderCartao"));
  EXPECT_EQ(config->Texto("PAY_PERMITE_PAGAMENTO_PARCIAL"), "SIM");

  // A stored NAO is a value, so the default SIM in the same row does not apply.
  EXPECT_FALSE(dao_->Read(2)->Sim("CaixaAsCegas"));
}

TEST_F(ConfiguracaoPdvDaoTest, KeysArriveByNameWhateverTheirCaseAndCharacters) {
  // Backslashes and both kinds of quotes must come through unchanged, and the lower-case name must
  // still find its property.
  InsereChave("001", "ECF", "ecf_certificado_caminho", R"(C:\Korvane\Cert\"loja" 'A'.pfx)");
  // The text holds a backslash followed by n, then a real tab. One unescaping too many would turn
  // the first into a line break.
  InsereChave("001", "PIX", "Pix_Chave", "chave\\n\tcom\u00e7\u00e3o");
  const auto config = dao_->Read(1);
  EXPECT_EQ(config->Texto("ECF_CERTIFICADO_CAMINHO"), R"(C:\Korvane\Cert\"loja" 'A'.pfx)");
  EXPECT_EQ(config->Texto("PIX_CHAVE"), "chave\\n\tcom\u00e7\u00e3o");
}

// The groups are loaded in a fixed order, and a later group replaces what an earlier one set.
TEST_F(ConfiguracaoPdvDaoTest, OnlyTheConfigurationGroupsCountAndTheLaterGroupWins) {
  InsereChave("001", "NAO_FISCAL", "SLAVE_DO_PDV", "009");
  InsereChave("001", "OUTRO", "PDV_TOUCH", "SIM");
  EXPECT_EQ(dao_->Read(1)->SLAVE_DO_PDV(), "");

  // Inserted before the PDV row on purpose: 003 can win only by the order of the groups, not by
  // that of the rows.
  InsereChave("001", "CHARRUA", "SLAVE_DO_PDV", "003");
  InsereChave("001", "PDV", "SLAVE_DO_PDV", "002");
  InsereChave("001", "TEF", "SLAVE_DO_PDV", "", "");
  // PDV comes before TEF and CHARRUA; TEF's empty value leaves what was there.
  const auto config = dao_->Read(1);
  EXPECT_EQ(config->SLAVE_DO_PDV(), "003");
  // The row in group OUTRO says SIM, but that group is not loaded.
  EXPECT_FALSE(config->Sim("ModoTouch"));
}

TEST_F(ConfiguracaoPdvDaoTest, APosWithoutKeysGivesThePlainEmptyRecord) {
  // POS 2 has a key only in a group this DAO does not load, and 99 has no row. Both give the bare
  // record, without the defaults of create(), so even the permission to sell is off.
  InsereChave("002", "NAO_FISCAL", "PDV_TOUCH", "SIM");
  for (int id : {2, 99}) {
    const auto config = dao_->Read(id);
    EXPECT_EQ(config->SLAVE_DO_PDV(), "") << id;
    EXPECT_FALSE(config->Sim("PermiteVenderCartao")) << id;
    EXPECT_FALSE(config->Sim("PermiteVenderDinheiro")) << id;
    EXPECT_FALSE(config->Sim("DestacaAcrescimoPrecoEspecial")) << id;
    EXPECT_FALSE(config->Sim("DestacaDescontoPrecoEspecial")) << id;
    EXPECT_EQ(config->Texto("PAY_PERMITE_PAGAMENTO_PARCIAL"), "") << id;
  }
}

TEST_F(ConfiguracaoPdvDaoTest, ReadByReference) {
  InsereChave("002", "PDV", "SLAVE_DO_PDV", "001");
  EXPECT_EQ(dao_->readReferencia("002")->SLAVE_DO_PDV(), "001");
  // References are compared as text: "02" is not widened to "002".
  EXPECT_EQ(dao_->readReferencia("02")->SLAVE_DO_PDV(), "");
  EXPECT_EQ(dao_->readReferencia("x' or '1'='1")->SLAVE_DO_PDV(), "");
  EXPECT_FALSE(dao_->readReferencia("777")->Sim("PermiteVenderCartao"));
}

TEST_F(ConfiguracaoPdvDaoTest, AValueItsKeyCannotTakeFailsTheRead) {
  // The key takes an integer. One value that cannot be converted fails the whole Read, and no
  // other key of the POS is delivered.
  InsereChave("001", "PDV", "PDV_QUANTIDADE_VIA_RPS", "duas");
  EXPECT_THROW(dao_->Read(1), std::runtime_error);
}

TEST_F(ConfiguracaoPdvDaoTest, FirstPosWithAnAutomaticSettlementTime) {
  EXPECT_EQ(dao_->BuscaCodigoPdvBaixaAutomatica(), "");
  InsereChave("005", "PDV", "TEMPO_ABASTECIMENTO_AUTOMATICO", "0");
  // Only the value column counts here: the default 5 does not make POS "004" a match, unlike in
  // Read.
  InsereChave("004", "PDV", "TEMPO_ABASTECIMENTO_AUTOMATICO", std::nullopt, "5");
  EXPECT_EQ(dao_->BuscaCodigoPdvBaixaAutomatica(), "");
  // The group is not looked at either; OUTRO is enough.
  InsereChave("009", "OUTRO", "TEMPO_ABASTECIMENTO_AUTOMATICO", "30");
  EXPECT_EQ(dao_->BuscaCodigoPdvBaixaAutomatica(), "009");
  // The comparison is with the exact text "0", so " 0 " with its blanks counts as a time. The
  // lower reference "007" now comes before "009".
  InsereChave("007", "PDV", "TEMPO_ABASTECIMENTO_AUTOMATICO", " 0 ");
  EXPECT_EQ(dao_->BuscaCodigoPdvBaixaAutomatica(), "007");
  // An empty value differs from "0" too and counts, while the null one of "004" does not.
  InsereChave("006", "PDV", "TEMPO_ABASTECIMENTO_AUTOMATICO", "");
  EXPECT_EQ(dao_->BuscaCodigoPdvBaixaAutomatica(), "006");
}

}  // namespace
}  // namespace korvane
