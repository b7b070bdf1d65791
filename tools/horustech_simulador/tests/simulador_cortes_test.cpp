// Frames cut out of a byte stream, the frame observer, and the link
// behaviour each reply is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

namespace korvane::simulador {
namespace {

using namespace std::chrono_literals;
using Quadros = std::vector<std::string>;

// Length 0002, index 01, checksum 62: the codes of "?00020" and "1" add up to 0x162, and only the
// low byte is kept. The same frame ending in 63 is used below where the controller must stay
// silent.
const std::string kStatus = ">?00020162";

TEST(SimuladorCortes, FramesComeOutOfAStreamWithGarbage) {
  const std::string longo = teste::Pedido("0D" + std::string(16, '1') + "27");
  struct Caso {
    const char* nome;
    std::vector<std::string> pedacos;  // arriving one after the other
    Quadros quadros;
    std::string resto;
  };
  // Cutting looks at the start mark and the length, not at the checksum: in "length first", 0002
  // takes ">?" as data and "00" as checksum, and the leftover "020162" is dropped. The limit
  // counts the whole frame: 0x1F8 is 504, plus six characters before the data and two of checksum
  // makes 512, while 0x1F9 would make 513.
  const Caso casos[] = {
      {"garbage before", {"\r\nxx\x01" + kStatus}, {kStatus}, ""},
      {"split anywhere", {">", "?00", "0201", "62>?000402", "A1D7"}, {kStatus, ">?000402A1D7"}, ""},
      {"joined, with line ends", {kStatus + "\r\n" + longo + "\n"}, {kStatus, longo}, ""},
      {"a reply is no start", {">!00020245" + kStatus}, {kStatus}, ""},
      {"a length that is not hex", {">?00G2" + kStatus}, {kStatus}, ""},
      {"lower-case length", {">?000a" + kStatus}, {kStatus}, ""},
      {"a lone > waits", {"abc>"}, {}, ">"},
      {"an open frame waits", {">?0004", "02"}, {}, ">?000402"},
      // The length decides: a frame may swallow the start of the next one.
      {"length first", {">?0002" + kStatus}, {">?0002>?00"}, ""},
      {"open up to 512", {">?01F8"}, {}, ">?01F8"},
      {"never past 512", {">?01F9" + kStatus}, {kStatus}, ""},
  };
  SimuladorHorustech sim;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    std::string buffer;
    Quadros quadros;
    // The same buffer goes through each call, as on a link: an unfinished frame must stay in it,
    // or the next piece would have nothing to complete.
    for (const std::string& pedaco : caso.pedacos) {
      buffer += pedaco;
      for (auto& q : sim.TiraQuadros(buffer)) quadros.push_back(std::move(q));
    }
    EXPECT_EQ(quadros, caso.quadros);
    EXPECT_EQ(buffer, caso.resto);
  }
}

TEST(SimuladorCortes, AnOpenFrameTakesAtMost512Bytes) {
  SimuladorHorustech sim;
  // The frame takes 506 of the 600 zeros, 504 as data and two as checksum.
  std::string buffer = ">?01F8" + std::string(600, '0');
  const Quadros quadros = sim.TiraQuadros(buffer);
  ASSERT_EQ(quadros.size(), 1u);
  EXPECT_EQ(quadros[0].size(), 512u);
  EXPECT_EQ(buffer, "");  // the rest starts no frame
}

class SimuladorEntregaTest : public ::testing::Test {
 protected:
  // Two unread fuelings, registers 1 and 2, so that an increment has something to take and a
  // wrongly moved pointer shows.
  SimuladorEntregaTest() {
    EXPECT_EQ(sim_.Executa("bico 1 decimais=233 preco=5,49"), "ok");
    EXPECT_EQ(sim_.Executa("abastecimento 1 10 5,49"), "ok 1");
    EXPECT_EQ(sim_.Executa("abastecimento 1 5 5,49"), "ok 2");
  }
  SimuladorHorustech sim_;
};

TEST_F(SimuladorEntregaTest, ScriptedBehavioursShapeTheReplies) {
  const std::string status = teste::Resposta("01L");
  ASSERT_EQ(sim_.Executa("atraso 800"), "ok");
  ASSERT_EQ(sim_.Executa("pausa 300"), "ok");
  Entrega e = sim_.Processa(kStatus);
  EXPECT_EQ(e.resposta, status);
  EXPECT_EQ(e.atraso, 800ms);
  EXPECT_EQ(e.pausa, 300ms);
  ASSERT_EQ(sim_.Executa("tardio 0"), "ok");
  ASSERT_EQ(sim_.Executa("pausa 0"), "ok");
  EXPECT_EQ(sim_.Processa(kStatus).atraso, 0ms);

  ASSERT_EQ(sim_.Executa("corta"), "ok");
  e = sim_.Processa(kStatus);
  // A cut is only a flag here: the reply stays whole, and the link is what sends half of it.
  EXPECT_TRUE(e.corta);
  EXPECT_EQ(e.resposta, status);
  EXPECT_FALSE(sim_.Processa(kStatus).corta);  // once

  ASSERT_EQ(sim_.Executa("lixo"), "ok");
  e = sim_.Processa(kStatus);
  // TiraQuadros changes the buffer it is given, so it works on a copy.
  std::string resto = e.resposta;
  EXPECT_NE(e.resposta, status);
  EXPECT_TRUE(sim_.TiraQuadros(resto).empty()) << "garbage must start no frame";
  ASSERT_EQ(sim_.Executa("lixo >!0002"), "ok");
  EXPECT_EQ(sim_.Processa(">?00020163").resposta, ">!0002");  // garbage even where silence was due
  EXPECT_EQ(sim_.Processa(kStatus).resposta, status);

  // The count runs over frames of any index: the increment uses up one, the first status the
  // other, and the second status is answered.
  ASSERT_EQ(sim_.Executa("mudo 2"), "ok");
  EXPECT_EQ(sim_.Processa(">?00020667").resposta, "");
  EXPECT_EQ(sim_.Processa(kStatus).resposta, "");
  EXPECT_EQ(sim_.Processa(kStatus).resposta, status);
  EXPECT_EQ(sim_.Ponteiro(), 1u);  // a muted increment still took its fueling

  for (const char* erro : {"atraso", "atraso -1", "mudo x", "recusa", "recusa 32 x", "voa"})
    EXPECT_EQ(sim_.Executa(erro).rfind("erro", 0), 0u) << erro;
}

TEST_F(SimuladorEntregaTest, ADroppedFrameHasNoEffectAndNoReply) {
  std::vector<std::string> vistos;
  sim_.DefineObservador([&](const std::string& quadro) {
    vistos.push_back(quadro);
    // Returning false drops the frame before it takes effect.
    return quadro != ">?00020667";
  });
  EXPECT_EQ(sim_.Processa(">?00020667").resposta, "");
  EXPECT_EQ(sim_.Ponteiro(), 0u);
  EXPECT_EQ(sim_.Processa(kStatus).resposta, teste::Resposta("01L"));
  EXPECT_EQ(vistos, (Quadros{">?00020667", kStatus}));

  sim_.DefineObservador({});
  // The pointer leaves register 1 for register 2, which is also the newest, hence the same number
  // twice.
  EXPECT_EQ(sim_.Processa(">?00020667").resposta, teste::Resposta("06" "000002" "000002"));
  EXPECT_EQ(sim_.Ponteiro(), 1u);
  // Both increments were taken, the dropped one too; only one reached Responde.
  EXPECT_TRUE(sim_.EsperaQuadros(">?00020667", 2, 0ms));
  // Three frames were processed, but the dropped one is not counted here: the status and the
  // second increment remain.
  EXPECT_EQ(sim_.QuadrosRecebidos(), 2u);
}

TEST_F(SimuladorEntregaTest, TheObserverShapesTheReplyToTheFrameItSees) {
  // It runs outside the simulator's lock, so it may script the reply it precedes.
  sim_.DefineObservador([&](const std::string& quadro) {
    if (quadro == ">?000402A1D7") {
      // EXPECT, not ASSERT: a failing ASSERT does a bare return, which does not compile in a
      // lambda returning bool.
      EXPECT_EQ(sim_.Executa("corta"), "ok");
    }
    if (quadro == ">?00020667") {
      EXPECT_EQ(sim_.Executa("lixo >!X"), "ok");
    }
    return true;
  });
  const Entrega leitura = sim_.Processa(">?000402A1D7");
  EXPECT_TRUE(leitura.corta);
  // The record is whole despite the cut: 6 characters, 0x76 = 118 of data and 2 of checksum.
  EXPECT_EQ(leitura.resposta.size(), 126u);
  const Entrega incremento = sim_.Processa(">?00020667");
  EXPECT_EQ(incremento.resposta, ">!X");
  // The cut was spent on the reading before it.
  EXPECT_FALSE(incremento.corta);
  EXPECT_EQ(sim_.Ponteiro(), 1u);  // a spoiled reply still moved the pointer
}

}  // namespace
}  // namespace korvane::simulador
