// How long an exchange with a Companytec controller lasts: it ends when the
// reply is complete, or empty at its deadline, with no sleep before the read;
// "&I", which the controller never answers, gets only a settle time before
// the link's next frame; and the
// fixed waits of before come back on request. Over loopback TCP and over a
// pseudo-terminal, the waits seen through the recording sleeper.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "drivers/companytec/cbc06.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "drivers/transporte/canal_quadros.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::ModoLigacao;
using testing::SimuladorCompanytecTeste;
using Esperas = std::vector<std::chrono::milliseconds>;

constexpr auto kLimite = 10s;  // only to notice a hang
const std::string kStatus = "(SLLLL" + std::string(44, 'F') + ")";

std::size_t LinhasComecando(const std::string& inicio) {
  std::size_t n = 0;
  for (const auto& linha : testing::LinhasLog()) n += linha.rfind(inicio, 0) == 0 ? 1 : 0;
  return n;
}

std::string NomeModo(ModoLigacao modo) { return modo == ModoLigacao::Tcp ? "Tcp" : "Pty"; }

// The old waits for one test; never left on for the next.
class EsperasFixas {
 public:
  EsperasFixas() { CanalCompanytec::DefineEsperasFixas(true); }
  ~EsperasFixas() { CanalCompanytec::DefineEsperasFixas(false); }
  EsperasFixas(const EsperasFixas&) = delete;
  EsperasFixas& operator=(const EsperasFixas&) = delete;
};

class Ligacao {
 protected:
  explicit Ligacao(ModoLigacao modo) : modo_(modo), simulador_(modo, home_.Path() / "dev" / "COM7") {
    testing::EsperasDeTeste(simulador_.Simulador(), &esperas_);
  }
  ~Ligacao() { platform::SetSleeperForTests({}); }

  TEquipamentoProtocolo Protocolo() const {
    return modo_ == ModoLigacao::Tcp ? TEquipamentoProtocolo::TCP : TEquipamentoProtocolo::Serial;
  }
  // The TCP port, or the serial port "COM7" (the address is then not used).
  std::string Porta() const { return modo_ == ModoLigacao::Tcp ? simulador_.PortaTexto() : "7"; }
  bool Conecta(CanalCompanytec& canal) { return canal.Conectar(Protocolo(), Porta(), "127.0.0.1"); }
  static std::shared_ptr<ListaBicos> Bicos() {
    auto bicos = std::make_shared<ListaBicos>();
    bicos->push_back(testing::NovoBico("04"));
    return bicos;
  }
  void Sim(const std::string& linha) { ASSERT_EQ(simulador_.Comando(linha).rfind("ok", 0), 0u) << linha; }

  korvane::testing::TempKorvaneHome home_;
  ModoLigacao modo_;
  SimuladorCompanytecTeste simulador_;
  Esperas esperas_;
};

// --- Exchanges that end with the reply -------------------------------------

struct Troca {
  const char* nome;
  const char* linha;  // control line before the exchange, "" for none
  int espera;
  bool responde;  // the status comes back whole; else nothing
};

const Troca kTrocas[] = {
    {"RespostaJaCompleta", "", 300, true},
    {"RespostaEmDuasPartes", "pausa 300", 300, true},
    // Later than espera + 100 ms, as the fixed sleep and the read after it allowed.
    {"RespostaDepoisDaPrimeiraEspera", "atraso 1500", 1000, true},
    {"SemResposta", "mudo", 0, false},
};

class PrazoDaTroca : public Ligacao, public ::testing::TestWithParam<std::tuple<ModoLigacao, Troca>> {
 protected:
  PrazoDaTroca() : Ligacao(std::get<0>(GetParam())) {}
};

TEST_P(PrazoDaTroca, ATrocaTerminaComARespostaSemDormirAntesDeLer) {
  const Troca& caso = std::get<1>(GetParam());
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));
  if (*caso.linha != '\0') Sim(caso.linha);

  const std::string resposta = canal.EnviarComando("&S", caso.espera, true);

  EXPECT_EQ(resposta, caso.responde ? kStatus : "");
  EXPECT_EQ(esperas_, Esperas{});
  EXPECT_EQ(canal.RespostasRecebidas(), caso.responde ? 1u : 0u);
  EXPECT_TRUE(testing::LogContem("Envio ->(&S)"));
  EXPECT_EQ(LinhasComecando("Retorno <-" + resposta), 1u);
  EXPECT_TRUE(canal.Conectado());
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, PrazoDaTroca,
                         ::testing::Combine(::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                                            ::testing::ValuesIn(kTrocas)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).nome) + "_" + NomeModo(std::get<0>(info.param));
                         });

// --- "&I" -------------------------------------------------------------------

class Incremento : public Ligacao, public ::testing::TestWithParam<ModoLigacao> {
 protected:
  Incremento() : Ligacao(GetParam()) {}
};

TEST_P(Incremento, OAssentamentoSoAtrasaOProximoQuadroDoLinkSemLerNemContarComoTrocaMuda) {
  Sim("abastecimento 04 1 5,49");
  Sim("abastecimento 05 2 5,49");
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));

  // The "&I" itself waits for nothing: the settle of each is waited before
  // the link's next frame.
  EXPECT_TRUE(canal.EnviarSemResposta("&I", true));
  EXPECT_EQ(esperas_, Esperas{});
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(canal.EnviarSemResposta("&I", true)) << i;
  EXPECT_EQ(esperas_, Esperas(4, CanalCompanytec::kAssentamento));
  EXPECT_TRUE(canal.Conectado());
  EXPECT_EQ(canal.RespostasRecebidas(), 0u);
  EXPECT_EQ(LinhasComecando("Envio ->(&I)"), 5u);
  EXPECT_EQ(LinhasComecando("Retorno <-"), 0u);

  EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
  EXPECT_EQ(esperas_, Esperas(5, CanalCompanytec::kAssentamento));
  EXPECT_EQ(simulador_.Simulador().Ponteiro(), 2u);
  // Settled: the next frame goes at once.
  EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
  EXPECT_EQ(esperas_, Esperas(5, CanalCompanytec::kAssentamento));
}

// With the real clock: the link's next frame reaches the controller no
// sooner than the settle time after the "&I" left.
TEST_P(Incremento, OProximoQuadroChegaNoMinimoUmAssentamentoDepoisDoIncremento) {
  platform::SetSleeperForTests({});
  std::mutex mutex;
  std::optional<std::chrono::steady_clock::time_point> chegadaStatus;
  simulador_.Simulador().DefineObservador([&](const std::string& quadro) {
    std::lock_guard trava(mutex);
    if (quadro == "(&S)" && !chegadaStatus) chegadaStatus = std::chrono::steady_clock::now();
    return true;
  });
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));
  const auto antes = std::chrono::steady_clock::now();
  ASSERT_TRUE(canal.EnviarSemResposta("&I", true));
  EXPECT_GE(canal.LivreEm(), antes + CanalCompanytec::kAssentamento);
  EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
  simulador_.Simulador().DefineObservador({});
  std::lock_guard trava(mutex);
  ASSERT_TRUE(chegadaStatus.has_value());
  EXPECT_GE(*chegadaStatus - antes, CanalCompanytec::kAssentamento);
}

TEST_P(Incremento, UmaRespostaAtrasadaAoIncrementoEDescartadaAntesDoProximoComando) {
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));
  Sim("lixo (I)");  // a controller that does answer "&I"

  ASSERT_TRUE(canal.EnviarSemResposta("&I", true));
  ASSERT_TRUE(simulador_.Simulador().EsperaRespostasEnviadas(1, kLimite));  // the "(I)" is on the wire

  EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
  // A terminal may throw it away with its buffers instead of reading it.
  if (modo_ == ModoLigacao::Tcp) {
    EXPECT_TRUE(testing::LogContem("Descartados 3 caracteres de resposta atrasada"));
  }
  EXPECT_EQ(canal.RespostasRecebidas(), 1u);
}

TEST_P(Incremento, ODriverEntregaOIncrementoSemEsperarResposta) {
  Sim("abastecimento 04 1 5,49");
  TCBC06 driver(Bicos(), false);
  ASSERT_TRUE(driver.Conectar(TModeloEquipamento::CBC, Protocolo(), TTipoStringFull::UMCARTAO, Porta(), "127.0.0.1"));
  auto lido = driver.LerAbastecimento(0);
  ASSERT_NE(lido, nullptr);

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*lido));
  EXPECT_EQ(esperas_, Esperas{});
  EXPECT_GT(driver.LivreEm(), std::chrono::steady_clock::time_point{});
  EXPECT_EQ(driver.RespostasRecebidas(), 1u);  // the read only
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_EQ(esperas_, Esperas{CanalCompanytec::kAssentamento});
  EXPECT_EQ(simulador_.Simulador().Ponteiro(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, Incremento, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

// --- The fixed waits, for comparisons ----------------------------------------

class EsperasFixasVoltam : public Ligacao, public ::testing::TestWithParam<ModoLigacao> {
 protected:
  EsperasFixasVoltam() : Ligacao(GetParam()) {}
};

TEST_P(EsperasFixasVoltam, CadaTrocaDormeAEsperaEOIncrementoLeUmaResposta) {
  Sim("abastecimento 04 1 5,49");
  Sim("abastecimento 05 2 5,49");
  TCBC06 driver(Bicos(), false);
  ASSERT_TRUE(driver.Conectar(TModeloEquipamento::CBC, Protocolo(), TTipoStringFull::UMCARTAO, Porta(), "127.0.0.1"));
  const EsperasFixas fixas;

  auto lido = driver.LerAbastecimento(0);
  ASSERT_NE(lido, nullptr);
  // As before, an answer to "&I" is read; this controller gives none.
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*lido));
  Sim("lixo (I)");
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*lido));

  EXPECT_EQ(esperas_, (Esperas{400ms, 600ms, 600ms}));
  EXPECT_EQ(simulador_.Simulador().Ponteiro(), 2u);
  EXPECT_EQ(driver.RespostasRecebidas(), 2u);
  EXPECT_EQ(LinhasComecando("Retorno <-(I)"), 1u);
}

TEST_P(EsperasFixasVoltam, SoEnquantoLigadas) {
  CanalCompanytec canal;
  ASSERT_TRUE(Conecta(canal));
  {
    const EsperasFixas fixas;
    EXPECT_TRUE(CanalCompanytec::EsperasFixas());
    EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
    canal.AtualizaHoraConcentrador();
  }
  EXPECT_FALSE(CanalCompanytec::EsperasFixas());
  EXPECT_EQ(canal.EnviarComando("&S", 300, true), kStatus);
  EXPECT_EQ(esperas_, (Esperas{400ms, 1100ms}));
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, EsperasFixasVoltam, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

}  // namespace
}  // namespace korvane
