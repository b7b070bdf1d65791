/*
 * Pins down the text helpers: trimming, padding and alignment, masks, list items and the XOR
 * cipher. Widths and lengths count characters, not UTF-8 bytes, so accented text lines up with
 * plain text. The padding routines run through one table by way of a common signature, which puts
 * their differences in trimming and cutting side by side.
 */
#include "core/textos.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korvane {
namespace {

std::string Blancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(Textos, TrimAndLengthCountCharacters) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  // Four characters, although UTF-8 spends six bytes on them.
  EXPECT_EQ(ComprimentoTexto("Ação"), 4);
  EXPECT_EQ(ComprimentoTexto(""), 0);
}

TEST(Textos, FillAndAlignFamily) {
  using Rotina = std::function<std::string(std::string_view, std::string_view, int)>;
  // Adapts a routine without a fill argument to the three-argument signature; the fill in its rows
  // is ignored.
  const auto semFill = [](auto f) {
    return [f](std::string_view t, std::string_view, int w) { return f(t, w); };
  };
  // The rows refer to these objects instead of copying them, so they must stay alive as long as
  // the table.
  const Rotina preencheEsquerda = PreencheEsquerda, preencheDireita = PreencheDireita,
               completaDireita = CompletaDireita, alinhaDireita = AlinhaDireita,
               alinhaDireitaEspacos = semFill(AlinhaDireitaEspacos),
               alinhaEsquerda = semFill(AlinhaEsquerda), zerosEsquerda = semFill(ZerosEsquerda),
               completaZeros = semFill(CompletaZeros), centraliza = semFill(CentralizaTexto);
  struct Caso {
    const char* nome;
    const Rotina& rotina;
    std::string texto, fill;
    int largura;
    std::string esperado;
  };
  // A fill is repeated once per missing character, so "ab" for two places gives four letters and
  // exceeds the width. When the text is too long, AlinhaDireita and AlinhaEsquerda keep its start,
  // ZerosEsquerda keeps its end, and the Preenche and Completa routines return it whole.
  // CentralizaTexto puts half the free space, rounded down, plus one on the left: "AB" in 10 gets
  // 4 + 1 = 5 blanks, then 3 on the right.
  const Caso casos[] = {
      {"PreencheEsquerda", preencheEsquerda, " 12 ", "0", 5, "00012"},
      {"PreencheEsquerda fill of two", preencheEsquerda, "12", "ab", 4, "abab12"},
      {"PreencheEsquerda longer", preencheEsquerda, "123456", "0", 3, "123456"},
      {"PreencheEsquerda empty", preencheEsquerda, "", "*", 3, "***"},
      {"PreencheEsquerda negative", preencheEsquerda, "12", "0", -1, "12"},
      {"PreencheDireita", preencheDireita, "ab", "-", 4, "ab--"},
      {"CompletaDireita", completaDireita, "Volume:30,000", " ", 20, "Volume:30,000" + Blancos(7)},
      {"CompletaDireita longer", completaDireita, "abcdef", " ", 3, "abcdef"},
      {"AlinhaDireita", alinhaDireita, "  abc ", " ", 5, "  abc"},
      {"AlinhaDireita fill of two", alinhaDireita, "abc", "xy", 5, "xyxyabc"},
      {"AlinhaDireita cut", alinhaDireita, "abcdef", "*", 3, "abc"},
      {"AlinhaDireita zero", alinhaDireita, "abc", "*", 0, ""},
      {"AlinhaDireitaEspacos", alinhaDireitaEspacos, "7", "", 3, "  7"},
      {"AlinhaEsquerda", alinhaEsquerda, " abc", "", 5, "abc  "},
      {"AlinhaEsquerda cut", alinhaEsquerda, "abcdef", "", 3, "abc"},
      {"AlinhaEsquerda negative", alinhaEsquerda, "x", "", -2, ""},
      {"AlinhaEsquerda UTF-8", alinhaEsquerda, "Não", "", 5, "Não  "},
      {"AlinhaDireita UTF-8 cut", alinhaDireita, "ÇÃO", " ", 2, "ÇÃ"},
      {"ZerosEsquerda cut", zerosEsquerda, "52837", "", 3, "837"},
      {"ZerosEsquerda trims", zerosEsquerda, " 7 ", "", 3, "007"},
      {"ZerosEsquerda empty", zerosEsquerda, "", "", 2, "00"},
      {"ZerosEsquerda zero", zerosEsquerda, "12", "", 0, ""},
      {"ZerosEsquerda UTF-8", zerosEsquerda, "é12", "", 2, "12"},
      {"CompletaZeros longer", completaZeros, "52837", "", 3, "52837"},
      {"CompletaZeros", completaZeros, " 7 ", "", 3, "007"},
      {"CentralizaTexto", centraliza, "AB", "", 10, Blancos(5) + "AB" + Blancos(3)},
      {"CentralizaTexto ticket", centraliza, "COMANDA DE ABASTECIMENTO", "", 48,
       Blancos(13) + "COMANDA DE ABASTECIMENTO" + Blancos(11)},
      {"CentralizaTexto odd", centraliza, "AB", "", 5, "  AB "},
      {"CentralizaTexto not trimmed", centraliza, " A ", "", 5, "   A "},
      {"CentralizaTexto longer", centraliza, "ABCDEFGHIJK", "", 10, " ABCDEFGHIJK"},
      {"CentralizaTexto empty", centraliza, "", "", 0, " "},
      {"CentralizaTexto UTF-8", centraliza, "Ação", "", 8, "   Ação "},
  };
  for (const auto& c : casos) EXPECT_EQ(c.rotina(c.texto, c.fill, c.largura), c.esperado) << c.nome;
}

TEST(Textos, RepeatAndBarcodeTag) {
  EXPECT_EQ(ReplicaTexto("-", 3), "---");
  EXPECT_EQ(ReplicaTexto("ab", 2), "abab");
  EXPECT_EQ(ReplicaTexto("ab", 0), "");
  // A negative count behaves like zero.
  EXPECT_EQ(ReplicaTexto("ab", -1), "");
  EXPECT_EQ(TagCode128("Q000000000123"), "</ce><code128>Q000000000123</code128>");
}

TEST(Textos, MasksAndDigits) {
  // Blanks inside the text go as well, not just those around it.
  EXPECT_EQ(RetiraMascara(" (11) 9876-5432 "), "1198765432");
  EXPECT_EQ(RetiraMascara("a\\b{c}/d.e"), "abcde");
  EXPECT_EQ(RetiraMascara("\tab\t"), "ab");
  EXPECT_EQ(SomenteNumeros("CPF: 123.456-7x"), "1234567");
  EXPECT_EQ(SomenteNumeros(""), "");

  struct Caso {
    const char* texto;
    const char* esperado;
  };
  // The digits are extracted first, so masked and bare input give the same result. Fourteen digits
  // take the CNPJ layout. The shorter inputs take the CPF one, whose groups fill from the left
  // while its punctuation stays: "12345" gives "123.45.-".
  const Caso casos[] = {
      {"123.456.789-09", "123.456.789-09"},
      {"12345678909", "123.456.789-09"},
      {" 123 456 789 09 ", "123.456.789-09"},
      {"12345678000195", "12.345.678/0001-95"},
      {"12.345.678/0001-95", "12.345.678/0001-95"},
      {"12345", "123.45.-"},
      {"", "..-"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormataCpfCnpj(c.texto), c.esperado) << c.texto;
}

TEST(Textos, SubstituiTextoReplacesEveryOccurrence) {
  EXPECT_EQ(SubstituiTexto("a;b;;c", ";", ", "), "a, b, , c");
  EXPECT_EQ(SubstituiTexto("AaA", "a", "x"), "AxA");
  // The scan goes left to right without overlap: the first two letters become "b" and the third is
  // left over.
  EXPECT_EQ(SubstituiTexto("aaa", "aa", "b"), "ba");
  // Empty search text matches nothing, so the input comes back unchanged.
  EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
  EXPECT_EQ(SubstituiTexto("", "a", "x"), "");
}

TEST(Textos, PegaItemListaReadsSemicolonTerminatedItems) {
  struct Caso {
    const char* lista;
    int numero;
    const char* esperado;
  };
  // An item counts only when a semicolon closes it, so "C" is found in "A;B;C;" but not in
  // "A;B;C". Items are trimmed, number 0 gives the first item just as 1 does, and a number past
  // the end gives empty text.
  const Caso casos[] = {
      {"A;B;C;", 2, "B"}, {"A;B;C;", 3, "C"}, {"A;B;C", 3, ""}, {" A ; B ;", 1, "A"},
      {"A;B;C;", 0, "A"}, {"A;B;", 5, ""},    {"A;B;C", 9, ""}, {"", 1, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(PegaItemLista(c.lista, c.numero), c.esperado) << c.lista << " " << c.numero;
}

TEST(Textos, CifraXorHexGivesTwoHexDigitsPerCharacter) {
  EXPECT_EQ(CifraXorHex(""), "");
  // Two full key periods of the same letter, so the halves of the output can be compared directly.
  const std::string a(200, 'A');
  const std::string cifrado = CifraXorHex(a);
  ASSERT_EQ(cifrado.size(), 400u);
  EXPECT_EQ(cifrado.substr(0, 200), cifrado.substr(200));  // the key repeats every 100
  EXPECT_EQ(cifrado.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(cifrado.substr(0, 2), "41");  // scrambled, not copied
  // A character is one pair, also when UTF-8 spends two bytes on it.
  const std::string e = CifraXorHex("é");
  EXPECT_EQ(e.size(), 2u);
  // Both characters stand at position zero and meet the same key byte, which cancels when the
  // results are XORed. What remains is 0xE9, the single-byte code of "é", against 'A', so the test
  // needs no knowledge of the key.
  EXPECT_EQ(std::stoi(e, nullptr, 16) ^ std::stoi(CifraXorHex("A").substr(0, 2), nullptr, 16),
            0xE9 ^ 'A');
}

}  // namespace
}  // namespace korvane
