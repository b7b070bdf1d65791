// The real program, run as a second process. Each test runs its own copy
// under a unique file name: "RESTART" ends every process of that name, and
// must not reach the copies of tests running beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/aplicacao.hpp"
#include "platform/processes.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/porta_fechada.hpp"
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
    saida_ = pasta_ / (nome_ + ".saida");
  }

  // Standard output and error of the copy both go to one file (Saida).
  pid_t Inicia(const std::vector<std::string>& argumentos) {
    std::vector<std::string> palavras{(pasta_ / nome_).string()};
    palavras.insert(palavras.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (auto& p : palavras) argv.push_back(p.data());
    argv.push_back(nullptr);
    struct Acoes {
      posix_spawn_file_actions_t a;
      Acoes() { posix_spawn_file_actions_init(&a); }
      ~Acoes() { posix_spawn_file_actions_destroy(&a); }
    } acoes;
    posix_spawn_file_actions_addopen(&acoes.a, STDOUT_FILENO, saida_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&acoes.a, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &acoes.a, nullptr, argv.data(), environ) != 0) return -1;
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
  std::string Saida() const { return ReadAll(saida_); }
  const std::filesystem::path& ArquivoLog() const { return log_; }

  bool EsperaNoLog(const std::string& texto, std::chrono::seconds limite = 60s) const {
    return EsperaNoArquivo(log_, texto, limite);
  }
  bool EsperaNaSaida(const std::string& texto, std::chrono::seconds limite = 60s) const {
    return EsperaNoArquivo(saida_, texto, limite);
  }

  const std::filesystem::path& Pasta() const { return pasta_; }

 private:
  static bool EsperaNoArquivo(const std::filesystem::path& arquivo, const std::string& texto,
                              std::chrono::seconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (std::chrono::steady_clock::now() < fim) {
      if (ReadAll(arquivo).find(texto) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  std::string nome_;
  std::filesystem::path pasta_;
  std::filesystem::path log_;
  std::filesystem::path saida_;
};

bool Terminou(int status, int codigo) { return WIFEXITED(status) && WEXITSTATUS(status) == codigo; }

// A service start that fails: it waits before it ends for its restart, and a
// stop during that wait ends it at once, with success. Its standard error.
std::string SaidaDaPartidaFalha(Programa& programa) {
  const pid_t servico = programa.Inicia({});
  if (servico <= 0) {
    ADD_FAILURE() << "not started";
    return {};
  }
  EXPECT_TRUE(programa.EsperaNoLog("Partida do servico falhou: nova partida em ")) << programa.Log();
  kill(servico, SIGTERM);
  EXPECT_TRUE(Terminou(Programa::Espera(servico, 10s), 0));
  return programa.Saida();
}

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

// The service and DEBUG live by their log: without it a service started by
// systemd would leave no trace at all. They end with a failure status,
// naming the path and the reason on standard error (the journal); the
// service first waits out the floor of a failing start.
TEST(Programa, UnwritableLogIsReportedOnStderrWithAFailureStatus) {
  enum class Estrago { LogEhArquivo, PastaDoProgramaEhArquivo, ArquivoEhPasta, SemPermissao };
  struct Caso {
    const char* descricao;
    Estrago estrago;
    std::vector<std::string> argumentos;
    std::string motivo;
  };
  const std::vector<Caso> casos = {
      {"DEBUG, LOG is a file", Estrago::LogEhArquivo, {"DEBUG"}, "Not a directory"},
      {"service, LOG is a file", Estrago::LogEhArquivo, {}, "Not a directory"},
      {"DEBUG, LOG/<name> is a file", Estrago::PastaDoProgramaEhArquivo, {"DEBUG"}, "File exists"},
      {"service, the log is a folder", Estrago::ArquivoEhPasta, {}, "Is a directory"},
      {"service, LOG/<name> read-only", Estrago::SemPermissao, {}, "Permission denied"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    testing::TempKorvaneHome home;
    Programa programa(home);
    const auto log = programa.ArquivoLog();
    switch (caso.estrago) {
      case Estrago::LogEhArquivo:
        home.WriteFile("LOG", "um arquivo no lugar da pasta");
        break;
      case Estrago::PastaDoProgramaEhArquivo:
        home.WriteFile(std::filesystem::relative(log.parent_path(), home.Path()).string(), "x");
        break;
      case Estrago::ArquivoEhPasta:
        std::filesystem::create_directories(log);
        break;
      case Estrago::SemPermissao:
        // root writes anywhere: the case means nothing there.
        if (geteuid() == 0) continue;
        std::filesystem::create_directories(log.parent_path());
        std::filesystem::permissions(log.parent_path(), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
        break;
    }

    if (caso.argumentos.empty()) {
      // The service waits out the floor of a failing start, so systemd's
      // restart does not come twice a second; a stop ends the wait.
      const pid_t servico = programa.Inicia(caso.argumentos);
      ASSERT_GT(servico, 0);
      EXPECT_TRUE(programa.EsperaNaSaida("Partida do servico falhou: nova partida em ")) << programa.Saida();
      std::this_thread::sleep_for(1s);
      int status = 0;
      EXPECT_EQ(waitpid(servico, &status, WNOHANG), 0) << "ended at once: restarted twice a second under systemd";
      kill(servico, SIGTERM);
      status = Programa::Espera(servico, 10s);
      EXPECT_TRUE(Terminou(status, EXIT_SUCCESS)) << status;
    } else {
      const int status = programa.Executa(caso.argumentos);
      EXPECT_TRUE(Terminou(status, EXIT_FAILURE)) << status << "\n" << programa.Saida();
    }

    const std::string saida = programa.Saida();
    EXPECT_NE(saida.find("Não foi possível"), std::string::npos) << saida;
    EXPECT_NE(saida.find((home.Path() / "LOG").string()), std::string::npos) << saida;
    EXPECT_NE(saida.find(caso.motivo), std::string::npos) << saida;
    if (caso.estrago == Estrago::SemPermissao) {
      std::filesystem::permissions(log.parent_path(), std::filesystem::perms::owner_all);
    }
  }
}

// A person runs DEBUG at a terminal and follows its log lines there; the
// service's standard error goes to the journal, which must not get every
// line a second time.
TEST(Programa, OnlyDebugEchoesItsLogLinesOnTheTerminal) {
  testing::PortaFechada fechada;
  struct Caso {
    std::vector<std::string> argumentos;
    bool ecoa;
  };
  const std::vector<Caso> casos = {{{"DEBUG"}, true}, {{}, false}, {{"LOGANTIGO"}, false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.argumentos.empty() ? "service" : caso.argumentos[0]);
    testing::TempKorvaneHome home;
    home.WriteFile("Conf/PDVService.ini",
                   testing::ConnectionIniSection("127.0.0.1", fechada.Porta(), "posto", "postgres"));
    Programa programa(home);
    const pid_t pid = programa.Inicia(caso.argumentos);
    ASSERT_GT(pid, 0);
    // Nothing answers there: the program is still trying when it is ended.
    const bool tentou = programa.EsperaNoLog("conexao_banco - Tentativa 1/10");
    kill(pid, SIGKILL);
    Programa::Espera(pid);
    ASSERT_TRUE(tentou) << programa.Log() << programa.Saida();

    const std::string saida = programa.Saida();
    EXPECT_EQ(saida.find("SistemaGerenciamento - Criar\n") != std::string::npos, caso.ecoa) << saida;
    EXPECT_EQ(saida.find("conexao_banco - Tentativa 1/10") != std::string::npos, caso.ecoa) << saida;
  }
}

// An argument the program does not know (a typo, "debug" in lower case)
// must not start a second service: the usage, and nothing else happens.
TEST(Programa, UnknownArgumentsPrintTheUsageAndHelpSucceeds) {
  struct Caso {
    std::vector<std::string> argumentos;
    int codigo;
  };
  const std::vector<Caso> casos = {{{"--help"}, 0}, {{"--ajuda"}, 2}, {{"debug"}, 2}, {{"CONFIGURAR", "x"}, 2}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.argumentos[0]);
    testing::TempKorvaneHome home;
    Programa programa(home);
    EXPECT_TRUE(Terminou(programa.Executa(caso.argumentos), caso.codigo));
    const std::string saida = programa.Saida();
    for (const char* modo : {"Uso: ", "DEBUG ", "CONFIG ", "RESTART ", "/INSTALL ", "/UNINSTALL ", "--version "})
      EXPECT_NE(saida.find(modo), std::string::npos) << modo << "\n" << saida;
    EXPECT_EQ(saida.find("Argumento desconhecido: " + caso.argumentos[0]) != std::string::npos, caso.codigo == 2)
        << saida;
    EXPECT_FALSE(std::filesystem::exists(programa.ArquivoLog().parent_path())) << programa.Log();
  }
}

// Run without KORVANE_HOME, in a mount namespace of its own whose /opt and
// unit folder are empty memory file systems (the host's stay untouched):
// these modes make no log folder under the default station folder.
TEST(Programa, ModesWithoutAStationFolderWriteNothingUnderOpt) {
  if (geteuid() != 0 || platform::RunProgram({"unshare", "-m", "true"}) != 0) {
    GTEST_SKIP() << "needs root and unshare for a private /opt";
  }
  if (!std::filesystem::is_directory("/etc/systemd/system")) GTEST_SKIP() << "no /etc/systemd/system to cover";
  testing::TempKorvaneHome home;
  Programa programa(home);
  // /INSTALL and /UNINSTALL reach this stand-in, never the host's systemd.
  home.WriteFile("falso/systemctl", "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/chamadas\"\n");
  std::filesystem::permissions(home.Path() / "falso" / "systemctl", std::filesystem::perms::owner_all);
  const std::string executavel = (programa.Pasta() / std::filesystem::path(programa.ArquivoLog()).stem()).string();
  const std::string roteiro =
      "set -e; mount -t tmpfs korvane-teste /opt; mount -t tmpfs korvane-teste /etc/systemd/system; "
      "export PATH=\"" + (home.Path() / "falso").string() + ":$PATH\"; unset KORVANE_HOME; "
      "for modo in --version /INSTALL /UNINSTALL --ajuda; do \"" + executavel + "\" \"$modo\" >/dev/null 2>&1 || true; done; "
      "find /opt -mindepth 1";
  std::string listagem;
  ASSERT_EQ(platform::RunProgramOutput({"unshare", "-m", "sh", "-c", roteiro}, listagem), 0);
  EXPECT_EQ(listagem, "");
  // The modes did run: the version file beside the program, systemd asked.
  EXPECT_EQ(ReadAll(programa.Pasta() / "version.txt"), "26.04.5.1");
  const std::string chamadas = ReadAll(home.Path() / "falso" / "chamadas");
  EXPECT_NE(chamadas.find("enable ServicoAutomacao.service"), std::string::npos) << chamadas;
  EXPECT_NE(chamadas.find("disable --now ServicoAutomacao.service"), std::string::npos) << chamadas;
}

// A service that cannot start (no port a database could listen on) says why
// where systemd's journal sees it, waits before it ends for its restart, so
// a broken station does not start over every second, and its restart leaves
// the configurator an operator opened to mend the settings running.
TEST(Programa, AFailingStartSaysWhyWaitsAndLeavesTheConfiguratorRunning) {
  testing::TempKorvaneHome home;
  home.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=127.0.0.1\r\nPORTA=99999\r\n");
  Programa programa(home);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const pid_t configurador = programa.Inicia({"CONFIG"});
  ASSERT_GT(configurador, 0);
  // Up, with its connection dialog waiting for the operator.
  ASSERT_TRUE(programa.EsperaNoLog("Erro ao conectar no banco de dados:porta do banco")) << programa.Log();

  const auto inicio = std::chrono::steady_clock::now();
  const pid_t servico = programa.Inicia({});
  ASSERT_GT(servico, 0);
  EXPECT_TRUE(programa.EsperaNoLog("Partida do servico falhou: nova partida em ")) << programa.Log();
  std::this_thread::sleep_for(2s);
  int status = 0;
  EXPECT_EQ(waitpid(servico, &status, WNOHANG), 0) << "ended at once: restarted every second under systemd";
  status = Programa::Espera(servico);
  EXPECT_TRUE(Terminou(status, EXIT_FAILURE)) << status;
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, kVidaMinimaPartidaFalha - 1s);
  EXPECT_NE(programa.Log().find("Reinicia Processo!"), std::string::npos);

  EXPECT_EQ(waitpid(configurador, &status, WNOHANG), 0) << "the restart ended the configurator";
  kill(configurador, SIGKILL);
  Programa::Espera(configurador);
  const std::string saida = programa.Saida();
  EXPECT_NE(saida.find("porta do banco '99999' inválida: use um número de 1 a 65535 (PORTA em " +
                       (home.Path() / "Conf" / "PDVService.ini").string() + ")"),
            std::string::npos)
      << saida;
}

// A settings file that is missing or is no settings file is named with what
// is wrong with it, at once, on standard error and in the log; the defaults
// (another database, no seal key) are never tried, and a stop during the
// wait before the restart ends the service at once.
TEST(Programa, ABrokenSettingsFileIsNamedAtOnceAndNoDefaultIsTried) {
  struct Caso {
    const char* descricao;
    std::function<void(testing::TempKorvaneHome&)> prepara;
    std::string motivo;
  };
  const std::vector<Caso> casos = {
      {"missing", [](testing::TempKorvaneHome&) {}, "não encontrado (procurado em "},
      {"empty", [](testing::TempKorvaneHome& h) { h.WriteFile("Conf/PDVService.ini", " \r\n"); }, ": está vazio"},
      {"binary",
       [](testing::TempKorvaneHome& h) { h.WriteFile("Conf/PDVService.ini", std::string("\x7F" "ELF\0\0\1", 7)); },
       ": não é um arquivo de texto"},
      // Junk without NUL bytes reads as text: without its section it is
      // still no connection settings file.
      {"binary without NUL bytes",
       [](testing::TempKorvaneHome& h) {
         std::string lixo;
         for (int i = 0; i < 512; ++i) lixo += static_cast<char>(1 + (i * 37) % 255);
         h.WriteFile("Conf/PDVService.ini", lixo);
       },
       ": não tem a seção [BANCO DE DADOS]"},
      {"folder",
       [](testing::TempKorvaneHome& h) { std::filesystem::create_directories(h.Path() / "Conf" / "PDVService.ini"); },
       ": é uma pasta"},
      {"too large",
       [](testing::TempKorvaneHome& h) {
         h.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\n" + std::string(2 * 1024 * 1024, ';'));
       },
       " bytes, acima do limite de 1048576 bytes"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    testing::TempKorvaneHome home;
    caso.prepara(home);
    Programa programa(home);
    const std::string saida = SaidaDaPartidaFalha(programa);

    const std::string arquivo = (home.Path() / "Conf" / "PDVService.ini").string();
    EXPECT_NE(saida.find(arquivo), std::string::npos) << saida;
    EXPECT_NE(saida.find(caso.motivo), std::string::npos) << saida;
    const std::string log = programa.Log();
    EXPECT_NE(log.find(arquivo), std::string::npos) << log;
    EXPECT_EQ(log.find("conexao_banco - Tentativa"), std::string::npos) << log;
    EXPECT_EQ(log.find("Reinicia Processo!"), std::string::npos) << log;
  }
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

// A start that fails on the database says the server's reason where
// systemd's journal sees it, not only in the log file.
TEST_F(ProgramaComBanco, AStartFailingOnTheDatabaseGivesTheReasonOnStandardError) {
  home_.WriteFile("Conf/PDVService.ini",
                  testing::ConnectionIniSection(db().Host(), db().Port(), "nao_existe_" + db().Name(), db().User()));
  Programa programa(home_);
  const std::string saida = SaidaDaPartidaFalha(programa);
  EXPECT_NE(saida.find("Erro ao conectar no banco de dados: "), std::string::npos) << saida;
  EXPECT_NE(saida.find("database \"nao_existe_" + db().Name() + "\" does not exist"), std::string::npos) << saida;
}

// Pdv.ini and Ip.ini are read in passing, some keys only in some modes: one
// that exists and cannot be read fails every start, with its path.
TEST_F(ProgramaComBanco, AnUnreadablePdvOrIpIniFailsTheStartWithItsPath) {
  for (const char* nome : {"Pdv.ini", "Ip.ini"}) {
    SCOPED_TRACE(nome);
    const auto arquivo = home_.Path() / "Conf" / nome;
    std::filesystem::remove_all(arquivo);
    std::filesystem::create_directories(arquivo);
    Programa programa(home_);
    const std::string saida = SaidaDaPartidaFalha(programa);
    EXPECT_NE(saida.find("Arquivo de configuração " + arquivo.string() + ": é uma pasta"), std::string::npos)
        << saida;
    EXPECT_EQ(programa.Log().find("ProcessoLeitura"), std::string::npos);
    std::filesystem::remove_all(arquivo);
  }
}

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

// Before the point of sale made its tables the structure cannot be brought
// up to date, and no reading cycle runs on it.
class ProgramaSemEsquema : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_);
  }
  testing::TempKorvaneHome home_;
};

TEST_F(ProgramaSemEsquema, DebugRunsNoCycleBeforeTheStationTablesExist) {
  Programa programa(home_);
  ASSERT_TRUE(Terminou(programa.Executa({"DEBUG"}), 0)) << programa.Log();
  const std::string log = programa.Log();
  EXPECT_NE(log.find("SistemaGerenciamento - Estrutura do banco aguarda as tabelas da estacao: "), std::string::npos)
      << log;
  EXPECT_NE(log.find("SistemaGerenciamento - ServicoProcessar - 1"), std::string::npos) << log;
  EXPECT_EQ(log.find("ProcessoLeitura"), std::string::npos) << log;
}

TEST_F(ProgramaComBanco, ServiceRunsCyclesUntilSigtermThenStopsCleanly) {
  Programa programa(home_);
  const pid_t pid = programa.Inicia({});
  ASSERT_GT(pid, 0);
  // Only the second pass waits first (its pass lines come once a minute).
  ASSERT_TRUE(programa.EsperaNoLog("SistemaGerenciamento - Servico aguardar 1 segundos")) << programa.Log();

  kill(pid, SIGTERM);
  EXPECT_TRUE(Terminou(Programa::Espera(pid), 0));
  const std::string log = programa.Log();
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
