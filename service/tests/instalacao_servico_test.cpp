// "/INSTALL" as the person at the station runs it, with systemctl replaced:
// the unit it writes for this very executable, and what is said and undone
// when systemd refuses it.
#include "service/instalacao_servico.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "testsupport/arquivos_teste.hpp"
#include "testsupport/captura_saida_erro.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/verifica_unidade_systemd.hpp"

namespace korvane {
namespace {

// Answers every systemctl command with 0, except the one with verboQueFalha.
platform::CommandRunner Systemctl(std::vector<std::vector<std::string>>& chamadas, std::string verboQueFalha = "") {
  return [&chamadas, verboQueFalha](const std::vector<std::string>& argv, std::string*) {
    chamadas.push_back(argv);
    return argv.size() > 1 && argv[1] == verboQueFalha ? 1 : 0;
  };
}

TEST(InstalacaoServico, WritesAUnitThatSystemdAcceptsForThisExecutable) {
  testing::TempKorvaneHome home;
  std::vector<std::vector<std::string>> chamadas;
  auto servico = ServicoSistema(Systemctl(chamadas), home.Path() / "units");

  ASSERT_EQ(InstalaServico(servico), 0);

  const std::string unidade = testing::TextoDoArquivo(servico.UnitPath());
  EXPECT_NE(unidade.find("\nEnvironment=\"KORVANE_HOME=" + home.Path().string() + "\"\n"), std::string::npos)
      << unidade;
  const auto verificacao = testing::VerificaUnidadeSystemd(servico.UnitPath());
  if (!verificacao) GTEST_SKIP() << "systemd-analyze is not on this machine: the unit was not checked by systemd";
  EXPECT_EQ(verificacao->status, 0) << verificacao->mensagens << unidade;
}

// The station folder goes into the unit: one that could add a directive or
// name another folder later is refused before anything is written.
TEST(InstalacaoServico, RefusesAStationFolderTheUnitCannotHoldSafely) {
  testing::TempKorvaneHome home;
  const std::string pasta = home.Path().string();
  // A relative folder lands here, inside the throwaway one; so does every
  // other case (the refusal is logged in the folder given).
  const auto antes = std::filesystem::current_path();
  std::filesystem::current_path(home.Path());
  const std::string casos[] = {
      "pasta/relativa",
      pasta + "/estacao\nExecStartPre=/bin/touch " + pasta + "/invadido",
      pasta + "/estacao\rx",
      pasta + "/estacao\tx",
      pasta + "/a\"b",
      pasta + "/a'b",
      pasta + "/a\\b",
      pasta + "/esta\xE7\xE3o",  // Latin-1: systemd would skip the line
  };
  for (const std::string& caso : casos) {
    SCOPED_TRACE(caso);
    ::setenv("KORVANE_HOME", caso.c_str(), 1);
    std::vector<std::vector<std::string>> chamadas;
    auto servico = ServicoSistema(Systemctl(chamadas), home.Path() / "units");
    int codigo = 0;
    std::string erros;
    {
      testing::CapturaSaidaErro captura;
      codigo = InstalaServico(servico);
      erros = captura.Texto();
    }
    ::setenv("KORVANE_HOME", pasta.c_str(), 1);
    EXPECT_NE(codigo, 0);
    EXPECT_FALSE(servico.IsInstalled());
    EXPECT_TRUE(chamadas.empty());
    EXPECT_NE(erros.find("A pasta da estacao KORVANE_HOME"), std::string::npos) << erros;
    // Said on one line.
    EXPECT_EQ(erros.find('\n'), erros.size() - 1) << erros;
  }
  std::filesystem::current_path(antes);
  // Nothing beside the throwaway folder.
  const auto pai = home.Path().parent_path();
  const std::string nome = home.Path().filename().string();
  for (const auto& vizinho : std::filesystem::directory_iterator(pai)) {
    const std::string outro = vizinho.path().filename().string();
    EXPECT_FALSE(outro != nome && outro.rfind(nome, 0) == 0) << vizinho.path();
  }
}

TEST(InstalacaoServico, RefusedBySystemdRemovesTheUnitAndSaysWhyOnStderrAndInTheLog) {
  struct Caso {
    std::string verboQueFalha;
    std::string motivo;
  };
  const std::vector<Caso> casos = {
      {"daemon-reload", "systemctl daemon-reload falhou (status 1)"},
      {"enable", "systemctl enable ServicoAutomacao.service falhou (status 1)"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.verboQueFalha);
    testing::TempKorvaneHome home;
    std::vector<std::vector<std::string>> chamadas;
    auto servico = ServicoSistema(Systemctl(chamadas, caso.verboQueFalha), home.Path() / "units");
    const std::string motivo = caso.motivo + "; " + servico.UnitPath().string() + " removido";

    int codigo = 0;
    std::string erros;
    {
      testing::CapturaSaidaErro captura;
      codigo = InstalaServico(servico);
      erros = captura.Texto();
    }

    EXPECT_NE(codigo, 0);
    EXPECT_FALSE(servico.IsInstalled());
    EXPECT_NE(erros.find("Instalação do serviço falhou: " + motivo), std::string::npos) << erros;
    const std::string log = testing::TextoDoLog();
    EXPECT_NE(log.find("ERRO->Instalacao do servico falhou: " + motivo), std::string::npos) << log;
  }
}

}  // namespace
}  // namespace korvane
