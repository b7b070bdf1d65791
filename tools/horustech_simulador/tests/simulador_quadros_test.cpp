// The frames the simulated controller answers, straight through Responde.
#include <gtest/gtest.h>

#include <string>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

namespace korvane::simulador {
namespace {

using teste::Pedido;
using teste::Resposta;

// One exchange: the frame sent and the exact text expected back. An empty resposta stands for
// silence, since Responde returns an empty string when it does not answer.
struct Caso {
  std::string quadro, resposta;
};

// Nozzles 1 to 4 exist before each test body. Googletest builds a new fixture per test, so prices,
// modes and pending refusals do not leak from one test to the next.
class SimuladorQuadrosTest : public ::testing::Test {
 protected:
  SimuladorQuadrosTest() {
    // With decimais=233 a price is kept in thousandths, so 5,49 becomes 5490 in the replies and in
    // precos.
    for (int numero = 1; numero <= 4; ++numero)
      EXPECT_EQ(sim_.Executa("bico " + std::to_string(numero) + " decimais=233 preco=5,49 preco1=5,49 preco2=5,49"),
                "ok");
  }
  // Sends the frames in order to the same sim_, so a row sees the state left by the rows above it
  // and cannot be moved freely. The failing frame is printed with the mismatch.
  void Confere(const std::vector<Caso>& casos) {
    for (const auto& caso : casos) EXPECT_EQ(sim_.Responde(caso.quadro), caso.resposta) << caso.quadro;
  }
  SimuladorHorustech sim_;
};

// Ties the simulator's checksum and the test helper's Cs to fixed frames; otherwise both could
// share a mistake and still agree with each other.
TEST(SimuladorChecksum, MatchesTheMakersFixedFrames) {
  for (const std::string quadro :
       {">?00020162", ">?000402A1D7", ">?00020667", ">?00020C74", ">?0002186A", ">!00020245", ">!00020C56",
        ">!00020F59", ">!00040900AE", ">!00042600AD", ">!00043200AA", ">!00041300A9",
        ">?00242601B3280000000000120S00100030$000000B"}) {
    // The last two characters are the checksum and the rest is what it covers. For ">?00020162"
    // the codes of "?000201" add up to 0x162, whose low byte gives "62".
    const std::string corpo = quadro.substr(0, quadro.size() - 2);
    EXPECT_EQ(SimuladorHorustech::Checksum(corpo), quadro.substr(quadro.size() - 2)) << quadro;
    // Dropping the leading '>' must give the same result: that character does not count in the
    // sum.
    EXPECT_EQ(SimuladorHorustech::Checksum(corpo.substr(1)), quadro.substr(quadro.size() - 2)) << quadro;
    EXPECT_EQ(teste::Cs(corpo), quadro.substr(quadro.size() - 2)) << quadro;
  }
}

// The second status row reads LLBP instead of LLLL because the two index 13 rows before it put
// nozzle 3 in mode 03 and nozzle 4 in mode 02.
TEST_F(SimuladorQuadrosTest, EachCommandAndItsReply) {
  Confere({
      {">?00020162", Resposta("01LLLL")},
      {">?000402A1D7", ">!00020245"},
      {Pedido("0903001000"), ">!00040900AE"},
      {">?00242601B3280000000000120S00100030$000000B", ">!00042600AD"},  // the maker's example
      {Pedido("26" "02" "ABCDEFGHIJKLMNOP" "1" "N" "000550" "99" "V" "00000"), ">!00042600AD"},
      {Pedido("32021005390"), ">!00043200AA"},
      {Pedido("130303"), ">!00041300A9"},
      {Pedido("130402"), ">!00041300A9"},
      {">?00020162", Resposta("01LLBP")},
      {Pedido("0A26031501143000"), Resposta("0A00")},
      {">?00020C74", ">!00020C56"},
      {">?0002186A", Resposta("18" "000000" "000000")},
      {Pedido("0F000000"), ">!00020F59"},
  });
  // The clock is kept as the raw digits that followed the index 0A.
  EXPECT_EQ(sim_.UltimoRelogio(), "26031501143000");
  const auto bico2 = sim_.Bico(2);
  ASSERT_TRUE(bico2);
  // Frame 32021005390 splits into index 32, nozzle 02, level 1 and price 005390, so just the
  // middle of the three prices changes.
  EXPECT_EQ(bico2->precos, (std::array<std::int64_t, 3>{5490, 5390, 5490}));
  // A preset is stored as received, without its index but with the nozzle's two digits. Index 09
  // and index 26 write the same field, so nozzle 3 shows the short form and nozzles 1 and 2 the
  // long one.
  EXPECT_EQ(bico2->ultimoPreset, "02ABCDEFGHIJKLMNOP1N00055099V00000");
  EXPECT_EQ(sim_.Bico(3)->ultimoPreset, "03001000");
  EXPECT_EQ(sim_.Bico(1)->ultimoPreset, "01B3280000000000120S00100030$00000");
  EXPECT_EQ(sim_.Bico(3)->ultimoModo, "03");
}

// Nozzle 2 is set to two decimals and nozzle 1 stays at 233, so the same request shows both ways
// of writing the price.
TEST_F(SimuladorQuadrosTest, TotalsCarryTheTotalizersAndTheCashPrice) {
  // preco and preco1 differ on purpose: the reply must carry 0499, from preco, and not 0489.
  ASSERT_EQ(sim_.Executa("bico 2 decimais=222 preco=4,99 preco1=4,89 encerrante=1000,5"), "ok");
  ASSERT_EQ(sim_.Executa("abastecimento 2 10 4,99"), "ok 1");
  // 1010,50 litres and 49,90 in money, in hundredths; the cash price in two decimals.
  EXPECT_EQ(sim_.Responde(Pedido("050204")), Resposta("05" "0204" "0000101050" "0000004990" "0499"));
  // Nozzle 1 has delivered nothing, so both totals are zero; its 5,49 fills the same four digits
  // as 5490, in thousandths.
  EXPECT_EQ(sim_.Responde(Pedido("050104")), Resposta("05" "0104" "0000000000" "0000000000" "5490"));
}

// The maker's own example frames, byte for byte.
TEST_F(SimuladorQuadrosTest, MakersExamplesByteForByte) {
  // The setup rebuilds the state behind the frames below: 5747,84 becomes 0000574784, 12211,56
  // becomes 0001221156 and 1,111 becomes 1111.
  ASSERT_EQ(sim_.Executa("bico 1 decimais=233 preco=1,111 encerrante=5747,84"), "ok");
  // Zero litres with an explicit valor raises the money total and leaves the volume total at
  // 5747,84.
  ASSERT_EQ(sim_.Executa("abastecimento 1 0 1,111 valor=12211,56"), "ok 1");
  // The card lands in position 2, which is why the request for 000002 finds it and the one for
  // 000001 gets the bare 0F reply. The \x20 escapes come back as blanks in the name.
  ASSERT_EQ(sim_.Executa("cartao grava B328000000000025 2 nome=CARD\\x20ATTENDANT\\x201\\x20L"), "ok 2");
  // The date and time given here close the 0C reply as 01021101. That reading is gone when 0C is
  // asked again after the 18 row, so the order of these rows matters.
  ASSERT_EQ(sim_.Executa("cartao le B3CF6CCFFF1F51E6 01 data=01/02 hora=11:01"), "ok");
  Confere({
      {">?00080F0000029F",
       "000002; B328000000000025; 27:CARD ATTENDANT 1 L; 11; FFFF; FFFFFFFF; B328000000000025; 00,00; 00000000;"},
      {">?00080F0000019E", ">!00020F59"},
      {">?00020C74", ">!00280C00000001000000B3CF6CCFFF1F51E60102110169"},
      {">?0002186A", Resposta("18" "000001" "000001")},
      {">?00020C74", ">!00020C56"},
      {">?00060501042F", ">!001E050104000057478400012211561111DA"},
      {">?00061301032D", ">!00041300A9"},
      {">?00061301012B", ">!00041300A9"},
  });
}

// Nozzle 1 starts out delivering, with 12,5 in progress, so that stop can be tried both on a busy
// nozzle and on an idle one.
TEST_F(SimuladorQuadrosTest, ModesChangeTheLetterAndTheReader) {
  ASSERT_EQ(sim_.Executa("levanta 1 12,5"), "ok");
  struct Passo {
    std::string modo, status;
  };
  // The rows build on one another: modo is nozzle plus mode, and status is the state of the four
  // nozzles after that row and those before it. Block on nozzle 3 gives ALBL, and release brings
  // it back to ALLL.
  const Passo passos[] = {
      {"0303", "ALBL"},  // block
      {"0301", "ALLL"},  // release
      {"0202", "APLL"},  // authorise once
      {"0204", "APLL"},  // stop leaves a nozzle that is not delivering as it is
      {"0104", "LPLL"},  // and hangs up the one delivering
      {"0307", "LPLL"},  // reader off: no letter changes
  };
  EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01ALLL"));
  for (const Passo& passo : passos) {
    SCOPED_TRACE(passo.modo);
    EXPECT_EQ(sim_.Responde(Pedido("13" + passo.modo)), ">!00041300A9");
    EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01" + passo.status));
  }
  // The status letters cannot show the reader, so its switch is read from the nozzle itself.
  EXPECT_FALSE(sim_.Bico(3)->leitorLigado);
  // Mode 04 also cleared the 12,5 in progress on nozzle 1.
  EXPECT_EQ(sim_.Bico(1)->valorAndamento, 0);
  EXPECT_EQ(sim_.Responde(Pedido("130306")), ">!00041300A9");
  EXPECT_TRUE(sim_.Bico(3)->leitorLigado);
  EXPECT_EQ(sim_.Bico(3)->ultimoModo, "06");
}

// Nozzles 5 and 6 do not exist, so they show as '-' up to nozzle 7, the highest configured.
TEST_F(SimuladorQuadrosTest, StatusShowsPumpsGapsAndAnyLetter) {
  ASSERT_EQ(sim_.Executa("bico 2 bomba=1"), "ok");
  ASSERT_EQ(sim_.Executa("bico 7 decimais=233"), "ok");
  ASSERT_EQ(sim_.Executa("estado 3 !"), "ok");
  EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01LL!L--L"));
  ASSERT_EQ(sim_.Executa("levanta 1"), "ok");
  // Nozzle 2 now shares pump 1, so lifting nozzle 1 turns it to '#'. The letter forced on nozzle 3
  // stays, and hanging up nozzle 1 frees nozzle 2 again.
  EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01A#!L--L"));
  ASSERT_EQ(sim_.Executa("solta 1"), "ok");
  ASSERT_EQ(sim_.Executa("estado 4 #"), "ok");
  ASSERT_EQ(sim_.Executa("estado 7 E"), "ok");
  EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01LL!#--E"));
  // rfind with position 0 tests for a prefix: a nozzle that was not configured gets an error text
  // instead of a letter.
  EXPECT_EQ(sim_.Executa("estado 9 L").rfind("erro", 0), 0u);
}

// The maker's digits: 7 no such nozzle, 9 bad mode, C bad parameter.
TEST_F(SimuladorQuadrosTest, BadParametersUnknownNozzlesAndModesGetTheMakersCodes) {
  Confere({
      {Pedido("0905001000"), Resposta("09E7")},  // no nozzle 5
      {Pedido("090100100A"), Resposta("09EC")},
      {Pedido("09010010"), Resposta("09EC")},  // amount too short
      {Pedido("32" " 51005490"), Resposta("32E7")},  // the nozzle in two decimal digits
      {Pedido("32013005490"), Resposta("32EC")},  // no level 3
      {Pedido("1301"), Resposta("13EC")},
      {Pedido("130105"), Resposta("13E9")},  // no such mode
      {Pedido("050103"), Resposta("05EC")},
      {Pedido("0A2603150114300"), Resposta("0AEC")},
      {Pedido("0A26031501143O00"), Resposta("0AEC")},
      {Pedido("0102"), Resposta("01EC")},
      {Pedido("02A2"), Resposta("02EC")},
      {Pedido("26" "01" "ABCDEFGHIJKLMNOP" "2" "S" "000550" "99" "$" "00000"), Resposta("26EC")},
      {Pedido("26" "01" "ABCDEFGHIJKLMNOP" "1" "S" "000550" "99" "X" "00000"), Resposta("26EC")},
      {Pedido("0D" "0000000000001234" "28"), Resposta("0DEC")},
      {Pedido("0E" "00000A" "0000000000001234"), Resposta("0EEC")},
      {Pedido("0F00001"), Resposta("0FEC")},
      {Pedido("77"), Resposta("77EE")},  // an index it does not know
  });
  // The refused 09 and 26 frames for nozzle 1 must stop before anything is stored.
  EXPECT_TRUE(sim_.Bico(1)->ultimoPreset.empty());
  EXPECT_EQ(sim_.Bico(1)->precos[0], 5490);
}

// A frame that fails these checks gets no error code, just an empty reply. The row without '>' has
// a matching sum, because '>' is not summed, and is still ignored.
TEST_F(SimuladorQuadrosTest, FramesWithAWrongChecksumOrLengthGetSilence) {
  Confere({
      {">?00020163", ""},
      {">?000402a1d7", ""},               // lower case is another text: another sum
      {">?000402A1d7", ""},               // the checksum's hex digits are upper case
      {">?00030162", ""},                 // the length says one more than there is
      {">?0002016", ""},                  // cut short
      {">?00020162X", ""},                // one too many
      {teste::Quadro(">?", "7"), ""},     // too short for an index
      {teste::Quadro(">!", "01"), ""},    // a reply is no request
      {"?00020162", ""},
      {"", ""},
  });
  // Unanswered frames are recorded too, the empty one included: ten rows, ten entries, oldest
  // first.
  EXPECT_EQ(sim_.QuadrosRecebidos(), 10u);
  EXPECT_EQ(sim_.Quadros().front(), ">?00020163");
}

// A refusal without a count covers one frame; "32 2" covers two. The status request between the
// two refused price changes does not use one up. Index 01 cannot be scripted to refuse.
TEST_F(SimuladorQuadrosTest, ScriptedRefusalsTakeTheNextFramesOfTheirIndexOnly) {
  ASSERT_EQ(sim_.Executa("recusa 32 2"), "ok");
  ASSERT_EQ(sim_.Executa("recusa 09"), "ok");
  ASSERT_EQ(sim_.Executa("recusa 26"), "ok");
  ASSERT_EQ(sim_.Executa("recusa 13"), "ok");
  ASSERT_EQ(sim_.Executa("recusa 0d"), "ok");
  EXPECT_EQ(sim_.Executa("recusa 01").rfind("erro", 0), 0u);
  Confere({
      {Pedido("32010004990"), Resposta("32E5")},
      {">?00020162", Resposta("01LLLL")},
      {Pedido("32010004990"), Resposta("32E5")},
      {Pedido("32010004990"), ">!00043200AA"},
      {Pedido("0901001000"), Resposta("09E5")},
      {Pedido("0901001000"), ">!00040900AE"},
      {">?00242601B3280000000000120S00100030$000000B", Resposta("26E5")},
      {Pedido("130103"), Resposta("13E5")},
      {Pedido("0D" "0000000000001234" "27"), Resposta("0D01")},
      {Pedido("0D" "0000000000001234" "27"), Resposta("0D" "000000" "0000000000001234")},
  });
  // The third price frame, after both refusals were spent, is the one that took effect.
  EXPECT_EQ(sim_.Bico(1)->precos[0], 4990);
  EXPECT_EQ(sim_.Responde(">?00020162"), Resposta("01LLLL"));  // the refused block did nothing
}

}  // namespace
}  // namespace korvane::simulador
