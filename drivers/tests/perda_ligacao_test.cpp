// A controller link that breaks or goes quiet: the serial adapter unplugged
// and plugged again under the same port name, a controller that stops
// answering over TCP and over a pseudo-terminal, and the count of answered
// exchanges the reading cycle relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "drivers/companytec/cbc04.hpp"
#include "drivers/companytec/cbc06.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"
#include "tools/simulador_ligacao/pty_simulador.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::AmbienteCompanytec;
using testing::ModoLigacao;
using testing::SimuladorCompanytecTeste;

constexpr auto kLimite = 10s;  // only to notice a hang
const std::string kSemResposta = "Concentrador sem resposta em 3 trocas seguidas - conexao perdida";
const std::string kStatus = "(SLLLL" + std::string(44, 'F') + ")";

std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (auto i = texto.find(trecho); i != std::string::npos; i = texto.find(trecho, i + trecho.size())) ++n;
  return n;
}

// --- The serial adapter unplugged and plugged again ------------------------

struct Desligamento {
  const char* nome;
  bool duranteResposta;  // else between two exchanges
  const char* linhaLog;
};

const Desligamento kDesligamentos[] = {
    {"EntreTrocas", false, "ERRO->Nao foi possivel limpar a porta COM7: erro de entrada e saida - porta fechada"},
    {"DuranteAResposta", true, "ERRO->A porta COM7 foi desligada - porta fechada"},
};

class PortaDesligadaTest : public ::testing::TestWithParam<Desligamento> {
 protected:
  void SetUp() override { platform::SetSleeperForTests([](std::chrono::milliseconds) {}); }
  void TearDown() override { platform::SetSleeperForTests({}); }

  korvane::testing::TempKorvaneHome home_;
};

TEST_P(PortaDesligadaTest, FalhaFechaAPortaEAReconexaoUsaONovoDispositivoDoMesmoNome) {
  const Desligamento& caso = GetParam();
  simulador::SimuladorCompanytec controlador;
  const auto ligacao = home_.Path() / "dev" / "COM7";
  std::optional<simulador::PtySimulador> pty(std::in_place, controlador, ligacao);

  CanalCompanytec canal;
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::Serial, "7", ""));
  ASSERT_EQ(canal.EnviarComando("&V", 0, true), "(0)");

  if (caso.duranteResposta) {
    // The adapter goes while the driver waits for the reply.
    controlador.Executa("atraso 60000");
    const auto recebidos = controlador.QuadrosRecebidos();
    auto desliga = std::async(std::launch::async, [&] {
      const auto limite = std::chrono::steady_clock::now() + kLimite;
      while (controlador.QuadrosRecebidos() == recebidos && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(1ms);
      pty.reset();
    });
    EXPECT_EQ(canal.EnviarComando("&V", 5000, true), "");
    desliga.get();
  } else {
    pty.reset();
    EXPECT_EQ(canal.EnviarComando("&V", 0, true), "");
  }
  EXPECT_FALSE(canal.Conectado());
  EXPECT_EQ(canal.EnviarComando("&V", 0, true), "");  // nothing to send on
  EXPECT_FALSE(canal.EnviarSemResposta("&I", true));
  const std::string log = korvane::testing::TextoDoLog();
  EXPECT_EQ(Ocorrencias(log, caso.linhaLog), 1u) << log;
  EXPECT_EQ(Ocorrencias(log, "porta fechada"), 1u) << log;

  // Plugged again: a new pseudo-terminal behind the same COM7.
  controlador.Executa("atraso 0");
  pty.emplace(controlador, ligacao);
  ASSERT_TRUE(canal.Conectar(TEquipamentoProtocolo::Serial, "7", ""));
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), "(S" + std::string(48, 'F') + ")");
  EXPECT_TRUE(canal.Conectado());
}

INSTANTIATE_TEST_SUITE_P(Desligamentos, PortaDesligadaTest, ::testing::ValuesIn(kDesligamentos),
                         [](const auto& info) { return std::string(info.param.nome); });

// --- A controller that stops answering --------------------------------------

// What the controller does with each exchange, in order: "mudo" no reply,
// "lixo" garbage, "atrasada" a reply that comes after the deadline, ""
// the proper reply; "incremento" is an "&I", which gets no reply by design.
struct Sequencia {
  const char* nome;
  std::vector<std::string> trocas;
  bool perdida;
  std::uint64_t respondidas;
};

const Sequencia kSequencias[] = {
    {"DuasSemResposta", {"mudo", "mudo"}, false, 0},
    {"TresSemResposta", {"mudo", "mudo", "mudo"}, true, 0},
    {"TresSemRespostaDepoisDeResponder", {"", "mudo", "mudo", "mudo"}, true, 1},
    {"RespostaZeraAContagem", {"mudo", "mudo", "", "mudo", "mudo"}, false, 1},
    {"LixoZeraAContagem", {"mudo", "mudo", "lixo", "mudo", "mudo"}, false, 1},
    {"RespostaAtrasadaZeraAContagem", {"mudo", "atrasada", "mudo", "mudo"}, false, 0},
    {"CincoIncrementosMantemOLink", {"incremento", "incremento", "incremento", "incremento", "incremento"}, false, 0},
    {"IncrementoNaoZeraAContagem", {"mudo", "mudo", "incremento", "mudo"}, true, 0},
};

class ControladorMudoTest : public ::testing::TestWithParam<std::tuple<ModoLigacao, Sequencia>> {
 protected:
  void SetUp() override { testing::EsperasDeTeste(simulador_.Simulador(), &esperas_); }
  void TearDown() override { platform::SetSleeperForTests({}); }

  bool Conecta(CanalCompanytec& canal) {
    if (modo_ == ModoLigacao::Tcp) return canal.Conectar(TEquipamentoProtocolo::TCP, simulador_.PortaTexto(), "127.0.0.1");
    return canal.Conectar(TEquipamentoProtocolo::Serial, "7", "");
  }

  korvane::testing::TempKorvaneHome home_;
  ModoLigacao modo_ = std::get<0>(GetParam());
  SimuladorCompanytecTeste simulador_{modo_, home_.Path() / "dev" / "COM7"};
  std::vector<std::chrono::milliseconds> esperas_;
};

TEST_P(ControladorMudoTest, LinkPerdidoSoDepoisDeTresTrocasSeguidasSemResposta) {
  const Sequencia& caso = std::get<1>(GetParam());
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));

  std::uint64_t enviados = 0;
  for (const std::string& troca : caso.trocas) {
    if (troca == "incremento") {
      EXPECT_TRUE(canal.EnviarSemResposta("&I", true));
      // Taken before the next control line, which must not apply to it.
      ASSERT_TRUE(simulador_.Simulador().EsperaQuadros("(&I)", ++enviados, kLimite));
      continue;
    }
    const auto enviadas = simulador_.Simulador().RespostasEnviadas();
    if (troca == "mudo") simulador_.Comando("mudo");
    if (troca == "lixo") simulador_.Comando("lixo");
    if (troca == "atrasada") simulador_.Comando("atraso 1000");
    const std::string resposta = canal.EnviarComando("&S", 0, true);
    EXPECT_EQ(resposta.empty(), troca == "mudo" || troca == "atrasada") << troca << " -> " << resposta;
    if (troca == "atrasada") {
      simulador_.Comando("atraso 0");
      ASSERT_TRUE(simulador_.Simulador().EsperaRespostasEnviadas(enviadas + 1, kLimite));
    }
  }

  EXPECT_EQ(canal.Conectado(), !caso.perdida);
  EXPECT_EQ(canal.RespostasRecebidas(), caso.respondidas);
  // Only the increments wait, and only their settle time, before the link's
  // next frame; every one reached the controller.
  const auto incrementos = static_cast<std::size_t>(std::count(caso.trocas.begin(), caso.trocas.end(), "incremento"));
  const std::size_t seguidos = incrementos - (caso.trocas.back() == "incremento" ? 1 : 0);
  EXPECT_EQ(esperas_, std::vector<std::chrono::milliseconds>(seguidos, CanalCompanytec::kAssentamento));
  EXPECT_TRUE(simulador_.Simulador().EsperaQuadros("(&I)", incrementos, std::chrono::seconds(10)));
  std::string log = korvane::testing::TextoDoLog();
  EXPECT_EQ(Ocorrencias(log, kSemResposta), caso.perdida ? 1u : 0u) << log;
  // A quiet line is not a broken one.
  EXPECT_EQ(Ocorrencias(log, "porta fechada"), 0u) << log;

  if (caso.perdida) {
    // Closed until the cycle connects again: not even a TCP reconnection.
    const auto quadros = simulador_.Simulador().QuadrosRecebidos();
    EXPECT_EQ(canal.EnviarComando("&S", 0, true), "");
    EXPECT_EQ(simulador_.Simulador().QuadrosRecebidos(), quadros);
    EXPECT_FALSE(canal.Conectado());
    log = korvane::testing::TextoDoLog();
    EXPECT_EQ(log.find("Reconectando"), std::string::npos);
    EXPECT_EQ(Ocorrencias(log, kSemResposta), 1u);
    ASSERT_TRUE(Conecta(canal));
  }
  EXPECT_EQ(canal.EnviarComando("&S", 0, true), kStatus);
  EXPECT_TRUE(canal.Conectado());
  EXPECT_EQ(canal.RespostasRecebidas(), caso.respondidas + 1);
}

INSTANTIATE_TEST_SUITE_P(Sequencias, ControladorMudoTest,
                         ::testing::Combine(::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                                            ::testing::ValuesIn(kSequencias)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).nome) +
                                  (std::get<0>(info.param) == ModoLigacao::Tcp ? "_Tcp" : "_Pty");
                         });

// --- A command without answer and the status read after it ------------------

// The Companytec links: an exchange without answer fails alone; the status
// read sent after it decides. "mudo" silences the next frame, which after a
// silent command is that status read.
struct SemRespostaCaso {
  const char* nome;
  const char* comando;
  int mudos;     // frames without answer from the command on
  bool perdida;  // the link counts as lost
};

const SemRespostaCaso kCasosSemResposta[] = {
    {"ComandoSemRespostaStatusResponde", "&U04200444", 1, false},
    {"ComandoEStatusSemResposta", "&U04200444", 2, true},
    {"StatusSemRespostaUmaVez", "&S", 1, false},
    {"StatusSemRespostaDuasVezes", "&S", 2, true},
};

class ComandoSemRespostaTest : public ::testing::TestWithParam<std::tuple<ModoLigacao, SemRespostaCaso>> {
 protected:
  void SetUp() override { testing::EsperasDeTeste(simulador_.Simulador(), &esperas_); }
  void TearDown() override { platform::SetSleeperForTests({}); }

  korvane::testing::TempKorvaneHome home_;
  ModoLigacao modo_ = std::get<0>(GetParam());
  SimuladorCompanytecTeste simulador_{modo_, home_.Path() / "dev" / "COM7"};
  std::vector<std::chrono::milliseconds> esperas_;
};

TEST_P(ComandoSemRespostaTest, LinkSoSePerdeQuandoALeituraDeStatusTambemNaoTemResposta) {
  const SemRespostaCaso& caso = std::get<1>(GetParam());
  CanalCompanytec::Configuracao configuracao;
  configuracao.leituraStatus = "&S";
  CanalCompanytec canal(configuracao);
  ASSERT_TRUE(modo_ == ModoLigacao::Tcp
                  ? canal.Conectar(TEquipamentoProtocolo::TCP, simulador_.PortaTexto(), "127.0.0.1")
                  : canal.Conectar(TEquipamentoProtocolo::Serial, "7", ""));
  simulador_.Comando("bico 04");
  simulador_.Comando("mudo " + std::to_string(caso.mudos));
  const auto antes = simulador_.Simulador().Quadros().size();

  EXPECT_EQ(canal.EnviarComando(caso.comando, 0, true), "");

  // The command, then one status read and no more.
  const auto quadros = simulador_.Simulador().Quadros();
  ASSERT_EQ(quadros.size(), antes + 2);
  EXPECT_EQ(quadros[antes], std::string("(") + caso.comando + ")");
  EXPECT_EQ(quadros[antes + 1], "(&S)");
  EXPECT_EQ(canal.Conectado(), !caso.perdida);
  const std::string log = korvane::testing::TextoDoLog();
  // Each silent frame is logged: the command, and the status read when it was silent too.
  const bool status = std::string(caso.comando) == "&S";
  EXPECT_EQ(Ocorrencias(log, "ERRO->Comando sem resposta: (&S)"), (status ? 1u : 0u) + (caso.perdida ? 1u : 0u))
      << log;
  EXPECT_EQ(Ocorrencias(log, "ERRO->Comando sem resposta: ("), caso.perdida ? 2u : 1u) << log;
  EXPECT_EQ(Ocorrencias(log, "conexao perdida"), caso.perdida ? 1u : 0u) << log;
  EXPECT_EQ(canal.RespostasRecebidas(), caso.perdida ? 0u : 1u);
  if (!caso.perdida) EXPECT_EQ(canal.EnviarComando("&S", 0, true), kStatus);
}

INSTANTIATE_TEST_SUITE_P(Casos, ComandoSemRespostaTest,
                         ::testing::Combine(::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                                            ::testing::ValuesIn(kCasosSemResposta)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).nome) +
                                  (std::get<0>(info.param) == ModoLigacao::Tcp ? "_Tcp" : "_Pty");
                         });

// --- The drivers -------------------------------------------------------------

class RespostasDoDriverTest : public ::testing::TestWithParam<ModoLigacao> {};

TEST_P(RespostasDoDriverTest, ContaSoAsTrocasRespondidasEPerdeOLinkQuandoOControladorSeCala) {
  AmbienteCompanytec ambiente(GetParam(), simulador::Modelo::CBC06);
  ambiente.AdicionaBico("04");
  TCBC06 driver(ambiente.Bicos(), false);
  ASSERT_TRUE(ambiente.Conecta(driver));
  ASSERT_TRUE(driver.RespostasRecebidas().has_value());
  const std::uint64_t inicio = *driver.RespostasRecebidas();

  EXPECT_TRUE(driver.Preset("04", 10));
  ambiente.Sim("lixo (E)");
  EXPECT_FALSE(driver.Preset("04", 10));  // refused, but answered
  EXPECT_EQ(driver.RespostasRecebidas(), inicio + 2);

  // A preset without answer fails alone: the status read after it answers.
  ambiente.Sim("mudo 1");
  EXPECT_FALSE(driver.Preset("04", 10));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_EQ(driver.RespostasRecebidas(), inicio + 3);
  // With the status read silent too, the controller is gone.
  ambiente.Sim("mudo 2");
  EXPECT_FALSE(driver.Preset("04", 10));
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_EQ(driver.RespostasRecebidas(), inicio + 3);

  // What the reading cycle does when the link is down.
  ASSERT_TRUE(ambiente.Conecta(driver));
  EXPECT_TRUE(driver.LinkAtivo());
  EXPECT_TRUE(driver.Preset("04", 10));
  EXPECT_EQ(driver.RespostasRecebidas(), inicio + 4);
}

TEST_P(RespostasDoDriverTest, Cbc04TambemContaAsRespostas) {
  AmbienteCompanytec ambiente(GetParam(), simulador::Modelo::CBC04);
  ambiente.AdicionaBico("04");
  TCBC04 driver(ambiente.Bicos(), false);
  ASSERT_TRUE(ambiente.Conecta(driver));
  const auto inicio = driver.RespostasRecebidas();
  ASSERT_TRUE(inicio.has_value());
  EXPECT_TRUE(driver.Preset("04", 10));
  ambiente.Sim("mudo 2");
  EXPECT_FALSE(driver.Preset("04", 10));
  EXPECT_EQ(driver.RespostasRecebidas(), *inicio + 1);
  EXPECT_FALSE(driver.LinkAtivo());
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, RespostasDoDriverTest, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

}  // namespace
}  // namespace korvane
