// The service page's logic against a recorded systemd: what the buttons and
// the status bar show for each service state, the exact argument vectors it
// runs, and start and stop followed with a bounded poll on a clock that only
// moves when the page waits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "configurator/apresentador_servico.hpp"
#include "configurator/tests/systemd_teste.hpp"
#include "platform/processes.hpp"
#include "platform/systemd_service.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/notificador_gravador.hpp"

namespace korvane {
namespace {

using testing::Comando;
using testing::GravadorInstalado;
using testing::SystemdTeste;
using namespace std::chrono_literals;

// Each word of a command is its own element and the tests compare whole vectors, so an argument
// added, dropped or moved fails them. VerificarServico runs this query first; kEstado follows for
// an installed service.
const Comando kVersao{"systemctl", "show", "-p", "Version", "--value"};
const Comando kEstado{"systemctl", "show", "-p", "ActiveState", "--value", "ServicoAutomacao.service"};
const Comando kStart{"systemctl", "start", "ServicoAutomacao.service"};
const Comando kStop{"systemctl", "stop", "ServicoAutomacao.service"};
const Comando kReload{"systemctl", "daemon-reload"};

// Six positional bools in the order install, uninstall, start, stop, connection, change. Two
// swapped arguments still compile and would silently alter what a test expects.
BotoesServico Botoes(bool instalar, bool desinstalar, bool iniciar, bool parar, bool conexao, bool alterar) {
  return {instalar, desinstalar, iniciar, parar, conexao, alterar};
}

// A presenter that has checked the installed service, running or stopped.
std::unique_ptr<ApresentadorServico> Verificado(SystemdTeste& s, bool executando) {
  s.Instala();
  s.estados = {executando ? "active" : "inactive"};
  // The presenter keeps working on s: callers change its states and statuses afterwards and the
  // next command sees them. s therefore has to outlive the returned presenter, as it does where
  // callers declare it first.
  auto apresentador = std::make_unique<ApresentadorServico>(s.Dependencias());
  apresentador->VerificarServico();
  return apresentador;
}

// What the page offers for that state: stop a running service, else start it.
void IniciaOuPara(ApresentadorServico& apresentador, bool executando) {
  if (executando) {
    apresentador.Parar();
  } else {
    apresentador.Iniciar();
  }
}

class ServicoTeste : public ::testing::Test {
 protected:
  // Built on the first call, not with the fixture, so a test can first set up systemd or remove
  // the program and still have both callbacks attached before any action runs. Later calls return
  // the same presenter.
  ApresentadorServico& Apresentador() {
    if (!apresentador_) {
      apresentador_ = std::make_unique<ApresentadorServico>(systemd.Dependencias());
      apresentador_->DefineEncerraPrograma([this] { ++encerramentos; });
      apresentador_->DefineAoMudar([this] {
        // A change notice that leaves the text alone adds nothing, so status holds transitions:
        // notices for "A", "A", "B", "A" leave A, B, A. After status.clear() the next notice is
        // recorded whatever its text.
        if (status.empty() || status.back() != apresentador_->Status()) status.push_back(apresentador_->Status());
      });
    }
    return *apresentador_;
  }

  GravadorInstalado mensagens;
  SystemdTeste systemd;
  std::vector<std::string> status;  // each status text shown, in order
  int encerramentos = 0;

 private:
  // Declared last, so it is destroyed first: its callbacks capture this and use status and
  // encerramentos, which have to exist as long as the presenter does.
  std::unique_ptr<ApresentadorServico> apresentador_;
};

TEST_F(ServicoTeste, MatrizDeHabilitacaoPorEstadoDoServico) {
  struct Caso {
    const char* nome;
    bool gerenciador, instalado;
    std::string estado;  // ActiveState; "" the query fails
    BotoesServico botoes;
    std::string status;
  };
  // Transitional states fall on one side: "reloading" counts as running, "activating" as stopped.
  // A failed state query gives the buttons of a stopped service but leaves the status text empty,
  // which is how it differs from "parado". With no systemd and no unit, installing is still
  // offered.
  const Caso casos[] = {
      {"nao instalado", true, false, "inactive", Botoes(true, false, false, false, true, true), ""},
      {"parado", true, true, "inactive", Botoes(false, true, true, false, true, true), "Serviço Parado"},
      {"falhou", true, true, "failed", Botoes(false, true, true, false, true, true), "Serviço Parado"},
      {"em execucao", true, true, "active", Botoes(false, false, false, true, false, false), "Serviço em Execução"},
      {"recarregando", true, true, "reloading", Botoes(false, false, false, true, false, false),
       "Serviço em Execução"},
      {"iniciando", true, true, "activating", Botoes(false, true, true, false, true, true), "Serviço Parado"},
      {"consulta falha", true, true, "", Botoes(false, true, true, false, true, true), ""},
      {"sem systemd", false, false, "inactive", Botoes(true, false, false, false, true, true), ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SystemdTeste s;
    s.gerenciador = caso.gerenciador;
    s.estados = {caso.estado};
    if (caso.instalado) s.Instala();
    ApresentadorServico apresentador(s.Dependencias());
    EXPECT_EQ(apresentador.Botoes(), Botoes(false, false, false, false, false, true)) << "antes da verificação";
    EXPECT_EQ(apresentador.VerificarServico(), caso.gerenciador);
    EXPECT_EQ(apresentador.Botoes(), caso.botoes);
    EXPECT_EQ(apresentador.Status(), caso.status);
    // The state is asked for an installed service alone, so the rows without a unit expect a
    // single command.
    std::vector<Comando> esperados{kVersao};
    if (caso.instalado) esperados.push_back(kEstado);
    EXPECT_EQ(s.comandos, esperados);
  }
}

TEST_F(ServicoTeste, SemSystemdAvisaEPedeOFimDoPrograma) {
  systemd.gerenciador = false;
  // Installed and active although the manager does not answer: Executando() can then become true
  // only if the check still went on to read the state.
  systemd.Instala();
  systemd.estados = {"active"};
  EXPECT_FALSE(Apresentador().VerificarServico());
  EXPECT_EQ(encerramentos, 1);
  EXPECT_EQ(mensagens->TextosMostrados(),
            std::vector<std::string>{"Jorvel Demo Service is not installed.\r\nFavor executar como Administrador"});
  // The rest of the check still runs.
  EXPECT_TRUE(Apresentador().Executando());
}

TEST_F(ServicoTeste, InstalarRodaOProgramaComOArgumentoEPoeARecuperacao) {
  ASSERT_EQ(Apresentador().Executavel(), systemd.Programa());
  Apresentador().VerificarServico();
  systemd.comandos.clear();
  Apresentador().Instalar();
  // The program runs first, then the page checks the service again. The reload comes last: systemd
  // does not pick up a new drop-in such as recuperacao.conf until it rereads its unit files.
  const std::vector<Comando> esperados{{systemd.Programa().string(), "/INSTALL"}, kVersao, kEstado, kReload};
  EXPECT_EQ(systemd.comandos, esperados);
  EXPECT_TRUE(Apresentador().Instalado());
  EXPECT_EQ(Apresentador().Botoes(), Botoes(false, true, true, false, true, true));
  EXPECT_TRUE(std::filesystem::exists(systemd.Unidades() / "ServicoAutomacao.service.d" / "recuperacao.conf"));
  EXPECT_TRUE(mensagens->TextosMostrados().empty());
  EXPECT_TRUE(systemd.esperas.empty()) << "the program's end is awaited, not guessed";

  systemd.comandos.clear();
  Apresentador().Desinstalar();
  // Uninstalling needs just the program's run: no systemctl query follows, yet Instalado() and the
  // buttons have already changed.
  EXPECT_EQ(systemd.comandos, (std::vector<Comando>{{systemd.Programa().string(), "/UNINSTALL"}}));
  EXPECT_FALSE(Apresentador().Instalado());
  EXPECT_EQ(Apresentador().Botoes(), Botoes(true, false, false, false, true, true));
}

TEST_F(ServicoTeste, FalhasDeInstalacaoEDesinstalacaoSaoMostradas) {
  Apresentador().VerificarServico();
  // The program now exits with 1 and leaves no unit behind. The status stays in force for the rest
  // of the test, so the uninstall further down fails the same way.
  systemd.programaInstala = false;
  systemd.statusPrograma = 1;
  Apresentador().Instalar();
  EXPECT_FALSE(Apresentador().Instalado());
  EXPECT_EQ(mensagens->TextosMostrados(),
            std::vector<std::string>{"Não foi possível instalar o serviço (status 1).\r\nVerifique o log do programa."});
  EXPECT_FALSE(std::filesystem::exists(systemd.Unidades() / "ServicoAutomacao.service.d"))
      << "no recovery drop-in for a service that is not there";

  systemd.Instala();
  Apresentador().VerificarServico();
  Apresentador().Desinstalar();
  EXPECT_TRUE(Apresentador().Instalado());
  EXPECT_EQ(mensagens->TextosMostrados().back(),
            "Não foi possível desinstalar o serviço (status 1).\r\nVerifique o log do programa.");
}

TEST_F(ServicoTeste, ExecutavelAusenteNaoRodaNada) {
  // Both commands look for the file before running it: each shows the message with the expected
  // path and neither reaches the runner.
  std::filesystem::remove(systemd.Programa());
  Apresentador().VerificarServico();
  systemd.comandos.clear();
  Apresentador().Instalar();
  Apresentador().Desinstalar();
  EXPECT_TRUE(systemd.comandos.empty());
  const std::string texto = "Executavel não esta no caminho/nome padrão.\r\n" + systemd.Programa().string();
  EXPECT_EQ(mensagens->TextosMostrados(), (std::vector<std::string>{texto, texto}));
  EXPECT_EQ(mensagens->Mensagens().front().icone, IconeMensagem::Informacao);
}

// The program path goes to the runner as one argument and the real runner
// starts it without a shell: blanks and shell syntax in it stay literal.
TEST(ServicoSemShell, CaminhoComBrancosESintaxeDeShellChegaInteiro) {
  GravadorInstalado mensagens;
  SystemdTeste systemd;
  // The folder name holds blanks, semicolons and a command substitution, and the program's own
  // name adds single quotes, so simply wrapping the path in quotes would not carry it through a
  // shell.
  const auto pasta = systemd.Programa().parent_path() / "com brancos; touch injetado; $(touch injetado2)";
  std::filesystem::create_directories(pasta);
  const auto programa = pasta / "programa 'teste'";
  const auto argumentos = pasta / "argumentos";
  {
    std::ofstream script(programa);
    // Writes each argument on its own line beside the script, so a split or additional argument
    // would show as another line. The redirection truncates the file, which is why the second run
    // is compared with "/UNINSTALL" alone.
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argumentos\"\n";
  }
  std::filesystem::permissions(programa, std::filesystem::perms::owner_all);

  auto dependencias = systemd.Dependencias();
  dependencias.executavel = programa;
  const auto gravador = systemd.Runner();
  // systemctl stays recorded; the installed program really runs.
  dependencias.runner = [&](const Comando& argv, std::string* saida) {
    // Just the vector whose first element is the whole path reaches the real runner, and it is not
    // recorded. Anything else, a shell call included, lands in the recorder, which is why the loop
    // at the end looks for sh there.
    return argv[0] == programa.string() ? platform::SystemRunner()(argv, saida) : gravador(argv, saida);
  };
  ApresentadorServico apresentador(dependencias);
  apresentador.Instalar();
  EXPECT_EQ(testing::TextoDoArquivo(argumentos), "/INSTALL\n");
  // Runs although the script created no unit: the page does not require an installed service
  // before it calls the program.
  apresentador.Desinstalar();
  EXPECT_EQ(testing::TextoDoArquivo(argumentos), "/UNINSTALL\n");
  // A shell would have split the path (the program would not start) and run the touches here.
  EXPECT_FALSE(std::filesystem::exists("injetado"));
  EXPECT_FALSE(std::filesystem::exists("injetado2"));
  for (const auto& comando : systemd.comandos) {
    EXPECT_NE(comando[0], "sh");
    EXPECT_NE(comando[0], "/bin/sh");
  }
}

TEST_F(ServicoTeste, IniciarAcompanhaComUmPontoPorSegundoAteExecutar) {
  systemd.Instala();
  Apresentador().VerificarServico();
  systemd.comandos.clear();
  status.clear();
  // Each state query takes the next entry. Three unfinished answers give three dots, and the
  // fourth, "active", replaces the text with the final status; there are as many one-second waits
  // as queries.
  systemd.estados = {"activating", "activating", "activating", "active"};
  Apresentador().Iniciar();
  EXPECT_EQ(status, (std::vector<std::string>{"Iniciando serviço ", "Iniciando serviço .", "Iniciando serviço ..",
                                              "Iniciando serviço ...", "Serviço em Execução"}));
  EXPECT_EQ(systemd.esperas, std::vector<std::chrono::milliseconds>(4, 1000ms));
  EXPECT_EQ(systemd.comandos, (std::vector<Comando>{kStart, kEstado, kEstado, kEstado, kEstado}));
  EXPECT_TRUE(Apresentador().Executando());
  EXPECT_EQ(Apresentador().Botoes(), Botoes(false, false, false, true, false, false));

  systemd.comandos.clear();
  status.clear();
  systemd.esperas.clear();
  systemd.estados = {"deactivating", "inactive"};
  Apresentador().Parar();
  EXPECT_EQ(status, (std::vector<std::string>{"Parando serviço ", "Parando serviço .", "Serviço Parado"}));
  EXPECT_EQ(systemd.comandos, (std::vector<Comando>{kStop, kEstado, kEstado}));
  EXPECT_EQ(Apresentador().Botoes(), Botoes(false, true, true, false, true, true));
}

TEST_F(ServicoTeste, FalhasDeIniciarEPararDeixamOsBotoes) {
  struct Caso {
    const char* nome;
    bool executando;  // before the command
    int statusPedido;
    std::deque<std::string> estados;
    std::string status;
  };
  // For a start, a refused request and a wrong final state share one text. A stop tells them
  // apart: "Falha" when refused, "Erro" when the unit is active again. A state query that fails
  // while starting counts as a failed start.
  const Caso casos[] = {
      {"start recusado", false, 1, {"inactive"}, "Falha ao iniciar serviço"},
      {"start termina falho", false, 0, {"activating", "failed"}, "Falha ao iniciar serviço"},
      {"consulta falha ao iniciar", false, 0, {"activating", ""}, "Falha ao iniciar serviço"},
      {"stop recusado", true, 1, {"active"}, "Falha ao parar serviço"},
      {"stop termina ativo", true, 0, {"deactivating", "active"}, "Erro ao parar serviço"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SystemdTeste s;
    auto apresentador = Verificado(s, caso.executando);
    const BotoesServico antes = apresentador->Botoes();
    s.statusStart = s.statusStop = caso.statusPedido;
    s.estados = caso.estados;
    IniciaOuPara(*apresentador, caso.executando);
    EXPECT_EQ(apresentador->Status(), caso.status);
    EXPECT_EQ(apresentador->Botoes(), antes);
    EXPECT_EQ(apresentador->Executando(), caso.executando);
  }
}

// A unit that stays "activating" (or "deactivating") is followed for a
// minute at most and then counts as failed; the page never hangs on it.
TEST_F(ServicoTeste, AcompanhamentoTemLimite) {
  struct Caso {
    const char* nome;
    bool executando;      // before the command: a stop, else a start
    bool relogioParado;  // the bound holds even when the clock stands still
    std::string status;
  };
  const Caso casos[] = {
      {"iniciar", false, false, "Falha ao iniciar serviço"},
      {"parar", true, false, "Erro ao parar serviço"},
      {"iniciar, relogio parado", false, true, "Falha ao iniciar serviço"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    SystemdTeste s;
    auto apresentador = Verificado(s, caso.executando);
    const BotoesServico antes = apresentador->Botoes();
    s.relogioParado = caso.relogioParado;
    // The last entry keeps being answered, so with a single one the unit never settles and the
    // limit has to end the follow-up.
    s.estados = {caso.executando ? "deactivating" : "activating"};
    BotoesServico durante;
    // Samples the buttons in the middle of the follow-up. The change button keeps its earlier
    // value, on during a start and off during a stop; the other five are off.
    s.aoEsperar = [&] { durante = apresentador->Botoes(); };
    IniciaOuPara(*apresentador, caso.executando);
    EXPECT_EQ(apresentador->Status(), caso.status);
    EXPECT_EQ(apresentador->Botoes(), antes);
    EXPECT_FALSE(apresentador->Ocupado());
    // Nothing of the page can start a second follow-up meanwhile.
    EXPECT_EQ(durante, Botoes(false, false, false, false, false, !caso.executando));
    // One minute at one second per wait is 60 waits, and one more or less is accepted. With the
    // clock stopped the elapsed time never grows, so the number of waits has to be bounded as
    // well.
    EXPECT_GE(s.esperas.size(), 59u);
    EXPECT_LE(s.esperas.size(), 61u);
    for (auto espera : s.esperas) EXPECT_EQ(espera, 1000ms);
  }
}

TEST_F(ServicoTeste, ComandosDuranteUmAcompanhamentoSaoIgnorados) {
  systemd.Instala();
  Apresentador().VerificarServico();
  systemd.estados = {"activating", "active"};
  std::size_t comandosAntes = 0;
  systemd.aoEsperar = [&] {
    // The page keeps processing events while it waits: a click lands here.
    comandosAntes = systemd.comandos.size();
    Apresentador().Iniciar();
    Apresentador().Parar();
    Apresentador().Instalar();
    Apresentador().Desinstalar();
    EXPECT_EQ(systemd.comandos.size(), comandosAntes);
    // Takes itself off, so the clicks come at the first wait and the second, which leads to
    // "active", passes undisturbed.
    systemd.aoEsperar = nullptr;
  };
  Apresentador().Iniciar();
  EXPECT_EQ(Apresentador().Status(), "Serviço em Execução");
  EXPECT_TRUE(mensagens->TextosMostrados().empty());
}

}  // namespace
}  // namespace korvane
