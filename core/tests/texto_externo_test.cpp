// Outside text on its way into a log line or a message.
#include "core/texto_externo.hpp"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

// Control characters become \x and two hexadecimal digits, so outside text cannot start a line of
// its own in a log.
TEST(TextoExterno, ControlesEscapadosECorteMarcadoNumLimiteDeCaractere) {
  struct Caso {
    const char* descricao;
    std::string entrada;
    std::size_t limite;
    std::string saida;
  };
  // The limit counts bytes and the mark comes on top of it. In "abç" the last letter takes two
  // bytes, so a limit of 3 falls back to 2 and reports 2 bytes cut.
  const Caso casos[] = {
      {"plain text", "Gasolina comum", 100, "Gasolina comum"},
      {"accents stay", "ação", 100, "ação"},
      {"forged line", "ok\r\n2026-01-01 00:00:00.000 falso", 100, "ok\\x0D\\x0A2026-01-01 00:00:00.000 falso"},
      {"tab, NUL, escape and DEL", std::string("a\tb") + '\0' + "c\x1B\x7F", 100, "a\\x09b\\x00c\\x1B\\x7F"},
      {"cut", "abcdef", 4, "abcd...[2 bytes cortados]"},
      {"cut before a character, never inside it", "abç", 3, "ab...[2 bytes cortados]"},
      {"exactly the limit", "abcd", 4, "abcd"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    EXPECT_EQ(TextoExterno(caso.entrada, caso.limite), caso.saida);
  }
  // Without a second argument kLimiteTextoExterno applies.
  const std::string marca = "...[" + std::to_string(100000 - kLimiteTextoExterno) + " bytes cortados]";
  EXPECT_EQ(TextoExterno(std::string(100000, 'x')), std::string(kLimiteTextoExterno, 'x') + marca);
}

}  // namespace
}  // namespace korvane
