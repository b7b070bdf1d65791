// The fueling step where a real controller and a real station go wrong: late
// replies, a record that never converts, a register wrap with a lost
// acknowledgement, two readers of one controller, a controller gone silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <memory>
#include <string>
#include <thread>

#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "service/tests/proxy_resposta_atrasada.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

class AutomacaoLeituraFalhasTest : public AutomacaoAbastecimentoTest {
 protected:
  std::string Log() { return testing::TextoDoLog(); }
  int Rejeitados() { return std::stoi(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'")); }
  std::string Registros() {
    return Valor("SELECT string_agg(regcbc::text, ' ' ORDER BY controle) FROM abastecimentos");
  }
};

// The same record with its checksum made again after a change.
std::string RefazChecksum(std::string registro) {
  unsigned soma = 0;
  for (std::size_t i = 1; i + 3 < registro.size(); ++i) soma += static_cast<unsigned char>(registro[i]);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", soma & 0xFFu);
  registro[registro.size() - 3] = hex[0];
  registro[registro.size() - 2] = hex[1];
  return registro;
}

struct CasoAtraso {
  const char* nome;
  bool juntas;  // the late reply and the fresh one in one buffer
};
void PrintTo(const CasoAtraso& caso, std::ostream* saida) { *saida << caso.nome; }

class RespostaAtrasada : public AutomacaoLeituraFalhasTest, public ::testing::WithParamInterface<CasoAtraso> {};

TEST_P(RespostaAtrasada, ALateReplyOfAStoredRecordNeitherLosesNorDoublesAFueling) {
  testing::ProxyRespostaAtrasada proxy(simulador_->Porta());
  conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1", {proxy.Porta()});
  const int primeiro = Abastece("04 10 5,49");
  const int segundo = Abastece("04 11 5,49");
  const int terceiro = Abastece("04 12 5,49");
  auto automacao = AutomacaoConectada();

  // The reply with the first record is held by the network; the request
  // after it reads the first record, which is stored and acknowledged; the
  // late reply comes with the next request, when the second is at the pointer.
  proxy.SeguraProxima("(&A", 2, GetParam().juntas);
  for (int ciclo = 0; ciclo < 6 && Ponteiro() < 3; ++ciclo) automacao->ProcessoLeitura();

  EXPECT_TRUE(proxy.Liberada());
  EXPECT_EQ(Registros(), std::to_string(primeiro) + " " + std::to_string(segundo) + " " + std::to_string(terceiro));
  EXPECT_EQ(Rejeitados(), 0);
  EXPECT_EQ(Ponteiro(), 3u);
  EXPECT_EQ(Quadros("(&I)"), 3u) << Log();
}

INSTANTIATE_TEST_SUITE_P(Leitura, RespostaAtrasada,
                         ::testing::Values(CasoAtraso{"NumSoBuffer", true}, CasoAtraso{"LogoAntes", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Ways a reply to the fueling request can never be read.
struct CasoIlegivel {
  const char* nome;
  std::string (*estraga)(const std::string& quadro, std::string registro);
};
void PrintTo(const CasoIlegivel& caso, std::ostream* saida) { *saida << caso.nome; }

const CasoIlegivel kIlegiveis[] = {
    // A total that is no number, with a checksum that matches.
    {"TotalQueNaoENumero",
     [](const std::string& quadro, std::string registro) {
       // The first digit of the total: character 13 of a two-card record, 3 of a one-card one.
       registro[quadro.rfind("(&A2", 0) == 0 ? 12 : 2] = 'A';
       return RefazChecksum(registro);
     }},
    // Parentheses in the card and a checksum that does not match: no length
    // and checksum make it one frame.
    {"ParentesesSemChecksum",
     [](const std::string&, std::string registro) {
       registro.replace(registro.size() - 12, 4, ")(0(");
       return registro;
     }},
    // The same bytes after the record every time.
    {"BytesDepoisDoQuadro", [](const std::string&, std::string registro) { return registro + "("; }},
};

class RegistroIlegivel : public AutomacaoLeituraFalhasTest, public ::testing::WithParamInterface<CasoIlegivel> {};

TEST_P(RegistroIlegivel, IsKeptRejectedAfterThreeReadsAndTheMemoryDrains) {
  Abastece("04 10 5,49");
  const int segundo = Abastece("04 11 5,49");
  auto automacao = AutomacaoConectada();

  // While the first fueling is at the pointer, its record comes spoilt.
  std::string estragado;
  simulador_->Simulador().DefineObservador([&](const std::string& quadro) {
    if (quadro.rfind("(&A", 0) != 0 || Ponteiro() != 0) return true;
    estragado = GetParam().estraga(quadro, simulador_->Simulador().Responde(quadro));
    simulador_->Comando("lixo " + estragado);
    return true;
  });

  for (int leitura = 1; leitura <= 2; ++leitura) {
    ASSERT_NO_THROW(automacao->ProcessoLeitura());
    EXPECT_EQ(Fuelings(), 0);
    EXPECT_EQ(Quadros("(&I)"), 0u);
    EXPECT_NE(Log().find("Abastecimento nao gravado (leitura " + std::to_string(leitura) + "/3)"), std::string::npos);
  }

  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "X");
  EXPECT_EQ(Valor("SELECT string_full FROM abastecimentos"), estragado);
  EXPECT_EQ(Valor("SELECT motivo_erro LIKE 'REGISTRO NAO CONVERTIDO APOS 3 LEITURAS:%' FROM abastecimentos"), "t");
  EXPECT_EQ(Valor("SELECT count(*) FROM cripto"), "1");
  // No nozzle, tank or ticket effect.
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), "1000.000");
  EXPECT_EQ(Valor("SELECT qtdeat FROM tanques WHERE codtan = 'T1'"), "5000.000");
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimento_impressora"), "0");
  EXPECT_EQ(Ponteiro(), 1u);

  // The next fueling is stored as usual; the litres of the unread record
  // show as a totalizer jump.
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE regcbc = $1 AND imprimiu IS NULL", {segundo}), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE motivo_erro LIKE '%SALTO ENCERRANTE%'"), "1");
  EXPECT_EQ(Ponteiro(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Leitura, RegistroIlegivel, ::testing::ValuesIn(kIlegiveis),
                         [](const auto& info) { return std::string(info.param.nome); });

// Whatever a card field holds, the fueling arrives with its nozzle and
// values; a card with parentheses is still a card, bytes of no text are not.
TEST_F(AutomacaoLeituraFalhasTest, ACardFieldNeverCostsTheFuelingNorStallsTheReading) {
  struct Caso {
    const char* cartao;  // as the simulator takes it
    const char* guardado;
    bool nota;
  };
  const Caso casos[] = {
      {")(0)(", "00000000000)(0)(", false},
      {"((((((((((((((((", "((((((((((((((((", false},
      {"\\xC3\\xA7", "", true},
      {"\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7\\xC3\\xA7", "", true},
      {"\\xFF\\x00(\\x1B)", "", true},
  };
  int litros = 1;
  for (const Caso& caso : casos) Abastece("04 " + std::to_string(litros++) + " 5,49 cartao=" + caso.cartao);
  auto automacao = AutomacaoConectada();
  for (std::size_t i = 0; i < std::size(casos); ++i) automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), static_cast<int>(std::size(casos)));
  EXPECT_EQ(Ponteiro(), std::size(casos));
  const auto linhas = conexao_->Execute(
      "SELECT bomba, qtdecbc, total, imprimiu, coalesce(abt_ds_cartao_1, ''), coalesce(motivo_erro, ''), "
      "string_full FROM abastecimentos ORDER BY controle");
  for (int i = 0; i < linhas.Rows(); ++i) {
    const Caso& caso = casos[i];
    SCOPED_TRACE(caso.cartao);
    EXPECT_EQ(linhas.Text(i, 0), "01");
    EXPECT_EQ(std::stod(std::string(linhas.Text(i, 1))), i + 1);
    EXPECT_NEAR(std::stod(std::string(linhas.Text(i, 2))), 5.49 * (i + 1), 0.005);
    EXPECT_TRUE(linhas.IsNull(i, 3));
    EXPECT_EQ(linhas.Text(i, 4), caso.guardado);
    const std::string motivo(linhas.Text(i, 5));
    EXPECT_EQ(motivo.find("[Cartão 1 inválido: ") != std::string::npos, caso.nota) << motivo;
    // The record as it came, its odd bytes shown.
    EXPECT_EQ(std::string(linhas.Text(i, 6)).rfind("(A", 0), 0u);
  }
  EXPECT_EQ(Valor("SELECT strpos(string_full, '\\xFF\\x00(\\x1B)') > 0 FROM abastecimentos ORDER BY controle DESC"),
            "t");
  const std::string log = Log();
  for (char proibido : {'\x1b', '\xff', '\xc3'}) EXPECT_EQ(log.find(proibido), std::string::npos);
  EXPECT_EQ(log.find("ambigua"), std::string::npos);
}

TEST_F(AutomacaoLeituraFalhasTest, RegisterZeroAfterTheWrapIsRecognisedWhenItsAcknowledgementWasLost) {
  ASSERT_EQ(Comando("registro 9999"), "ok");
  ASSERT_EQ(Abastece("04 10 5,49 data=10/03/2025 hora=10:00"), 9999);
  ASSERT_EQ(Abastece("04 11 5,49 data=10/03/2025 hora=10:05"), 0);
  // The acknowledgement of register 0000 never reaches the controller.
  simulador_->Simulador().DefineObservador([this](const std::string& quadro) {
    return !(quadro == "(&I)" && Ponteiro() == 1);
  });
  {
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
    automacao->ProcessoLeitura();
  }
  ASSERT_EQ(Registros(), "9999 0");
  ASSERT_EQ(Ponteiro(), 1u);

  // The process starts again and meets register 0000 once more.
  simulador_->Simulador().DefineObservador({});
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Registros(), "9999 0");
  EXPECT_EQ(Rejeitados(), 0);
  EXPECT_EQ(Ponteiro(), 2u);
  EXPECT_NE(Log().find("Abastecimento ja gravado (REGCBC 0) - ponteiro incrementado"), std::string::npos);
  EXPECT_EQ(Log().find("Salto de registro"), std::string::npos);

  // A register that does not follow the last one stored is logged as a gap.
  ASSERT_EQ(Comando("registro 7"), "ok");
  Abastece("04 12 5,49");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Registros(), "9999 0 7");
  EXPECT_NE(Log().find("Salto de registro no concentrador 1: ultimo gravado 0, lido 7"), std::string::npos);
}

TEST_F(AutomacaoLeituraFalhasTest, AControllerIsReadByOneReadingObjectAtATime) {
  auto primeiro = AutomacaoConectada();
  auto segundo = std::make_unique<TAutomacao>();
  const auto quadrosAntes = simulador_->Simulador().QuadrosRecebidos();
  segundo->ProcessoLeitura();
  EXPECT_NE(Log().find("Concentrador 1 ja esta sendo lido por outro processo - ignorado neste ciclo"),
            std::string::npos);
  EXPECT_FALSE(segundo->Concentradores().at(0)->Conectado);

  EXPECT_EQ(simulador_->Simulador().QuadrosRecebidos(), quadrosAntes);
  Abastece("04 10 5,49");
  primeiro->ProcessoLeitura();
  const auto quadrosDoPrimeiro = simulador_->Simulador().QuadrosRecebidos();
  segundo->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 1);
  EXPECT_GT(quadrosDoPrimeiro, quadrosAntes);
  EXPECT_EQ(simulador_->Simulador().QuadrosRecebidos(), quadrosDoPrimeiro);  // the second sent nothing

  // The lock ends with the first's connection; the second takes over in a
  // later cycle (the server lets the lock go once that backend has ended,
  // which a closed connection does not wait for).
  primeiro.reset();
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    segundo->ProcessoLeitura();
    if (segundo->Concentradores().at(0)->Conectado) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < limite);
  EXPECT_TRUE(segundo->Concentradores().at(0)->Conectado);
}

TEST_F(AutomacaoLeituraFalhasTest, ASilentControllerLosesItsLinkItsNozzlesFailAndItsReadingIsNotStamped) {
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  const std::string lido = Valor("SELECT con_ts_ultimaleitura FROM concentrador");
  ASSERT_NE(lido, "<null>");

  // Past the time after which an answering controller's reading is stamped
  // again: only the silence keeps the stamp.
  platform::SystemTime agora = platform::Now() + std::chrono::seconds(11);
  platform::SetNowForTests([&agora] { return agora; });
  struct RelogioReal {
    ~RelogioReal() { platform::SetNowForTests({}); }
  } relogioReal;

  // The fueling read gets no answer, and neither does the status read after it.
  ASSERT_EQ(Comando("mudo 2"), "ok");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT con_ts_ultimaleitura FROM concentrador"), lido);
  EXPECT_EQ(Valor("SELECT bic_fl_status FROM bombas WHERE codbom = '01'"), "L");

  automacao->ProcessoLeitura();
  EXPECT_NE(Log().find("Conexao com o equipamento perdida - reconectando"), std::string::npos);
  EXPECT_EQ(Valor("SELECT bic_fl_status FROM bombas WHERE codbom = '01'"), "F");
  EXPECT_TRUE(automacao->Concentradores().at(0)->Conectado);

  agora += std::chrono::seconds(1);
  automacao->ProcessoLeitura();
  EXPECT_NE(Valor("SELECT con_ts_ultimaleitura FROM concentrador"), lido);
}

}  // namespace
}  // namespace korvane
