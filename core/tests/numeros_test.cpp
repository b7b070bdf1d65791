/*
 * Pins down the number routines: decimal text, rounding, truncation, fuel volume, zero-padded
 * output and hexadecimal input. Most tests walk a table of inputs and expected results chosen
 * around values that binary floating point cannot hold exactly. The common thread is the 15-digit
 * text: a product such as 254.99999999999997 is meant to count as 255 before its decimals are cut.
 * Changing that text therefore shifts the truncation and padding results as well.
 */
#include "core/numeros.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

namespace korvane {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Iif, ChoosesACopyOfOneOfTheValues) {
  EXPECT_EQ(Iif(true, 1, 2), 1);
  // With std::string arguments the result is compared by content, not by pointer.
  EXPECT_EQ(Iif(false, std::string("a"), std::string("b")), "b");
  // Literals of different lengths become std::string.
  static_assert(std::is_same_v<decltype(Iif(true, "abc", "de")), std::string>);
  EXPECT_EQ(Iif(false, "abc", "de"), "de");
  EXPECT_EQ(Iif(true, "ab", "cd"), "ab");
  // A null pointer chosen from the pair becomes empty text; building a std::string straight from
  // it would be undefined.
  EXPECT_EQ(Iif(true, static_cast<const char*>(nullptr), "x"), "");
}

TEST(Texto15Digitos, WritesFifteenSignificantDigitsWithTheGivenSeparator) {
  struct Caso {
    double valor;
    const char* esperado;
  };
  // Trailing zeros are dropped, so 254.99999999999997 rounds to 255 at fifteen digits. Plain
  // notation reaches from 0.0001 up to fifteen integer digits; 0.00001 and the sixteen-digit
  // number switch to an exponent, written without plus sign or padding. Negative zero loses its
  // sign.
  const Caso casos[] = {
      {254.99999999999997, "255"},
      {2.567, "2,567"},
      {0.1 + 0.2, "0,3"},
      {-2.5, "-2,5"},
      {100, "100"},
      {0, "0"},
      {-0.0, "0"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1,5E-7"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1,23456789012346E15"},
      {1e20, "1E20"},
      {kNaN, "NAN"},
      {kInf, "INF"},
      {-kInf, "-INF"},
  };
  for (const auto& c : casos) EXPECT_EQ(Texto15Digitos(c.valor), c.esperado) << c.valor;
  // The second argument changes the decimal separator; digits and exponent stay the same.
  EXPECT_EQ(Texto15Digitos(2.567, kFormatoPonto), "2.567");
  EXPECT_EQ(Texto15Digitos(1.5e-7, kFormatoPonto), "1.5E-7");
}

TEST(ArredondaCasas, RoundsTiesToEvenInExtendedPrecision) {
  struct Caso {
    double valor;
    int casas;
    double esperado;
  };
  // Ties go to the even neighbour: 0.125 scales to 12.5 and gives 12, while 0.375 scales to 37.5
  // and gives 38. Negative casas round to the left of the point: 1250 with -2 is 12.5 hundreds,
  // hence 1200.
  const Caso casos[] = {
      {0.125, 2, 0.12},
      {0.375, 2, 0.38},
      {2.5, 0, 2},
      {3.5, 0, 4},
      {-2.5, 0, -2},
      {8.34724540901502, 3, 8.347},
      {49.99853, 2, 50.0},
      {0, 3, 0},
      // 1.115 is stored just below; in double its product rounds up to 111.5.
      {1.115, 2, 1.11},
      {1.005, 2, 1.0},
      {1250, -2, 1200},
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(ArredondaCasas(c.valor, c.casas), c.esperado) << c.valor;
}

// Shared by two tests. With escala true the value is multiplied by the power of ten before the
// cut; with false it already counts the smallest unit and is just cut and divided, so 52837.9 with
// two places is 528.37.
struct CasoTrunca {
  double valor;
  int casas;
  bool escala;
  double esperado;
};

TEST(TruncaValor, TruncatesUnlessTheFifteenDigitTextIsWhole) {
  // The cut goes toward zero: 2.567 becomes 256.7, then 256, then 2.56, and -2.7 becomes -2. A
  // scaled value whose 15-digit text is whole is not cut, so 4.35 stays although its product lies
  // just under 435. The product of 1.005 reads 100.5, which is not whole, and is cut to 100.
  const CasoTrunca casos[] = {
      {2.567, 2, true, 2.56},
      {2.55, 2, true, 2.55},  // 254.99999999999997 is written 255
      {4.35, 2, true, 4.35},
      {-2.567, 2, true, -2.56},
      {-4.35, 2, true, -4.35},
      {1.005, 2, true, 1.0},   // stored as 1.00499999999999989
      {2.675, 2, true, 2.67},  // stored as 2.67499999999999982
      {0.1 + 0.2, 2, true, 0.1 + 0.2},
      {0, 2, true, 0},
      {2.7, 0, true, 2},
      {-2.7, 0, true, -2},
      {123456789012.345, 2, true, 123456789012.34},
      {1.1234567899, 9, true, 1.123456789},
      {52837, 2, false, 528.37},
      {52837.9, 2, false, 528.37},
      {1234567891, 9, false, 1.234567891},
      {-52837, 3, false, -52.837},
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(TruncaValor(c.valor, c.casas, c.escala), c.esperado)
        << c.valor << " casas " << c.casas << " escala " << c.escala;
}

TEST(TruncaValor, DecimalsOutsideZeroToNineAreAConversionFailure) {
  // Ten places would need a factor of 10000000000, too large for a 32-bit integer, and the message
  // checked below quotes that factor.
  EXPECT_THROW(TruncaValor(1, 10, true), ErroConversao);
  EXPECT_THROW(TruncaValor(1, -1, true), ErroConversao);
  // Needs no failure branch for a missing exception, because EXPECT_THROW has already made the
  // same call.
  try {
    TruncaValor(1, 10, true);
  } catch (const ErroConversao& e) {
    EXPECT_STREQ(e.what(), "'10000000000' não é um valor inteiro válido");
  }
}

TEST(TruncaDuasCasasECasas, TruncateAfterTheFifteenDigitRounding) {
  // The loop reads valor and esperado; the other two fields merely complete the shared type.
  const CasoTrunca casos[] = {
      {2.567, 2, true, 2.56},   {2.55, 2, true, 2.55}, {4.35, 2, true, 4.35},
      {-2.567, 2, true, -2.56}, {1.005, 2, true, 1.0}, {0, 2, true, 0},
  };
  for (const auto& c : casos) {
    EXPECT_DOUBLE_EQ(TruncaDuasCasas(c.valor), c.esperado) << c.valor;
    EXPECT_DOUBLE_EQ(TruncaCasas(c.valor, 2), c.esperado) << c.valor;
  }
  // TruncaCasas reads the rounded text back: the result is the whole 0.3.
  EXPECT_EQ(TruncaCasas(0.1 + 0.2, 2), 0.3);
  EXPECT_DOUBLE_EQ(TruncaCasas(8.3479, 3), 8.347);
  // Negative places cut whole digits: 1299 is 12.99 hundreds, cut to 12, so 1200.
  EXPECT_DOUBLE_EQ(TruncaCasas(1299, -2), 1200);
  // Values that are not finite come back as zero instead of raising an error.
  EXPECT_EQ(TruncaCasas(kNaN, 2), 0);
  EXPECT_EQ(TruncaCasas(-kInf, 2), 0);
}

TEST(CalculaLitros, FindsTheSmallestVolumeWhosePriceGivesTheAmount) {
  struct Caso {
    double valor, preco, esperado;
  };
  // Volumes move in steps of 0.001 and the price is cut, not rounded, to cents: 8.347 * 5.99 is
  // 49.99853, which counts as 49.99, so 8.348 is needed. A NaN amount, or a price of zero or
  // infinity, gives zero litres.
  const Caso casos[] = {
      {50.00, 5.99, 8.348},  // 8.347 gives 49.99; the search climbs from 8.344
      {10, 3, 3.334},
      {30, 5.899, 5.086},  // the first estimate already fits
      {0, 5.99, 0},
      {50, 0, 0},
      {kNaN, 5.99, 0},
      {50, kInf, 0},
      // Negative prices walk away from the amount: the bounded search gives
      // up on the first estimate.
      {50.009, -0.1, -500.09},
  };
  // The tolerance is far below one step of 0.001, so a neighbouring volume still fails.
  for (const auto& c : casos)
    EXPECT_NEAR(CalculaLitros(c.valor, c.preco), c.esperado, 1e-9) << c.valor << " / " << c.preco;
}

TEST(FormataNumeroSemSeparador, WritesTheScaledIntegerPartWithZerosInFront) {
  struct Caso {
    double valor;
    int largura, casas;
    const char* esperado;
  };
  // The value is scaled, cut and padded: 12.345 with two places is 1234.5, then 1234, then eight
  // digits. The width is a minimum, and negative casas behave as zero, so 12.9 gives 12 and not 1.
  const Caso casos[] = {
      {12.345, 8, 2, "00001234"},
      {4.35, 6, 2, "000435"},  // 434.99999999999994 before its 15-digit text
      {5.899, 4, 3, "5899"},
      {2.55, 0, 2, "255"},
      {123, 2, 0, "123"},  // longer than the width: not cut
      {0, 3, 2, "000"},
      {12.9, 3, -1, "012"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormataNumeroSemSeparador(c.valor, c.largura, c.casas), c.esperado) << c.valor;
  EXPECT_THROW(FormataNumeroSemSeparador(1, 12, 10), ErroConversao);
}

TEST(HexParaInteiro, ReadsHexadecimalUpToThirtyTwoBits) {
  EXPECT_EQ(HexParaInteiro("FF"), 255);
  EXPECT_EQ(HexParaInteiro("0a"), 10);
  EXPECT_EQ(HexParaInteiro("7FFFFFFF"), 2147483647);
  // All 32 bits are accepted and read as a signed number, so the highest pattern is -1.
  EXPECT_EQ(HexParaInteiro("FFFFFFFF"), -1);
  // The value sets the limit, not the digit count: nine digits pass with leading zeros, while
  // "100000000" needs 33 bits and fails.
  EXPECT_EQ(HexParaInteiro("000000010"), 16);
  // Signs, blanks, a 0x prefix and empty text are all refused; nothing is trimmed first.
  for (const char* invalido : {"", "G1", " FF", "FF ", "100000000", "-1", "0x10"})
    EXPECT_THROW(HexParaInteiro(invalido), ErroConversao) << invalido;
}

}  // namespace
}  // namespace korvane
