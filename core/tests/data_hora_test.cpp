#include "core/data_hora.hpp"

#include <gtest/gtest.h>

#include "core/variante.hpp"

namespace korvane {
namespace {

TEST(TDateTime, DayCountsMatchTheZeroDateConvention) {
  const struct {
    double dias;
    const char* texto;
  } casos[] = {
      {0, "30/12/1899 00:00:00"},
      {1.25, "31/12/1899 06:00:00"},
      {2, "01/01/1900 00:00:00"},
      {45376.5869097222, "25/03/2024 14:05:09"},
      {-1.25, "29/12/1899 06:00:00"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(TDateTime(c.dias).TextoDataHora(), c.texto) << c.dias;
  }
  EXPECT_EQ(TDateTime::De(2024, 3, 25, 14, 5, 9).TextoDataHora(), "25/03/2024 14:05:09");
  EXPECT_EQ(TDateTime::De(2024, 3, 25).Dias(), 45376);
  EXPECT_EQ(TDateTime::De(2024, 3, 25, 14, 5, 9).TextoIsoData(), "2024-03-25");
  EXPECT_EQ(TDateTime::De(2024, 3, 25, 14, 5, 9, 120).TextoIso(true), "2024-03-25 14:05:09.120");
  // A time of day that is not a whole number of milliseconds in binary still shows right.
  EXPECT_EQ(TDateTime::De(2024, 2, 29, 23, 59, 59).TextoHora(), "23:59:59");
}

TEST(TDateTime, ReadsDayFirstIsoAndBareTimes) {
  const struct {
    const char* texto;
    const char* esperado;  // nullptr: not a date
  } casos[] = {
      {"25/03/2024", "25/03/2024 00:00:00"},
      {"25/03/2024 14:05", "25/03/2024 14:05:00"},
      {"25/03/2024 14:05:09", "25/03/2024 14:05:09"},
      {" 25/03/24 ", "25/03/2024 00:00:00"},
      {"2024-03-25", "25/03/2024 00:00:00"},
      {"2024-03-25 14:05:09.5", "25/03/2024 14:05:09"},
      {"2024-03-25T14:05:09", "25/03/2024 14:05:09"},
      {"14:05:09", "30/12/1899 14:05:09"},
      {"31/02/2024", nullptr},
      {"25/13/2024", nullptr},
      {"25/03/2024 25:00", nullptr},
      {"abc", nullptr},
      {"", nullptr},
  };
  for (const auto& c : casos) {
    const auto lido = TDateTime::Le(c.texto);
    if (c.esperado == nullptr) {
      EXPECT_FALSE(lido.has_value()) << c.texto;
    } else {
      ASSERT_TRUE(lido.has_value()) << c.texto;
      EXPECT_EQ(lido->TextoDataHora(), c.esperado) << c.texto;
    }
  }
}

TEST(Variante, ConvertsAsTheRecordsExpect) {
  EXPECT_EQ(Variante(std::string(" 42 ")).Inteiro(), 42);
  EXPECT_EQ(Variante(2.5).Texto(), "2,5");
  EXPECT_EQ(Variante(2.5).Texto(kFormatoPonto), "2.5");
  EXPECT_DOUBLE_EQ(Variante(std::string("1234,56")).Numero(), 1234.56);
  EXPECT_EQ(Variante(true).Texto(), "True");
  EXPECT_EQ(Variante().Texto(), "");
  EXPECT_EQ(Variante().Inteiro(), 0);
  EXPECT_EQ(Variante(TDateTime::De(2024, 3, 25)).Texto(), "25/03/2024");
  EXPECT_EQ(Variante(std::string("25/03/2024 10:00")).DataHora().TextoDataHora(), "25/03/2024 10:00:00");
  EXPECT_THROW(Variante(std::string("12a")).Inteiro(), std::runtime_error);
  EXPECT_THROW(Variante(std::string("x")).Numero(), std::runtime_error);
  EXPECT_THROW(Variante(std::string("talvez")).Booleano(), std::runtime_error);
}

}  // namespace
}  // namespace korvane
