/*
 * Checks the small text helpers for controller frames: the checksum, the divisors held in the
 * decimal code, and column extraction. The cases are plain tables of input and expected output,
 * with no driver or connection involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/numeros.hpp"
#include "drivers/campos/casas_decimais.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/campos/colunas.hpp"

namespace korvane {
namespace {

// The maker's own example of a Companytec fueling record, without its
// parentheses.
constexpr const char* kRegistroExemplo = "00038600386010003E001C0812164002068300000807890098";

TEST(MontaChecksum, AppendsTheSumOfTheFrameAsTwoHexDigits) {
  struct Caso {
    const char* quadro;
    bool pula;
    const char* esperado;
  };
  // "?A" is 3F + 41 = 80 in hexadecimal. The last expected text is split into two literals because
  // "\xffFE" would be read as one long hex escape.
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

TEST(Divisores, TakeTwoBitsOfTheDecimalCodeEach) {
  struct Caso {
    const char* codigo;
    int valor, volume, preco;
  };
  // The lowest two bits serve the money, the next two the volume and the next two the price, each
  // as a power of ten. 3E is 11 11 10 in binary: price 1000, volume 1000, money 100.
  const Caso casos[] = {
      {"2A", 100, 100, 100}, {"2a", 100, 100, 100}, {"03", 1000, 1, 1}, {"0C", 1, 1000, 1},
      {"30", 1, 1, 1000},    {"3E", 100, 1000, 1000}, {"00", 1, 1, 1},  {"C5", 10, 10, 1},  // bits above 5 unused
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(DivisorValor(caso.codigo), caso.valor) << caso.codigo;
    EXPECT_EQ(DivisorVolume(caso.codigo), caso.volume) << caso.codigo;
    EXPECT_EQ(DivisorPreco(caso.codigo), caso.preco) << caso.codigo;
  }
  // The whole text must be hexadecimal digits: blanks around it or a "$" in front throw instead of
  // being skipped.
  for (const char* invalido : {"", "G1", "2A ", " 2A", "$2A"}) {
    EXPECT_THROW(DivisorValor(invalido), ErroConversao) << invalido;
    EXPECT_THROW(DivisorVolume(invalido), ErroConversao) << invalido;
    EXPECT_THROW(DivisorPreco(invalido), ErroConversao) << invalido;
  }
}

// The start column counts from 1 and the last argument is a length. A start of 0 or past the end
// gives an empty text, and a length that is too long is cut at the end.
TEST(Coluna, NeverReadsPastTheEnd) {
  EXPECT_EQ(Coluna("(0)", 2, 1), "0");
  EXPECT_EQ(Coluna("(0)", 3, 10), ")");
  EXPECT_EQ(Coluna("(0)", 4, 2), "");
  EXPECT_EQ(Coluna("(0)", 99, 2), "");
  EXPECT_EQ(Coluna("(0)", 0, 2), "");
  EXPECT_EQ(Coluna("", 1, 1), "");
}

}  // namespace
}  // namespace korvane
