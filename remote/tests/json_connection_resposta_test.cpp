// Reading a reply: success and failure, the error report, and the dialogue
// of questions, options and input that sends the request again.
#include <gtest/gtest.h>

#include "remote/json_connection.hpp"
#include "remote/tests/conexao_teste.hpp"
#include "testsupport/notificador_gravador.hpp"

namespace korvane {
namespace {

using testing::ConexaoTeste;
using testing::Json;
using testing::RespostaRoteirizada;
using testing::RetaguardaTeste;

// One row of the table: the reply the server gives and what the request must make of it. The
// expected text and code of the report are compared only when comRelato is true, so rows without a
// report leave them as "" and 0.
struct FormaResposta {
  const char* nome;
  RespostaRoteirizada resposta;
  bool resultado;
  bool comRelato;
  std::string textoRelatado;
  int codigoRelatado;
};

class FormasDeRespostaTest : public ::testing::TestWithParam<FormaResposta> {};

// The server gives the same reply to every GET, so an unwanted resend would be answered normally
// and shows up only in the final count of one.
TEST_P(FormasDeRespostaTest, ResultadoERelato) {
  const FormaResposta& caso = GetParam();
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", caso.resposta);
  ConexaoTeste conexao(servidor.Url());
  std::vector<std::pair<std::string, int>> relatos;
  // Every report is kept, not just the last one, so a second call of the handler fails the size
  // check.
  conexao->OnSetErro = [&](const std::string& m, int r) { relatos.emplace_back(m, r); };
  int depois = 0;
  conexao->OnSetAfterRequest = [&] { ++depois; };

  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_EQ(conexao->Request(requisicao), caso.resultado);
  // The hook runs once for the execution, whether the reply counts as success or as failure.
  EXPECT_EQ(depois, 1);
  if (caso.comRelato) {
    ASSERT_EQ(relatos.size(), 1u);
    EXPECT_EQ(relatos[0].first, caso.textoRelatado);
    EXPECT_EQ(relatos[0].second, caso.codigoRelatado);
  } else {
    EXPECT_TRUE(relatos.empty());
  }
  EXPECT_EQ(servidor.Contagem("/recurso"), 1u);
}

RespostaRoteirizada Html(int status, std::string corpo) {
  RespostaRoteirizada r = Json(status, std::move(corpo));
  r.tipoConteudo = "text/html";
  return r;
}

// In these rows a nonzero RET fails when a text comes with it: {"RET":1} alone returns true, while
// 1 with DET or 3 with MEN returns false and reports that text with RET as the code. RET 1 with
// only MEN fails without a report, and RET 0 with MEN succeeds and still reports. The HTTP status
// counts too: 400 with RET 0 returns false, yet the reported code is 0. The 404 row has no RET in
// its body, so there the status becomes the code. A DET holding a list is reported as its JSON
// text.
INSTANTIATE_TEST_SUITE_P(
    Resposta, FormasDeRespostaTest,
    ::testing::Values(
        FormaResposta{"Vazia200", Json(200, ""), true, false, "", 0},
        FormaResposta{"Ret1ComDet", Json(200, R"({"RET":1,"DET":"placa bloqueada"})"), false, true, "placa bloqueada",
                      1},
        FormaResposta{"Ret1SoComMen", Json(200, R"({"RET":1,"MEN":"x"})"), false, false, "", 0},
        FormaResposta{"Ret0ComMen", Json(200, R"({"RET":"0","MEN":"gravado"})"), true, true, "gravado", 0},
        FormaResposta{"Ret3ComMen", Json(200, R"({"RET":3,"MEN":"aviso"})"), false, true, "aviso", 3},
        FormaResposta{"Ret1Sozinho", Json(200, R"({"RET":1})"), true, false, "", 0},
        FormaResposta{"DetLista", Json(200, R"({"RET":1,"DET":["a","b"]})"), false, true, R"(["a","b"])", 1},
        FormaResposta{"Html404", Html(404, "<html>nao achei</html>"), false, true, "<html>nao achei</html>", 404},
        FormaResposta{"Ret0Com400", Json(400, R"({"RET":0,"MEN":"ok"})"), false, true, "ok", 0},
        FormaResposta{"CorpoNaoJson", Html(200, "texto"), true, false, "", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Tag 1 on the request turns off only the report; the result is still false. The reply would
// otherwise be reported, since it carries RET 1 with a DET. Its error code header is the one that,
// in the sequence table of json_connection_test.cpp, keeps a server error from being repeated.
TEST(RespostaErro, TagUmSilenciaORelato) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(500, R"({"RET":1,"DET":"falhou"})", {{"X-Lumadock-Erro-Codigo", "1"}}));
  ConexaoTeste conexao(servidor.Url());
  int relatos = 0;
  conexao->OnSetErro = [&](const std::string&, int) { ++relatos; };
  RequisicaoRest requisicao = testing::Consulta("recurso");
  requisicao.Tag = 1;
  EXPECT_FALSE(conexao->Request(requisicao));
  EXPECT_EQ(relatos, 0);
}

// A RET that is present but null is neither read as 0 nor treated as absent: converting it throws,
// so the caller gets an exception instead of a false result.
TEST(RespostaErro, RetNuloEhErroDeConversao) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(200, R"({"RET":null,"MEN":"x"})"));
  ConexaoTeste conexao(servidor.Url());
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_THROW(conexao->Request(requisicao), std::runtime_error);
}

// The lambda turns the exception into its text and returns an empty string when nothing is thrown,
// so a request that gets past the address check fails the comparison.
TEST(RespostaEnderecos, AmbosOsEnderecosSaoExigidos) {
  auto mensagem = [](TJsonConnection& conexao) {
    RequisicaoRest requisicao = testing::Consulta("recurso");
    try {
      conexao.Request(requisicao);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  ConexaoTeste conexao("http://127.0.0.1:1/");
  conexao->Servidor.clear();
  EXPECT_EQ(mensagem(*conexao), "Endereço para serviço remoto não informado.");
  // Servidor is still empty at this point, yet the message now names the local address. Local is
  // therefore checked before Servidor, and swapping the two checks would break this expectation.
  conexao->Local.clear();
  EXPECT_EQ(mensagem(*conexao), "Endereço para serviço local não informado.");
}

// The Tag header names the request header that must carry the answer back, here X-Resposta. The
// Config header is the style of the box as text, and arrives at the notifier as the integer 36.
const std::vector<std::pair<std::string, std::string>> kPergunta = {{"X-Lumadock-Pergunta-Tag", "X-Resposta"},
                                                                     {"X-Lumadock-Pergunta-Config", "36"}};

// The first reply asks and the second accepts. The answer is scripted before the request because
// the box is answered while Request is still running; Request then sends again and returns the
// result of the second reply.
TEST(RespostaPergunta, SimReenviaComACabecalhoPedida) {
  testing::GravadorInstalado gravador;
  gravador->RespondePergunta(BotaoMensagem::Sim);
  RetaguardaTeste servidor;
  servidor.Enfileira("POST", "/recurso", Json(200, "Confirma o cancelamento?", kPergunta));
  servidor.Enfileira("POST", "/recurso", Json(200, R"({"RET":0})"));
  ConexaoTeste conexao(servidor.Url());
  RequisicaoRest requisicao = testing::Consulta("recurso");
  requisicao.Method = TRESTRequestMethod::rmPOST;
  requisicao.AddBody(R"({"A":1})");
  EXPECT_TRUE(conexao->Request(requisicao));

  const auto recebidas = servidor.RequisicoesDe("/recurso");
  ASSERT_EQ(recebidas.size(), 2u);
  // The first execution must not carry the answer header. The resend carries "S" for Yes and keeps
  // the original body, so the server can process it without remembering the first request.
  EXPECT_FALSE(recebidas[0].TemCabecalho("X-Resposta"));
  EXPECT_EQ(recebidas[1].Cabecalho("X-Resposta"), "S");
  EXPECT_EQ(recebidas[1].corpo, R"({"A":1})");
  const auto caixas = gravador->Mensagens();
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].titulo, "Korvane Automação");
  EXPECT_EQ(caixas[0].texto, "Confirma o cancelamento?");
  EXPECT_EQ(caixas[0].estilo, 36);
}

TEST(RespostaPergunta, NoServicoNinguemRespondeEAPerguntaEhCancelada) {
  // The process notifier of a service writes boxes to the log and closes them with Cancel.
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(200, "Continuar?", {{"X-Lumadock-Pergunta-Tag", "X-R"}}));
  ConexaoTeste conexao(servidor.Url());
  RequisicaoRest requisicao = testing::Consulta("recurso");
  // Cancel ends the dialogue: the result is false and nothing is sent again, although the server
  // would answer a second request as well.
  EXPECT_FALSE(conexao->Request(requisicao));
  EXPECT_EQ(servidor.Contagem("/recurso"), 1u);
}

TEST(RespostaPergunta, ServidorQueSoPerguntaParaDepoisDeTresReenvios) {
  testing::GravadorInstalado gravador;
  // Ten answers are more than the dialogue can use, so it is the resend limit that ends it and not
  // a lack of answers.
  for (int i = 0; i < 10; ++i) gravador->RespondePergunta(BotaoMensagem::Sim);
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(200, "De novo?", {{"X-Lumadock-Pergunta-Tag", "X-R"}}));
  ConexaoTeste conexao(servidor.Url());
  int depois = 0;
  conexao->OnSetAfterRequest = [&] { ++depois; };
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_FALSE(conexao->Request(requisicao));
  // The first execution does not count against the limit: a limit of 3 gives 4 requests. The
  // after-request hook follows the same count, as it runs for each execution and not once per call
  // to Request.
  EXPECT_EQ(servidor.Contagem("/recurso"), 1u + TJsonConnection::kLimiteReenvios);
  EXPECT_EQ(depois, 1 + TJsonConnection::kLimiteReenvios);
}

// The user answers Yes, but the header name sent by the server contains a colon, which in HTTP
// ends a field name. The answer cannot travel under that name, so the request returns false
// without a resend.
TEST(RespostaPergunta, NomeDeCabecalhoInvalidoNaoEhEnviado) {
  testing::GravadorInstalado gravador;
  gravador->RespondePergunta(BotaoMensagem::Sim);
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso", Json(200, "?", {{"X-Lumadock-Pergunta-Tag", "X:Injetado"}}));
  ConexaoTeste conexao(servidor.Url());
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_FALSE(conexao->Request(requisicao));
  EXPECT_EQ(servidor.Contagem("/recurso"), 1u);
}

// The reply asks for input and for an answer at the same time. Only the input handler runs, and no
// box reaches the recorder.
TEST(RespostaPergunta, EntradaTemPrioridadeSobreAPergunta) {
  testing::GravadorInstalado gravador;
  RetaguardaTeste servidor;
  servidor.RespondeSempre("GET", "/recurso",
                          Json(200, "", {{"X-Lumadock-Input-Type", "texto"}, {"X-Lumadock-Pergunta-Tag", "X-R"}}));
  ConexaoTeste conexao(servidor.Url());
  int entradas = 0;
  conexao->OnSetInput = [&](RequisicaoRest&, bool& confirmado) {
    ++entradas;
    // Declining ends the call with false. The server repeats the same reply forever, so confirming
    // here would lead to further rounds of input.
    confirmado = false;
  };
  RequisicaoRest requisicao = testing::Consulta("recurso");
  EXPECT_FALSE(conexao->Request(requisicao));
  EXPECT_EQ(entradas, 1);
  EXPECT_TRUE(gravador->Mensagens().empty());
}

// Here the question comes in the reply body: PER is the text, TAG the name of the member that
// carries the answer, and CONFIG an optional box style. The recorder hands out its answers in
// order, No for the object and OK for the list. Both replies lead to a resend, so No is an answer
// like the others, unlike Cancel.
TEST(RespostaPergunta, PerguntaNoCorpoAcrescentaARespostaAoPacote) {
  testing::GravadorInstalado gravador;
  gravador->RespondePergunta(BotaoMensagem::Nao);
  gravador->RespondePergunta(BotaoMensagem::OK);
  RetaguardaTeste servidor;
  // LIS is present but null, so the reply is handled as a question and not as a list of options.
  servidor.Enfileira("POST", "/objeto", Json(200, R"({"LIS":null,"TAG":"CONFIRMA","PER":"Trocar preço?"})"));
  servidor.Enfileira("POST", "/objeto", Json(200, "{}"));
  servidor.Enfileira("DELETE", "/lista", Json(200, R"({"TAG":"APAGA","PER":"Apagar?","CONFIG":1})"));
  servidor.Enfileira("DELETE", "/lista", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());

  RequisicaoRest objeto = testing::Consulta("objeto");
  objeto.Method = TRESTRequestMethod::rmPOST;
  objeto.AddBody(R"({"A":1})");
  EXPECT_TRUE(conexao->Request(objeto));
  EXPECT_EQ(servidor.RequisicoesDe("/objeto").back().corpo, R"({"A":1,"CONFIRMA":"N"})");

  RequisicaoRest lista = testing::Consulta("lista");
  lista.Method = TRESTRequestMethod::rmDELETE;
  lista.AddBody(R"([{"ID":4},{"ID":5}])");
  EXPECT_TRUE(conexao->Request(lista));
  const auto apagada = servidor.RequisicoesDe("/lista").back();
  // With an array as the body, the answer goes into the first element alone: ID 4 gains APAGA and
  // ID 5 is unchanged. This DELETE also carries the answer as a request parameter.
  EXPECT_EQ(apagada.corpo, R"([{"ID":4,"APAGA":"OK"},{"ID":5}])");
  EXPECT_EQ(apagada.parametros.at("APAGA"), "OK");

  const auto caixas = gravador->Mensagens();
  ASSERT_EQ(caixas.size(), 2u);
  // Questions in the body use a title without accents, unlike those that come in headers. The
  // first one has no CONFIG and gets the default style 262179; the second passes its own value, 1.
  EXPECT_EQ(caixas[0].titulo, "Korvane Automacao");
  EXPECT_EQ(caixas[0].estilo, 262179);
  EXPECT_EQ(caixas[1].estilo, 1);
}

// A reply with a LIS array goes to OnSetOpcao as raw text. The handler writes the next body into
// pacote, and that replaces the old one completely: {"A":1} is not merged with {"ESCOLHA":2}.
TEST(RespostaOpcao, OpcaoEscolhidaTrocaOCorpoEReenvia) {
  RetaguardaTeste servidor;
  servidor.Enfileira("POST", "/recurso", Json(200, R"({"LIS":[{"ID":1},{"ID":2}]})"));
  servidor.Enfileira("POST", "/recurso", Json(200, "{}"));
  ConexaoTeste conexao(servidor.Url());
  std::string listaRecebida;
  conexao->OnSetOpcao = [&](std::string& pacote, const std::string& ultima, bool& confirmado) {
    listaRecebida = ultima;
    pacote = R"({"ESCOLHA":2})";
    confirmado = true;
  };
  RequisicaoRest requisicao = testing::Consulta("recurso");
  requisicao.Method = TRESTRequestMethod::rmPOST;
  requisicao.AddBody(R"({"A":1})");
  EXPECT_TRUE(conexao->Request(requisicao));
  EXPECT_EQ(listaRecebida, R"({"LIS":[{"ID":1},{"ID":2}]})");
  EXPECT_EQ(servidor.RequisicoesDe("/recurso").back().corpo, R"({"ESCOLHA":2})");

  ConexaoTeste semTratador(servidor.Url());
  // The two earlier replies are already used up, so this one is next in the queue. The new
  // connection has no OnSetOpcao, and Request returns false.
  servidor.Enfileira("POST", "/recurso", Json(200, R"({"LIS":[]})"));
  RequisicaoRest outra = testing::Consulta("recurso");
  outra.Method = TRESTRequestMethod::rmPOST;
  EXPECT_FALSE(semTratador->Request(outra));
}

// Only object members whose value is "" are dropped, at any depth. Empty strings inside arrays
// stay, which keeps the positions of the other elements, and an object that loses its last member
// stays as {}. Null, false and numbers are kept. Valid JSON is written anew, without spaces and
// with non-ASCII characters escaped, while text that does not parse comes back unchanged.
TEST(TratarPacote, MembrosTextoVaziosSaem) {
  const std::pair<const char*, const char*> casos[] = {
      {R"({"A":"","B":"x","C":{"D":""},"E":1,"F":null,"G":false})", R"({"B":"x","C":{},"E":1,"F":null,"G":false})"},
      {R"([{"A":""},""])", R"([{},""])"},
      {R"({"L":[[{"X":""}],"",3]})", R"({"L":[[{}],"",3]})"},
      {"{}", "{}"},
      {"[]", "[]"},
      {"não é json", "não é json"},
      {R"("texto")", R"("texto")"},
      {"42", "42"},
      {R"({ "A" : "" ,"N":"ação"})", R"({"N":"a\u00e7\u00e3o"})"},
  };
  for (const auto& [entrada, saida] : casos) EXPECT_EQ(TJsonConnection::TratarPacote(entrada), saida) << entrada;
}

// The routine and the function form the path, and the package is cleaned before sending, so A is
// gone from the body. The raw reply is handed back through retorno, separately from the boolean
// result.
TEST(RequisitarRotina, PacoteLimpoNaRotaDaRotinaEFuncao) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("POST", "/KORVANE_PDV/TOKEN_PDV", Json(200, R"({"RET":0})"));
  ConexaoTeste conexao(servidor.Url());
  std::string retorno;
  EXPECT_TRUE(conexao->Requisitar(R"({"A":"","B":2})", "KORVANE_PDV", "TOKEN_PDV", retorno));
  EXPECT_EQ(retorno, R"({"RET":0})");
  const auto recebida = servidor.RequisicoesDe("/KORVANE_PDV/TOKEN_PDV").back();
  EXPECT_EQ(recebida.corpo, R"({"B":2})");
  EXPECT_EQ(recebida.Cabecalho("Accept"), "application/json");
  // Content-Type is searched and not compared whole, so a parameter such as a charset may follow
  // the media type.
  EXPECT_NE(recebida.Cabecalho("Content-Type").find("application/json"), std::string::npos);
}

TEST(RequisitarRotina, AssincronaCompletaComResultadoEConteudo) {
  RetaguardaTeste servidor;
  servidor.RespondeSempre("POST", "/R/F", Json(200, R"({"RET":0})"));
  // Both variables are declared outside the block because the callback writes to them by reference
  // and may run as late as the destruction of the connection. Reading them before the block ends
  // would race with the request.
  bool resultado = false;
  std::string conteudo;
  {
    ConexaoTeste conexao(servidor.Url());
    conexao->RequisitarAsync(R"({"X":1})", "R", "F", [&](bool ok, const std::string& texto) {
      resultado = ok;
      conteudo = texto;
    });
  }  // the connection waits for its requests
  EXPECT_TRUE(resultado);
  EXPECT_EQ(conteudo, R"({"RET":0})");
}

}  // namespace
}  // namespace korvane
