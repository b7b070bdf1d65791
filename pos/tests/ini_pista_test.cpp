// The POS INI file: the local POS reference and the typed reads and writes.
#include "pos/ini_pista.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::TempKorvaneHome;

// Writes Conf/Pdv.ini into a temporary home and reads it back through the typed functions, the POS
// reference and the site. Values are taken from the file at each call: a test can read defaults
// first, write the file and then see its content with no reload in between. Each test, and each
// row of this one, has its own home, so no row finds the file of another. Here the reference is
// trimmed and then padded: " 12 " gives "012", while "1234" stays whole.
TEST(IniPista, TheLocalPosReferenceHasAtLeastThreeDigits) {
  struct Caso {
    std::optional<std::string> arquivo;  // none: no Pdv.ini at all
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {std::nullopt, "000"},
      {"[CONFIGURAÇÃO]\r\nLOGANTIGO=SIM\r\n", "000"},
      {"[CONFIGURAÇÃO]\r\nPDV=7\r\n", "007"},
      {"[CONFIGURAÇÃO]\r\nPDV= 12 \r\n", "012"},
      {"[CONFIGURAÇÃO]\r\nPDV=1234\r\n", "1234"},
      {"[OUTRA]\r\nPDV=5\r\n", "000"},
      // Saved in Latin-1 on a Windows machine, as the other programs write it.
      {"[CONFIGURA\xC7\xC3O]\r\nPDV=3\r\n", "003"},
  };
  for (const auto& caso : casos) {
    TempKorvaneHome home;
    if (caso.arquivo) home.WriteFile("Conf/Pdv.ini", *caso.arquivo);
    EXPECT_EQ(ReferenciaPdvLocal(), caso.esperado) << caso.arquivo.value_or("<sem arquivo>");
  }
}

TEST(IniPista, TypedReadsFallBackToTheirDefaults) {
  TempKorvaneHome home;
  // With no file at all the reads return their defaults and don't throw.
  EXPECT_EQ(IniPista.LeIniPdvString("CONFIGURAÇÃO", "PDV", "x"), "x");
  EXPECT_EQ(IniPista.LeIniPdvInteger("CONFIGURAÇÃO", "NUMERO", 5), 5);
  EXPECT_TRUE(IniPista.LeIniPdvBoolean("CONFIGURAÇÃO", "LIGADO", "True"));

  home.WriteFile("Conf/Pdv.ini",
                 "[CONFIGURAÇÃO]\r\nNUMERO=42\r\nNEGATIVO=-3\r\nTEXTO=abc\r\nMEIO=4x\r\nVAZIO=\r\n"
                 "MINUSCULO=true\r\nCERTO=True\r\nMAIUSCULO=TRUE\r\n");
  struct CasoInteiro {
    std::string chave;
    std::int32_t esperado;
  };
  // The whole value has to be a number: "4x" gives the default 99, not 4, and so does an empty
  // value. 99 isn't in the file, so a default can't be mistaken for a read.
  for (const auto& c : std::vector<CasoInteiro>{
           {"NUMERO", 42}, {"NEGATIVO", -3}, {"TEXTO", 99}, {"MEIO", 99}, {"VAZIO", 99}, {"FALTA", 99}}) {
    EXPECT_EQ(IniPista.LeIniPdvInteger("CONFIGURAÇÃO", c.chave, 99), c.esperado) << c.chave;
  }
  struct CasoBooleano {
    std::string chave, padrao;
    bool esperado;
  };
  // Only the exact text "True" counts as true, and the default goes through the same comparison,
  // so a missing key with "true" is false. An empty value counts as present and gives false even
  // with the default "True", unlike the integer read.
  for (const auto& c : std::vector<CasoBooleano>{{"MINUSCULO", "True", false},
                                                 {"CERTO", "False", true},
                                                 {"MAIUSCULO", "True", false},
                                                 {"FALTA", "True", true},
                                                 {"FALTA", "true", false},
                                                 {"VAZIO", "True", false}}) {
    EXPECT_EQ(IniPista.LeIniPdvBoolean("CONFIGURAÇÃO", c.chave, c.padrao), c.esperado) << c.chave << "/" << c.padrao;
  }
}

TEST(IniPista, WritesCreateTheKeyAndARefusedWriteNamesTheFile) {
  TempKorvaneHome home;
  home.WriteFile("Conf/Pdv.ini", "[CONFIGURAÇÃO]\r\nLOGANTIGO=SIM\r\n");
  EXPECT_TRUE(IniPista.GravaIniPdvString("CONFIGURAÇÃO", "PDV", "9"));
  // Neither the section nor the key exists yet; both have to be created.
  EXPECT_TRUE(IniPista.GravaIniPdvInteger("OUTRA", "NUMERO", -12));
  EXPECT_EQ(ReferenciaPdvLocal(), "009");
  EXPECT_EQ(IniPista.LeIniPdvInteger("OUTRA", "NUMERO", 0), -12);
  // A write must keep the keys it wasn't asked to change.
  EXPECT_EQ(IniPista.LeIniPdvString("CONFIGURAÇÃO", "LOGANTIGO", ""), "SIM");

  // "Conf" is a plain file: the folder cannot be made.
  std::filesystem::remove_all(home.Path() / "Conf");
  home.WriteFile("Conf", "");
  try {
    IniPista.GravaIniPdvString("CONFIGURAÇÃO", "PDV", "1");
    FAIL() << "a write the system refuses must fail";
  } catch (const std::exception& e) {
    // The message has to name the file, so that the user knows which write was refused.
    EXPECT_NE(std::string(e.what()).find("Pdv.ini"), std::string::npos) << e.what();
  }
}

TEST(IniPista, TheSiteComesFromThePosSectionOrItsDefault) {
  TempKorvaneHome home;
  EXPECT_EQ(SitePdv(), kSitePadrao);
  home.WriteFile("Conf/Pdv.ini", "[CONFIGURAÇÃO]\r\nSITE= www.posto.exemplo \r\n");
  // The spaces around the value are trimmed, as they are for the POS number.
  EXPECT_EQ(SitePdv(), "www.posto.exemplo");
}

}  // namespace
}  // namespace korvane
