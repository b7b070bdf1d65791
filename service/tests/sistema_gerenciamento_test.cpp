/*
 * Checks the service manager by what it leaves behind: rows in sistema_registro, log lines,
 * recorded waits and the global Aplicacao record. A fixture test typically sets the clock, calls
 * the start, pass or finish methods, and then reads the table and log back. The log and the list
 * of waits grow through a test, so loops over cases note the sizes or counts first and judge only
 * what was added. Unit control runs against a scripted systemctl, while the last test spawns the
 * real program with its own home and database.
 */
#include "service/sistema_gerenciamento.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "platform/clock.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"

// POSIX leaves this declaration to the program; posix_spawn gets it below so that the child
// inherits the test's environment.
extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using namespace testing::gerenciamento;
using testing::CarregaEsquemaEstacao;
using testing::PgDatabaseTest;
using testing::PgTestDatabase;
using testing::TempKorvaneHome;


// Each ServicoIniciar(false) takes the next free code, even on the same manager, so two starts
// must leave rows 1 and 2, both still open.
TEST_F(SistemaGerenciamentoTest, FirstRunGetsCodeOneAndEveryStartAddsItsOwnRecord) {
  CarregaEsquema();
  auto gerenciamento = Novo();

  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_TRUE(gerenciamento->ServicoInicializado());
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 1);
  EXPECT_TRUE(gerenciamento->RegistraException());
  // Service use always records the service's version and keeps it.
  EXPECT_EQ(Aplicacao->AppDef.FileVersion, "26.04.5.1");

  // Quotes and SQL in the name reach the table as plain text.
  Aplicacao->AppDef.InternalName = "d'Oeste'); drop table sistema_registro; --";
  // Moves the clock from 07:08:09 to 07:09:00, so the second row can be told apart by its own
  // start time.
  Relogio(Instante(7, 9, 0));
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 2);
  // Asking to check a start that already ran does nothing more.
  EXPECT_FALSE(gerenciamento->ServicoIniciar(true));
  EXPECT_EQ(Registros(), 2);

  // Timestamps are cast to text and the end is reduced to a null test, so every column compares as
  // a string. The ordering ties row 0 to code 1.
  const pg::Result r = Consulta(
      "select sre_cd_registro, sre_ts_inicio::text, sre_ts_fim is null, sre_ds_ip, sre_ds_nomeip, sre_ds_app, "
      "sre_bl_aplicacao, sre_ds_versao from sistema_registro order by sre_cd_registro");
  // Must stop the test on failure, because the loop below reads both rows by index.
  ASSERT_EQ(r.Rows(), 2);
  const std::vector<std::vector<std::string>> esperado{
      {"1", "2024-03-05 07:08:09", "t", GetIPLocal(), GetNomeComputador(), "lumaDockLeituraAutomacao", "f",
       "26.04.5.1"},
      {"2", "2024-03-05 07:09:00", "t", GetIPLocal(), GetNomeComputador(),
       "d'Oeste'); drop table sistema_registro; --", "f", "26.04.5.1"},
  };
  for (int linha = 0; linha < 2; ++linha) {
    for (int coluna = 0; coluna < 8; ++coluna) {
      EXPECT_EQ(r.Text(linha, coluna), esperado[linha][coluna]) << linha << "/" << coluna;
    }
  }

  const auto log = Log();
  // Both starts write to the same log: the lines with code 2 come from the second start, and the
  // one with code 1 from the first.
  EXPECT_TRUE(TemLinha(log, "[REGISTRO] tentativa=1/5 - proximo codigo=2"));
  EXPECT_TRUE(TemLinha(log, "[REGISTRO][OK] tentativa=1/5 - inserido sre_cd_registro=2"));
  EXPECT_TRUE(TemLinha(log, "[REGISTRO] finalizado com sucesso - codigo=1"));
  // One line for each start that ran; the refused ServicoIniciar(true) adds none.
  EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - ServicoIniciar - AtualizaEstruturaBanco"), 2);
}

TEST(MontarSqlRegistro, VersionAndNameRules) {
  struct Caso {
    bool aplicacao;
    std::string versaoArquivo;
    std::string nomeInterno;
    std::string versao;               // stored
    std::string versaoArquivoDepois;  // AppDef.FileVersion afterwards
    std::string aplicativo;           // stored
  };
  const std::vector<Caso> casos = {
      {false, "26.04.1.1", "lumaDock", "26.04.5.1", "26.04.5.1", "lumaDock"},
      {false, "1.0.0.0", "lumaDock", "26.04.5.1", "26.04.5.1", "lumaDock"},
      {false, "", "lumaDock", "26.04.5.1", "26.04.5.1", "lumaDock"},
      {true, "1.0.0.0", "lumaDock", "26.04.1.1", "1.0.0.0", "lumaDock"},
      {true, "3.2.1.0", "lumaDock", "3.2.1.0", "3.2.1.0", "lumaDock"},
      {true, "26.04.5.1", "lumaDock", "26.04.5.1", "26.04.5.1", "lumaDock"},
      // A blank name falls back to the executable's.
      {true, "3.2.1.0", "  ", "3.2.1.0", "3.2.1.0", NomeAplicativo()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.aplicacao ? "aplicacao " : "servico ") + c.versaoArquivo + " [" + c.nomeInterno + "]");
    // Set up again for each case, because a service case overwrites AppDef.FileVersion.
    DefineAplicacao();
    Aplicacao->AppDef.FileVersion = c.versaoArquivo;
    Aplicacao->AppDef.InternalName = c.nomeInterno;

    // The 7 is an arbitrary record code that must come back as the first parameter.
    const auto comando = TSistemaGerenciamento::MontarSqlRegistro(7, c.aplicacao);

    EXPECT_EQ(comando.versao, c.versao);
    EXPECT_EQ(Aplicacao->AppDef.FileVersion, c.versaoArquivoDepois);
    EXPECT_EQ(comando.aplicativo, c.aplicativo);
    // The flag has two spellings: capitalised here, as the log prints it, and lower case in the
    // statement's parameter.
    EXPECT_EQ(comando.aplicacaoFlag, c.aplicacao ? "True" : "False");
    // Parameters follow the insert's column order: code, start, address, host name, application,
    // flag, version. That puts the name at index 4 and the version at 6, and the size check guards
    // those reads.
    ASSERT_EQ(comando.params.size(), 7u);
    EXPECT_EQ(comando.params[0].Text(), "7");
    EXPECT_EQ(comando.params[4].Text(), c.aplicativo);
    EXPECT_EQ(comando.params[5].Text(), c.aplicacao ? "true" : "false");
    EXPECT_EQ(comando.params[6].Text(), c.versao);
  }
  // Aplicacao is global and this test has no fixture, so it is released here instead of carrying
  // the last case into later tests.
  Aplicacao.reset();
}

// Registration is best effort. When all five tries fail, the start still returns true, the code
// stays 0, and RegistraException answers false, while passes and the finish go on working.
TEST_F(SistemaGerenciamentoTest, FiveFailedAttemptsLeaveTheRunWithoutCodeAndTheServiceGoesOn) {
  CarregaEsquema();
  // Every insert is refused; the code is still found.
  Consulta("alter table sistema_registro add constraint recusa check (false) not valid");
  auto gerenciamento = Novo();

  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 0);
  EXPECT_FALSE(gerenciamento->RegistraException());
  EXPECT_TRUE(gerenciamento->ServicoProcessar(1, 10));
  EXPECT_TRUE(gerenciamento->ServicoFinalizar());

  auto log = Log();
  // Each try looks the code up again before inserting. No row ever gets in, so all five find code
  // 1.
  for (int tentativa = 1; tentativa <= 5; ++tentativa) {
    const std::string t = "tentativa=" + std::to_string(tentativa) + "/5";
    EXPECT_TRUE(TemLinha(log, "[REGISTRO] " + t + " - buscando proximo codigo...")) << t;
    EXPECT_TRUE(TemLinha(log, "[REGISTRO] " + t + " - insert app=lumaDockLeituraAutomacao versao=26.04.5.1 "
                                                  "aplicacaoFlag=False"))
        << t;
    EXPECT_EQ(ComecandoCom(log, "[REGISTRO][ERRO] " + t + " - insert falhou codigo=1: korvane::pg::Error - "), 1) << t;
  }
  // The statement as logged shows its values.
  EXPECT_EQ(ComecandoCom(log, "[REGISTRO][SQL] insert into sistema_registro (sre_cd_registro, sre_ts_inicio, "
                              "sre_ds_ip, sre_ds_nomeip, sre_ds_app, sre_bl_aplicacao, sre_ds_versao) values (1, "
                              "'2024-03-05 07:08:09', "),
            5);
  EXPECT_TRUE(TemLinha(log, "[REGISTRO][FALHA] nao foi possivel registrar apos 5 tentativas"));
  EXPECT_EQ(ComecandoCom(log, "[REGISTRO][OK]"), 0);
  // With code 0 there is no record to close, so ServicoFinalizar returns true without reporting a
  // closed one.
  EXPECT_FALSE(TemLinha(log, "SistemaGerenciamento - sistema_registro - encerrar lancamento - ok"));
  EXPECT_EQ(Registros(), 0);

  // Without the table the code cannot even be looked up.
  Consulta("drop table sistema_registro");
  // A second start on the same manager runs the five tries again, this time failing at the lookup
  // instead of the insert.
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  EXPECT_EQ(Aplicacao->CodigoRegistroSistema, 0);
  log = Log();
  // Only this start fails on the lookup, hence 1. The final failure line counts 2, because the log
  // still holds the one from the first start.
  EXPECT_EQ(ComecandoCom(log, "[REGISTRO][ERRO] tentativa=5/5 - falha ao buscar codigo: korvane::pg::Error - "), 1);
  EXPECT_EQ(ComecandoCom(log, "[REGISTRO][FALHA]"), 2);
  // The closing line is written even when registration failed.
  EXPECT_TRUE(TemLinha(log, "SistemaGerenciamento - sistema_registro - gerar lancamento - FIM"));
}

// With a limit of 3, passes one to three count 1, 2, 3. The fourth would exceed the limit, so it
// counts as 1 and asks for a renewal, and the fifth counts 2.
TEST_F(SistemaGerenciamentoTest, PassesWaitFromTheSecondOnAndPastTheLimitTheCountStartsAgainWithARenewal) {
  struct Caso {
    int espera;
    std::vector<std::chrono::milliseconds> esperas;
  };
  const std::vector<Caso> casos = {
      {0, {}},
      // Passes 2, 3, 4 and 5 wait; the first never does.
      {5, {5000ms, 5000ms, 5000ms, 5000ms}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE("espera " + std::to_string(c.espera));
    // Sizes before the case, so that the comparisons at the end skip what the previous case logged
    // and waited.
    const auto antes = Log().size();
    const auto esperasAntes = Esperas().size();
    auto gerenciamento = Novo();
    // Passes a minute apart: each writes the lines a pass writes once a minute.
    for (int passe = 1; passe <= 3; ++passe) {
      Relogio(Instante(9, passe, 0));
      EXPECT_TRUE(gerenciamento->ServicoProcessar(c.espera, 3));
      EXPECT_EQ(gerenciamento->Processamentos(), passe);
      EXPECT_FALSE(gerenciamento->RenovacaoPedida());
    }
    // Past the limit no restart: the pass runs, its cycle renews what a start
    // loads, and the count starts again.
    Relogio(Instante(9, 4, 0));
    // The catch turns a restart request into a failure that names its origin, and lets the
    // remaining checks run.
    try {
      EXPECT_TRUE(gerenciamento->ServicoProcessar(c.espera, 3));
    } catch (const PedidoReinicio& pedido) {
      ADD_FAILURE() << "restart requested by " << pedido.origem;
    }
    EXPECT_EQ(gerenciamento->Processamentos(), 1);
    // Reading the request also clears it: the first call answers true and the next one false, so
    // one renewal is acted on once.
    EXPECT_TRUE(gerenciamento->RenovacaoPedida());
    EXPECT_FALSE(gerenciamento->RenovacaoPedida());
    Relogio(Instante(9, 5, 0));
    EXPECT_TRUE(gerenciamento->ServicoProcessar(c.espera, 3));
    EXPECT_EQ(gerenciamento->Processamentos(), 2);
    EXPECT_FALSE(gerenciamento->RenovacaoPedida());

    // The fourth pass waits although its count went back to 1, so the wait depends on whether a
    // pass came before, not on the count. An interval of 5 therefore gives four waits of 5000 ms.
    const auto todas = Esperas();
    EXPECT_EQ(std::vector<std::chrono::milliseconds>(todas.begin() + static_cast<long>(esperasAntes), todas.end()),
              c.esperas);
    const auto tudo = Log();
    const std::vector<std::string> log(tudo.begin() + static_cast<long>(antes), tudo.end());
    // Five passes in all: three within the limit, the one that passes it, and one after. None of
    // them may skip its steps, the renewing pass included.
    EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - ServicoProcessar - RegistrarSistemaDispositivo"), 5);
    EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - ServicoProcessar - ServicoVerificaAtualizacao"), 5);
    EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - Renovar apos numero maximo processamentos"), 1);
    EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - Reiniciar numero maximo processamentos"), 0);
    // An interval of 0 must leave out the wait's log line as well as the wait.
    EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - Servico aguardar "), static_cast<int>(c.esperas.size()));
  }
}

// ServicoVerificaAtualizacao asks for the service name on every pass, so the result has to be
// remembered, even when nothing was found.
TEST_F(SistemaGerenciamentoTest, TheServiceNameIsLookedUpOnceWhateverThePassesAndChecks) {
  CarregaEsquema();
  struct Caso {
    const char* nome;
    std::string encontrado;  // what the lookup finds
  };
  // Outside systemd nothing is found, and that too is kept.
  const std::vector<Caso> casos = {{"under systemd", "ServicoAutomacao"}, {"outside systemd", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Aplicacao->AppDef.ServiceName = "";
    auto gerenciamento = Novo();
    int buscas = 0;
    // Stands in for the real lookup, counting its calls and checking that it is asked about the
    // program's internal name.
    gerenciamento->DefineBuscaNomeServico([&](std::string_view programa) {
      ++buscas;
      EXPECT_EQ(programa, "lumaDockLeituraAutomacao");
      return c.encontrado;
    });
    const std::string verificacao = "SistemaGerenciamento - ServicoVerificaAtualizacao - Versao Atual: ";
    // Counted before the case runs, since the log already holds the checks of the earlier one.
    const int verificacoesAntes = ComecandoCom(Log(), verificacao);
    ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
    // Every pass 11 minutes after the last: every update check is due.
    for (int passe = 1; passe <= 5; ++passe) {
      // Eleven minutes is 660 seconds, past the 600-second interval between checks. Five steps end
      // at minute 55, so the time stays within the hour.
      Relogio(Instante(8, passe * 11, 0));
      ASSERT_TRUE(gerenciamento->ServicoProcessar(1, 2000));
    }
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(Aplicacao->AppDef.ServiceName, c.encontrado);
    // The first pass checks at once, having no earlier check time, and the other four are due by
    // the clock. The start itself adds no check line.
    EXPECT_EQ(ComecandoCom(Log(), verificacao) - verificacoesAntes, 5);
  }
}

// The update must be tied to the code of this run; a wider one would also close records left open
// by other runs.
TEST_F(SistemaGerenciamentoTest, FinalizarClosesOnlyThisRunsRecordAndUserAndFailuresNeverStopTheService) {
  CarregaEsquema();
  // An open record from another run. It makes the next code 42 and must come through the finish
  // unchanged.
  Consulta("insert into sistema_registro (sre_cd_registro, sre_ts_inicio) values (41, '2024-01-01 00:00:00')");
  auto gerenciamento = Novo();
  ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
  ASSERT_EQ(Aplicacao->CodigoRegistroSistema, 42);

  // The apostrophe would end a quoted literal, so this also shows that the name reaches the table
  // whole.
  gerenciamento->RegistrarUsuario("Jo'ão");
  // This time becomes the end of the record.
  Relogio(Instante(18, 30, 5));
  EXPECT_TRUE(gerenciamento->ServicoFinalizar());

  // Nulls are shown as "-", which tells an untouched column from an empty one.
  const pg::Result r = Consulta(
      "select sre_cd_registro, coalesce(sre_ts_fim::text, '-'), coalesce(sre_ds_usuario, '-') from sistema_registro "
      "order by sre_cd_registro");
  ASSERT_EQ(r.Rows(), 2);
  EXPECT_EQ(r.Text(0, 1), "-");
  EXPECT_EQ(r.Text(0, 2), "-");
  EXPECT_EQ(r.Text(1, 1), "2024-03-05 18:30:05");
  EXPECT_EQ(r.Text(1, 2), "Jo'ão");
  EXPECT_TRUE(TemLinha(Log(), "SistemaGerenciamento - sistema_registro - encerrar lancamento - ok"));

  // Without the table both updates fail. Neither call may throw, and each leaves exactly one
  // failure line.
  Consulta("drop table sistema_registro");
  gerenciamento->RegistrarUsuario("maria");
  gerenciamento->GravaEmcerramentoAplicacao();
  const auto log = Log();
  EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - sistema_registro - RegistrarUsuario - falha: "), 1);
  EXPECT_EQ(ComecandoCom(log, "SistemaGerenciamento - sistema_registro - encerrar lancamento - falha: "), 1);
}

// Every start probes the width of clientes.cli_cod_a and sets UsaCodigoClienteNovo: true for 6
// characters, false for 10, and false when the table is gone.
TEST_F(SistemaGerenciamentoTest, CustomerCodeWidthProbe) {
  CarregaEsquema();
  auto gerenciamento = Novo();
  struct Caso {
    const char* preparo;
    bool novo;
  };
  // The cases build on each other in one database, so their order matters: the first keeps the
  // schema as loaded, and the table is dropped last.
  const std::vector<Caso> casos = {
      {"select 1", true},
      {"alter table clientes alter column cli_cod_a type varchar(10)", false},
      {"alter table clientes alter column cli_cod_a type varchar(6)", true},
      {"drop table clientes", false},
  };
  for (const auto& c : casos) {
    Consulta(c.preparo);
    // Preset to the opposite of the expected answer, so a start that leaves the flag alone fails
    // the case.
    Aplicacao->UsaCodigoClienteNovo = !c.novo;
    ASSERT_TRUE(gerenciamento->ServicoIniciar(false));
    EXPECT_EQ(Aplicacao->UsaCodigoClienteNovo, c.novo) << c.preparo;
  }
}

// systemctl as a script: the exit status of start/stop and the answers of
// each state read in turn (status, ActiveState).
struct SystemctlRoteiro {
  int statusComando = 0;
  std::vector<std::pair<int, std::string>> estados;
  std::vector<std::vector<std::string>> chamadas;

  platform::CommandRunner Runner() {
    // Captures this, so the script must outlive every runner it hands out. In return, answers
    // changed between cases take effect in runners already made.
    return [this](const std::vector<std::string>& argv, std::string* saida) {
      chamadas.push_back(argv);
      if (argv.size() > 1 && argv[1] == "show") {
        // A script that has run out answers as a failed read, which keeps an extra read from going
        // on with a stale state.
        if (estados.empty()) return 1;
        // Copied out before the erase, which would leave a reference to the front element
        // dangling.
        auto [status, estado] = estados.front();
        estados.erase(estados.begin());
        // The newline mimics the output of systemctl, so the caller has to trim it. The caller may
        // also pass no output string.
        if (saida != nullptr) *saida = estado + "\n";
        return status;
      }
      return statusComando;
    };
  }
};

// One manager goes through all the cases, so ServicoStartado carries over from one to the next. A
// refused or failed command leaves it as it was; only a confirmed state changes it.
TEST_F(SistemaGerenciamentoTest, IniciarAndPararServicoFollowTheUnitState) {
  struct Caso {
    std::string nome;
    bool iniciar;
    int statusComando;
    std::vector<std::pair<int, std::string>> estados;
    std::vector<std::string> log;
    bool startado;
  };
  // Order matters here. "start refused" expects true only because the case before it started the
  // unit, and "stop refused" relies on "start again". For a stop, "failed" counts as stopped.
  const std::vector<Caso> casos = {
      {"start waits while activating", true, 0, {{0, "activating"}, {0, "activating"}, {0, "active"}},
       {"Iniciando servico ", "SERVICE_START_PENDING", "Servico em execucao"}, true},
      {"start refused", true, 5, {}, {"Falha ao iniciar servico"}, true},
      {"start ends inactive", true, 0, {{0, "failed"}}, {"Falha ao iniciar servico"}, true},
      {"failed read ends the start wait", true, 0, {{0, "activating"}, {1, ""}},
       {"Iniciando servico ", "Falha ao iniciar servico"}, true},
      {"stop waits while deactivating", false, 0, {{0, "deactivating"}, {0, "deactivating"}, {0, "inactive"}},
       {"Parando servico ", "SERVICE_STOP_PENDING", "Servico Parado Ok"}, false},
      {"start again", true, 0, {{0, "active"}}, {"Servico em execucao"}, true},
      {"stop refused", false, 5, {}, {"Falha ao parar servico"}, true},
      {"stop still running", false, 0, {{0, "active"}}, {"Erro ao parar servico"}, true},
      {"stopped on an error", false, 0, {{0, "failed"}}, {"Servico Parado Ok"}, false},
  };
  auto gerenciamento = Novo();
  Aplicacao->AppDef.ServiceName = "";
  std::string nomeUsado;
  SystemctlRoteiro roteiro;
  // Builds the unit control on the scripted runner and notes which name the manager asked for.
  gerenciamento->DefineServicoSistema([&](const std::string& nome) {
    nomeUsado = nome;
    return platform::SystemdService(nome, roteiro.Runner(), home_.Path());
  });

  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    roteiro.statusComando = c.statusComando;
    roteiro.estados = c.estados;
    roteiro.chamadas.clear();
    const auto antes = Log().size();
    const auto esperasAntes = Esperas().size();

    if (c.iniciar) {
      gerenciamento->IniciarServico();
    } else {
      gerenciamento->PararServico();
    }

    EXPECT_EQ(nomeUsado, "ServicoAutomacao");
    const auto tudo = Log();
    // The whole tail is compared, so an extra or repeated line fails too. A wait of several
    // seconds logs its pending line just once.
    EXPECT_EQ(std::vector<std::string>(tudo.begin() + static_cast<long>(antes), tudo.end()), c.log);
    EXPECT_EQ(gerenciamento->ServicoStartado(), c.startado);
    // One command, then one state read per second of waiting plus the first.
    std::vector<std::vector<std::string>> chamadas{
        {"systemctl", c.iniciar ? "start" : "stop", "ServicoAutomacao.service"}};
    // A refused command ends the matter, so no state is read after it.
    const size_t leituras = c.statusComando == 0 ? c.estados.size() : 0;
    for (size_t i = 0; i < leituras; ++i) {
      chamadas.push_back({"systemctl", "show", "-p", "ActiveState", "--value", "ServicoAutomacao.service"});
    }
    EXPECT_EQ(roteiro.chamadas, chamadas);
    const auto esperas = Esperas();
    // A wait lies between two reads: the states activating, activating, active take three reads
    // and two waits of one second.
    EXPECT_EQ(esperas.size() - esperasAntes, leituras == 0 ? 0 : leituras - 1);
    for (size_t i = esperasAntes; i < esperas.size(); ++i) EXPECT_EQ(esperas[i], 1000ms);
  }

  // The application record names the service when it knows it.
  Aplicacao->AppDef.ServiceName = "OutroServico";
  roteiro.statusComando = 0;
  roteiro.estados = {{0, "active"}};
  roteiro.chamadas.clear();
  gerenciamento->IniciarServico();
  EXPECT_EQ(nomeUsado, "OutroServico");
  // Guards front(), which is undefined on an empty vector.
  ASSERT_FALSE(roteiro.chamadas.empty());
  EXPECT_EQ(roteiro.chamadas.front(), (std::vector<std::string>{"systemctl", "start", "OutroServico.service"}));
}

// The real program in "DEBUG", under a file name of its own.
class ProgramaDebug {
 public:
  explicit ProgramaDebug(const TempKorvaneHome& home) {
    // Process id plus counter gives each object a file name of its own, even for several in one
    // test run. copy_file throws if the target exists, so names must not repeat.
    static int contador = 0;
    nome_ = "lumaDockLeituraAutomacao_sg_" + std::to_string(getpid()) + "_" + std::to_string(++contador);
    const auto pasta = home.Path() / "bin";
    std::filesystem::create_directories(pasta);
    caminho_ = pasta / nome_;
    std::filesystem::copy_file(KORVANE_PROGRAM_PATH, caminho_);
    // The program names its log folder and file after its executable, so the unique name also
    // gives each copy a separate log.
    log_ = home.Path() / "LOG" / nome_ / (nome_ + ".log");
  }

  // waitpid's status; -1 after killing a process that hung.
  int Executa() {
    // posix_spawn takes non-const char pointers, so the arguments live in local strings; the array
    // must end with a null pointer.
    std::string programa = caminho_.string();
    std::string modo = "DEBUG";
    char* argv[] = {programa.data(), modo.data(), nullptr};
    pid_t pid = 0;
    // Failure to start also gives -1, a status that WIFEXITED does not accept as a normal exit.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return -1;
    const auto fim = std::chrono::steady_clock::now() + 120s;
    int status = 0;
    // With WNOHANG, waitpid returns 0 as long as the child runs, which leaves room for the
    // 120-second limit.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > fim) {
        kill(pid, SIGKILL);
        // Collects the killed child, which would otherwise remain as a zombie.
        waitpid(pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    return status;
  }

  std::vector<std::string> Log() const { return Mensagens(log_); }
  std::string Texto() const { return testing::TextoDoArquivo(log_); }

 private:
  std::string nome_;
  std::filesystem::path caminho_;
  std::filesystem::path log_;
};

// Runs the whole program twice, since a station without sistema_registro must still exit with 0
// and reach its first pass.
TEST(SistemaGerenciamentoPrograma, DebugRecordsItsRunWhenTheTableExistsAndGoesOnWithoutIt) {
  if (auto motivo = PgTestDatabase::Unavailable()) GTEST_SKIP() << *motivo;
  for (const bool comTabela : {true, false}) {
    SCOPED_TRACE(comTabela ? "with sistema_registro" : "without sistema_registro");
    // A new home and database for each round, so the expected code is 1 and no log is shared.
    TempKorvaneHome home;
    PgTestDatabase banco;
    // Has to come before the run: the spawned program finds the test database through this file.
    banco.WriteConnectionIni(home);
    auto conexao = banco.Connect();
    // The station's tables, with or without the run record.
    CarregaEsquemaEstacao(*conexao);
    if (!comTabela) conexao->Execute("DROP TABLE sistema_registro");
    ProgramaDebug programa(home);

    const int status = programa.Executa();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << programa.Texto();

    const auto log = programa.Log();
    if (comTabela) {
      const pg::Result r = conexao->Execute(
          "select sre_cd_registro, sre_ds_app, sre_bl_aplicacao, sre_ds_versao, sre_ts_inicio is not null, "
          "sre_ts_fim is null from sistema_registro");
      // One run leaves one row. It is still open, as the last expected column shows.
      ASSERT_EQ(r.Rows(), 1);
      for (int coluna = 0; coluna < 6; ++coluna) {
        // The stored name is the program's internal one, not the unique file name it was started
        // under.
        const char* esperado[] = {"1", "lumaDockLeituraAutomacao", "f", "26.04.5.1", "t", "t"};
        EXPECT_EQ(r.Text(0, coluna), esperado[coluna]) << coluna;
      }
      EXPECT_TRUE(TemLinha(log, "[REGISTRO] finalizado com sucesso - codigo=1")) << programa.Texto();
    } else {
      EXPECT_TRUE(TemLinha(log, "[REGISTRO][FALHA] nao foi possivel registrar apos 5 tentativas"))
          << programa.Texto();
    }
    EXPECT_TRUE(TemLinha(log, "SistemaGerenciamento - ServicoProcessar - 1")) << programa.Texto();
  }
}

}  // namespace
}  // namespace korvane
