// Saving an INI file: the file's mode and owner survive the replacement, a
// new file holding the database password is readable by its owner only, and
// a file that could not be read is never saved over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ini_file.hpp"
#include "testsupport/como_outro_usuario.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;
using korvane::testing::ComoOutroUsuario;
using korvane::testing::TempKorvaneHome;

// Starting content shared by the tests. Besides the keys that get rewritten it holds SENHA and a
// second section, so a save that loses what it was not asked to change shows up when the file is
// read back.
constexpr const char* kConteudo = "[BANCO DE DADOS]\r\nIP=velho\r\nSENHA=segredo\r\n[OUTRA]\r\nX=1\r\n";

// Uses lstat, so a symbolic link is described itself and not its target. A failed call is reported
// but does not end the test: the caller then gets the zeroed struct.
struct stat Estado(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: st_mode
// 0100640 becomes 0640.
mode_t Modo(const fs::path& p) { return Estado(p).st_mode & 07777; }

// Gives the raw bytes, carriage returns included, without going through IniFile, so it can be
// compared with kConteudo as a whole.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream texto;
  texto << in.rdbuf();
  return texto.str();
}

// Sorted because directory_iterator promises no order. Comparing the whole list with a single name
// also catches a leftover file under a name nobody foresaw.
std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// The process umask for one test.
class UmaskTemporaria {
 public:
  // umask() returns the mask it replaces, so one call both sets the new one and saves the old. The
  // mask belongs to the whole process, hence the restoring destructor, which also runs when a test
  // leaves its scope early.
  explicit UmaskTemporaria(mode_t mascara) : anterior_(::umask(mascara)) {}
  ~UmaskTemporaria() { ::umask(anterior_); }

 private:
  mode_t anterior_;
};

// A station folder that any user may write into.
fs::path PastaAberta(const TempKorvaneHome& home) {
  // chmod is needed after create_directories because the umask trims the mode of a new folder,
  // while chmod sets exactly 0777. The home is opened too, since another user has to pass through
  // it to reach Conf.
  const fs::path pasta = home.Path() / "Conf";
  fs::create_directories(pasta);
  EXPECT_EQ(::chmod(home.Path().c_str(), 0777), 0);
  EXPECT_EQ(::chmod(pasta.c_str(), 0777), 0);
  return pasta;
}

TEST(IniFileGravacao, ArquivoExistenteMantemOModo) {
  // 0400 denies writing even to the owner, so for an ordinary user this case passes only if the
  // save replaces the file instead of opening it for writing.
  for (const mode_t modo : {mode_t{0640}, mode_t{0600}, mode_t{0644}, mode_t{0660}, mode_t{0400}}) {
    // The trace shows the mode in decimal: 0640 appears as 416.
    SCOPED_TRACE(std::to_string(modo));
    TempKorvaneHome home;
    const fs::path arquivo = home.WriteFile("Conf/PDVService.ini", kConteudo);
    ASSERT_EQ(::chmod(arquivo.c_str(), modo), 0);

    IniFile ini(arquivo);
    // One write changes a key that exists and the next adds one that does not, so the mode has to
    // survive two saves in a row.
    ini.WriteString("BANCO DE DADOS", "IP", "novo");
    ini.WriteString("BANCO DE DADOS", "PORTA", "5433");

    EXPECT_EQ(Modo(arquivo), modo);
    // A fresh object reads from disk, so the checks do not depend on what ini holds in memory.
    const IniFile relido(arquivo);
    EXPECT_EQ(relido.ReadString("BANCO DE DADOS", "IP", ""), "novo");
    EXPECT_EQ(relido.ReadString("BANCO DE DADOS", "SENHA", ""), "segredo");
    EXPECT_EQ(relido.ReadString("OUTRA", "X", ""), "1");
    // No temporary file stays behind.
    EXPECT_EQ(Nomes(arquivo.parent_path()), std::vector<std::string>{"PDVService.ini"});
  }
}

TEST(IniFileGravacao, ArquivoNovoComSenhaSoParaODono) {
  struct Caso {
    const char* nome;
    mode_t umask;
    std::vector<std::pair<std::string, std::string>> chaves;  // section, key
    mode_t esperado;
  };
  // Without a SENHA key the expected mode is 0666 less the umask: 022 gives 0644 and 027 gives
  // 0640. With one it is 0600 under either mask, and in the first case the object that created the
  // file narrows it on its second save.
  const std::vector<Caso> casos = {
      // The first save creates the file without a password yet.
      {"password", 022, {{"BANCO DE DADOS", "IP"}, {"BANCO DE DADOS", "SENHA"}}, 0600},
      {"password first, in any section and letter case", 0, {{"OUTRA", "senha"}, {"BANCO DE DADOS", "IP"}}, 0600},
      {"no password, usual umask", 022, {{"BANCO DE DADOS", "IP"}}, 0644},
      {"no password, narrower umask", 027, {{"BANCO DE DADOS", "IP"}}, 0640},
      {"a key that only contains the word", 022, {{"S", "SENHA_ANTIGA_USADA"}}, 0644},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TempKorvaneHome home;
    // Declared after home, so it is destroyed first and the old mask is back before home goes
    // away.
    const UmaskTemporaria umask(caso.umask);
    // The folder "novo" does not exist yet; the first save has to create it along with the file.
    const fs::path arquivo = home.Path() / "Conf" / "novo" / "PDVService.ini";
    IniFile ini(arquivo);
    for (const auto& [secao, chave] : caso.chaves) ini.WriteString(secao, chave, "v");
    EXPECT_EQ(Modo(arquivo), caso.esperado);
    // Another object finds the file existing: it keeps the mode.
    IniFile(arquivo).WriteString("OUTRA", "SENHA", "v");
    // In the cases without a password this write adds a SENHA to a file that was already there,
    // and 0644 or 0640 stays: an existing file's mode wins over the rule for new ones.
    EXPECT_EQ(Modo(arquivo), caso.esperado);
    EXPECT_EQ(Nomes(arquivo.parent_path()), std::vector<std::string>{"PDVService.ini"});
  }
}

TEST(IniFileGravacao, DonoEGrupoDoArquivoMantidos) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  TempKorvaneHome home;
  const fs::path arquivo = home.WriteFile("Conf/PDVService.ini", kConteudo);
  // Plain numbers, so no such account has to exist. User and group differ so that swapping them
  // would fail the checks below.
  ASSERT_EQ(::chown(arquivo.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(arquivo.c_str(), 0640), 0);

  // The save runs as root, so a replacement file would belong to root unless the owner and group
  // were handed back.
  IniFile(arquivo).WriteString("BANCO DE DADOS", "NOME_BASE", "posto");

  const struct stat st = Estado(arquivo);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(IniFile(arquivo).ReadString("BANCO DE DADOS", "NOME_BASE", ""), "posto");
}

TEST(IniFileGravacao, UsuarioQueNaoPodeTrocarODonoAindaGrava) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the save as another user";
  TempKorvaneHome home;
  const fs::path arquivo = PastaAberta(home) / "PDVService.ini";
  home.WriteFile("Conf/PDVService.ini", kConteudo);
  // User 4333 may read this file through 0644 but not write to it; only the open folder lets the
  // save put a new file in its place.
  ASSERT_EQ(::chown(arquivo.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(arquivo.c_str(), 0644), 0);

  const uid_t usuario = 4333;
  ASSERT_EQ(ComoOutroUsuario(usuario,
                             [&] {
                               IniFile(arquivo).WriteString("BANCO DE DADOS", "IP", "novo");
                               return 0;
                             }),
            0);

  // An ordinary user cannot give a file away, so the replacement belongs to whoever saved it. The
  // save still has to succeed and keep the mode and the other keys.
  const struct stat st = Estado(arquivo);
  EXPECT_EQ(st.st_uid, usuario);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(IniFile(arquivo).ReadString("BANCO DE DADOS", "IP", ""), "novo");
  EXPECT_EQ(IniFile(arquivo).ReadString("BANCO DE DADOS", "SENHA", ""), "segredo");
}

TEST(IniFileGravacao, LinkSimbolicoContinuaLinkEOAlvoMantemOModo) {
  TempKorvaneHome home;
  const fs::path alvo = home.WriteFile("compartilhado/PDVService.ini", kConteudo);
  ASSERT_EQ(::chmod(alvo.c_str(), 0640), 0);
  fs::create_directories(home.Path() / "Conf");
  const fs::path link = home.Path() / "Conf" / "PDVService.ini";
  fs::create_symlink(alvo, link);

  IniFile(link).WriteString("BANCO DE DADOS", "IP", "novo");

  // Renaming a new file onto the link's own path would leave a regular file there and the shared
  // target unchanged.
  EXPECT_TRUE(fs::is_symlink(link));
  // Asked of the target, because Modo does not follow links and would report the link's own mode.
  EXPECT_EQ(Modo(alvo), 0640u);
  EXPECT_EQ(IniFile(alvo).ReadString("BANCO DE DADOS", "IP", ""), "novo");
}

TEST(IniFileGravacao, ArquivoIlegivelEhUmErroENuncaEhSobrescrito) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the save as another user";
  TempKorvaneHome home;
  const fs::path arquivo = PastaAberta(home) / "PDVService.ini";
  home.WriteFile("Conf/PDVService.ini", kConteudo);
  // Written by root and closed to others, so user 4333 cannot read it. The folder is open, so a
  // replacement would be possible: only the refusal keeps the content.
  ASSERT_EQ(::chmod(arquivo.c_str(), 0600), 0);

  // Read as empty, it would give every default, and a save would leave only
  // the one key behind: it is an error naming the file and the reason.
  EXPECT_EQ(ComoOutroUsuario(4333,
                             [&] {
                               // Both ways of building the object must refuse. The error may come
                               // from the construction or from the write, as one try covers both.
                               // The result tells what went wrong: 4 means no error, 3 a different
                               // text, 0 that both refused as expected.
                               for (const bool exigido : {false, true}) {
                                 try {
                                   IniFile ini = exigido ? IniFile::Required(arquivo) : IniFile(arquivo);
                                   ini.WriteString("BANCO DE DADOS", "IP", "novo");
                                   return 4;
                                 } catch (const std::runtime_error& e) {
                                   const std::string texto = e.what();
                                   if (texto != "Arquivo de configuração " + arquivo.string() +
                                                    ": não pode ser lido: Permission denied")
                                     return 3;
                                 }
                               }
                               return 0;
                             }),
            0);
  EXPECT_EQ(Le(arquivo), kConteudo);
}

}  // namespace
}  // namespace korvane::platform
