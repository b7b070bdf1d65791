/*
 * Tests the application record, the process killer, the service lookup and the updater against
 * real processes and files. Each case works in a temporary home and mostly judges by exit
 * statuses, files left behind and log lines. Process tests copy an executable under a unique name,
 * start it with Inicia and collect it with Espera, so a kill by name reaches only their own
 * copies. Updater tests replace the notifier and, where it waits, the sleeper, which the fixture
 * puts back.
 */
#include "core/aplicacao.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/log.hpp"
#include "core/notificador.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::TempKorvaneHome;

// A missing file reads as empty text, so a log that was never written fails the search for its
// lines instead of throwing.
std::string LeTudo(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Trailing line ends go first, otherwise the last line would be empty: "a\r\nb\r\n" gives "b".
std::string UltimaLinha(const std::string& texto) {
  std::string t = texto;
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  const auto pos = t.rfind('\n');
  return pos == std::string::npos ? t : t.substr(pos + 1);
}

// The process id separates parallel test runs, and the clock digits separate calls within one run.
// A fixed name could match a process left by another run.
std::string NomeUnico(const char* prefixo) {
  return std::string(prefixo) + std::to_string(getpid()) + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

// Returns the child's pid, or -1 when it could not be started. The child gets the given variables
// plus everything in this process's environment.
pid_t Inicia(const fs::path& programa, std::vector<std::string> argumentos, std::vector<std::string> ambiente = {}) {
  argumentos.insert(argumentos.begin(), programa.string());
  std::vector<char*> argv;
  // The pointers refer into the strings, so argumentos must not grow from here on; the same holds
  // for ambiente and envp below.
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Inherited variables go after the given ones, so a lookup that takes the first match finds the
  // test's value.
  for (char** e = environ; *e != nullptr; ++e) ambiente.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : ambiente) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The helpers' own test report would only clutter this one's.
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int erro = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acoes);
  return erro == 0 ? pid : -1;
}

// Waits with a generous limit that only catches hangs.
int Espera(pid_t pid) {
  int status = 0;
  // 1200 rounds of 50 ms make about 60 seconds. A child that outlives them is killed and reaped,
  // and the added failure matters because its status would then pass MortoPorSigkill.
  for (int i = 0; i < 1200; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "process " << pid << " did not end";
  return status;
}

bool MortoPorSigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Works only for children of this process: waitpid gives 0 while the child has not ended. A child
// that has ended is reaped by this very question, so it cannot be waited for again.
bool Rodando(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

TEST(InicializacaoVariaveis, PreencheOBlocoDeVersaoDoExecutavel) {
  TempKorvaneHome home;
  // Starting without a record shows that InicializacaoVariaveis creates it.
  Aplicacao.reset();
  InicializacaoVariaveis();
  ASSERT_TRUE(Aplicacao);
  const TEXEVersionData& d = Aplicacao->AppDef;
  EXPECT_EQ(d.CompanyName, "Korvane");
  EXPECT_EQ(d.FileDescription, "lumaDockLeituraAutomacao");
  EXPECT_EQ(d.FileVersion, "26.04.1.1");
  EXPECT_EQ(d.InternalName, "lumaDockLeituraAutomacao");
  EXPECT_EQ(d.OriginalFileName, "lumaDockLeituraAutomacao");
  EXPECT_EQ(d.ProductName, "lumaDockLeituraAutomacao");
  EXPECT_EQ(d.ProductVersion, "26.04.5.1");
  for (const std::string* vazio :
       {&d.ServiceName, &d.LegalCopyright, &d.LegalTrademarks, &d.Comments, &d.PrivateBuild, &d.SpecialBuild}) {
    EXPECT_EQ(*vazio, "");
  }
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 0);
  EXPECT_EQ(Aplicacao->ControleMensagem, TipoControleMensagem::tpWindows);
  EXPECT_FALSE(Aplicacao->UsaCodigoClienteNovo);

  // Another file has no version block: the record keeps what it had.
  Aplicacao = std::make_unique<TAplicacao>();
  Aplicacao->AppDef.Comments = "antes";
  GetEXEVersionData("/bin/sh");
  EXPECT_EQ(Aplicacao->AppDef.Comments, "antes");
  EXPECT_EQ(Aplicacao->AppDef.CompanyName, "");
  // The same call on the test's own executable does fill the record, so the unchanged one above is
  // due to the file and not to a call that does nothing.
  GetEXEVersionData(platform::ExecutablePath().string());
  EXPECT_EQ(Aplicacao->AppDef.CompanyName, "Korvane");

  const std::string log = LeTudo(CaminhoArquivoLog());
  EXPECT_NE(log.find("SistemaGerenciamento - ServicoIniciar - InicializacaoVariaveis - Inicio"), std::string::npos);
  EXPECT_NE(log.find("SistemaGerenciamento - ServicoIniciar - InicializacaoVariaveis - Fim"), std::string::npos);
  Aplicacao.reset();
}

// Two processes share the exact name and a third differs only in letter case. The first two must
// die by SIGKILL, the third must live, and the caller must get control back because its own name
// is different.
TEST(ApagaProcessos, EncerraOsOutrosDeMesmoNomeExatoERetornaQuandoNaoEhOProprio) {
  TempKorvaneHome home;
  const std::string nome = NomeUnico("kvsleep");
  std::string maiusculo = nome;
  std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(), ::toupper);
  const fs::path programa = home.Path() / nome;
  const fs::path outroCaso = home.Path() / maiusculo;
  fs::copy_file("/bin/sleep", programa);
  fs::copy_file("/bin/sleep", outroCaso);

  const pid_t a = Inicia(programa, {"300"});
  const pid_t b = Inicia(programa, {"300"});
  const pid_t c = Inicia(outroCaso, {"300"});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(c, 0);

  // In a child, so that a wrong match could never end the test itself.
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ApagaProcessos("C:\\KORVANE\\" + nome);
    // _exit leaves without running the parent's exit handlers or the rest of the test suite in the
    // forked copy. Status 42 is the sign that the call returned.
    _exit(42);  // returned: this process is not of that name
  }
  const int statusFilho = Espera(filho);
  EXPECT_TRUE(WIFEXITED(statusFilho) && WEXITSTATUS(statusFilho) == 42) << statusFilho;
  EXPECT_TRUE(MortoPorSigkill(Espera(a)));
  EXPECT_TRUE(MortoPorSigkill(Espera(b)));
  EXPECT_TRUE(Rodando(c)) << "a name differing only in letter case is not matched";
  // The survivor would sleep on for up to 300 seconds, so the test ends and reaps it itself.
  kill(c, SIGKILL);
  Espera(c);

  // The restart message must be the last line: nothing may be logged after it.
  EXPECT_EQ(UltimaLinha(LeTudo(CaminhoArquivoLog())).find("Reinicia Processo!") != std::string::npos, true);
}

// Runs only inside the copies of this test program started by the test below.
TEST(ApagaProcessosAjudante, Executa) {
  const char* modo = std::getenv("KORVANE_AJUDANTE_APAGA");
  if (modo == nullptr) GTEST_SKIP() << "helper of ApagaProcessos.EncerraTodosECadaUmMesmoPorUltimo";
  if (std::string(modo) == "apaga") {
    EscreveLog("ApagaProcessos:Ajudante");
    ApagaProcessos();
    _exit(42);  // never reached
  }
  // Waits about 300 seconds, well past the limit in Espera. Exit code 43 would mean that nobody
  // killed this copy.
  for (int i = 0; i < 3000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  _exit(43);
}

// Without an argument the target is the caller's own executable name, so the caller has to be a
// renamed copy of this test program and not the test itself. Waiting copies must die by SIGKILL,
// while the caller ends by itself with EXIT_FAILURE.
TEST(ApagaProcessos, SemNomeEncerraTodasAsCopiasEPorUltimoOProprioComFalha) {
  TempKorvaneHome home;
  const std::string nome = NomeUnico("kvajudante");
  std::string maiusculo = nome;
  std::transform(maiusculo.begin(), maiusculo.end(), maiusculo.begin(), ::toupper);
  const fs::path programa = home.Path() / nome;
  const fs::path outroCaso = home.Path() / maiusculo;
  fs::copy_file(platform::ExecutablePath(), programa);
  fs::copy_file(platform::ExecutablePath(), outroCaso);

  // The filter makes each copy run the helper alone; otherwise it would run the whole suite and
  // start copies of its own.
  const std::vector<std::string> argumentos = {"--gtest_filter=ApagaProcessosAjudante.Executa"};
  const pid_t a = Inicia(programa, argumentos, {"KORVANE_AJUDANTE_APAGA=espera"});
  const pid_t b = Inicia(programa, argumentos, {"KORVANE_AJUDANTE_APAGA=espera"});
  const pid_t c = Inicia(outroCaso, argumentos, {"KORVANE_AJUDANTE_APAGA=espera"});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(c, 0);
  // Started last, after the three waiting copies have been spawned, so that they are there to be
  // found.
  const pid_t apaga = Inicia(programa, argumentos, {"KORVANE_AJUDANTE_APAGA=apaga"});
  ASSERT_GT(apaga, 0);

  const int status = Espera(apaga);
  // A normal exit with EXIT_FAILURE rules out both a return from the call (42) and the caller
  // killing itself with a signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_FAILURE) << status;
  EXPECT_TRUE(MortoPorSigkill(Espera(a)));
  EXPECT_TRUE(MortoPorSigkill(Espera(b)));
  EXPECT_TRUE(Rodando(c));
  kill(c, SIGKILL);
  Espera(c);

  // The log file is named after the executable that writes it, so the helper's lines are under the
  // copy's name and not in this process's CaminhoArquivoLog().
  const std::string log = LeTudo(home.Path() / "LOG" / nome / (nome + ".log"));
  EXPECT_NE(log.find("ApagaProcessos:Ajudante"), std::string::npos) << log;
  EXPECT_NE(UltimaLinha(log).find("Reinicia Processo!"), std::string::npos) << log;
}

// A unique name that no service uses must give an empty result, with the start, not-found and end
// lines logged and no match line.
TEST(GetServiceNameByExe, NenhumServicoRodandoComONome) {
  TempKorvaneHome home;
  const std::string nome = NomeUnico("SemServico");
  EXPECT_EQ(GetServiceNameByExe(nome), "");
  const std::string log = LeTudo(CaminhoArquivoLog());
  EXPECT_NE(log.find("GetServiceNameByExe: INICIO - exe=" + nome), std::string::npos);
  EXPECT_NE(log.find("usando \"" + nome + "\" foi encontrado."), std::string::npos) << log;
  EXPECT_NE(UltimaLinha(log).find("GetServiceNameByExe: FIM - Resultado="), std::string::npos);
  EXPECT_EQ(log.find("MATCH encontrado"), std::string::npos);
}

// Answers each question with the reply fixed at construction and keeps the last title, text and
// default button for the test to read. Messages are ignored, and Digita returns no text.
class NotificadorGravador : public Notificador {
 public:
  explicit NotificadorGravador(bool resposta) : resposta_(resposta) {}
  void Mostra(std::string_view, std::string_view, IconeMensagem) override {}
  bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) override {
    titulo_ = titulo;
    texto_ = texto;
    simComoPadrao_ = simComoPadrao;
    ++perguntas_;
    return resposta_;
  }
  std::optional<std::string> Digita(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  bool resposta_;
  std::string titulo_, texto_;
  // Starts as true so that a later false can only have come from a call to Confirma.
  bool simComoPadrao_ = true;
  int perguntas_ = 0;
};

class AtualizaExeTeste : public ::testing::Test {
 protected:
  // Notifier, sleeper and record are process-wide and would leak into later tests. This also runs
  // when an assertion ends the test early, and it drops a sleeper that refers to a local of the
  // finished test.
  void TearDown() override {
    DefineNotificador(nullptr);
    platform::SetSleeperForTests({});
    Aplicacao.reset();
  }
};

TEST_F(AtualizaExeTeste, NaoNaoTocaEmNada) {
  TempKorvaneHome home;
  const auto exe = home.WriteFile("bin/programa", "binario");
  // Shared with the code under test, so the recorded question can still be read after the call.
  auto notificador = std::make_shared<NotificadorGravador>(false);
  DefineNotificador(notificador);
  Aplicacao = std::make_unique<TAplicacao>();
  Aplicacao->AppDef.ProductName = "lumaDockLeituraAutomacao";

  AtualizaExe(exe.string(), "https://exemplo/versao");

  EXPECT_EQ(notificador->perguntas_, 1);
  EXPECT_EQ(notificador->titulo_, "lumaDockLeituraAutomacao");
  EXPECT_EQ(notificador->texto_,
            "Será feito o download da última versão disponível. \r\nTem certeza que deseja atualizar o " +
                NomeAplicativo() + "?");
  // The question must offer "no" as the default, so a careless Enter does not start an update.
  EXPECT_FALSE(notificador->simComoPadrao_);
  // The folder for old versions must not appear either: a refusal stops before the backup.
  EXPECT_FALSE(fs::exists(home.Path() / "VERSAO_OLD"));
}

// With a "yes" but no updater in the home, the current program must still be saved under its own
// modification time before the call returns.
TEST_F(AtualizaExeTeste, SimSemAtualizadorGuardaACopiaDatadaEPara) {
  TempKorvaneHome home;
  const auto exe = home.WriteFile("bin/programa", "versao antiga");
  const std::time_t quando = 1700000000;
  // Sets a known modification time, since the expected copy name is built from it. last_write_time
  // takes the file clock, hence the conversion from system time.
  fs::last_write_time(exe, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(quando)));
  std::tm local{};
  localtime_r(&quando, &local);
  // The stamp is 14 digits plus the closing null, which fits in 16. It is in local time, as the
  // copy's name is expected to be.
  char carimbo[16];
  std::strftime(carimbo, sizeof carimbo, "%Y%m%d%H%M%S", &local);
  // A copy with the same stamp already exists, so the content check below proves that it is
  // overwritten.
  home.WriteFile("VERSAO_OLD/" + NomeAplicativo() + carimbo + ".exe", "copia anterior");

  auto notificador = std::make_shared<NotificadorGravador>(true);
  DefineNotificador(notificador);
  std::chrono::milliseconds esperado{0};
  // Adds up the requested waits instead of sleeping, so the one second expected below costs no
  // real time.
  platform::SetSleeperForTests([&](std::chrono::milliseconds d) { esperado += d; });

  AtualizaExe(exe.string(), "https://exemplo/versao");  // no updater: returns

  EXPECT_EQ(notificador->titulo_, "") << "no application record: empty caption";
  EXPECT_EQ(LeTudo(home.Path() / "VERSAO_OLD" / (NomeAplicativo() + carimbo + ".exe")), "versao antiga");
  EXPECT_EQ(esperado, std::chrono::milliseconds(1000));
  EXPECT_FALSE(fs::exists(home.Path() / "Atualizador.EXE"));
}

}  // namespace
}  // namespace korvane
