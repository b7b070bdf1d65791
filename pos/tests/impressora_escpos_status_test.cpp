// The printer's status as its answers to DLE EOT 1, 2 and 4 give it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/paths.hpp"
#include "pos/impressora_escpos.hpp"
#include "pos/tests/impressora_escpos_teste.hpp"
#include "testsupport/impressora_rede_teste.hpp"

namespace korvane {
namespace {

using S = StatusImpressora;

// Sets the answers or the delay of a loopback printer and checks both uses of the status query:
// reading the status as a set, and confirming each printed document. A failed status read is
// reported in the set and leaves the connection open; a document without confirmation throws and
// closes it. This helper counts the confirmation queries received, going on after each match so
// that matches don't overlap. Its search text must not be empty, because the position would then
// never move and the loop would not end.
std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}
using namespace std::chrono_literals;

TEST(StatusEscPos, AnswersGiveTheStatusSet) {
  struct Caso {
    std::uint8_t impressora, offLine, papel;
    ConjuntoStatus esperado;
  };
  // 12 is the answer with nothing to report, and each condition adds bits to it. In the first
  // answer 08 is off line and 04 the drawer; in the second 04 is the cover, 20 paper out and 40 an
  // error; in the third 0C is paper low and 60 paper out. So 1A is 12 plus 08. Paper out in the
  // third answer is enough by itself, and reported in both it still counts once.
  const Caso casos[] = {
      {0x12, 0x12, 0x12, {}},
      {0x1A, 0x12, 0x12, {S::OffLine}},
      {0x12, 0x16, 0x12, {S::TampaAberta}},
      {0x12, 0x32, 0x72, {S::SemPapel}},
      {0x12, 0x12, 0x72, {S::SemPapel}},
      {0x12, 0x12, 0x1E, {S::PoucoPapel}},
      {0x16, 0x52, 0x12, {S::Erro, S::GavetaAberta}},
      {0x1A, 0x16, 0x1E, {S::PoucoPapel, S::OffLine, S::TampaAberta}},
      {0xFF, 0x12, 0x12, {S::ErroLeitura}},  // not a status answer
  };
  for (const auto& c : casos) {
    testing::ImpressoraRedeTeste rede;
    rede.DefineStatus(c.impressora, c.offLine, c.papel);
    ImpressoraEscPos impressora;
    impressora.TempoLimite = 300ms;
    impressora.DefinePorta(rede.Endereco());
    EXPECT_EQ(impressora.LerStatusImpressora(1), c.esperado) << int(c.impressora) << " " << int(c.offLine);
  }
}

TEST(StatusEscPos, QueriesAreTheThreeRealTimeRequests) {
  testing::ImpressoraRedeTeste rede;
  ImpressoraEscPos impressora;
  impressora.DefinePorta(rede.Endereco());
  EXPECT_EQ(impressora.LerStatusImpressora(), ConjuntoStatus{});
  impressora.Desativar();
  rede.AguardaFechamento();
  // Equality shows that a status read sends no setup command and asks each question once.
  EXPECT_EQ(rede.Recebido(), teste::Bytes("10 04 01 10 04 02 10 04 04"));
}

TEST(StatusEscPos, MuteNetworkPrinterGivesReadErrorAndDoesNotConfirmADocument) {
  testing::ImpressoraRedeTeste rede;
  rede.Mudo(true);
  ImpressoraEscPos impressora;
  impressora.TempoLimite = 200ms;
  impressora.DefinePorta(rede.Endereco());
  EXPECT_EQ(impressora.LerStatusImpressora(2), ConjuntoStatus{S::ErroLeitura});
  EXPECT_TRUE(impressora.Ativo());
  try {
    impressora.ImprimirDocumento({"depois"}, false, false);
    ADD_FAILURE() << "a document the printer never confirmed counts as printed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(rede.Endereco()), std::string::npos) << e.what();
  }
  // After an unconfirmed document the connection is closed, while the failed status read above
  // left it open.
  EXPECT_FALSE(impressora.Ativo());
  rede.AguardaFechamento();
  const std::string recebido = rede.Recebido();
  EXPECT_NE(recebido.find("depois\n"), std::string::npos);
  // 21 line feeds are the default LinhasEntreCupons; the query has to come after them, or its
  // answer would say nothing about the end of the ticket.
  EXPECT_TRUE(recebido.ends_with(std::string(21, '\n') + teste::kConfirmacao)) << "asked after the last byte";

  // Answering again, the next document is confirmed.
  rede.Mudo(false);
  // The port isn't set again: printing on an inactive component activates it by itself.
  impressora.ImprimirDocumento({"outra"}, false, false);
}

TEST(StatusEscPos, LateAnswerAfterTheDocumentStillConfirmsIt) {
  testing::ImpressoraRedeTeste rede;
  ImpressoraEscPos impressora;
  impressora.TempoLimite = 200ms;
  impressora.DefinePorta(rede.Endereco());
  // Beyond TempoLimite, within the second wait.
  rede.AtrasaRespostas(400ms);
  impressora.ImprimirDocumento({"longo"}, false, false);
  // Beyond both: sent, not confirmed; the message says a new try may print again.
  rede.AtrasaRespostas(1500ms);
  try {
    impressora.ImprimirDocumento({"outro"}, false, false);
    ADD_FAILURE() << "a document never confirmed counts as printed";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("enviado, não confirmado"), std::string::npos) << e.what();
  }
  rede.AtrasaRespostas(0ms);
  impressora.Desativar();
  rede.AguardaFechamento();
  // The late answer is awaited, not asked for again.
  EXPECT_EQ(Ocorrencias(rede.Recebido(), teste::kConfirmacao), 2U);
}

TEST(StatusEscPos, PortsThatCannotAnswerGiveReadError) {
  const auto arquivo = platform::KorvaneHome() / "status.prn";
  // A file, a port where nothing is expected to listen, and no port at all. Activating such a port
  // may throw, but a status read has to turn that into ErroLeitura.
  for (const std::string& porta : {arquivo.string(), std::string("127.0.0.1:1"), std::string("")}) {
    ImpressoraEscPos impressora;
    impressora.TempoLimite = 300ms;
    impressora.DefinePorta(porta);
    EXPECT_EQ(impressora.LerStatusImpressora(), ConjuntoStatus{S::ErroLeitura}) << porta;
  }
}

TEST(StatusEscPos, NamesFollowTheDeclaredOrder) {
  // Listed out of order on purpose: the set sorts by the enumeration's order, so moving a value
  // there changes the text expected below.
  const ConjuntoStatus todos{S::BOF, S::Erro, S::TampaAberta, S::PoucoPapel, S::ErroLeitura};
  std::string nomes;
  for (const auto s : todos) nomes += std::string(NomeStatus(s)) + " ";
  EXPECT_EQ(nomes, "stErro stPoucoPapel stTampaAberta stErroLeitura stBOF ");
  EXPECT_STREQ(NomeStatus(S::SemPapel), "stSemPapel");
  EXPECT_STREQ(NomeStatus(S::OffLine), "stOffLine");
  EXPECT_STREQ(NomeStatus(S::AguardandoSlip), "stAguardandoSlip");
}

}  // namespace
}  // namespace korvane
