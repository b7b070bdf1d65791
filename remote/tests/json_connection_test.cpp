// Executing a request: headers, access token and its renewal, retries and
// their waits, time-outs, the remote host check and its fallback, TLS.
#include <gtest/gtest.h>

#include "remote/json_connection.hpp"
#include "remote/tests/conexao_teste.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/autoridade_teste.hpp"
#include "testsupport/porta_fechada.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::ConexaoTeste;
using testing::Json;
using testing::RespostaRoteirizada;
using testing::RetaguardaTeste;

const std::string kTokenAcesso = R"({"access_token":"acesso-1","expires_in":3600})";

// One scripted exchange: replies are served in the order of the vector, and esperasEsperadas lists
// the exact waits between executions. erroContem is read only when an exception is expected, and
// is matched as part of the message.
struct Sequencia {
  const char* nome;
  std::vector<RespostaRoteirizada> respostas;
  bool comRefreshToken;
  size_t execucoesEsperadas;
  std::vector<long long> esperasEsperadas;
  int resultado;  // 1 true, 0 false, -1 exception
  const char* erroContem;
};

// The body is empty, so the outcome depends on the status and the headers alone.
RespostaRoteirizada Status(int status, std::vector<std::pair<std::string, std::string>> cabecalhos = {}) {
  return Json(status, "", std::move(cabecalhos));
}

// The parentheses matter: they select the constructor that makes n copies of r, where braces would
// be read as a list of elements.
std::vector<RespostaRoteirizada> Vezes(int n, const RespostaRoteirizada& r) { return std::vector(n, r); }

std::vector<RespostaRoteirizada> Mais(std::vector<RespostaRoteirizada> a, const RespostaRoteirizada& b) {
  a.push_back(b);
  return a;
}

class SequenciasTest : public ::testing::TestWithParam<Sequencia> {};

TEST_P(SequenciasTest, ExecucoesEsperasEResultado) {
  const Sequencia& caso = GetParam();
  RetaguardaTeste servidor;
  // The token endpoint always succeeds, so a failure in a row comes from the replies of the
  // resource and not from the renewal.
  servidor.RespondeSempre("POST", "/access_token", Json(200, kTokenAcesso));
  for (const auto& r : caso.respostas) servidor.Enfileira("GET", "/recurso", r);
  ConexaoTeste conexao(servidor.Url());
  // Rows that expect renewals after a 401 need a refresh token; the server error rows run without
  // one and send no token request.
  if (caso.comRefreshToken) conexao->Token()->refresh_token = "refresh-segredo";

  RequisicaoRest requisicao = testing::Consulta("recurso");
  if (caso.resultado < 0) {
    try {
      conexao->Request(requisicao);
      // FAIL returns from the test at once, so the checks of count and waits below run only when
      // the exception was thrown.
      FAIL() << "sem exceção";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(caso.erroContem), std::string::npos) << e.what();
    }
  } else {
    EXPECT_EQ(conexao->Request(requisicao), caso.resultado == 1);
  }
  EXPECT_EQ(servidor.Contagem("/recurso"), caso.execucoesEsperadas);
  // The whole vector is compared, so an extra wait, a missing one or a different order fails.
  // Renewal rows expect an empty one: a 401 is repeated without waiting.
  EXPECT_EQ(conexao.esperas, caso.esperasEsperadas);
}

// Three renewals are allowed: 401 three times and then 200 makes 4 executions and returns true.
// With four 401s the fifth execution gets the 200, but the call still throws the loop error.
// Server errors have their own limit: four 503s give waits of 1000, 2000 and 3000, then false with
// no wait after the last. A 503 with an error code header is final after one execution, and the
// header name matches here in lower case.
INSTANTIATE_TEST_SUITE_P(
    Conexao, SequenciasTest,
    ::testing::Values(
        Sequencia{"RenovacoesEmLoop", Mais(Vezes(4, Status(401)), Status(200)), true, 5, {}, -1,
                  "Requisições em loop. Talvez falte @RestController e @RequestMapping."},
        Sequencia{"TresRenovacoesEntao200", Mais(Vezes(3, Status(401)), Status(200)), true, 4, {}, 1, ""},
        Sequencia{"ErroDeServidorQuatroVezes", Vezes(4, Status(503)), false, 4, {1000, 2000, 3000}, 0, ""},
        Sequencia{"ErroDeServidorComCodigoNaoRepete", {Status(503, {{"x-lumadock-erro-codigo", "77"}})}, false, 1,
                  {}, 0, ""},
        Sequencia{"ErroDeServidorUmaVez", {Status(503), Json(200, "{}")}, false, 2, {1000}, 1, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A refused connection follows the same waits as a 503, but when the attempts run out the caller
// gets an ErroRest and not false, because there is no reply to evaluate.
TEST(ConexaoFalhas, RecusadaRepeteTresVezesComEsperasCrescentes) {
  testing::PortaFechada porta;
  ConexaoTeste conexao("http://127.0.0.1:" + porta.Porta() + "/");
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_THROW(conexao->Request(requisicao), ErroRest);
  EXPECT_EQ(conexao.esperas, (std::vector<long long>{1000, 2000, 3000}));
}

TEST(ConexaoFalhas, SemTentarNovamenteAFalhaSobeNaHora) {
  testing::PortaFechada porta;
  ConexaoTeste conexao("http://127.0.0.1:" + porta.Porta() + "/");
  // With this switch off the first failure is passed on, which the empty list of waits confirms.
  conexao->TentarNovamente = false;
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_THROW(conexao->Request(requisicao), ErroRest);
  EXPECT_TRUE(conexao.esperas.empty());
}

TEST(ConexaoFalhas, TempoEsgotadoNaRecepcaoNaoRepete) {
  RetaguardaTeste servidor;
  RespostaRoteirizada lenta = Json(200, "{}");
  // The delay of 1500 ms is well above the 300 ms time-out set below, so the time-out strikes
  // while the connection waits for the reply, after the request has reached the server.
  lenta.atraso = std::chrono::milliseconds(1500);
  servidor.RespondeSempre("GET", "/lento", lenta);
  ConexaoTeste conexao(servidor.Url());
  RequisicaoRest requisicao = testing::Consulta("lento");
  requisicao.Timeout = 300;
  try {
    conexao->Request(requisicao);
    FAIL() << "sem exceção";
  } catch (const ErroRest& e) {
    EXPECT_TRUE(e.TempoEsgotadoRecepcao());
    EXPECT_NE(std::string(e.what()).find("Error receiving data: (12002)"), std::string::npos);
  }
  // One execution and no waits: a request that was delivered may already have been carried out,
  // and repeating it could do the work twice.
  EXPECT_EQ(servidor.Contagem("/lento"), 1u);
  EXPECT_TRUE(conexao.esperas.empty());
}

// The first request uses a token object with default values: the profile is still sent, as "0",
// while db and Authorization are left out. The second sets all three and expects each of them as a
// header.
TEST(ConexaoCabecalhos, PerfilBancoEAutorizacao) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());

  RequisicaoRest primeira = testing::Consulta("recurso");
  ASSERT_TRUE(conexao->Request(primeira));
  auto recebida = servidor.RequisicoesDe("/recurso").back();
  EXPECT_EQ(recebida.Cabecalho("servidorPerfil"), "0");
  EXPECT_FALSE(recebida.TemCabecalho("db"));
  EXPECT_FALSE(recebida.TemCabecalho("Authorization"));
  EXPECT_EQ(recebida.Cabecalho("Accept-Encoding"), "gzip");

  conexao->Token()->servidor_perfil = 104;
  conexao->Token()->db = 7;
  conexao->Token()->access_token.SetAccessToken("acesso-fixo");
  // The validity is set from the test clock, conexao.agora, because the connection compares
  // against that same clock. Without a validity the token would count as expired.
  conexao->Token()->access_token.SetExpiresIn(3600, conexao.agora);
  RequisicaoRest segunda = testing::Consulta("recurso");
  ASSERT_TRUE(conexao->Request(segunda));
  recebida = servidor.RequisicoesDe("/recurso").back();
  EXPECT_EQ(recebida.Cabecalho("servidorPerfil"), "104");
  EXPECT_EQ(recebida.Cabecalho("db"), "7");
  EXPECT_EQ(recebida.Cabecalho("Authorization"), "Bearer acesso-fixo");
  EXPECT_EQ(servidor.Contagem("/access_token"), 0u);  // no refresh token: nothing to renew
}

// The validity is the lifetime less 30 seconds: 3600 gives 3570 from the moment of the renewal.
// The limit itself is still valid, so at 3570 the request uses a1, and at 3571 it fetches a2. The
// two queued replies carry different tokens, which makes a renewal visible in the header.
TEST(ConexaoToken, ValidadeNoRelogioMonotonicoComTrintaSegundosDeFolga) {
  RetaguardaTeste servidor;
  servidor.Enfileira("POST", "/access_token", Json(200, R"({"access_token":"a1","expires_in":3600})"));
  servidor.Enfileira("POST", "/access_token", Json(200, R"({"access_token":"a2","expires_in":3600})"));
  servidor.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());
  conexao->Token()->refresh_token = "refresh-segredo";

  // Runs one request and returns the Authorization header the server received, so the checks
  // concern what was sent and not what the connection stores.
  auto executa = [&] {
    RequisicaoRest r = testing::Consulta("recurso");
    EXPECT_TRUE(conexao->Request(r));
    return servidor.RequisicoesDe("/recurso").back().Cabecalho("Authorization");
  };
  const auto inicio = conexao.agora;
  EXPECT_EQ(executa(), "Bearer a1");
  EXPECT_EQ(conexao->Token()->access_token.FValidoAte, inicio + std::chrono::seconds(3570));
  conexao.agora = inicio + std::chrono::seconds(3570);
  EXPECT_EQ(executa(), "Bearer a1");
  conexao.agora = inicio + std::chrono::seconds(3571);
  EXPECT_EQ(executa(), "Bearer a2");

  const auto pedidos = servidor.RequisicoesDe("/access_token");
  ASSERT_EQ(pedidos.size(), 2u);
  // The renewal sends the JSON text of the token object as the parameter named code.
  EXPECT_EQ(pedidos[0].parametros.at("code"), conexao->Token()->ToString());
}

// Without expires_in the new token still serves the request that fetched it, but it has expired by
// the next one. Two requests therefore cost two renewals.
TEST(ConexaoToken, SemExpiresInOTokenVenceNaHora) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"a1"})"));
  servidor.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());
  conexao->Token()->refresh_token = "r";
  for (int i = 0; i < 2; ++i) {
    RequisicaoRest r = testing::Consulta("recurso");
    EXPECT_TRUE(conexao->Request(r));
  }
  EXPECT_EQ(servidor.Contagem("/access_token"), 2u);
}

// When the token endpoint refuses, the body of its reply becomes the text of the exception. The
// token is fetched before the resource is called, so the resource sees no request.
TEST(ConexaoToken, RecusaDoTokenDeAcessoTrazOConteudoDaResposta) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("POST", "/access_token", Json(403, "refresh token revogado"));
  ConexaoTeste conexao(servidor.Url());
  conexao->Token()->refresh_token = "r";
  RequisicaoRest r = testing::Consulta("recurso");
  try {
    conexao->Request(r);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "refresh token revogado");
  }
  EXPECT_EQ(servidor.Contagem("/recurso"), 0u);
}

// A 200 without access_token is unusable but not a refusal, so it is tried again: the first
// attempt and three repeats make 4, and then the call throws.
TEST(ConexaoToken, RespostasSemAccessTokenSaoRepetidasAteOLimite) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("POST", "/access_token", Json(200, R"({"outro":1})"));
  ConexaoTeste conexao(servidor.Url());
  conexao->Token()->refresh_token = "r";
  RequisicaoRest r = testing::Consulta("recurso");
  EXPECT_THROW(conexao->Request(r), std::runtime_error);
  EXPECT_EQ(servidor.Contagem("/access_token"), 4u);
}

// With no token object the request still goes out. It is the 401 that calls for a renewal, and
// with nothing to renew from, the call throws this message.
TEST(ConexaoToken, SemObjetoTokenAFalhaEhTokenNaoDefinido) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(401, ""));
  ConexaoTeste conexao(servidor.Url());
  conexao->SetToken(nullptr);
  RequisicaoRest r = testing::Consulta("recurso");
  try {
    conexao->Request(r);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Token não definido.");
  }
}

// The first call stops at the 500 from the token endpoint and leaves the resource queue untouched.
// The second fetches a token, gets 401, renews, gets 503, repeats and ends with 200, so one log
// covers renewal, server error and success. Queued replies are served before the constant one.
TEST(ConexaoToken, TokensNuncaVaoAoLog) {
  RetaguardaTeste servidor;
  servidor.Enfileira("POST", "/access_token", Json(500, ""));
  servidor.RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"acesso-secreto","expires_in":60})"));
  servidor.Enfileira("GET", "/recurso", Json(401, ""));
  servidor.Enfileira("GET", "/recurso", Json(503, ""));
  servidor.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());
  conexao->Token()->refresh_token = "refresh-secreto";
  RequisicaoRest r = testing::Consulta("recurso");
  EXPECT_THROW(conexao->Request(r), std::runtime_error);  // 500 on the token: its content is the error
  RequisicaoRest r2 = testing::Consulta("recurso");
  EXPECT_TRUE(conexao->Request(r2));
  const std::string log = testing::TextoDoLog();
  // This check comes first to prove that the log was written and read; on an empty log the two
  // searches below would pass without testing anything. Both tokens end in "secreto", so a single
  // search covers them.
  EXPECT_NE(log.find("respondeu 503"), std::string::npos) << log;
  EXPECT_EQ(log.find("secreto"), std::string::npos) << log;
  EXPECT_EQ(log.find("Bearer"), std::string::npos) << log;
}

// A request whose Timeout was not set takes the time of the connection, 179000, while an explicit
// value such as 5000 is kept.
TEST(ConexaoTimeout, PadraoViraOTempoDaConexaoEOutroFica) {
  TJsonConnection conexao;
  RequisicaoRest padrao;
  conexao.AjustarTimeout(padrao);
  EXPECT_EQ(padrao.Timeout, 179000);
  RequisicaoRest curta;
  curta.Timeout = 5000;
  conexao.AjustarTimeout(curta);
  EXPECT_EQ(curta.Timeout, 5000);
}

TEST(ConexaoDns, NomeVerificadoDoEndereco) {
  const std::pair<const char*, const char*> casos[] = {
      {"https://api.exemplo.com.br:8443/", "api.exemplo.com.br"},
      {"https://api.exemplo.com.br/", "api.exemplo.com.br"},
      {"http://api.exemplo.com.br", "api.exemplo.com.br"},
      {"https://api.exemplo.com.br/rest/v1/", "api.exemplo.com.br/rest/v1"},
      {"https://https://duplo.com/", "duplo.com"},
  };
  for (const auto& [url, host] : casos) EXPECT_EQ(TJsonConnection::HostParaVerificar(url), host) << url;
}

TEST(ConexaoDns, ContingenciaSoQuandoONomeNaoResolveESoPorHttps) {
  RetaguardaTeste principal;
  principal.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(principal.Url());
  conexao->Servico = TServidor::servicoRemoto;
  conexao->ServidorContingencia = "https://contingencia.exemplo.invalid/";
  int consultas = 0;
  // The injected resolver replaces real name lookups and counts its calls. ObterUrlBase is called
  // directly and Request follows, yet the count stays at 1, because the connection remembers the
  // answer.
  conexao->DefineResolvedor([&](const std::string& host) {
    ++consultas;
    return host == "127.0.0.1";
  });
  RequisicaoRest r = testing::Consulta("recurso");
  EXPECT_EQ(conexao->ObterUrlBase(r), principal.Url());
  EXPECT_TRUE(conexao->Request(r));
  EXPECT_EQ(consultas, 1);  // once per connection

  // A new connection is needed because the first has already stored a successful lookup. Names
  // under .invalid are reserved and never resolve.
  ConexaoTeste semNome("https://nao-resolve.exemplo.invalid/");
  semNome->Servico = TServidor::servicoRemoto;
  semNome->ServidorContingencia = "https://contingencia.exemplo.invalid/";
  semNome->DefineResolvedor([](const std::string&) { return false; });
  EXPECT_EQ(semNome->ObterUrlBase(r), "https://contingencia.exemplo.invalid/");

  // What is remembered is the lookup result and not the chosen address, so changing the fallback
  // takes effect on the next call. A fallback over plain HTTP is not used: the main address is
  // returned although it does not resolve, and the log says why.
  semNome->ServidorContingencia = "http://contingencia.exemplo.invalid/";
  EXPECT_EQ(semNome->ObterUrlBase(r), "https://nao-resolve.exemplo.invalid/");
  EXPECT_NE(testing::TextoDoLog().find("somente HTTPS"), std::string::npos);
}

// Both authorities are created for this test, and the server certificate comes from the first. The
// two connections differ in the CA file they trust, so the refusal is due to the issuer and not to
// the server.
TEST(ConexaoTls, CertificadoDaAutoridadeConfiadaPassaEODeOutraEhRecusado) {
  testing::TempKorvaneHome home;
  const testing::AutoridadeTeste confiada(home.Path() / "confiada");
  const testing::AutoridadeTeste estranha(home.Path() / "estranha");
  RetaguardaTeste servidor(confiada.ArquivoCertificadoServidor(), confiada.ArquivoChaveServidor());
  servidor.RespondeSempre("GET", "/recurso", Json(200, R"({"ok":1})"));
  // Guards against a server that fell back to plain HTTP, where both connections would succeed
  // without any certificate check.
  ASSERT_EQ(servidor.Url().rfind("https://", 0), 0u);

  ConexaoTeste conexao(servidor.Url());
  conexao->ArquivoCertificadosCA = confiada.ArquivoCA();
  RequisicaoRest r = testing::Consulta("recurso");
  EXPECT_TRUE(conexao->Request(r));
  EXPECT_EQ(r.Response()->Content, R"({"ok":1})");

  ConexaoTeste recusa(servidor.Url());
  recusa->ArquivoCertificadosCA = estranha.ArquivoCA();
  // Retries are turned off so that the refused handshake fails at once, without going through the
  // waits.
  recusa->TentarNovamente = false;
  RequisicaoRest r2 = testing::Consulta("recurso");
  EXPECT_THROW(recusa->Request(r2), ErroRest);
  // The count is still that of the first connection: the refused one broke off during the
  // handshake, before its request was sent.
  EXPECT_EQ(servidor.Contagem("/recurso"), 1u);
}

// The order of the members is fixed and compared as text. The refresh token is set first but comes
// last. Members that were not set are left out, except TOK_FL_LOG, which is written as "N" by
// default and as "S" when depuracao is true.
TEST(TokenJson, MembrosNaOrdemESoSobCondicao) {
  TJsonToken token;
  token.refresh_token = "r1";
  EXPECT_EQ(token.ToString(), R"({"TOK_FL_LOG":"N","TOK_DS_REFRESH_TOKEN":"r1"})");
  token.usuario = 3;
  token.unidade_negocio = 12;
  token.timezone_offset = "-0300";
  token.rede = 5;
  token.perfil = 9;
  token.depuracao = true;
  token.maquina = 2;
  token.origemAuditoria = "L";
  EXPECT_EQ(token.ToString(),
            R"({"TOK_CD_USUARIO":3,"TOK_CD_UNIDADE_NEGOCIO":12,"TOK_DS_TIMEZONE_OFFSET":"-0300","TOK_CD_REDE":5,)"
            R"("TOK_CD_PERFIL":9,"TOK_FL_LOG":"S","TOK_CD_MAQUINA":2,"ORIGEM_AUDITORIA":"L","TOK_DS_REFRESH_TOKEN":"r1"})");
}

// Minutes become a sign, two digits of hours and two of minutes: 330 is 5 * 60 + 30, so +0530. The
// sign is kept apart from the division, so -570 gives 9 hours and 30 minutes with a minus in
// front, and zero takes a plus.
TEST(TokenJson, DeslocamentoDoFusoHorario) {
  EXPECT_EQ(TextoTimezoneOffset(0), "+0000");
  EXPECT_EQ(TextoTimezoneOffset(-180), "-0300");
  EXPECT_EQ(TextoTimezoneOffset(330), "+0530");
  EXPECT_EQ(TextoTimezoneOffset(-570), "-0930");
}

}  // namespace
}  // namespace korvane
