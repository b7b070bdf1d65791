/*
 * Checks the Companytec frame helpers on plain text: the nozzle code table, the record check and
 * the duration reading. The table is tested from both sides, first with sample codes and then by
 * feeding each row's codes back through the lookup. The maker's example, put between parentheses,
 * is the good record that the altered and cut ones start from.
 */
#include "drivers/companytec/quadro_companytec.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/numeros.hpp"

namespace korvane {
namespace {

// The maker's own example record, without its parentheses.
constexpr const char* kRegistroExemplo = "00038600386010003E001C0812164002068300000807890098";

TEST(PosicaoBicoStatus, FindsTheRowOfTheCodeIgnoringCase) {
  // Codes 0x40 apart share a row, as 04, 44, 84 and C4 do, and the row follows the code: 0x1A -
  // 0x04 + 1 = 23. A code off the table or not two characters long gives 0.
  const std::pair<const char*, int> casos[] = {
      {"04", 1},  {"44", 1}, {"84", 1}, {"c4", 1}, {"0a", 7}, {"0A", 7}, {"1A", 23},
      {"33", 48}, {"F3", 48}, {"34", 0}, {"03", 0}, {"", 0},   {"4", 0},  {"004", 0},
  };
  for (const auto& [codigo, posicao] : casos) EXPECT_EQ(PosicaoBicoStatus(codigo), posicao) << codigo;
}

TEST(TabelaCodigoBico, HoldsFourDistinctCodesPerPosition) {
  std::set<std::string> vistos;
  for (const auto& linha : TabelaCodigoBico()) {
    for (const auto* codigo : {&linha.Codigo1, &linha.Codigo2, &linha.Codigo3, &linha.Codigo4}) {
      EXPECT_EQ(PosicaoBicoStatus(*codigo), linha.Id);
      vistos.insert(*codigo);
    }
  }
  // 48 rows of 4 codes; a code repeated anywhere would leave the set smaller.
  EXPECT_EQ(vistos.size(), 192u);
  EXPECT_EQ(TabelaCodigoBico()[47].Codigo4, "F3");
}

TEST(ConfereRegistro, AcceptsOnlyAWholeRecordWithItsChecksum) {
  const std::string bom = std::string("(") + kRegistroExemplo + ")";
  ASSERT_EQ(bom.size(), kTamanhoRegistroCBC04);
  EXPECT_TRUE(ConfereRegistro(bom, kTamanhoRegistroCBC04));

  std::string digitoTrocado = bom;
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
  // The checksum still holds here, so it is the expected length alone that refuses the record.
  EXPECT_FALSE(ConfereRegistro(bom, kTamanhoRegistroUmCartao));
}

TEST(DuracaoRegistro, ReadsHexadecimalSeconds) {
  EXPECT_EQ(DuracaoRegistro("001C"), "00:00:28");
  EXPECT_EQ(DuracaoRegistro("0e10"), "01:00:00");
  // 0xFFFF is 65535 s: 18 h take 64800, and the 735 left are 12 min 15 s.
  EXPECT_EQ(DuracaoRegistro("FFFF"), "18:12:15");
  for (const char* ruim : {"", "01C", "001C0", "00G1", " 01C"}) EXPECT_FALSE(DuracaoRegistro(ruim)) << ruim;
}

}  // namespace
}  // namespace korvane
