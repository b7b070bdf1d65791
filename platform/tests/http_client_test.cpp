/*
 * Runs Execute against a scripted server and checks both ends of the exchange: the Response or
 * TransportError the caller gets, and the requests the server recorded. A test scripts its routes
 * first, builds a request with Pedido, executes it, then reads the server's record. Counting
 * recorded requests is how the tests show that something was not sent, not repeated or not
 * followed. Failures go through FalhaDe, which turns the exception into a value whose kind and
 * message can be checked.
 */
#include "platform/http_client.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/autoridade_teste.hpp"
#include "testsupport/porta_fechada.hpp"
#include "testsupport/retaguarda_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::platform::http {
namespace {

using korvane::testing::AutoridadeTeste;
using korvane::testing::PortaFechada;
using korvane::testing::RequisicaoRecebida;
using korvane::testing::RespostaRoteirizada;
using korvane::testing::RetaguardaTeste;
using korvane::testing::TempKorvaneHome;

Request Pedido(Method method, const std::string& url) {
  Request request;
  request.method = method;
  request.url = url;
  // Only catches a hang; no test waits this long when it passes.
  request.timeout = std::chrono::seconds(20);
  return request;
}

// Covers the common part of a scripted reply; tests that need headers, a delay or gzip set them on
// the returned value before handing it to the server.
RespostaRoteirizada Resposta(int status, std::string corpo) {
  RespostaRoteirizada resposta;
  resposta.status = status;
  resposta.corpo = std::move(corpo);
  return resposta;
}

// The error an exchange ends in; a reply fails the test.
std::optional<TransportError> FalhaDe(const Request& request) {
  try {
    const Response response = Execute(request);
    ADD_FAILURE() << "a reply came: " << response.status << " " << response.body;
  } catch (const TransportError& error) {
    return error;
  }
  // Reached only after an unexpected reply. ADD_FAILURE does not stop the test, so callers must
  // assert has_value() before they look at the error.
  return std::nullopt;
}

TEST(HttpExecute, MethodBodyAndHeadersTravelAsGivenBothWays) {
  struct Caso {
    Method method;
    std::string nome;
    std::string corpo;
  };
  // The PUT body holds a line break and a NUL; its explicit length of 20 keeps the "\0fim" that a
  // plain C string would lose, leaving 16 bytes. The large POST is 2 MiB. DELETE appears with and
  // without a body because the framing headers expected below depend on the body, not on the
  // method.
  const Caso casos[] = {
      {Method::Get, "GET", ""},
      {Method::Post, "POST", R"({"bico":3,"litros":"12,50","cliente":"João"})"},
      {Method::Put, "PUT", std::string("linha 1\r\nlinha 2\0fim", 20)},
      // Past curl's threshold for asking 100-continue.
      {Method::Post, "POST", std::string(2 << 20, 'k')},
      {Method::Delete, "DELETE", R"({"id":9})"},
      {Method::Delete, "DELETE", ""},
  };
  RetaguardaTeste retaguarda;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome + " with a body of " + std::to_string(caso.corpo.size()) + " bytes");
    RespostaRoteirizada roteiro = Resposta(201, "feito: " + caso.nome);
    roteiro.cabecalhos = {{"X-Lote", "42"}, {"X-Vazio", ""}};
    // Queued for one use and under the path without its query, so both DELETE cases get a reply of
    // their own from the same route.
    retaguarda.Enfileira(caso.nome, "/KORVANE_PDV/ABASTECIMENTO", roteiro);

    // The %2F must reach the server still encoded: decoding it or encoding it again would change
    // the query compared below.
    Request request = Pedido(caso.method, retaguarda.Url() + "KORVANE_PDV/ABASTECIMENTO?terminal=7&x=a%2Fb");
    request.body = caso.corpo;
    // A header with an empty value is the delicate one: curl takes "Name:" with nothing after it
    // as an order to drop that header, yet it has to arrive.
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"Authorization", "Bearer abc%2Fdef+g=="},
                       {"X-Sem-Valor", ""}};
    const Response response = Execute(request);

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "feito: " + caso.nome);
    // Sent as X-Lote and asked for as x-lote: header lookup ignores letter case.
    EXPECT_EQ(response.HeaderValue("x-lote"), "42");
    // HeaderValue alone would not show whether an empty header came or was lost, so presence is
    // checked separately.
    EXPECT_TRUE(response.HasHeader("X-VAZIO"));
    EXPECT_EQ(response.HeaderValue("X-VAZIO"), "");
    EXPECT_FALSE(response.HasHeader("X-Ausente"));

    const std::vector<RequisicaoRecebida> recebidas = retaguarda.Requisicoes();
    ASSERT_FALSE(recebidas.empty());
    // Refers into the local vector above, which has to outlive the checks below.
    const RequisicaoRecebida& recebida = recebidas.back();
    EXPECT_EQ(recebida.metodo, caso.nome);
    EXPECT_EQ(recebida.caminho, "/KORVANE_PDV/ABASTECIMENTO");
    EXPECT_EQ(recebida.consulta, "terminal=7&x=a%2Fb");
    EXPECT_EQ(recebida.corpo, caso.corpo);
    EXPECT_EQ(recebida.Cabecalho("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(recebida.Cabecalho("AUTHORIZATION"), "Bearer abc%2Fdef+g==");
    EXPECT_TRUE(recebida.TemCabecalho("x-sem-valor"));
    EXPECT_EQ(recebida.Cabecalho("x-sem-valor"), "");
    // With Expect, curl would hold back the 2 MiB body while it waits for the server's go-ahead.
    EXPECT_FALSE(recebida.TemCabecalho("Expect"));
    // An empty body must send no framing header at all, not even a Content-Length of 0; otherwise
    // the length is the exact byte count, 20 for the PUT.
    if (caso.corpo.empty()) {
      EXPECT_FALSE(recebida.TemCabecalho("Content-Length"));
      EXPECT_FALSE(recebida.TemCabecalho("Transfer-Encoding"));
    } else {
      EXPECT_EQ(recebida.Cabecalho("Content-Length"), std::to_string(caso.corpo.size()));
    }
  }
  // One recorded request per case: nothing was sent twice.
  EXPECT_EQ(retaguarda.Contagem("/KORVANE_PDV/ABASTECIMENTO"), std::size(casos));
}

TEST(HttpExecute, EncodedQueryAndFormArriveDecodable) {
  RetaguardaTeste retaguarda;
  Request request =
      Pedido(Method::Post, retaguarda.Url() + "KORVANE_PDV/TOKEN_PDV?cnpj=" + UrlEncode("12.345.678/0001-90"));
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  // Unencoded, the "&" in the password would start a new field and its "+" would be read as a
  // blank.
  request.body = "usuario=" + UrlEncode("caixa 1") + "&senha=" + UrlEncode("a&b=c+ç%") + "&vazio=";
  // No route was scripted, hence the 404; the server records the request all the same.
  EXPECT_EQ(Execute(request).status, 404);

  ASSERT_EQ(retaguarda.Contagem("/KORVANE_PDV/TOKEN_PDV"), 1u);
  const RequisicaoRecebida recebida = retaguarda.RequisicoesDe("/KORVANE_PDV/TOKEN_PDV").front();
  EXPECT_EQ(recebida.consulta, "cnpj=12.345.678%2F0001-90");
  // The server merges query and form fields into one map. Comparing the whole map also catches a
  // stray extra field, and "vazio" shows that an empty value is kept.
  const std::map<std::string, std::string> esperados = {
      {"cnpj", "12.345.678/0001-90"}, {"usuario", "caixa 1"}, {"senha", "a&b=c+ç%"}, {"vazio", ""}};
  EXPECT_EQ(recebida.parametros, esperados);
}

TEST(HttpExecute, ScriptedRepliesGoInOrderThenTheStandingOneThen404) {
  RetaguardaTeste retaguarda;
  retaguarda.Enfileira("GET", "/fila", Resposta(200, "primeira"));
  retaguarda.Enfileira("GET", "/fila", Resposta(500, "segunda"));
  // Registered after the queued replies and used only once they have run out.
  retaguarda.RespondeSempre("GET", "/fila", Resposta(200, "sempre"));

  const std::vector<std::pair<long, std::string>> esperadas = {
      {200, "primeira"}, {500, "segunda"}, {200, "sempre"}, {200, "sempre"}};
  for (const auto& [status, corpo] : esperadas) {
    const Response response = Execute(Pedido(Method::Get, retaguarda.Url() + "fila"));
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, corpo);
  }
  // Another method or path is another route.
  for (const Method method : {Method::Post, Method::Delete}) {
    const Response response = Execute(Pedido(method, retaguarda.Url() + "fila"));
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "");
  }
  EXPECT_EQ(Execute(Pedido(Method::Get, retaguarda.Url() + "fila/outra")).status, 404);
  // The count goes by path whatever the method: 4 GETs plus the POST and the DELETE make 6. The
  // total below adds the request to /fila/outra, making 7.
  EXPECT_EQ(retaguarda.Contagem("/fila"), esperadas.size() + 2);
  EXPECT_EQ(retaguarda.Requisicoes().size(), esperadas.size() + 3);
}

TEST(HttpExecute, GzipIsAskedForOnlyWhenWantedAndArrivesInflated) {
  std::string documento = "[";
  for (int i = 0; i < 200; ++i) documento += R"({"produto":"GASOLINA COMUM","preco":"5,899"},)";
  // Each entry ends in a comma; the last one becomes the closing bracket, which keeps the text
  // valid JSON.
  documento.back() = ']';
  RetaguardaTeste retaguarda;
  RespostaRoteirizada roteiro = Resposta(200, documento);
  roteiro.gzip = true;
  retaguarda.RespondeSempre("GET", "/precos", roteiro);

  Request request = Pedido(Method::Get, retaguarda.Url() + "precos");
  request.acceptEncoding = "gzip";
  const Response response = Execute(request);
  EXPECT_EQ(response.status, 200);
  // The header stays in the response although the body has already been inflated, so a caller must
  // not inflate it again.
  EXPECT_EQ(response.HeaderValue("content-encoding"), "gzip");
  EXPECT_EQ(response.body, documento);
  EXPECT_NE(retaguarda.Requisicoes().back().Cabecalho("Accept-Encoding").find("gzip"), std::string::npos);

  // The route still answers with gzip. Without acceptEncoding nothing is inflated, so the body is
  // the compressed bytes and differs from the document.
  request.acceptEncoding.clear();
  const Response crua = Execute(request);
  EXPECT_FALSE(retaguarda.Requisicoes().back().TemCabecalho("Accept-Encoding"));
  EXPECT_NE(crua.body, documento);
}

TEST(HttpExecute, HttpsTrustsOnlyTheAuthorityItIsGiven) {
  // Declared first so that it is destroyed last, after the authorities and the server whose files
  // lie inside it.
  const TempKorvaneHome pasta;
  const AutoridadeTeste autoridade(pasta.Path() / "autoridade");
  const AutoridadeTeste outra(pasta.Path() / "outra");
  RetaguardaTeste retaguarda(autoridade.ArquivoCertificadoServidor(), autoridade.ArquivoChaveServidor());
  retaguarda.RespondeSempre("GET", "/status", Resposta(200, "ok"));
  const std::string porIp = "https://127.0.0.1:" + std::to_string(retaguarda.Porta()) + "/status";

  struct Caso {
    std::string descricao;
    std::string url;
    std::string caFile;
    bool aceita;
  };
  const Caso casos[] = {
      {"its authority, by name", retaguarda.Url() + "status", autoridade.ArquivoCA(), true},
      {"its authority, by address", porIp, autoridade.ArquivoCA(), true},
      {"another authority", retaguarda.Url() + "status", outra.ArquivoCA(), false},
      {"the system's authorities", retaguarda.Url() + "status", "", false},
  };
  size_t aceitos = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    Request request = Pedido(Method::Get, caso.url);
    request.caFile = caso.caFile;
    if (caso.aceita) {
      ++aceitos;
      const Response response = Execute(request);
      EXPECT_EQ(response.status, 200);
      EXPECT_EQ(response.body, "ok");
    } else {
      const std::optional<TransportError> error = FalhaDe(request);
      ASSERT_TRUE(error.has_value());
      // A certificate failure has no kind of its own; it shares Other with a refused connection.
      EXPECT_EQ(error->kind(), TransportError::Kind::Other) << error->what();
    }
  }
  // A refused certificate ends the exchange before any request is sent.
  EXPECT_EQ(retaguarda.Contagem("/status"), aceitos);
}

TEST(HttpExecute, ReplyLaterThanTheTimeoutIsAReceiveTimeout) {
  RetaguardaTeste retaguarda;
  RespostaRoteirizada lenta = Resposta(200, "tarde demais");
  // Far beyond the 300 ms timeout below, so the reply cannot win the race even on a slow machine.
  lenta.atraso = std::chrono::minutes(5);
  retaguarda.RespondeSempre("POST", "/lento", lenta);

  Request request = Pedido(Method::Post, retaguarda.Url() + "lento");
  request.body = "{}";
  request.timeout = std::chrono::milliseconds(300);
  const std::optional<TransportError> error = FalhaDe(request);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), TransportError::Kind::ReceiveTimeout) << error->what();
  // The message carries this text and number besides the kind, so changing the wording breaks the
  // test.
  EXPECT_NE(std::string(error->what()).find("Error receiving data: (12002)"), std::string::npos) << error->what();
  // The request did arrive, so the time ran out while waiting for the reply, not while connecting,
  // and it was not sent again.
  EXPECT_EQ(retaguarda.Contagem("/lento"), 1u);
}

TEST(HttpExecute, RefusedConnectionIsNotATimeout) {
  const PortaFechada porta;
  const std::optional<TransportError> error =
      FalhaDe(Pedido(Method::Get, "http://127.0.0.1:" + porta.Porta() + "/KORVANE_PDV/TOKEN_PDV"));
  ASSERT_TRUE(error.has_value());
  // The refusal comes back long before the 20 seconds of Pedido run out, so it must not be
  // reported as a timeout.
  EXPECT_EQ(error->kind(), TransportError::Kind::Other) << error->what();
}

TEST(HttpExecute, AnyStatusIsAResponseAndRedirectsAreNotFollowed) {
  RetaguardaTeste retaguarda;
  retaguarda.RespondeSempre("GET", "/destino", Resposta(200, "seguiu"));
  struct Caso {
    int status;
    std::string corpo;
    std::vector<std::pair<std::string, std::string>> cabecalhos;
  };
  // Error statuses come back as ordinary responses with their body and headers; TransportError is
  // for exchanges that yield no usable reply. For the redirects the caller gets the Location
  // header and decides for itself.
  const Caso casos[] = {
      {503, "fora do ar", {{"Retry-After", "30"}}},
      {401, R"({"erro":"token expirado"})", {}},
      {302, "", {{"Location", retaguarda.Url() + "destino"}}},
      {301, "", {{"Location", retaguarda.Url() + "destino"}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.status);
    RespostaRoteirizada roteiro = Resposta(caso.status, caso.corpo);
    roteiro.cabecalhos = caso.cabecalhos;
    retaguarda.Enfileira("GET", "/origem", roteiro);
    const Response response = Execute(Pedido(Method::Get, retaguarda.Url() + "origem"));
    EXPECT_EQ(response.status, caso.status);
    EXPECT_EQ(response.body, caso.corpo);
    for (const auto& [nome, valor] : caso.cabecalhos) EXPECT_EQ(response.HeaderValue(nome), valor);
  }
  // /destino would have answered 200 "seguiu", so a followed redirect would show both here and in
  // the status above.
  EXPECT_EQ(retaguarda.Contagem("/destino"), 0u);
}

TEST(HttpExecute, HeaderWithALineBreakIsNeverSentAndHugeReplyHeadersAreRefused) {
  RetaguardaTeste retaguarda;
  retaguarda.RespondeSempre("GET", "/recurso", Resposta(200, "ok"));
  // A CRLF, a lone LF and a NUL, each inside a value. The explicit length of 3 keeps the NUL and
  // the "b" after it.
  const std::vector<std::string> valores = {"Bearer a\r\nX-Injetado: 1", "Bearer a\nX-Injetado: 1",
                                           std::string("a\0b", 3)};
  for (const std::string& valor : valores) {
    Request request = Pedido(Method::Get, retaguarda.Url() + "recurso");
    request.headers.push_back({"Authorization", valor});
    const std::optional<TransportError> error = FalhaDe(request);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), TransportError::Kind::Refused);
  }
  // Refused before anything went out: the server saw no request, not even one with the value cut
  // or cleaned up.
  EXPECT_EQ(retaguarda.Contagem("/recurso"), 0u);

  RespostaRoteirizada enorme = Resposta(200, "ok");
  // 300 values of 1000 bytes make 300,000 bytes of headers before the names are counted, while the
  // body is only two bytes.
  for (int i = 0; i < 300; ++i) enorme.cabecalhos.push_back({"X-Lixo-" + std::to_string(i), std::string(1000, 'x')});
  retaguarda.RespondeSempre("GET", "/cabecalhos", enorme);
  const std::optional<TransportError> error = FalhaDe(Pedido(Method::Get, retaguarda.Url() + "cabecalhos"));
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->kind(), TransportError::Kind::Refused);
  EXPECT_NE(std::string(error->what()).find("excedem o limite"), std::string::npos) << error->what();
}

TEST(HttpExecute, BodyLongerThanTheLimitEndsTheExchange) {
  const std::string corpo(4000, 'x');  // compresses well below 1000 bytes
  struct Caso {
    std::string descricao;
    std::size_t limite;
    bool gzip;
    bool aceita;
  };
  // The limit is inclusive: 4000 bytes pass at 4000 and fail at 3999, and 0 turns the check off.
  // In the gzip case the compressed body would fit into 1000 bytes, so only counting inflated
  // bytes can refuse it.
  const Caso casos[] = {
      {"no limit", 0, false, true},
      {"exactly the limit", corpo.size(), false, true},
      {"one byte over", corpo.size() - 1, false, false},
      {"inflated size counts, not the wire's", 1000, true, false},
  };
  RetaguardaTeste retaguarda;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    RespostaRoteirizada roteiro = Resposta(200, corpo);
    roteiro.gzip = caso.gzip;
    retaguarda.Enfileira("GET", "/arquivo", roteiro);
    Request request = Pedido(Method::Get, retaguarda.Url() + "arquivo");
    request.maxBodyBytes = caso.limite;
    // Needed for the body to be inflated at all; left compressed, it would stay under the limit
    // and be accepted.
    if (caso.gzip) request.acceptEncoding = "gzip";
    if (caso.aceita) {
      EXPECT_EQ(Execute(request).body, corpo);
    } else {
      const std::optional<TransportError> error = FalhaDe(request);
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->kind(), TransportError::Kind::Refused);
      // The message names the limit in force, "excede o limite de 3999 bytes" for the one-byte
      // case, which tells this refusal from the one for oversized headers.
      EXPECT_NE(std::string(error->what()).find("excede o limite de " + std::to_string(caso.limite) + " bytes"),
                std::string::npos)
          << error->what();
    }
  }
}

}  // namespace
}  // namespace korvane::platform::http
