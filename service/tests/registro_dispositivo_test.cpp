// Device registration: one row per program and machine, the back office's
// code stored, integrated only when the back office accepted it, at most
// every 1800 s.
#include <gtest/gtest.h>

#include "remote/servico_web.hpp"
#include "service/sistema_dispositivo.hpp"
#include "service/tests/sistema_gerenciamento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/retaguarda_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::RespostaRoteirizada;
using testing::RetaguardaTeste;

using testing::Json;

// Used both to script the replies and to count or read back the requests, so the two cannot drift
// apart.
constexpr const char* kRota = "/KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO";

// Adds a scripted local back office and public-address service to the manager's fixture. SetUp
// leaves a manager ready whose token requests succeed, so a test scripts only the reply to kRota
// and then calls RegistrarSistemaDispositivo(), moving the pinned clock when it wants a further
// registration.
class RegistroDispositivoTest : public testing::gerenciamento::SistemaGerenciamentoTest {
 protected:
  void SetUp() override {
    SistemaGerenciamentoTest::SetUp();
    // The base SetUp can skip the test, and a return there does not end this method; without the
    // check the lines below would use a connection that was never made.
    if (IsSkipped()) return;
    CarregaEsquema();
    db().WriteConnectionIni(home_);
    // Company 12 is also the business unit in the service token's reply below.
    conexao_->Execute("INSERT INTO empresa (idq, razao_social) VALUES (12, 'POSTO TESTE')");
    // Replaces the Conf/Ip.ini of the base fixture, whose address service points at port 1, with
    // one that names the scripted server.
    DefineIpExterno("187.45.10.9");
    servidor_.RespondeSempre("POST", "/KORVANE_PDV/TOKEN_PDV",
                             Json(200, R"({"TOK_CD_REDE":5,"TOK_CD_UNIDADE_NEGOCIO":12,"TOK_CD_USUARIO":1,)"
                                           R"("TOK_CD_PERFIL":2,"TOK_CD_PERFIL_SERVIDOR":104,"TOK_CD_BANCO_DADOS":7,)"
                                           R"("TOK_TX_REFRESH_TOKEN":"r"})"));
    servidor_.RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"a","expires_in":3600})"));
    RedefineServicoWebParaTestes();
    // The waits between tries do nothing, so the case with four 503 replies costs no real time.
    getJsonConnection().DefineEspera([](std::chrono::milliseconds) {});
    gerenciador_ = Novo();
  }
  void TearDown() override {
    // The manager goes first, because the base TearDown takes away the pinned clock and Aplicacao.
    gerenciador_.reset();
    RedefineServicoWebParaTestes();
    SistemaGerenciamentoTest::TearDown();
  }

  // Sets what the address service answers and points both addresses at the scripted server. The
  // file is written whole, so URL_PRODUCAO has to be repeated here or the back office would be
  // lost. Url() is joined to "ip" without a slash and must therefore end in one. A later call
  // replaces the earlier answer.
  void DefineIpExterno(const std::string& resposta) {
    servidor_.RespondeSempre("GET", "/ip", Json(200, resposta));
    home_.WriteFile("Conf/Ip.ini",
                    "[SERVIDOR]\nURL_PRODUCAO=" + servidor_.Url() + "\nURL_IP_EXTERNO=" + servidor_.Url() + "ip\n");
  }

  // Tests read the columns by position: 0 row code, 1 back office code, 2 program, 3 MAC, 4 public
  // address, 5 integrated, 6 version, 7 database address. Nulls become text that can be compared:
  // "0" for the code, "<nulo>" for the address and "f" for the flag. There is no ordering, since
  // the tests expect a single row.
  pg::Result Linhas() {
    return Consulta(
        "select sid_cd_codigo, coalesce(sid_cd_sistema_dispositivo, 0), sid_ds_sistema, sid_ds_dispositivo_mac, "
        "coalesce(sid_ds_ip_real, '<nulo>'), coalesce(sid_bl_integracao, false), sid_ds_versao, sid_ds_ip_bd "
        "from sistema_dispositivo");
  }

  RetaguardaTeste servidor_;
  std::unique_ptr<TSistemaGerenciamento> gerenciador_;
};

TEST_F(RegistroDispositivoTest, IncluiDepoisAtualizaAMesmaLinhaEGuardaOCodigoDaRetaguarda) {
  servidor_.Enfileira("POST", kRota, Json(200, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":77}})"));
  // This reply carries no code, so the 77 of the second request can only come from the stored row.
  servidor_.Enfileira("POST", kRota, Json(200, R"({"RET":0,"MEN":"ok"})"));
  gerenciador_->RegistrarSistemaDispositivo();

  auto linhas = Linhas();
  ASSERT_EQ(linhas.Rows(), 1);
  EXPECT_EQ(linhas.Text(0, 1), "77");
  EXPECT_EQ(linhas.Text(0, 2), "lumaDockLeituraAutomacao");
  EXPECT_EQ(linhas.Text(0, 3), GetMacAddress(0));
  EXPECT_EQ(linhas.Text(0, 4), "187.45.10.9");
  EXPECT_EQ(linhas.Text(0, 5), "t");
  EXPECT_EQ(linhas.Text(0, 6), "26.04.1.1");
  EXPECT_LE(linhas.Text(0, 7).size(), 20u);  // a socket folder is longer: cut to the column

  // JsonOrdenado keeps the order in which the members were sent, which lets begin() check the
  // first one. Without a known code the member is left out, not sent empty; once known it leads
  // the object, as the text "77".
  const auto primeiro = JsonOrdenado::parse(servidor_.RequisicoesDe(kRota).at(0).corpo);
  const auto& dispositivo = primeiro.at("dispositivoSistema");
  EXPECT_FALSE(dispositivo.contains("sidCdSistemaDispositivo"));
  EXPECT_EQ(dispositivo.begin().key(), "sidDsSistema");
  EXPECT_EQ(dispositivo.at("sidDsIpReal"), "187.45.10.9");
  for (const auto& [nome, valor] : dispositivo.items()) EXPECT_TRUE(valor.is_string()) << nome;

  Relogio(testing::gerenciamento::Instante(7, 38, 9));  // 1800 s later
  gerenciador_->RegistrarSistemaDispositivo();
  linhas = Linhas();
  ASSERT_EQ(linhas.Rows(), 1);
  EXPECT_EQ(linhas.Text(0, 5), "t");
  const auto segundo = JsonOrdenado::parse(servidor_.RequisicoesDe(kRota).at(1).corpo);
  EXPECT_EQ(segundo.at("dispositivoSistema").at("sidCdSistemaDispositivo"), "77");
  EXPECT_EQ(segundo.at("dispositivoSistema").begin().key(), "sidCdSistemaDispositivo");
}

// Only a 2xx reply with "RET" 0 takes the registration: it alone stores the
// back office's code and marks the row integrated; any other reply, before
// or after the code is known, leaves the row not integrated.
TEST_F(RegistroDispositivoTest, SoRespostaDeSucessoComRetZeroGuardaOCodigoEMarcaIntegrado) {
  // One reply, queued as often as the manager will ask for it, and the code and flag the row must
  // show afterwards.
  struct Caso {
    RespostaRoteirizada resposta;
    const char* codigo;
    const char* integrado;
    int vezes = 1;
  };
  // The body alone would count as a success; the status has to decide.
  const RespostaRoteirizada indisponivel = Json(503, R"({"RET":0})");
  // The order matters, as all cases work on the same row. The code stays "0" until the reply with
  // RET as the text "0" stores 5; from then on refusals clear only the flag and keep the 5. The
  // last reply has no OBJ, yet it sets the flag again.
  const Caso casos[] = {
      {Json(500, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":5}})", {{"X-Lumadock-Erro-Codigo", "3"}}), "0", "f"},
      {Json(404, "<html></html>"), "0", "f"},
      {Json(200, R"({"RET":1,"DET":"dispositivo bloqueado","OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":5}})"), "0", "f"},
      {Json(200, R"({"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":5}})"), "0", "f"},
      {Json(200, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":"x5"}})"), "0", "f"},
      {Json(200, R"({"RET":"0","OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":5}})"), "5", "t"},
      {Json(500, R"({"RET":1})", {{"X-Lumadock-Erro-Codigo", "3"}}), "5", "f"},
      {Json(404, "<html></html>"), "5", "f"},
      {Json(200, R"({"RET":1,"DET":"dispositivo bloqueado"})"), "5", "f"},
      {indisponivel, "5", "f", 4},  // after all retries
      {Json(200, R"({"RET":0})"), "5", "t"},
  };
  // Each case moves the clock 30 minutes, just enough for the next registration to be due. Minutes
  // beyond 59 are carried over by mktime: the eleventh case asks for 7:308, which is 12:08.
  int minuto = 8;
  for (const auto& caso : casos) {
    for (int i = 0; i < caso.vezes; ++i) servidor_.Enfileira("POST", kRota, caso.resposta);
    Relogio(testing::gerenciamento::Instante(7, minuto, 9));
    minuto += 30;
    gerenciador_->RegistrarSistemaDispositivo();
    const auto linhas = Linhas();
    ASSERT_EQ(linhas.Rows(), 1);
    EXPECT_EQ(linhas.Text(0, 1), caso.codigo) << caso.resposta.corpo;
    EXPECT_EQ(linhas.Text(0, 5), caso.integrado) << caso.resposta.corpo;
  }
  // Eleven cases, one of them with four requests instead of one: 14 in all. A retry after any
  // other reply would raise the count.
  EXPECT_EQ(servidor_.Contagem(kRota), std::size(casos) + 3);
}

// A back office that stalls: the access token takes the registration's own
// time-out, a receive time-out is not tried again, and no request of the
// registration's web part gets more than what is left of its few seconds.
TEST_F(RegistroDispositivoTest, TokenDeAcessoCaladoNaoSeguraOPasso) {
  RespostaRoteirizada calado = Json(200, R"({"access_token":"a","expires_in":3600})");
  calado.atraso = 30s;  // cut short when the server goes
  servidor_.RespondeSempre("POST", "/access_token", calado);
  // Would be accepted if it were ever asked for, so the count of 0 below shows that the
  // registration stopped at the token.
  servidor_.RespondeSempre("POST", kRota, Json(200, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":9}})"));
  struct Execucao {
    std::string rota;
    long long timeoutMs;
    long long restaMs;
  };
  std::vector<Execucao> execucoes;
  // A clock of its own for the connection, apart from the one Relogio sets. It moves only in the
  // observer below, so the time left at each request does not depend on the machine's speed.
  auto agora = std::chrono::steady_clock::time_point(std::chrono::hours(100));
  TJsonConnection& conexao = getJsonConnection();
  conexao.DefineRelogio([&] { return agora; });
  // Notes each request's time-out and the time left to the deadline, and only then moves the
  // clock. With 5800 ms gone after the first request, the second must get a much shorter time-out.
  conexao.DefineObservadorExecucao([&](const RequisicaoRest& r) {
    ASSERT_TRUE(conexao.Prazo.has_value());
    execucoes.push_back({r.Resource, r.Timeout,
                         std::chrono::duration_cast<std::chrono::milliseconds>(*conexao.Prazo - agora).count()});
    agora += std::chrono::milliseconds(5800);  // the service token "took" almost all of it
  });

  EXPECT_NO_THROW(gerenciador_->RegistrarSistemaDispositivo());

  // The service token and then one access token request; a retry or the registration itself would
  // add a third.
  ASSERT_EQ(execucoes.size(), 2u);
  EXPECT_EQ(execucoes[1].rota, "access_token");
  for (const auto& e : execucoes) {
    EXPECT_LE(e.timeoutMs, 5000) << e.rota;
    EXPECT_LE(e.timeoutMs, e.restaMs) << e.rota;
  }
  EXPECT_EQ(servidor_.Contagem("/access_token"), 1u);
  EXPECT_EQ(servidor_.Contagem(kRota), 0u);
  // The row is there although the web part failed: storing it does not depend on the back office.
  EXPECT_EQ(Linhas().Text(0, 5), "f");
  // The connection is shared, so a deadline left behind would also bind its later users.
  EXPECT_FALSE(conexao.Prazo.has_value());
}

TEST_F(RegistroDispositivoTest, RecusaDaRetaguardaVaiAoLogSemTokensNemLinhasForjadas) {
  // In this raw string \r\n are JSON escapes, so the parsed DET holds real line breaks. The tokens
  // sit at two depths, one beside RET and one inside OBJ.
  servidor_.RespondeSempre(
      "POST", kRota,
      Json(200, R"({"RET":1,"DET":"recusado\r\n2026-01-01 00:00:00.000 ERRO->linha forjada",)"
                R"("TOK_TX_REFRESH_TOKEN":"segredo-registro","OBJ":{"access_token":"segredo-acesso"}})"));
  gerenciador_->RegistrarSistemaDispositivo();
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("retaguarda nao aceitou o registro"), std::string::npos) << log;
  // The search text starts with a line break, so it matches only if the forged text begins a log
  // line of its own.
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00.000"), std::string::npos) << log;
  // The reply is logged as JSON (its tokens hidden): the line break stays an escape of JSON.
  EXPECT_NE(log.find(R"(recusado\r\n2026-01-01)"), std::string::npos) << log;
  EXPECT_EQ(log.find("segredo-registro"), std::string::npos) << log;
  EXPECT_EQ(log.find("segredo-acesso"), std::string::npos) << log;
  EXPECT_EQ(Linhas().Text(0, 5), "f");
}

TEST_F(RegistroDispositivoTest, UmaVezACada1800Segundos) {
  servidor_.RespondeSempre("POST", kRota, Json(200, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":9}})"));
  gerenciador_->RegistrarSistemaDispositivo();
  Relogio(testing::gerenciamento::Instante(7, 38, 8));  // 1799 s later
  gerenciador_->RegistrarSistemaDispositivo();
  EXPECT_EQ(servidor_.Contagem(kRota), 1u);
  // Exactly 1800 s after the first registration at 7:08:09: the limit itself already counts as
  // due.
  Relogio(testing::gerenciamento::Instante(7, 38, 9));
  gerenciador_->RegistrarSistemaDispositivo();
  EXPECT_EQ(servidor_.Contagem(kRota), 2u);
}

TEST_F(RegistroDispositivoTest, SoEnderecoIPv4PublicoEGuardado) {
  servidor_.RespondeSempre("POST", kRota, Json(200, R"({"RET":0,"OBJ":{"SID_CD_SISTEMA_DISPOSITIVO":9}})"));
  const std::pair<const char*, const char*> casos[] = {
      {"187.45.10.9", "187.45.10.9"}, {"8.8.8.8", "8.8.8.8"},       {"127.0.0.1", "<nulo>"},
      {"255.255.255.255", "<nulo>"},  {"0.0.0.0", "<nulo>"},       {"10.1.2.3", "<nulo>"},
      {"172.16.0.1", "<nulo>"},       {"192.168.1.1", "<nulo>"},   {"100.64.0.1", "<nulo>"},
      {"169.254.1.1", "<nulo>"},      {"224.0.0.1", "<nulo>"},     {"240.0.0.1", "<nulo>"},
      {"203.0.113.9", "<nulo>"},      {"172.32.0.1", "172.32.0.1"},
  };
  int minuto = 8;
  for (const auto& [resposta, guardado] : casos) {
    SCOPED_TRACE(resposta);
    DefineIpExterno(resposta);
    Relogio(testing::gerenciamento::Instante(7, minuto, 9));
    minuto += 30;
    gerenciador_->RegistrarSistemaDispositivo();
    EXPECT_EQ(Linhas().Text(0, 4), guardado);
  }
}

TEST_F(RegistroDispositivoTest, EnderecoPublicoSoQuandoEhIPv4EFalhaDaRetaguardaNaoParaOServico) {
  DefineIpExterno("<html>187.45.10.9</html>");
  // Must follow DefineIpExterno, which writes the same file with URL_PRODUCAO in it.
  home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_IP_EXTERNO=" + servidor_.Url() + "ip\n");  // no back office
  RedefineServicoWebParaTestes();
  EXPECT_NO_THROW(gerenciador_->RegistrarSistemaDispositivo());
  const auto linhas = Linhas();
  ASSERT_EQ(linhas.Rows(), 1);
  EXPECT_EQ(linhas.Text(0, 4), "<nulo>");
  EXPECT_EQ(linhas.Text(0, 5), "f");
  EXPECT_TRUE(testing::gerenciamento::TemLinha(
      Log(), "SistemaGerenciamento - RegistrarSistemaDispositivo - falha - Endereco para servico remoto nao informado."));
}

TEST_F(RegistroDispositivoTest, TabelaCriadaQuandoFalta) {
  // Dropped after SetUp has built its manager, so only the construction of the second one can
  // bring the table back.
  Consulta("drop table sistema_dispositivo");
  auto outro = Novo();
  EXPECT_EQ(Consulta("select count(*) from information_schema.tables where table_name = 'sistema_dispositivo'")
                .Text(0, 0),
            "1");
}

}  // namespace
}  // namespace korvane
