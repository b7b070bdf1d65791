/*
 * Feeds literal texts to the helpers that build and take apart controller frames and compares the
 * answers with values worked out by hand. Most tests walk a table of cases and stream the input or
 * a reason into the failure message, so a broken row names itself. One sample record ties two
 * tests together: it proves the checksum over its data and then, wrapped in parentheses, the check
 * of a whole record. The helpers are called directly, with no controller, clock or state carried
 * from one test to the next.
 */
#include "drivers/companytec_util.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/numeros.hpp"

namespace korvane {
namespace {

// The maker's own example record, without its parentheses.
constexpr const char* kRegistroExemplo = "00038600386010003E001C0812164002068300000807890098";

// The sum adds the character codes and keeps the low byte: "?A" is 0x3F + 0x41 = 0x80, so "80" is
// appended. An empty text still gets its two digits, "00".
TEST(MontaChecksum, AppendsTheSumOfTheFrameAsTwoHexDigits) {
  struct Caso {
    const char* quadro;
    bool pula;
    const char* esperado;
  };
  const Caso casos[] = {
      {"?A", false, "?A80"},
      {"", false, "00"},
      {"", true, "00"},
      {"&A", false, "&A67"},
      {">?00020C", true, ">?00020C74"},  // the leading ">" stays out of the sum
      {">?000218", true, ">?0002186A"},
      {"\xff\xff", false, "\xff\xff" "FE"},  // sums wrap at 256
  };
  for (const auto& caso : casos)
    EXPECT_EQ(MontaChecksum(caso.quadro, caso.pula), caso.esperado) << caso.quadro;
  // Fueling records close with the same sum over their 48 data characters.
  EXPECT_EQ(MontaChecksum(std::string(kRegistroExemplo).substr(0, 48), false), kRegistroExemplo);
}

// The code is read as one hexadecimal byte, and each pair of bits is a power of ten: the lowest
// pair for the value, the next for the volume, the third for the price. "3E" is 11 11 10 in
// binary, so the price and volume divide by 1000 and the value by 100.
TEST(Divisores, TakeTwoBitsOfTheDecimalCodeEach) {
  struct Caso {
    const char* codigo;
    int valor, volume, preco;
  };
  const Caso casos[] = {
      {"2A", 100, 100, 100}, {"2a", 100, 100, 100}, {"03", 1000, 1, 1}, {"0C", 1, 1000, 1},
      {"30", 1, 1, 1000},    {"3E", 100, 1000, 1000}, {"00", 1, 1, 1},  {"C5", 10, 10, 1},  // bits above 5 unused
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(DivisorValor(caso.codigo), caso.valor) << caso.codigo;
    EXPECT_EQ(DivisorVolume(caso.codigo), caso.volume) << caso.codigo;
    EXPECT_EQ(DivisorPreco(caso.codigo), caso.preco) << caso.codigo;
  }
  // Only two bare hexadecimal digits pass. The blanks and the "$" are here because a lenient
  // number parser could accept them.
  for (const char* invalido : {"", "G1", "2A ", " 2A", "$2A"}) {
    EXPECT_THROW(DivisorValor(invalido), ErroConversao) << invalido;
    EXPECT_THROW(DivisorVolume(invalido), ErroConversao) << invalido;
    EXPECT_THROW(DivisorPreco(invalido), ErroConversao) << invalido;
  }
}

// The two top bits do not count, and the rest less 3 is the row: "F3" leaves 0x33 = 51, row 48.
// Zero means no row, which is also the answer for a text that is not two digits long.
TEST(PosicaoBicoStatus, FindsTheRowOfTheCodeIgnoringCase) {
  const std::pair<const char*, int> casos[] = {
      {"04", 1},  {"44", 1}, {"84", 1}, {"c4", 1}, {"0a", 7}, {"0A", 7}, {"1A", 23},
      {"33", 48}, {"F3", 48}, {"34", 0}, {"03", 0}, {"", 0},   {"4", 0},  {"004", 0},
  };
  for (const auto& [codigo, posicao] : casos) EXPECT_EQ(PosicaoBicoStatus(codigo), posicao) << codigo;
}

// The lookup must agree with the table for each code it holds. The set drops repeats, so 48 rows
// of four codes reach 192 only if no code appears twice.
TEST(TabelaCodigoBico, HoldsFourDistinctCodesPerPosition) {
  std::set<std::string> vistos;
  for (const auto& linha : TabelaCodigoBico()) {
    for (const auto* codigo : {&linha.Codigo1, &linha.Codigo2, &linha.Codigo3, &linha.Codigo4}) {
      EXPECT_EQ(PosicaoBicoStatus(*codigo), linha.Id);
      vistos.insert(*codigo);
    }
  }
  EXPECT_EQ(vistos.size(), 192u);
  EXPECT_EQ(TabelaCodigoBico()[47].Codigo4, "F3");
}

// Positions count from 1. A count that runs past the end is cut short, and a start at 0 or beyond
// the text gives an empty string instead of an exception.
TEST(Coluna, NeverReadsPastTheEnd) {
  EXPECT_EQ(Coluna("(0)", 2, 1), "0");
  EXPECT_EQ(Coluna("(0)", 3, 10), ")");
  EXPECT_EQ(Coluna("(0)", 4, 2), "");
  EXPECT_EQ(Coluna("(0)", 99, 2), "");
  EXPECT_EQ(Coluna("(0)", 0, 2), "");
  EXPECT_EQ(Coluna("", 1, 1), "");
}

TEST(ConfereRegistro, AcceptsOnlyAWholeRecordWithItsChecksum) {
  const std::string bom = std::string("(") + kRegistroExemplo + ")";
  ASSERT_EQ(bom.size(), kTamanhoRegistroCBC04);
  EXPECT_TRUE(ConfereRegistro(bom, kTamanhoRegistroCBC04));

  std::string digitoTrocado = bom;
  // Index 5 is the "8" of "000386"; making it a 9 raises the sum by one, so the closing "98" no
  // longer matches.
  digitoTrocado[5] = '9';
  std::string minusculas = bom;
  minusculas.replace(minusculas.size() - 3, 2, "98");
  const std::pair<std::string, const char*> ruins[] = {
      {digitoTrocado, "a digit changed"},
      {bom.substr(0, bom.size() - 1), "no closing parenthesis"},
      {bom.substr(0, bom.size() - 1) + "X", "another closing character"},
      {"x" + bom.substr(1), "no opening parenthesis"},
      {bom + ")", "one character more"},
      {"(0)", "no fueling"},
      {"", "empty"},
  };
  for (const auto& [texto, porque] : ruins) EXPECT_FALSE(ConfereRegistro(texto, kTamanhoRegistroCBC04)) << porque;
  // A good record is still refused when the caller expects the length of the other record type.
  EXPECT_FALSE(ConfereRegistro(bom, kTamanhoRegistroUmCartao));
}

// Exactly four digits in either case are taken: "0e10" is 3600 seconds, one hour. Other texts give
// no duration, which differs from a duration of zero.
TEST(DuracaoRegistro, ReadsHexadecimalSeconds) {
  EXPECT_EQ(DuracaoRegistro("001C"), "00:00:28");
  EXPECT_EQ(DuracaoRegistro("0e10"), "01:00:00");
  EXPECT_EQ(DuracaoRegistro("FFFF"), "18:12:15");
  for (const char* ruim : {"", "01C", "001C0", "00G1", " 01C"}) EXPECT_FALSE(DuracaoRegistro(ruim)) << ruim;
}

}  // namespace
}  // namespace korvane
