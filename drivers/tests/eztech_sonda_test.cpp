// The EZTech probe as a person runs it at a station where the library does
// not load: what it says must tell where it looked and why nothing loaded.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "drivers/eztech/ezclient.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

struct Saida {
  int status = -1;
  std::string texto;
};

// The probe's standard error (and output) and exit status.
Saida RodaSonda() {
  Saida saida;
  std::FILE* processo = ::popen((std::string(EZTECH_SONDA) + " 127.0.0.1 2>&1").c_str(), "r");
  if (processo == nullptr) return saida;
  char bloco[512];
  std::size_t lidos = 0;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, processo)) > 0) saida.texto.append(bloco, lidos);
  saida.status = ::pclose(processo);
  return saida;
}

TEST(EztechSonda, ALibraryThatDoesNotLoadIsExplainedPathByPath) {
  testing::TempKorvaneHome home;
  const auto caminhos = CaminhosEZClient();
  if (std::filesystem::exists(caminhos[0])) GTEST_SKIP() << caminhos[0] << " existe nesta maquina";
  ASSERT_EQ(caminhos[1].parent_path().parent_path(), home.Path());

  struct Caso {
    const char* nome;
    const char* conteudo;  // of the file at the station's path; nullptr: none
    const char* motivo;    // part of the loader's reason for that path
  };
  const Caso casos[] = {
      {"ausente", nullptr, "No such file or directory"},
      {"corrompida", "isto nao e uma biblioteca", "file too short"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (caso.conteudo != nullptr) {
      std::filesystem::create_directories(caminhos[1].parent_path());
      std::ofstream(caminhos[1]) << caso.conteudo;
    }
    const Saida saida = RodaSonda();
    ASSERT_TRUE(WIFEXITED(saida.status)) << saida.texto;
    EXPECT_EQ(WEXITSTATUS(saida.status), 1) << saida.texto;
    EXPECT_NE(saida.texto.find("Erro carregando EZClient.so; caminhos tentados:\n"), std::string::npos)
        << saida.texto;
    // Each path tried, with the loader's own reason.
    for (const auto& caminho : caminhos)
      ASSERT_NE(saida.texto.find("  " + caminho.string() + ": "), std::string::npos) << saida.texto;
    const std::string linha = "  " + caminhos[1].string() + ": ";
    const auto inicio = saida.texto.find(linha) + linha.size();
    EXPECT_NE(saida.texto.substr(inicio, saida.texto.find('\n', inicio) - inicio).find(caso.motivo),
              std::string::npos)
        << saida.texto;
  }
}

// The state of the fake library's README, as a person would try the probe
// with it: the fake where a station keeps the library, the file named by
// EZCLIENT_FAKE_ESTADO.
TEST(EztechSonda, TheFakeLibrarysDocumentedStateFileGivesThePumpsToTheProbe) {
  testing::TempKorvaneHome home;
  const auto caminhos = CaminhosEZClient();
  if (std::filesystem::exists(caminhos[0])) GTEST_SKIP() << caminhos[0] << " existe nesta maquina";
  std::filesystem::create_directories(caminhos[1].parent_path());
  std::filesystem::copy_file(EZCLIENT_FAKE_SO, caminhos[1]);

  std::ifstream leia(std::filesystem::path(KORVANE_SOURCE_DIR) / "tools" / "eztech_fake" / "README.md");
  const std::string readme((std::istreambuf_iterator<char>(leia)), {});
  const std::string inicio = "<!-- estado-exemplo -->\n```\n";
  const auto de = readme.find(inicio);
  const auto ate = readme.find("```\n<!-- fim -->");
  ASSERT_TRUE(de != std::string::npos && ate != std::string::npos && ate > de);
  const auto estado = home.Path() / "patio.txt";
  std::ofstream(estado) << readme.substr(de + inicio.size(), ate - de - inicio.size());

  // It runs until Ctrl+C: the shell's pid comes first, and the probe is
  // stopped once both pumps were shown (the bound only ends a hung probe).
  const std::string comando = "echo $$; exec env EZCLIENT_FAKE_ESTADO='" + estado.string() + "' timeout 120 " +
                              std::string(EZTECH_SONDA) + " 127.0.0.1 --intervalo 100 2>&1";
  std::FILE* processo = ::popen(comando.c_str(), "r");
  ASSERT_NE(processo, nullptr);
  char linha[512];
  ASSERT_NE(std::fgets(linha, sizeof linha, processo), nullptr);
  const pid_t pid = std::stoi(linha);
  const std::string bomba1 = "Bomba 1, Bico 0, Pendentes 1, Status: em espera (desocupada).\n";
  const std::string bomba2 = "Bomba 2, Bico 1, Pendentes 0, Status: abastecendo.\n";
  std::string saida;
  while ((saida.find(bomba1) == std::string::npos || saida.find(bomba2) == std::string::npos) &&
         std::fgets(linha, sizeof linha, processo) != nullptr)
    saida += linha;
  ::kill(pid, SIGTERM);
  while (std::fgets(linha, sizeof linha, processo) != nullptr) saida += linha;
  const int status = ::pclose(processo);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << saida;
  EXPECT_NE(saida.find(bomba1), std::string::npos) << saida;
  EXPECT_NE(saida.find(bomba2), std::string::npos) << saida;
}

}  // namespace
}  // namespace korvane
