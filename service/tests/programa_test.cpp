// The real program, run as a second process. Each test runs its own copy
// under a unique file name: "RESTART" ends every process of that name, and
// must not reach the copies of tests running beside it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Programa {
 public:
  explicit Programa(const testing::TempKorvaneHome& home) {
    static int contador = 0;
    nome_ = "lumaDockLeituraAutomacao_" + std::to_string(getpid()) + "_" + std::to_string(++contador);
    pasta_ = home.Path() / "bin";
    std::filesystem::create_directories(pasta_);
    std::filesystem::copy_file(KORVANE_PROGRAM_PATH, pasta_ / nome_);
    log_ = home.Path() / "LOG" / nome_ / (nome_ + ".log");
  }

  pid_t Inicia(const std::vector<std::string>& argumentos) {
    std::vector<std::string> palavras{(pasta_ / nome_).string()};
    palavras.insert(palavras.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (auto& p : palavras) argv.push_back(p.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
  }

  // Exit status as waitpid reports it; fails the test when the process hangs.
  static int Espera(pid_t pid, std::chrono::seconds limite = 60s) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > fim) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "process " << pid << " did not end";
        return -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return status;
  }

  int Executa(const std::vector<std::string>& argumentos) { return Espera(Inicia(argumentos)); }

  std::string Log() const { return ReadAll(log_); }

  bool EsperaNoLog(const std::string& texto, std::chrono::seconds limite = 60s) const {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fim) {
      if (Log().find(texto) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  const std::filesystem::path& Pasta() const { return pasta_; }

 private:
  std::string nome_;
  std::filesystem::path pasta_;
  std::filesystem::path log_;
};

bool Terminou(int status, int codigo) { return WIFEXITED(status) && WEXITSTATUS(status) == codigo; }

TEST(Programa, VersionWritesTheVersionFileBesideTheProgram) {
  testing::TempKorvaneHome home;
  Programa programa(home);
  const char* pathAntes = getenv("PATH");

  EXPECT_TRUE(Terminou(programa.Executa({"--version"}), 0));
  EXPECT_EQ(ReadAll(programa.Pasta() / "version.txt"), "26.04.5.1");
  EXPECT_EQ(getenv("PATH"), pathAntes);
  // The one log line holds the program's folder.
  EXPECT_NE(programa.Log().find(programa.Pasta().string()), std::string::npos);
}

TEST(Programa, ConfigSaysTheConfiguratorIsMissingAndFails) {
  testing::TempKorvaneHome home;
  Programa programa(home);
  const int status = programa.Executa({"CONFIG"});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

class ProgramaComBanco : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_);
    testing::CarregaEsquemaEstacao(*db().Connect());
  }
  testing::TempKorvaneHome home_;
};

TEST_F(ProgramaComBanco, DebugRunsOneStartOnePassAndOneCycleThenEnds) {
  Programa programa(home_);
  ASSERT_TRUE(Terminou(programa.Executa({"DEBUG"}), 0)) << programa.Log();
  const std::string log = programa.Log();
  for (const char* linha : {"Criou Thread", "Versao Servico:26.04.5.1", "SistemaGerenciamento - ServicoIniciar - Inicio",
                            "SistemaGerenciamento - ServicoProcessar - 1", "ProcessoLeitura", "Pausa 500ms"}) {
    EXPECT_NE(log.find(linha), std::string::npos) << linha << "\n" << log;
  }
  // Debug runs one pass: never the wait between passes.
  EXPECT_EQ(log.find("Servico aguardar"), std::string::npos);
}

TEST_F(ProgramaComBanco, ServiceRunsCyclesUntilSigtermThenStopsCleanly) {
  Programa programa(home_);
  // "debug" in lower case is not the debug mode: this is the service.
  const pid_t pid = programa.Inicia({"debug"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(programa.EsperaNoLog("SistemaGerenciamento - ServicoProcessar - 2")) << programa.Log();

  kill(pid, SIGTERM);
  EXPECT_TRUE(Terminou(Programa::Espera(pid), 0));
  const std::string log = programa.Log();
  EXPECT_NE(log.find("SistemaGerenciamento - Servico aguardar 1 segundos"), std::string::npos);
  EXPECT_NE(log.find("SistemaGerenciamento - ServicoFinalizar"), std::string::npos) << log;
}

TEST_F(ProgramaComBanco, RestartEndsTheRunningServiceAndThenItself) {
  Programa programa(home_);
  const pid_t servico = programa.Inicia({});
  ASSERT_GT(servico, 0);
  ASSERT_TRUE(programa.EsperaNoLog("ProcessoLeitura")) << programa.Log();

  const int status = programa.Executa({"RESTART"});
  // The restart ends itself with a failure status, which systemd answers
  // with a new start.
  EXPECT_TRUE(Terminou(status, EXIT_FAILURE));
  const int statusServico = Programa::Espera(servico, 10s);
  EXPECT_TRUE(WIFSIGNALED(statusServico) && WTERMSIG(statusServico) == SIGKILL);
  EXPECT_NE(programa.Log().find("Reinicia Processo!"), std::string::npos);
}

}  // namespace
}  // namespace korvane
