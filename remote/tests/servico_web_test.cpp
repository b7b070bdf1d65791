// The door to the back office: local or remote service, the service token
// once per process, the remote procedure package and RequisitarRest.
#include <gtest/gtest.h>

#include "core/parametros.hpp"
#include "core/segredos.hpp"
#include "remote/pacote_json.hpp"
#include "remote/servico_web.hpp"
#include "remote/tests/servico_web_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::Json;

class LinhaDeComando {
 public:
  // The old words are copied in the initializer, before the body replaces them, so the destructor
  // has them to put back.
  explicit LinhaDeComando(std::vector<std::string> palavras) : antiga_(LinhaComando()) {
    DefineLinhaComando(std::move(palavras));
  }
  ~LinhaDeComando() { DefineLinhaComando(antiga_); }

 private:
  std::vector<std::string> antiga_;
};

struct Modo {
  const char* nome;
  std::vector<std::string> linha;
  // Extra lines for the [SERVIDOR] section; when empty, no Ip.ini is written at all, not even the
  // production address.
  std::string ip;
  TServidor servico;
  std::string endereco;  // Local in local mode, Servidor in remote mode
  std::int32_t perfil;
  // Text expected in the log; empty skips that check.
  std::string linhaDeLog;
};

class ModoTest : public ::testing::TestWithParam<Modo> {};

TEST_P(ModoTest, ServicoEnderecoEPerfil) {
  const Modo& caso = GetParam();
  testing::TempKorvaneHome home;
  if (!caso.ip.empty()) home.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_PRODUCAO=https://producao.exemplo/\n" + caso.ip);
  const LinhaDeComando linha(caso.linha);
  // Home, Ip.ini and command line must be in place first, because the configuration that follows
  // is worked out from them.
  RedefineServicoWebParaTestes();

  ConfigurarServico();
  const TJsonConnection& conexao = getJsonConnection();
  EXPECT_EQ(conexao.Servico, caso.servico);
  EXPECT_EQ(caso.servico == TServidor::servicoLocal ? conexao.Local : conexao.Servidor, caso.endereco);
  EXPECT_EQ(conexao.Token()->servidor_perfil, caso.perfil);
  if (!caso.linhaDeLog.empty()) {
    EXPECT_NE(testing::TextoDoLog().find(caso.linhaDeLog), std::string::npos) << caso.linhaDeLog;
  }
  RedefineServicoWebParaTestes();
}

// The mode word is case-sensitive: "debug" gives the remote service at the production address.
// PERFIL counts only there: 230 is taken in that row, yet the HOMOLOGACAO row has the same setting
// and stays at 0. A missing or non-numeric PERFIL falls back to 104. Without Ip.ini, local mode
// still has a default address, while remote mode is left with an empty one.
INSTANTIATE_TEST_SUITE_P(
    ServicoWeb, ModoTest,
    ::testing::Values(
        Modo{"DebugComEnderecoLocal", {"p", "DEBUG"}, "URL_RETARGUARDA=http://127.0.0.1:9090/api\n",
             TServidor::servicoLocal, "http://127.0.0.1:9090/api", 0,
             "conexaoWeb - servicoLocal - http://127.0.0.1:9090/api"},
        Modo{"DebugSemIni", {"p", "DEBUG"}, "", TServidor::servicoLocal, "http://localhost:8080", 0,
             "conexaoWeb - servicoLocal - http://localhost:8080"},
        Modo{"ExecutarDebugNoIni", {"p"}, "EXECUTAR=DEBUG\n", TServidor::servicoLocal, "http://localhost:8080", 0, ""},
        Modo{"Homologacao", {"p", "HOMOLOGACAO"}, "URL_HOMOLOGACAO=https://homolog.exemplo/api\nPERFIL=230\n",
             TServidor::servicoRemoto, "https://homolog.exemplo/api", 0,
             "conexaoWeb - servicoRemoto - https://homolog.exemplo/api"},
        Modo{"DebugMinusculoEhRemoto", {"p", "debug"}, "PERFIL=230\n", TServidor::servicoRemoto,
             "https://producao.exemplo/", 230, ""},
        Modo{"RemotoSemIni", {"p"}, "", TServidor::servicoRemoto, "", 104, ""},
        Modo{"PerfilQueNaoEhNumero", {"p"}, "PERFIL=abc\n", TServidor::servicoRemoto, "https://producao.exemplo/", 104,
             ""}),
    [](const auto& info) { return std::string(info.param.nome); });

using ServicoWebTest = testing::ServicoWebTest;

TEST_F(ServicoWebTest, TokenUmaVezPorProcessoEDepoisOsCabecalhosDoToken) {
  RespondeToken();
  servidor_.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  int timeoutDoToken = 0;
  Conexao().OnBeforeRequest = [&](RequisicaoRest& r) {
    // The hook sees the resource before its placeholders are filled in, so the unfilled template
    // tells the token call from the one to "recurso".
    if (r.Resource == "{rotina}/{funcao}") timeoutDoToken = r.Timeout;
  };
  for (int i = 0; i < 2; ++i) {
    bool sucesso = false;
    RequisitarRest([](RequisicaoRest& r) { r.Resource = "recurso"; },
                   [&](bool ok, const std::optional<RespostaRest>&) { sucesso = ok; });
    EXPECT_TRUE(sucesso);
  }
  const auto tokens = servidor_.RequisicoesDe("/KORVANE_PDV/TOKEN_PDV");
  // An assertion that stops the test, since the next line reads element 0.
  ASSERT_EQ(tokens.size(), 1u);
  // 12 is the idq of the company row the fixture inserts.
  EXPECT_EQ(tokens[0].corpo, R"({"VERSAO":"26.04.1.1","UNIDADE_NEGOCIO":12})");
  EXPECT_EQ(timeoutDoToken, 5000);
  // The token call runs with its own timeout of 5000; afterwards the shared connection must be
  // back at its usual values.
  EXPECT_EQ(Conexao().TentativaRequisicao, 3);
  EXPECT_EQ(Conexao().ReadTimeout, 179);

  const auto pedido = servidor_.RequisicoesDe("/recurso").back();
  EXPECT_EQ(pedido.Cabecalho("servidorPerfil"), "104");  // 50 from the token is below 100: "PERFIL" or 104
  EXPECT_EQ(pedido.Cabecalho("db"), "7");
  EXPECT_EQ(pedido.Cabecalho("Authorization"), "Bearer acesso-secreto");
  EXPECT_EQ(pedido.Cabecalho("Accept"), "application/json");
  // The reply carries this number as the string "12", so reading it must accept both forms.
  EXPECT_EQ(Conexao().Token()->unidade_negocio, 12);
  EXPECT_EQ(Conexao().Token()->origemAuditoria, "L");

  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Rotina:KORVANE_PDV"), std::string::npos);
  EXPECT_NE(log.find("Funcao:TOKEN_PDV"), std::string::npos);
  EXPECT_NE(log.find(R"("TOK_TX_REFRESH_TOKEN":"***")"), std::string::npos) << log;
  // Both the refresh token and the access token contain "secreto", so one search covers the two.
  EXPECT_EQ(log.find("secreto"), std::string::npos) << log;
}

TEST_F(ServicoWebTest, RespostaDoTokenIlegivelNaoDeixaTokenEPedeDeNovo) {
  // Queued replies are used up before the standing ones: the first attempt gets HTML, the second
  // JSON without the business unit, and the third the good token.
  servidor_.Enfileira("POST", "/KORVANE_PDV/TOKEN_PDV", Json(200, "<html>manutencao</html>"));
  servidor_.Enfileira("POST", "/KORVANE_PDV/TOKEN_PDV", Json(200, R"({"TOK_CD_REDE":5})"));
  RespondeToken();
  servidor_.RespondeSempre("GET", "/recurso", Json(200, "{}"));
  Conexao();
  bool chamado = false;
  auto requisita = [&] {
    RequisitarRest([](RequisicaoRest& r) { r.Resource = "recurso"; },
                   [&](bool, const std::optional<RespostaRest>&) { chamado = true; });
  };
  EXPECT_THROW(requisita(), std::runtime_error);
  // A failed attempt must leave no half-filled token behind, or the next call would take it as
  // already obtained.
  EXPECT_EQ(Conexao().Token()->unidade_negocio, 0);
  try {
    requisita();
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("TOK_CD_UNIDADE_NEGOCIO"), std::string::npos) << e.what();
  }
  // A token failure reaches the caller as an exception; the handler is not called and the resource
  // is not requested.
  EXPECT_FALSE(chamado);
  EXPECT_EQ(servidor_.Contagem("/recurso"), 0u);
  requisita();
  EXPECT_TRUE(chamado);
  // One request for each of the three calls: an unreadable token reply is not retried within a
  // call.
  EXPECT_EQ(servidor_.Contagem("/KORVANE_PDV/TOKEN_PDV"), 3u);
}

TEST_F(ServicoWebTest, RecusaAposAsTentativasChegaAoTratadorComoFalha) {
  RespondeToken();
  servidor_.RespondeSempre("POST", "/KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO", Json(500, "erro interno"));
  // Called for its effect: it makes the connection record its waits, which would otherwise be
  // slept.
  Conexao();
  std::optional<int> status;
  // Starts as true, so the final check fails unless the handler really ran.
  bool sucesso = true;
  RequisitarRest(
      [](RequisicaoRest& r) {
        r.Resource = "KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO";
        r.Method = TRESTRequestMethod::rmPOST;
        r.AddBody(R"({"A":1})");
        r.Timeout = 5000;
      },
      [&](bool ok, const std::optional<RespostaRest>& resposta) {
        sucesso = ok;
        if (resposta) status = resposta->StatusCode;
      });
  EXPECT_FALSE(sucesso);
  // An empty optional does not equal 500, so this also proves that the handler received the
  // response.
  EXPECT_EQ(status, 500);
  // One first attempt plus three retries, with a wait before each retry that grows by a second.
  EXPECT_EQ(servidor_.Contagem("/KORVANE_PDV/REGISTRO_SISTEMA_DISPOSITIVO"), 4u);
  EXPECT_EQ(esperas_, (std::vector<long long>{1000, 2000, 3000}));
}

TEST_F(ServicoWebTest, ChamadaComTimeoutRestauraAsTentativasTambemNaFalha) {
  TJsonConnection& conexao = Conexao();
  // With no address the call throws, which tests that the settings are restored on the way out of
  // an exception too.
  conexao.Servidor.clear();
  EXPECT_THROW(RequisitarComTimeout("R", "F", "{}", 1, 5), std::runtime_error);
  EXPECT_EQ(conexao.TentativaRequisicao, 3);
  EXPECT_EQ(conexao.ReadTimeout, 179);
}

TEST_F(ServicoWebTest, PacoteLogadoAntesDaLimpeza) {
  servidor_.RespondeSempre("POST", "/R/F", Json(400, R"({"RET":1,"DET":"recusado"})"));
  Conexao();
  // A 400 does not throw here: its body is returned to the caller.
  EXPECT_EQ(RequisitarJson("R", "F", R"({"A":"","B":1})"), R"({"RET":1,"DET":"recusado"})");
  // The empty member "A" is dropped from what is sent, while the log keeps the package as the
  // caller wrote it.
  EXPECT_EQ(servidor_.RequisicoesDe("/R/F").back().corpo, R"({"B":1})");
  EXPECT_NE(testing::TextoDoLog().find(R"(Pacote:{"A":"","B":1})"), std::string::npos);
}

TEST(PacoteJson, SemConexaoAFalhaNomeiaOComponente) {
  TPacoteJson pacote;
  try {
    pacote.Enviar();
    FAIL();
  } catch (const std::exception& e) {
    // The component has no name yet, so the message ends in a space.
    EXPECT_STREQ(e.what(), "Nenhum JsonConnection foi especificado para o componente ");
  }
  pacote.Name = "pacoteNota";
  EXPECT_THROW(
      {
        try {
          pacote.Enviar();
        } catch (const std::exception& e) {
          EXPECT_STREQ(e.what(), "Nenhum JsonConnection foi especificado para o componente pacoteNota");
          // Rethrown so that the outer check still sees the exception and can test its type.
          throw;
        }
      },
      std::runtime_error);
}

TEST(PacoteJson, TokensOcultosEmQualquerProfundidade) {
  EXPECT_EQ(OcultaTokens(R"({"A":1,"L":[{"access_token":"x"}],"TOK_TX_REFRESH_TOKEN":"y","T":null})"),
            R"({"A":1,"L":[{"access_token":"***"}],"TOK_TX_REFRESH_TOKEN":"***","T":null})");
  // Even the spacing survives, so text with nothing to hide is not written out again from its
  // parsed form.
  EXPECT_EQ(OcultaTokens(R"({ "A" : 1 })"), R"({ "A" : 1 })");  // nothing hidden: as it came
  EXPECT_EQ(OcultaTokens("nao json"), "nao json");
}

// A token's value is hidden wherever else the same text holds it: another
// member, a message, a key, written with JSON escapes; and a known secret is
// hidden in any text, JSON or not.
TEST(PacoteJson, TokensOcultosPeloValorOndeEstiverem) {
  // The message spells the slash as \/, which decodes to the same text as the token, so the
  // comparison has to work on decoded strings. Keys are covered too, and in "ref/1234éx" only the
  // matching part is replaced.
  EXPECT_EQ(OcultaTokens(R"({"TOK_TX_REFRESH_TOKEN":"ref/1234é","MEN":"sessao ref\/1234é aberta",)"
                         R"("ref/1234é":1,"L":["ref/1234éx"]})"),
            R"({"TOK_TX_REFRESH_TOKEN":"***","MEN":"sessao *** aberta","***":1,"L":["***x"]})");
  // From here the value is known as a secret by itself, with no token member needed beside it.
  DefineSegredo("teste_acesso", "acesso-conhecido");
  EXPECT_EQ(OcultaTokens(R"({"DET":"token acesso-conhecido recusado"})"), R"({"DET":"token *** recusado"})");
  EXPECT_EQ(OcultaTokens("<html>acesso-conhecido</html>"), "<html>***</html>");
  RespostaRest resposta;
  resposta.StatusCode = 400;
  // The real line break inside the string would start a new line in the log; it comes out as the
  // visible text \x0D\x0A, keeping the entry on one line.
  resposta.Content = "{\"ECO\":\"acesso-conhecido\",\"X\":\"linha\r\nforjada\"}";
  EXPECT_EQ(RespostaParaLog(resposta), R"({"ECO":"***","X":"linha\x0D\x0Aforjada"})");
  // The registered secret belongs to the process, so it is dropped before other tests run.
  EsqueceSegredosParaTestes();
}

}  // namespace
}  // namespace korvane
