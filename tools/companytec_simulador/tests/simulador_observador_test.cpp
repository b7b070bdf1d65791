// The frame observer that fault tests use, and records flagged as not intact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/companytec_simulador/simulador_companytec.hpp"

namespace korvane::simulador {
namespace {

std::string ComCs(const std::string& corpo) { return "(" + corpo + SimuladorCompanytec::Checksum(corpo) + ")"; }

class SimuladorObservadorTest : public ::testing::Test {
 protected:
  SimuladorObservadorTest() {
    EXPECT_EQ(sim_.Executa("bico 04 cv=3E preco=5,49"), "ok");
    EXPECT_EQ(sim_.Executa("abastecimento 04 10 5,49"), "ok 1");
    EXPECT_EQ(sim_.Executa("abastecimento 04 5 5,49"), "ok 2");
  }
  SimuladorCompanytec sim_;
};

TEST_F(SimuladorObservadorTest, ADroppedFrameHasNoEffectAndNoReply) {
  std::vector<std::string> vistos;
  sim_.DefineObservador([&](const std::string& quadro) {
    vistos.push_back(quadro);
    return quadro != "(&I)";
  });
  const Entrega descartada = sim_.Processa("(&I)");
  EXPECT_EQ(descartada.resposta, "");
  EXPECT_EQ(sim_.Ponteiro(), 0u);
  EXPECT_EQ(sim_.Processa("(&S)").resposta.substr(0, 2), "(S");
  EXPECT_EQ(vistos, (std::vector<std::string>{"(&I)", "(&S)"}));

  // Without the observer the increment goes through again, unanswered as ever.
  sim_.DefineObservador({});
  EXPECT_EQ(sim_.Processa("(&I)").resposta, "");
  EXPECT_EQ(sim_.Ponteiro(), 1u);
  // Both increments were taken, the dropped one too.
  EXPECT_TRUE(sim_.EsperaQuadros("(&I)", 2, std::chrono::milliseconds(0)));
  EXPECT_EQ(sim_.QuadrosRecebidos(), 2u);
}

TEST_F(SimuladorObservadorTest, TheObserverShapesTheReplyToTheFrameItSees) {
  // It runs outside the simulator's lock, so it may script the reply it precedes.
  sim_.DefineObservador([&](const std::string& quadro) {
    if (quadro == ComCs("&A")) {
      EXPECT_EQ(sim_.Executa("corta"), "ok");
    }
    if (quadro == "(&I)") {
      EXPECT_EQ(sim_.Executa("lixo (X)"), "ok");
    }
    return true;
  });
  const Entrega leitura = sim_.Processa(ComCs("&A"));
  EXPECT_TRUE(leitura.corta);
  EXPECT_EQ(leitura.resposta.size(), 75u);
  const Entrega confirmacao = sim_.Processa("(&I)");
  EXPECT_EQ(confirmacao.resposta, "(X)");
  EXPECT_FALSE(confirmacao.corta);
  EXPECT_EQ(sim_.Ponteiro(), 1u);  // a spoiled reply still moved the pointer
}

TEST_F(SimuladorObservadorTest, TheIntegrityFlagOfARecordIsWhatWasQueued) {
  ASSERT_EQ(sim_.Executa("abastecimento 04 1 5,49 integridade=0f"), "ok 3");
  EXPECT_EQ(sim_.Executa("abastecimento 04 1 5,49 integridade=1").rfind("erro", 0), 0u);
  const std::string um = sim_.Responde(ComCs("&A"));
  ASSERT_EQ(um.size(), 75u);
  EXPECT_EQ(um.substr(48, 2), "00");  // columns 49-50 of the one-card record
  sim_.Responde("(&I)");
  sim_.Responde("(&I)");
  const std::string cbc04 = sim_.Responde("(&A)");
  const std::string dois = sim_.Responde(ComCs("&A2"));
  ASSERT_EQ(cbc04.size(), 52u);
  ASSERT_EQ(dois.size(), 123u);
  EXPECT_EQ(cbc04.substr(47, 2), "0F");  // columns 48-49
  EXPECT_EQ(dois.substr(118, 2), "0F");  // columns 119-120
  EXPECT_EQ(sim_.Responde(ComCs("&A")).substr(48, 2), "0F");
}

}  // namespace
}  // namespace korvane::simulador
