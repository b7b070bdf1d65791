/*
 * Runs CompactaLog on real files in a temporary home and checks what is left on disk. A rotation
 * shifts the numbered archives up by one, moves the log to a scratch name and zips that into
 * archive 0. The tests cover gaps in the numbering, a full set of archives and a failure halfway.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.hpp"
#include "core/tests/log_test_support.hpp"

namespace korvane::testing {
namespace {

class LogArquivoTest : public LogTest {
 protected:
  // Each archive's text carries its original number, so a check on the content shows which file
  // moved where.
  void CriaArquivos(const std::vector<int>& numeros) {
    for (int n : numeros) EscreveTexto(Arquivo(n), "arquivo " + std::to_string(n));
  }
  static void EscreveTexto(const std::filesystem::path& caminho, const std::string& texto) {
    CriaArquivoComTamanho(caminho, texto, texto.size());
  }
};

TEST_F(LogArquivoTest, ShiftsArchivesKeepingGapsAndZipsTheLogIntoArchiveZero) {
  const std::string conteudo = "linha 1\r\nlinha 2 ação\r\n";
  EscreveTexto(Log(), conteudo);
  // Number 2 is absent: 1 moves into the free place, 3 becomes 4, and the gap is now at 3.
  CriaArquivos({0, 1, 3});
  EscreveTexto(Temporario(), "resto de uma rotacao interrompida");

  CompactaLog(Log());

  EXPECT_EQ(LeArquivo(Arquivo(1)), "arquivo 0");
  EXPECT_EQ(LeArquivo(Arquivo(2)), "arquivo 1");
  EXPECT_FALSE(std::filesystem::exists(Arquivo(3)));
  EXPECT_EQ(LeArquivo(Arquivo(4)), "arquivo 3");
  EXPECT_FALSE(std::filesystem::exists(Arquivo(5)));
  EXPECT_FALSE(std::filesystem::exists(Temporario()));
  EXPECT_FALSE(std::filesystem::exists(Log()));  // moved, the next line starts a new one

  const auto entradas = LeZip(Arquivo(0));
  ASSERT_EQ(entradas.size(), 1u);
  // The entry bears the scratch name because the log is renamed before it is zipped.
  EXPECT_EQ(entradas[0].nome, Temporario().filename().string());
  EXPECT_EQ(entradas[0].metodo, ZIP_CM_DEFLATE);
  EXPECT_EQ(entradas[0].conteudo, conteudo);
}

TEST_F(LogArquivoTest, WithAllThousandArchivesTheOldestIsDropped) {
  std::vector<int> todos;
  for (int n = 0; n <= 999; ++n) todos.push_back(n);
  CriaArquivos(todos);
  EscreveTexto(Log(), "atual\r\n");

  CompactaLog(Log());

  // Archive 998 takes the place of 999, whose own text is lost; the count stays at 1000 with the
  // new zip as 0.
  EXPECT_EQ(LeArquivo(Arquivo(999)), "arquivo 998");
  EXPECT_EQ(LeArquivo(Arquivo(1)), "arquivo 0");
  EXPECT_FALSE(std::filesystem::exists(Arquivo(1000)));
  EXPECT_EQ(LeZip(Arquivo(0)).at(0).conteudo, "atual\r\n");
  int quantos = 0;
  for (const auto& item : std::filesystem::directory_iterator(Log().parent_path())) {
    quantos += item.path().string().ends_with(".log.zip") ? 1 : 0;
  }
  EXPECT_EQ(quantos, 1000);
}

TEST_F(LogArquivoTest, FailedRotationIsReportedAndKeepsTheLog) {
  auto gravador = std::make_shared<NotificadorGravador>();
  DefineNotificador(gravador);
  EscreveTexto(Log(), "conteudo\r\n");
  CriaArquivos({0});
  // A non-empty folder where the scratch file goes cannot be deleted.
  EscreveTexto(Temporario() / "bloqueio", "x");

  CompactaLog(Log());

  ASSERT_EQ(gravador->Mensagens().size(), 1u);
  EXPECT_TRUE(gravador->Mensagens()[0].starts_with(" Erro: ")) << gravador->Mensagens()[0];
  EXPECT_EQ(gravador->Icones()[0], IconeMensagem::Erro);
  // The log had not been moved yet when clearing the scratch path failed, so its content is
  // intact.
  EXPECT_EQ(LeArquivo(Log()), "conteudo\r\n");
  // What the steps before the failure did stays done.
  EXPECT_FALSE(std::filesystem::exists(Arquivo(0)));
  EXPECT_EQ(LeArquivo(Arquivo(1)), "arquivo 0");
}

}  // namespace
}  // namespace korvane::testing
