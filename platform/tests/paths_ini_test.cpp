/*
 * Checks how Windows station paths become Linux ones and how INI files are read and written. Each
 * test makes a temporary home first, because mapped paths are expected under that home and the INI
 * files live in it. Writes are verified through a second IniFile on the same path, so the answers
 * come from disk, and once through the raw text, where the position of a key matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/ini_file.hpp"
#include "platform/paths.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::platform {
namespace {

// The drive and Korvane prefix match in any letter case, and known folders get one spelling:
// c:\korvane\log\pdv\LogRegSis_1.log ends in /LOG/PDV/LogRegSis_1.log, the file name untouched. A
// closing backslash stays as a slash. KorvaneX only begins like the station folder, so it keeps
// its drive and just has its slashes turned.
TEST(MapWindowsPath, StationFoldersLandUnderKorvaneHomeWithOneSpelling) {
  testing::TempKorvaneHome home;
  const std::string root = home.Path().string();
  const struct {
    const char* windows;
    std::string linux;
  } cases[] = {
      {"C:\\Korvane\\Conf\\PDVService.ini", root + "/Conf/PDVService.ini"},
      {"C:\\KORVANE\\CONF\\Pdv.ini", root + "/Conf/Pdv.ini"},
      {"C:\\Korvane\\LOG\\", root + "/LOG/"},
      {"C:\\KORVANE\\LOG\\PDV\\", root + "/LOG/PDV/"},
      {"c:\\korvane\\log\\pdv\\LogRegSis_1.log", root + "/LOG/PDV/LogRegSis_1.log"},
      {"C:\\KORVANE\\INTERFACE\\", root + "/INTERFACE/"},
      {"C:\\Korvane\\Interface\\EZClient.dll", root + "/INTERFACE/EZClient.dll"},
      {"C:\\KORVANE\\VERSAO_OLD\\", root + "/VERSAO_OLD/"},
      {"C:\\Korvane\\instala\\criabanco.bat", root + "/instala/criabanco.bat"},
      {"C:\\KorvaneX\\a.txt", "C:/KorvaneX/a.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MapWindowsPath(c.windows).string(), c.linux) << c.windows;
  }
}

// Section and key names match without regard to case, accented letters included. Blanks around the
// name and the value are dropped, and so are the quotes around the address. A missing key or
// section gives the caller's default.
TEST(IniFile, ReadsLikeTheWindowsProfileApi) {
  testing::TempKorvaneHome home;
  const auto file = home.WriteFile("Conf/Pdv.ini",
                                   "; comentario\r\n[Configuração]\r\nLogAntigo = SIM \r\nPDV=3\r\n"
                                   "[BANCO DE DADOS]\r\nIP=\"10.0.0.1\"\r\n");
  IniFile ini(file);
  EXPECT_EQ(ini.ReadString("CONFIGURAÇÃO", "LOGANTIGO", ""), "SIM");
  EXPECT_EQ(ini.ReadString("configuração", "pdv", ""), "3");
  EXPECT_EQ(ini.ReadString("banco de dados", "IP", ""), "10.0.0.1");
  EXPECT_EQ(ini.ReadString("BANCO DE DADOS", "PORTA", "5432"), "5432");
  EXPECT_EQ(ini.ReadString("OUTRA", "PDV", "x"), "x");
  EXPECT_FALSE(ini.HasKey("CONFIGURAÇÃO", "SENHA"));

  // A file that does not exist is no error for the plain constructor: every read gives its
  // default.
  IniFile missing(home.Path() / "nao-existe.ini");
  EXPECT_EQ(missing.ReadString("A", "B", "padrao"), "padrao");
}

TEST(IniFile, ReadsALatin1FileCopiedFromWindows) {
  testing::TempKorvaneHome home;
  // "[CONFIGURAÇÃO]" in Latin-1 bytes
  const auto file = home.WriteFile("Conf/Pdv.ini", "[CONFIGURA\xC7\xC3O]\r\nLOGANTIGO=SIM\r\n");
  // The name asked for is UTF-8, where Ç and Ã take two bytes each, while the file has one byte
  // for each. They match only if the file's text is converted before the comparison.
  EXPECT_EQ(IniFile(file).ReadString("CONFIGURAÇÃO", "LOGANTIGO", ""), "SIM");
}

TEST(IniFile, WriteUpdatesInPlaceAddsMissingKeysAndSections) {
  testing::TempKorvaneHome home;
  // The key is in lower case here, so the write to IP below has to find it by the same caseless
  // match as a read.
  const auto file = home.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nip=velho\r\n\r\n[OUTRA]\r\nX=1\r\n");
  {
    IniFile ini(file);
    ini.WriteString("BANCO DE DADOS", "IP", "novo");
    ini.WriteString("BANCO DE DADOS", "PORTA", "5433");
    ini.WriteString("NOVA", "CHAVE", "v");
  }
  IniFile reread(file);
  EXPECT_EQ(reread.ReadString("BANCO DE DADOS", "IP", ""), "novo");
  EXPECT_EQ(reread.ReadString("BANCO DE DADOS", "PORTA", ""), "5433");
  EXPECT_EQ(reread.ReadString("OUTRA", "X", ""), "1");
  EXPECT_EQ(reread.ReadString("NOVA", "CHAVE", ""), "v");

  // ReadString cannot tell where a key stands, so the order is checked in the text. If PORTA were
  // absent, find would give npos, the largest value, and the comparison would fail.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // The new key stays inside its section, before the next one.
  EXPECT_LT(text.str().find("PORTA=5433"), text.str().find("[OUTRA]"));

  // Neither the folder nor the file exists: constructing is allowed, and the first write creates
  // both.
  IniFile created(home.Path() / "Conf" / "novo" / "a.ini");
  created.WriteString("S", "K", "V");
  EXPECT_EQ(IniFile(home.Path() / "Conf" / "novo" / "a.ini").ReadString("s", "k", ""), "V");
}

}  // namespace
}  // namespace korvane::platform
