// A settings file that exists but cannot be read is no empty file: read as
// one it would give every default (another database, no seal key, the
// default back office). Each reader names the file and the reason instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/chave_integridade.hpp"
#include "core/parametros.hpp"
#include "core/utils_db.hpp"
#include "testsupport/como_outro_usuario.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kOutroUsuario = 4334;

TEST(ConfiguracaoIlegivel, EveryReaderNamesTheFileAndTheReasonInsteadOfTheDefaults) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to read as another user";
  testing::TempKorvaneHome home;
  const fs::path banco = home.WriteFile("Conf/PDVService.ini",
                                        "[BANCO DE DADOS]\r\nIP=127.0.0.1\r\nPORTA=1\r\n[INTEGRIDADE]\r\nCHAVE=" +
                                            std::string(kTamanhoChaveIntegridade, 'K') + "\r\n");
  const fs::path ip = home.WriteFile("Conf/Ip.ini", "[SERVIDOR]\r\nURL_RETARGUARDA=http://retaguarda.exemplo\r\n");
  // The other user reaches the folder, and writes its log, but reads neither file.
  fs::create_directories(home.Path() / "LOG");
  for (const fs::path& pasta : {home.Path(), home.Path() / "Conf", home.Path() / "LOG"})
    ASSERT_EQ(::chmod(pasta.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(banco.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(ip.c_str(), 0600), 0);
  const auto motivo = [](const fs::path& arquivo) {
    return "Arquivo de configuração " + arquivo.string() + ": não pode ser lido: Permission denied";
  };

  EXPECT_EQ(testing::ComoOutroUsuario(kOutroUsuario,
                                      [&] {
                                        try {
                                          UtilsDB::getConexao(false, "teste");
                                          return 2;
                                        } catch (const std::runtime_error& e) {
                                          // Refused before any attempt at a server.
                                          if (std::string(e.what()) !=
                                              "Erro ao conectar no banco de dados: " + motivo(banco))
                                            return 3;
                                        }
                                        return 0;
                                      }),
            0);
  EXPECT_EQ(testing::ComoOutroUsuario(kOutroUsuario,
                                      [&] {
                                        std::string erro;
                                        if (LeChaveIntegridade(banco, &erro)) return 2;
                                        return erro == motivo(banco) ? 0 : 3;
                                      }),
            0);
  EXPECT_EQ(testing::ComoOutroUsuario(kOutroUsuario,
                                      [&] {
                                        // Never the default address in its place.
                                        if (!LeIniServidor("URL_RETARGUARDA", "http://127.0.0.1:8080", true).empty())
                                          return 2;
                                        try {
                                          VerificaIniServidor();
                                          return 3;
                                        } catch (const std::runtime_error& e) {
                                          return std::string(e.what()) == motivo(ip) ? 0 : 4;
                                        }
                                      }),
            0);
}

}  // namespace
}  // namespace korvane
