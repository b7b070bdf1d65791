// The fueling memory (record, increment, register numbers, overwrite) and
// the card memory, straight through Responde.
#include <gtest/gtest.h>

#include <string>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

namespace korvane::simulador {
namespace {

using teste::Pedido;
using teste::Linha;
using teste::Resposta;

// Written out by hand, checksums included, so these three do not depend on the helpers in
// quadros_teste.hpp.
const std::string kLeitura = ">?000402A1D7";
const std::string kIncremento = ">?00020667";
const std::string kVazio = ">!00020245";

// proximo is the register the pointer stands on after the increment or, with nothing left to read,
// the number the next fueling will get.
std::string Incremento(const std::string& proximo, const std::string& maisNovo) {
  return Resposta("06" + proximo + maisNovo);
}

class SimuladorMemoriaTest : public ::testing::Test {
 protected:
  SimuladorMemoriaTest() {
    EXPECT_EQ(sim_.Executa("bico 1 decimais=233 preco=5,49"), "ok");
    // 1000 litres are kept as 100000 hundredths, the opening totalizer expected in the record
    // below.
    EXPECT_EQ(sim_.Executa("bico 3 decimais=233 preco=5,49 encerrante=1000"), "ok");
  }
  // The register number (positions 4-9 after the first six characters).
  std::string RegistroLido() {
    const std::string r = sim_.Responde(kLeitura);
    // Any reply that is not a full record comes back whole, so a failed comparison shows what the
    // controller really said.
    return r.size() == 126 ? r.substr(6 + 3, 6) : r;
  }
  SimuladorHorustech sim_;
};

TEST_F(SimuladorMemoriaTest, TheRecordHoldsEveryFieldAtItsPosition) {
  // The value is given on purpose: 12,34 x 5,49 is 67,7466, so 67,77 in the record can only come
  // from "valor". The doubled backslash sends the escape \x01 as text, and the simulator turns it
  // into one byte.
  ASSERT_EQ(sim_.Executa("abastecimento 3 12,34 5,49 valor=67,77 data=07/03/2026 hora=14:05:09 duracao=75 "
                         "frentista=AB\\x01 cliente=123 tanque=1500,5 registro=42"),
            "ok 42");
  const std::string r = sim_.Responde(kLeitura);
  ASSERT_EQ(r.size(), 126u);
  EXPECT_EQ(r.substr(0, 6), ">!0076");
  EXPECT_EQ(r.substr(124), teste::Cs(r.substr(0, 124)));
  // Positions count from 1 after ">!0076".
  const auto campo = [&](std::size_t de, std::size_t ate) { return r.substr(6 + de - 1, ate - de + 1); };
  // The positions run from 1 to 118 without a gap. Digits are scaled by the nozzle's decimals,
  // given in the order total, volume, price: with 233, 12,34 litres become 12340 and 5,49 becomes
  // 5490. The totalizers stay in hundredths whatever those decimals are, so the same litres add
  // 1234 there.
  const std::pair<std::pair<std::size_t, std::size_t>, std::string> campos[] = {
      {{1, 2}, "02"},
      {{3, 3}, "0"},
      {{4, 9}, "000042"},
      {{10, 11}, "03"},
      {{12, 15}, "0000"},
      {{16, 23}, "00006777"},  // total, two decimals
      {{24, 31}, "00012340"},  // volume, three
      {{32, 37}, "005490"},    // price, three
      {{38, 40}, "233"},
      {{41, 44}, "0075"},
      {{45, 50}, "070326"},
      {{51, 56}, "140509"},
      {{57, 66}, "0000100000"},  // hundredths of a litre before
      {{67, 76}, "0000101234"},  // and after: 12,34 litres more
      {{77, 92}, std::string("0000000000000AB\x01", 16)},
      {{93, 108}, "0000000000000123"},
      {{109, 118}, "0001500500"},
  };
  for (const auto& [posicoes, valor] : campos)
    EXPECT_EQ(campo(posicoes.first, posicoes.second), valor) << posicoes.first << "-" << posicoes.second;
  // The fueling also moves the nozzle's own totalizer, to the closing value in its record.
  EXPECT_EQ(sim_.Bico(3)->encerrante, 101234);
}

TEST_F(SimuladorMemoriaTest, DefaultsOfAFueling) {
  // Three decimals in the total, two in the volume, four in the price, unlike the fixture's 233,
  // so a mixed-up scale would show.
  ASSERT_EQ(sim_.Executa("bico 1 decimais=324"), "ok");
  ASSERT_EQ(sim_.Executa("abastecimento 1 2 1,2345"), "ok 1");
  const std::string r = sim_.Responde(kLeitura);
  ASSERT_EQ(r.size(), 126u);
  // 2 x 1,2345 = 2,469, which is 2469 in thousandths. Offsets here count from 0, so 15 is position
  // 16 of the record.
  EXPECT_EQ(r.substr(6 + 15, 8), "00002469");  // litres x price, in the total's three decimals
  EXPECT_EQ(r.substr(6 + 23, 8), "00000200");
  EXPECT_EQ(r.substr(6 + 31, 6), "012345");
  EXPECT_EQ(r.substr(6 + 37, 3), "324");
  EXPECT_EQ(r.substr(6 + 76, 32), std::string(32, '0'));  // no cards
  EXPECT_EQ(r.substr(6 + 108, 10), std::string(10, '0'));  // no gauge
  for (const auto& erro : {"abastecimento 9 1 1", "abastecimento 1 x 1", "abastecimento 1 1 1 registro=10000",
                           "abastecimento 1 1 1 cliente=12345678901234567", "abastecimento 1 1 1 data=32/1",
                           "abastecimento 1 1 1 cor=azul", "abastecimento 1 1 1 duracao=10000"})
    EXPECT_EQ(sim_.Executa(erro).rfind("erro", 0), 0u) << erro;
  // Only the good line was stored; a refused one leaves the memory as it was.
  EXPECT_EQ(sim_.Memoria(), 1u);
}

TEST_F(SimuladorMemoriaTest, IncrementMovesOnlyPastAnUnreadFueling) {
  EXPECT_EQ(sim_.Responde(kLeitura), kVazio);
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000001", "000000"));  // empty memory
  ASSERT_EQ(sim_.Executa("registro 5"), "ok");
  // With no fueling stored, the newest register is simply the one before the next number: 5 gives
  // 4.
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000005", "000004"));
  ASSERT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 5");
  ASSERT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 6");
  // An explicit register moves the numbering on: after 20 comes 21, not 7.
  ASSERT_EQ(sim_.Executa("abastecimento 1 1 5,49 registro=20"), "ok 20");
  EXPECT_EQ(RegistroLido(), "000005");
  EXPECT_EQ(RegistroLido(), "000005");  // reading does not move the pointer
  // The two numbers are separate: the next to read is 6, while the newest stored is already 20.
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000006", "000020"));
  EXPECT_EQ(RegistroLido(), "000006");
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000020", "000020"));
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000021", "000020"));
  EXPECT_EQ(sim_.Responde(kLeitura), kVazio);
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000021", "000020"));  // read up: no move
  EXPECT_EQ(sim_.Memoria(), 3u);
  // Six increments were sent but only three took a fueling; those on an empty or fully read memory
  // do not count.
  EXPECT_EQ(sim_.Ponteiro(), 3u);
}

TEST_F(SimuladorMemoriaTest, RegisterNumbersWrapAfter9999) {
  ASSERT_EQ(sim_.Executa("registro 9998"), "ok");
  EXPECT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 9998");
  EXPECT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 9999");
  EXPECT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 0");
  EXPECT_EQ(RegistroLido(), "009998");
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("009999", "000000"));
  EXPECT_EQ(RegistroLido(), "009999");
  // Register 0 is a real fueling here, not a sign of an empty memory: the pointer stands on it and
  // it is also the newest.
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000000", "000000"));
  EXPECT_EQ(RegistroLido(), "000000");
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000001", "000000"));
  EXPECT_EQ(sim_.Executa("registro 10000").rfind("erro", 0), 0u);
}

TEST_F(SimuladorMemoriaTest, AFullMemoryOverwritesItsOldestRegister) {
  // 10 002 fuelings in 10 000 registers: 0001 and 0002 are gone, unread.
  for (int i = 1; i <= 10002; ++i) ASSERT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok " + std::to_string(i % 10000));
  // The pointer stood on register 1 when that was overwritten, so it was pushed on to the oldest
  // fueling still kept.
  EXPECT_EQ(RegistroLido(), "000003");
  EXPECT_EQ(sim_.Responde(kIncremento), Incremento("000004", "000002"));
  // The pointer stays on its fueling while older ones are overwritten.
  ASSERT_EQ(sim_.Executa("abastecimento 1 1 5,49"), "ok 3");
  // Register 3 had been read, so losing it must not cost an unread one. The pointer is an index
  // counted from the oldest, which has to drop by one when the oldest goes.
  EXPECT_EQ(RegistroLido(), "000004");
  EXPECT_EQ(sim_.Memoria(), 10003u);
  // Registers 1 and 2 were lost, not taken, so only the one increment counts.
  EXPECT_EQ(sim_.Ponteiro(), 1u);
  // The new register 0003 is read last, after 0002.
  for (int i = 0; i < 9999; ++i) sim_.Responde(kIncremento);
  // From 0004 through 9999, 0000, 0001 and 0002 there are 9999 fuelings, one for each increment
  // sent.
  EXPECT_EQ(RegistroLido(), "000003");
}

TEST(SimuladorCartoes, RegisterListAndDeleteInTheirSlots) {
  // Room for two cards only, so the third finds the memory full.
  SimuladorHorustech sim(2);
  const std::string a = "000000000000AAAA", b = "000000000000BBBB", c = "000000000000CCCC";
  const auto cadastra = [](const std::string& cartao) { return Pedido("0D" + cartao + "27"); };
  struct Caso {
    std::string quadro, resposta;
  };
  // The rows run in order on one simulator, each building on those before. A card already stored
  // gets 02 even when the memory is full, so the duplicate is noticed before the lack of room. The
  // two digits after the card in a "0D" come back as the control before the name in the list line.
  const Caso casos[] = {
      {cadastra(a), Resposta("0D000000" + a)},
      {Pedido("0D" + b + "04"), Resposta("0D000001" + b)},
      {cadastra(c), Resposta("0D01")},  // full
      {cadastra(a), Resposta("0D02")},  // already stored
      {Pedido("0F000000"), Linha("000000", a, "27:CARTAO 000000")},
      {Pedido("0F000001"), Linha("000001", b, "04:CARTAO 000001")},
      {Pedido("0F000002"), ">!00020F59"},  // past the memory
      {Pedido("0E000000" + b), Resposta("0E01")},  // not at that position
      {Pedido("0E000000" + a), Resposta("0E00")},
      {Pedido("0F000000"), ">!00020F59"},
      {Pedido("0E000000" + a), Resposta("0E01")},
      {cadastra(c), Resposta("0D000000" + c)},  // the lowest free slot
  };
  for (const auto& caso : casos) EXPECT_EQ(sim.Responde(caso.quadro), caso.resposta) << caso.quadro;
  EXPECT_EQ(sim.Cartoes(), (std::map<int, std::string>{{0, c}, {1, b}}));

  EXPECT_EQ(sim.Executa("cartao apaga 1"), "ok");
  EXPECT_EQ(sim.Executa("cartao apaga 1"), "erro posição vazia");
  // Slot 1 is free, yet this fails: CCCC is padded with zeros to 16 characters and is then the
  // card already in slot 0.
  EXPECT_EQ(sim.Executa("cartao grava CCCC").rfind("erro", 0), 0u);
  EXPECT_EQ(sim.Executa("cartao grava \\xFF"), "ok 1");
  EXPECT_EQ(sim.Responde(Pedido("0F000001")), Linha("000001", std::string(15, '0') + "\xFF", "27:CARTAO 000001"));
  EXPECT_EQ(sim.Executa("cartao apaga 1"), "ok");
  // A card holding what looks like frame marks goes out as it is.
  EXPECT_EQ(sim.Executa("cartao grava ;>!0002)(\\x0D 1 nome=A"), "ok 1");
  // Ten characters, the carriage return counted as one, are padded to 16 with six zeros; the given
  // name replaces the default "CARTAO 000001".
  EXPECT_EQ(sim.Responde(Pedido("0F000001")), Linha("000001", "000000;>!0002)(\r", "27:A"));
  EXPECT_EQ(sim.Executa("cartao grava DDDD").rfind("erro", 0), 0u);  // full
  EXPECT_EQ(sim.Executa("cartao grava DDDD 2").rfind("erro", 0), 0u);  // past the memory
  // Naming a slot replaces its card even with the memory full; without a slot, a free one is
  // needed.
  EXPECT_EQ(sim.Executa("cartao grava DDDD 0"), "ok 0");
}

TEST(SimuladorCartoes, CardReadsWaitUntilAcknowledgedInTheirReadLogPlace) {
  SimuladorHorustech sim;
  // "campo" picks which of the four nozzle fields carries the reader: 2 puts 07 in the second and
  // leaves 00 in the others.
  EXPECT_EQ(sim.Executa("cartao le 1234 7 campo=2 data=31/12 hora=23:59"), "ok");
  EXPECT_EQ(sim.Executa("cartao le ABCDEF0123456789 A1 campo=4 data=01/01 hora=00:00"), "ok");
  EXPECT_EQ(sim.Executa("cartao le 1 123").rfind("erro", 0), 0u);
  EXPECT_EQ(sim.Executa("cartao le 1 01 campo=5").rfind("erro", 0), 0u);
  EXPECT_EQ(sim.Executa("cartao le 1 01 hora=24:00").rfind("erro", 0), 0u);
  // The three refused lines queued nothing.
  EXPECT_EQ(sim.LeiturasCartao(), 2u);
  // Read position, the four nozzles under the reader, card, day, month, hour, minute.
  const std::string primeira = Resposta("0C" "000000" "00" "07" "00" "00" "0000000000001234" "31122359");
  EXPECT_EQ(sim.Responde(">?00020C74"), primeira);
  EXPECT_EQ(sim.Responde(">?00020C74"), primeira);  // still there until acknowledged
  // Next read position, write position.
  EXPECT_EQ(sim.Responde(">?0002186A"), Resposta("18" "000001" "000002"));
  EXPECT_EQ(sim.Responde(">?00020C74"),
            Resposta("0C" "000001" "00" "00" "00" "A1" "ABCDEF0123456789" "01010000"));
  EXPECT_EQ(sim.Responde(">?0002186A"), Resposta("18" "000002" "000002"));
  EXPECT_EQ(sim.Responde(">?00020C74"), ">!00020C56");
  // With nothing waiting, an acknowledgement leaves both positions where they are.
  EXPECT_EQ(sim.Responde(">?0002186A"), Resposta("18" "000002" "000002"));
  EXPECT_EQ(sim.LeiturasCartao(), 0u);

  // A reset forgets the reads not acknowledged and numbers the log from 0.
  EXPECT_EQ(sim.Executa("cartao le 5 01 data=02/01 hora=08:00"), "ok");
  EXPECT_EQ(sim.Executa("cartao reinicia"), "ok");
  EXPECT_EQ(sim.Responde(">?00020C74"), ">!00020C56");
  EXPECT_EQ(sim.Executa("cartao le 6 01 data=02/01 hora=08:05"), "ok");
  EXPECT_EQ(sim.Responde(">?00020C74"),
            Resposta("0C" "000000" "01" "00" "00" "00" "0000000000000006" "02010805"));
}

// A slot broken off answers its line cut every time; lost frames, unlike a
// refusal, get no answer at all, with or without their effect.
TEST(SimuladorCartoes, ABrokenSlotAndLostFrames) {
  SimuladorHorustech sim;
  const std::string a = "000000000000AAAA", b = "000000000000BBBB";
  ASSERT_EQ(sim.Executa("cartao grava " + a), "ok 0");
  ASSERT_EQ(sim.Executa("cartao grava " + b), "ok 1");
  ASSERT_EQ(sim.Executa("cartao quebra 1"), "ok");
  const std::string linha = Linha("000001", b, "27:CARTAO 000001");
  EXPECT_EQ(sim.Responde(Pedido("0F000000")), Linha("000000", a, "27:CARTAO 000000"));
  // Asked twice because the break lasts until lifted, unlike "corta", which spoils a single reply.
  for (int vez = 0; vez < 2; ++vez) EXPECT_EQ(sim.Responde(Pedido("0F000001")), linha.substr(0, linha.size() / 2));
  ASSERT_EQ(sim.Executa("cartao quebra nenhuma"), "ok");
  EXPECT_EQ(sim.Responde(Pedido("0F000001")), linha);

  // The index is taken in lower case too, and without a count one frame is lost.
  ASSERT_EQ(sim.Executa("perde 0e"), "ok");
  EXPECT_EQ(sim.Responde(Pedido("0E000000" + a)), "");
  EXPECT_EQ(sim.Cartoes().count(0), 1u);  // the frame never arrived
  ASSERT_EQ(sim.Executa("perde 0D 2 resposta"), "ok");
  EXPECT_EQ(sim.Responde(Pedido("0D" "000000000000CCCC" "27")), "");
  EXPECT_EQ(sim.Responde(Pedido("0D" "000000000000DDDD" "27")), "");
  // The two cards from the start plus CCCC and DDDD.
  EXPECT_EQ(sim.Cartoes().size(), 4u);  // both stored, only the replies lost
  // The single loss was used up above, so the same frame now gets through and deletes the card.
  EXPECT_EQ(sim.Responde(Pedido("0E000000" + a)), Resposta("0E00"));
  for (const char* erro : {"perde", "perde 0E x", "perde 0E 1 2", "cartao quebra", "cartao quebra x"})
    EXPECT_EQ(sim.Executa(erro).rfind("erro", 0), 0u) << erro;
}

}  // namespace
}  // namespace korvane::simulador
