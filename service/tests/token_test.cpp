// The point-of-sale login record travels as JSON and logs reads of the till code.
#include <gtest/gtest.h>

#include "service/token.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

// The text must keep the published property order with upper-case names, and reading it back and
// writing it again must give the same text.
TEST(TokenPdv, JsonNaOrdemPublicadaEVolta) {
  auto token = TToken::create();
  token->OperadorCodigo = "15";
  token->OperadorNome = "Ana";
  token->PDV = "002";
  token->Data = TDate(TDateTime::De(2026, 12, 17));
  token->Turno = "2";
  token->TOK_CD_CAIXA = 88;
  token->TOK_CD_PDV = 2;
  token->isPdvEspelho = true;
  token->SetTOK_CD_IDQ_CAIXA(4321);

  const std::string json = token->ToJson();
  // Position 1 is just after the opening brace, so this property comes first.
  EXPECT_EQ(json.find("\"OPERADORCODIGO\":\"15\""), 1u) << json;
  EXPECT_LT(json.find("OPERADORNOME"), json.find("\"PDV\""));
  EXPECT_LT(json.find("\"DATA\":\"17/12/2026\""), json.find("TOK_CD_CAIXA"));
  EXPECT_LT(json.find("\"ISPDVESPELHO\":true"), json.find("ISCLICODNOVO"));
  EXPECT_EQ(json.find("IDQ"), std::string::npos);  // not a published property

  // The till's internal code is not carried over, since it is not in the JSON.
  const auto lido = TToken::create(json);
  EXPECT_EQ(lido->ToJson(), json);
  EXPECT_EQ(lido->TOK_CD_CAIXA, 88);
  EXPECT_TRUE(lido->isPdvEspelho);
}

// One read adds three lines, with the value in the middle one.
TEST(TokenPdv, LeituraDoCodigoDoCaixaEhLogada) {
  TToken token;
  token.SetTOK_CD_IDQ_CAIXA(77);
  EXPECT_EQ(token.TOK_CD_IDQ_CAIXA(), 77);
  const auto linhas = testing::MensagensDoLog();
  // Guards the unsigned subtractions below, which would wrap around on a shorter log.
  ASSERT_GE(linhas.size(), 3u);
  EXPECT_EQ(linhas[linhas.size() - 3], "GetTOK_CD_IDQ_CAIXA_173");
  EXPECT_EQ(linhas[linhas.size() - 2], "Result:77");
  EXPECT_EQ(linhas[linhas.size() - 1], "GetTOK_CD_IDQ_CAIXA_181");
}

}  // namespace
}  // namespace korvane
