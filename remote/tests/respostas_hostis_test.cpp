// A back office that misbehaves on purpose, over HTTPS on loopback: replies
// nested or grown without bound, error bodies that echo secrets, tokens
// that would write headers of their own, text that would forge log lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/texto_externo.hpp"
#include "remote/json_connection.hpp"
#include "remote/tests/conexao_teste.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/autoridade_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::ConexaoTeste;
using testing::Json;
using testing::RespostaRoteirizada;
using testing::RetaguardaTeste;

// Each hostile reply is served by a scripted loopback server and fetched through a real
// connection, then judged by the exception, the server's request counts and the log text. A
// request with a refresh token goes to /access_token before /recurso, so a bad reply can be
// planted at either step. The fixture's server and connection serve the tests on echoed secrets
// and injected headers, while the table of malformed bodies builds a new pair for each row. The
// address test sends nothing: it only asks for the base URL.
std::string Aninhado(std::size_t niveis) { return std::string(niveis, '[') + std::string(niveis, ']'); }

// One object of about a MiB of distinct keys: a member lookup that is
// linear in the members would make reading it cost minutes.
std::string ObjetoLargo() {
  std::string texto = "{";
  for (int i = 0; texto.size() < (std::size_t{1} << 20); ++i) texto += "\"k" + std::to_string(i) + "\":0,";
  // The loop leaves a trailing comma, which becomes the closing brace: {"k0":0,"k1":0, turns into
  // {"k0":0,"k1":0}.
  texto.back() = '}';
  return texto;
}

// Empty objects up to the size limit: legal, shallow, and hundreds of MB once built.
std::string MuitosObjetosVazios() {
  // Each element takes three bytes and the opening bracket one, with the last comma turned into
  // the closing bracket. For a limit of 20 that gives 6 elements and 19 bytes, so the size check
  // passes and the count of values must refuse it.
  const std::size_t quantos = (kTamanhoMaximoRespostaRest - 2) / 3;
  std::string texto = "[";
  texto.reserve(quantos * 3 + 2);
  for (std::size_t i = 0; i < quantos; ++i) texto += "{},";
  texto.back() = ']';
  return texto;
}

class RespostasHostisTest : public ::testing::Test {
 protected:
  RespostasHostisTest()
      : autoridade_(home_.Path() / "autoridade"),
        servidor_(autoridade_.ArquivoCertificadoServidor(), autoridade_.ArquivoChaveServidor()),
        conexao_(servidor_.Url()) {
    conexao_->ArquivoCertificadosCA = autoridade_.ArquivoCA();
  }

  // Declaration order matters: the authority's directory lies under home_, the server needs the
  // authority's certificate and key, and the connection needs the server's URL. Destruction runs
  // the other way round.
  testing::TempKorvaneHome home_;
  testing::AutoridadeTeste autoridade_;
  RetaguardaTeste servidor_;
  ConexaoTeste conexao_;
};

TEST_F(RespostasHostisTest, RespostaAninhadaOuGrandeDemaisERecusadaUmaVezSemNadaPercorrela) {
  // One byte over the limit, and blanks only: the expected reason is the size, so the size has to
  // be checked before the text is parsed as JSON.
  const std::string grande(kTamanhoMaximoRespostaRest + 1, ' ');
  RespostaRoteirizada grandeComprimida = Json(200, grande);
  // A run of equal blanks compresses to very little, so only a limit counted on the inflated bytes
  // can catch this reply.
  grandeComprimida.gzip = true;
  struct Caso {
    const char* descricao;
    const char* rota;  // the route that answers badly
    RespostaRoteirizada resposta;
    const char* motivo;  // in the error and the log; empty: accepted
  };
  // The rows at 64 and 65 levels pin both sides of the nesting limit. In the row with brackets
  // inside strings, the escaped quote does not end the string, so the bracket after it is still
  // text and the real depth is 1. The 500 row shows that a nested body is refused at once even
  // under a status that is otherwise retried.
  const Caso casos[] = {
      {"200000 levels in the reply", "/recurso", Json(200, Aninhado(200000)), "JSON aninhado"},
      {"65 levels in the reply", "/recurso", Json(200, Aninhado(65)), "JSON aninhado"},
      {"64 levels in the reply", "/recurso", Json(200, Aninhado(64)), ""},
      {"brackets inside strings do not count", "/recurso", Json(200, "[\"" + std::string(100, '[') + "\\\"[\"]"), ""},
      {"nested error reply", "/recurso", Json(500, Aninhado(200000)), "JSON aninhado"},
      {"reply over the size limit", "/recurso", Json(200, grande), "excede o limite"},
      {"gzip reply over the limit once inflated", "/recurso", grandeComprimida, "excede o limite"},
      {"a MiB of distinct keys in one object", "/recurso", Json(200, ObjetoLargo()), "membros"},
      {"4 MiB of empty objects", "/recurso", Json(200, MuitosObjetosVazios()), "valores"},
      {"a MiB of distinct keys in the access token", "/access_token", Json(200, ObjetoLargo()), "membros"},
      {"200000 levels in the access token", "/access_token", Json(200, Aninhado(200000)), "JSON aninhado"},
      {"access token over the size limit", "/access_token", Json(200, grande), "excede o limite"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    // A new server and connection for each row keep the request counts and recorded waits of one
    // row out of the next.
    RetaguardaTeste servidor(autoridade_.ArquivoCertificadoServidor(), autoridade_.ArquivoChaveServidor());
    ConexaoTeste conexao(servidor.Url());
    conexao->ArquivoCertificadosCA = autoridade_.ArquivoCA();
    conexao->Token()->refresh_token = "r";
    servidor.RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"a","expires_in":600})"));
    servidor.RespondeSempre("GET", "/recurso", Json(200, "{}"));
    // Set after the good defaults, so that it replaces the one for the row's route while the other
    // route still answers well.
    servidor.RespondeSempre(std::string(caso.rota) == "/recurso" ? "GET" : "POST", caso.rota, caso.resposta);
    RequisicaoRest r = testing::Consulta("recurso");
    if (std::string(caso.motivo).empty()) {
      EXPECT_TRUE(conexao->Request(r));
      continue;
    }
    try {
      conexao->Request(r);
      ADD_FAILURE() << "accepted";
    } catch (const ErroRest& e) {
      EXPECT_TRUE(e.Recusada());
      EXPECT_NE(std::string(e.what()).find(caso.motivo), std::string::npos) << e.what();
    }
    // Refused once: asking again would only bring the same.
    EXPECT_EQ(servidor.Contagem(caso.rota), 1u);
    // No recorded wait means no retry was even planned.
    EXPECT_TRUE(conexao.esperas.empty());
    if (std::string(caso.rota) == "/access_token") EXPECT_EQ(servidor.Contagem("/recurso"), 0u);
    const std::string log = testing::TextoDoLog();
    EXPECT_NE(log.find(std::string("ERRO->conexaoWeb - ")), std::string::npos);
    EXPECT_NE(log.find(caso.motivo), std::string::npos);
  }
}

TEST_F(RespostasHostisTest, CorpoDeErroDoTokenDeAcessoNaoLevaOsTokensEVemCortado) {
  // The characters + / = change under URL encoding, so the secret has two spellings to look for.
  conexao_->Token()->refresh_token = "refresh-secreto+/=";
  const std::string eco =
      R"({"erro":"negado","pedido":{"TOK_FL_LOG":"N","TOK_DS_REFRESH_TOKEN":"refresh-secreto+/="}})";
  // Built after the refresh token is set, since the echo must contain it.
  const std::string ecoFormulario = "code=" + platform::http::UrlEncode(conexao_->Token()->ToString());
  struct Caso {
    const char* descricao;
    std::string corpo;
  };
  const Caso casos[] = {
      {"JSON echo", eco},
      {"form echo", "pedido recusado: " + ecoFormulario},
      {"plain echo", "token refresh-secreto+/= revogado"},
      {"long body", std::string(100000, 'x') + "refresh-secreto+/="},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    servidor_.Enfileira("POST", "/access_token", Json(403, caso.corpo));
    RequisicaoRest r = testing::Consulta("recurso");
    try {
      conexao_->Request(r);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      const std::string mensagem = e.what();
      // Searching for the start of the secret also catches a copy cut off in the middle.
      EXPECT_EQ(mensagem.find("refresh-secreto"), std::string::npos) << mensagem;
      EXPECT_EQ(mensagem.find(platform::http::UrlEncode("refresh-secreto+/=")), std::string::npos) << mensagem;
      // The 64 extra bytes leave room for the cut marker and the message's own words around the
      // body.
      EXPECT_LE(mensagem.size(), kLimiteTextoExterno + 64);
      if (caso.corpo.size() > kLimiteTextoExterno) {
        EXPECT_NE(mensagem.find("bytes cortados]"), std::string::npos);
      }
    }
  }
  EXPECT_EQ(testing::TextoDoLog().find("refresh-secreto"), std::string::npos);
  EXPECT_EQ(servidor_.Contagem("/recurso"), 0u);
}

TEST_F(RespostasHostisTest, TokenDeAcessoComCaracteresDeControleERecusadoENenhumCabecalhoEInjetado) {
  conexao_->Token()->refresh_token = "r";
  // The access token ends up in the Authorization header, where a line break would end that header
  // and start X-Injetado as another. The last token holds a control character that breaks no line
  // and must be refused as well.
  for (const char* token : {"abc\r\nX-Injetado: 1", "abc\nX-Injetado: 1", "abc\x01"}) {
    SCOPED_TRACE(token);
    JsonOrdenado corpo{{"access_token", token}, {"expires_in", 600}};
    // dump() escapes the control characters, so the reply is valid JSON and the refusal comes from
    // the decoded token, not from a parse error.
    servidor_.Enfileira("POST", "/access_token", Json(200, corpo.dump()));
    RequisicaoRest r = testing::Consulta("recurso");
    EXPECT_THROW(conexao_->Request(r), std::runtime_error);
  }
  EXPECT_EQ(servidor_.Contagem("/recurso"), 0u);
  for (const auto& recebida : servidor_.Requisicoes()) EXPECT_FALSE(recebida.TemCabecalho("X-Injetado"));
}

TEST_F(RespostasHostisTest, EnderecoRemotoEmHttpSoNestaMaquina) {
  struct Caso {
    std::string servidor;
    bool aceito;
  };
  const Caso casos[] = {
      {"http://retaguarda.exemplo.invalid/", false},
      {"HTTP://10.0.0.5:8080/", false},
      {"http://127.0.0.1.exemplo.invalid/", false},
      {"http://usuario@retaguarda.exemplo.invalid/", false},
      {"https://retaguarda.exemplo.invalid/", true},
      {"http://127.0.0.1:8080/", true},
      {"http://localhost:8080/", true},
      {"http://[::1]:8080/", true},
  };
  for (const Caso& caso : casos) {
    for (const bool resolve : {true, false}) {  // without a fallback an unresolved name keeps the address
      SCOPED_TRACE(caso.servidor + (resolve ? " resolved" : " not resolved"));
      ConexaoTeste conexao(caso.servidor);
      conexao->Servico = TServidor::servicoRemoto;
      // The injected resolver gives a fixed answer, so the outcome does not depend on the
      // machine's name lookup.
      conexao->DefineResolvedor([resolve](const std::string&) { return resolve; });
      RequisicaoRest r = testing::Consulta("recurso");
      if (caso.aceito) {
        EXPECT_EQ(conexao->ObterUrlBase(r), caso.servidor);
      } else {
        EXPECT_THROW(conexao->ObterUrlBase(r), std::runtime_error);
      }
    }
  }
  EXPECT_NE(testing::TextoDoLog().find("somente HTTPS fora desta maquina"), std::string::npos);
}

}  // namespace
}  // namespace korvane
