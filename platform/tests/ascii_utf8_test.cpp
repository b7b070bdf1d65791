/*
 * Checks the text helpers at their edges: case folding touches the ASCII letters and leaves
 * accented ones alone, UTF-8 validation rejects broken sequences, and Latin-1 conversion yields
 * the same text in UTF-8.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii.hpp"
#include "platform/utf8.hpp"

namespace korvane::platform {
namespace {

TEST(Ascii, FoldsTheAsciiLettersOnly) {
  EXPECT_EQ(UpperAscii("ação Zz-9_"), "AçãO ZZ-9_");
  EXPECT_EQ(LowerAscii("AÇÃO Zz@["), "aÇÃo zz@[");
  EXPECT_TRUE(EqualsIgnoringCaseAscii("Bic_Cd_Bico", "BIC_cd_bICO"));
  EXPECT_TRUE(EqualsIgnoringCaseAscii("", ""));
  EXPECT_FALSE(EqualsIgnoringCaseAscii("ação", "AÇÃO"));  // accented letters are not folded
  EXPECT_FALSE(EqualsIgnoringCaseAscii("abc", "abcd"));
  // 0x40 and 0x60 differ only in the bit that separates upper from lower case, so folding by that
  // bit alone would call them equal.
  EXPECT_FALSE(EqualsIgnoringCaseAscii("@", "`"));  // neighbours of the letter ranges
}

TEST(Utf8, ValidTextAndLatin1Fallback) {
  struct Caso {
    std::string texto;
    bool valido;
  } casos[] = {{"", true},
               {"abc", true},
               {"configuração", true},
               {"\xF0\x9F\x98\x80", true},
               {"a\xE7\xE3o", false},  // Latin-1 "ação"
               {"\xC3", false},        // cut short
               {"\xC3\x28", false},    // no continuation byte
               {"\xF8\x80\x80\x80\x80", false}};
  for (const auto& c : casos) EXPECT_EQ(IsValidUtf8(c.texto), c.valido) << c.texto;

  // 0xFF is the last Latin-1 character and becomes the two bytes C3 BF.
  EXPECT_EQ(Latin1ToUtf8("a\xE7\xE3o \xC7\xFF"), "ação Çÿ");
  EXPECT_EQ(Latin1ToUtf8("plain"), "plain");
}

}  // namespace
}  // namespace korvane::platform
