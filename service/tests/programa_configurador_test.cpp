// "CONFIG" opens the configurator window against the station database and
// keeps it open: the real program, a real database with the sample station,
// Qt without a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(ProgramaConfigurador, AbreAJanelaComOsConcentradoresDaEstacao) {
  if (auto motivo = testing::PgTestDatabase::Unavailable()) GTEST_SKIP() << *motivo;
  testing::TempKorvaneHome home;
  testing::PgTestDatabase banco;
  banco.WriteConnectionIni(home, testing::kSecaoIntegridadeTeste);
  {
    auto conexao = banco.Connect();
    testing::CarregaEsquemaEstacao(*conexao);
    conexao->Execute(
        testing::TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "data" / "schema" / "estacao_exemplo.sql"));
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::ProgramaSupervisionado programa(KORVANE_PROGRAM_PATH, home.Path());
  programa.Inicia({"CONFIG"});
  // The controller list was read: the window is up on the station's database.
  EXPECT_TRUE(programa.EsperaNoLog("Consultar", 60s)) << programa.Log();
  // And it stays up, waiting for the user, instead of ending at once.
  EXPECT_FALSE(programa.EsperaInicios(2, 2s)) << programa.Log();
  EXPECT_TRUE(programa.Para(10s)) << programa.Log();
  ::unsetenv("QT_QPA_PLATFORM");
}

}  // namespace
}  // namespace korvane
