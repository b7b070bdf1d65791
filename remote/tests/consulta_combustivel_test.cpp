// The vehicle's fuel by camera plate: cache first, then the back office, whose
// successful answers only are cached.
#include <gtest/gtest.h>

#include "platform/pg_connection.hpp"
#include "remote/consulta_combustivel.hpp"
#include "remote/tests/servico_web_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using testing::Json;

// Runs the lookups against the fixture's scripted server and a real fipe table, so each test can
// check both what was asked for and what was stored.
class ConsultaCombustivelTest : public testing::ServicoWebTest {
 protected:
  void SetUp() override {
    ServicoWebTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // before going on.
    if (IsSkipped()) return;
    RespondeToken();
    Conexao();
  }
  long long LinhasFipe() { return std::stoll(std::string(conexao_->Execute("SELECT count(*) FROM fipe").Text(0, 0))); }
};

// The second call must be answered from the table: the request count stays at 1. RET and ANO,
// present in the reply, are missing from the stored JSON.
TEST_F(ConsultaCombustivelTest, FaltaPedeUmaVezEGuardaRepeticaoVemDoCache) {
  servidor_.RespondeSempre(
      "GET", "/PLACA_FIPE/ABC1D23",
      Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Gasolina","PFI_DS_MARCA_MODELO":"VW Gol","ANO":2019}})"));
  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "ABC1D23"), "Gasolina");
  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "ABC1D23"), "Gasolina");
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/ABC1D23"), 1u);
  const auto linha = conexao_->Execute("SELECT fip_ds_placa, fip_ds_combustivel, fip_ds_modelo, fip_js_dados FROM fipe");
  ASSERT_EQ(linha.Rows(), 1);
  EXPECT_EQ(linha.Text(0, 0), "ABC1D23");
  EXPECT_EQ(linha.Text(0, 2), "VW Gol");
  // Only what the system reads of the reply is kept.
  EXPECT_EQ(linha.Text(0, 3), R"({"OBJ":{"PFI_DS_COMBUSTIVEL":"Gasolina","PFI_DS_MARCA_MODELO":"VW Gol"}})");
  // Both messages must appear, one for the lookup sent and one for the cache hit.
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Buscar no webService Da FIPE Placa:ABC1D23"), std::string::npos);
  EXPECT_NE(log.find("Dados em Cache no  banco:"), std::string::npos);
}

// An answer with neither RET nor OBJ is no refusal: it is cached, with the placeholder text in
// both columns and an empty OBJ as its JSON.
TEST_F(ConsultaCombustivelTest, ObjetoVazioGuardaNaoInformado) {
  servidor_.RespondeSempre("GET", "/PLACA_FIPE/XYZ9876", Json(200, "{}"));
  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "XYZ9876"), "Nao informado");
  const auto linha = conexao_->Execute("SELECT fip_ds_combustivel, fip_ds_modelo, fip_js_dados FROM fipe");
  ASSERT_EQ(linha.Rows(), 1);
  EXPECT_EQ(linha.Text(0, 0), "Nao informado");
  EXPECT_EQ(linha.Text(0, 1), "Nao informado");
  EXPECT_EQ(linha.Text(0, 2), R"({"OBJ":{}})");
}

// Without a time limit a refusal gives an empty string instead of an exception, and does not pause
// the lookups after it.
TEST_F(ConsultaCombustivelTest, RespostaDeErroNaoEntraNoCache) {
  // The refusals differ in where they show: the HTTP status, RET as a number or as text, or a body
  // that is not JSON. Some also carry a fuel, which must not be used.
  const testing::RespostaRoteirizada recusas[] = {
      Json(404, "<html>nao existe</html>"),
      Json(200, R"({"RET":1,"DET":"placa nao encontrada","OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"),
      Json(200, R"({"RET":3,"MEN":"servico indisponivel"})"),
      Json(503, R"({"RET":1,"DET":"manutencao"})", {{"X-Lumadock-Erro-Codigo", "9"}}),
      Json(200, "nao e json"),
      // A refusal without its message is still a refusal.
      Json(200, R"({"RET":1,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"),
      Json(200, R"({"RET":"2","OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"),
  };
  for (const auto& recusa : recusas) {
    servidor_.Enfileira("GET", "/PLACA_FIPE/QWE4R56", recusa);
    EXPECT_EQ(consultarDadosCombustivel(*conexao_, "QWE4R56"), "") << recusa.corpo;
  }
  EXPECT_EQ(LinhasFipe(), 0);
  // One plate serves all seven cases, so a refusal that had been cached would leave the count
  // below 7, and a retry would push it above.
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/QWE4R56"), std::size(recusas));
}

// The plate becomes part of the route, so text such as "AB/../1D" or "ABC1D23?x=1" must be stopped
// before a request is built. The server's list must be empty altogether, so not even the token is
// asked for.
TEST_F(ConsultaCombustivelTest, PlacaCurtaOuQueNaoEhPlacaNaoPedeNada) {
  for (const char* placa : {"ABC123", "", "ABC-1234", "ABC 1D23", "AB/../1D", "ABC1D23?x=1", "ÃBC1D23"}) {
    EXPECT_EQ(consultarDadosCombustivel(*conexao_, placa), "") << placa;
  }
  EXPECT_TRUE(servidor_.Requisicoes().empty());
  EXPECT_EQ(LinhasFipe(), 0);
}

// Passing a limit selects the reading cycle's behaviour: one attempt, an exception instead of an
// empty string, and a pause after a failure.
TEST_F(ConsultaCombustivelTest, NoCicloUmaRespostaLentaFalhaNoLimiteSemNovasTentativas) {
  testing::RespostaRoteirizada lenta = Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})");
  // Ten times the 300 ms limit, so the lookup can only end by its time-out.
  lenta.atraso = std::chrono::milliseconds(3000);
  servidor_.RespondeSempre("GET", "/PLACA_FIPE/LNT0A12", lenta);
  servidor_.Enfileira("GET", "/PLACA_FIPE/ERR0A12", Json(503, ""));
  TJsonConnection& conexao = Conexao();
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "LNT0A12", std::chrono::milliseconds(300)), ErroRest);
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/LNT0A12"), 1u);
  // The failed lookup pauses the next ones of the cycle; a minute later they ask again.
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "ERR0A12", std::chrono::milliseconds(300)), ConsultaPlacaEmPausa);
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/ERR0A12"), 0u);
  // Moves the connection's clock past the one-minute pause without sleeping.
  conexao.DefineRelogio([] { return std::chrono::steady_clock::now() + std::chrono::seconds(61); });
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "ERR0A12", std::chrono::milliseconds(300)),
               ConsultaPlacaRecusada);
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/ERR0A12"), 1u);  // a 503 is not tried again either
  // No wait between attempts was recorded, so nothing went through the retry path.
  EXPECT_TRUE(esperas_.empty());
  EXPECT_EQ(LinhasFipe(), 0);
  // The connection's own figures are back for the other callers.
  EXPECT_EQ(conexao.TentativaRequisicao, 3);
  EXPECT_EQ(conexao.ReadTimeout, 179);
}

// In the cycle an answer without the fuel is a failed lookup, as silence is:
// it throws, naming what came, and the lookups after it pause for a minute.
TEST_F(ConsultaCombustivelTest, NoCicloRespostaSemCombustivelFalhaEPausaAsSeguintes) {
  struct Caso {
    testing::RespostaRoteirizada resposta;
    const char* motivo;
  };
  // Each reason must appear in the exception's message. The second takes its error code from the
  // reply header, and the fourth is refused for its RET although it names a fuel.
  const Caso casos[] = {
      {Json(404, R"({"RET":1,"DET":"placa nao encontrada"})"), "HTTP 404"},
      {Json(500, R"({"RET":1,"DET":"falha"})", {{"X-Lumadock-Erro-Codigo", "17"}}), "HTTP 500, codigo de erro 17"},
      {Json(200, R"({"RET":1,"DET":"placa nao encontrada"})"), "HTTP 200, RET 1"},
      {Json(200, R"({"RET":1,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"), "HTTP 200, RET 1"},
      {Json(200, "[1]"), "HTTP 200, corpo que nao e um objeto JSON"},
  };
  TJsonConnection& conexao = Conexao();
  auto agora = std::chrono::steady_clock::now();
  conexao.DefineRelogio([&] { return agora; });
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.motivo);
    // Ends the pause left by the previous case: its failure is by now 59 + 61 = 120 s old.
    agora += std::chrono::seconds(61);
    servidor_.Enfileira("GET", "/PLACA_FIPE/REC0A12", caso.resposta);
    // The count runs on over the cases, which share one plate, so each is measured from its own
    // start.
    const auto antes = servidor_.Contagem("/PLACA_FIPE/REC0A12");
    try {
      consultarDadosCombustivel(*conexao_, "REC0A12", std::chrono::milliseconds(1000));
      ADD_FAILURE() << "sem excecao";
    } catch (const ConsultaPlacaRecusada& e) {
      EXPECT_NE(std::string(e.what()).find(caso.motivo), std::string::npos) << e.what();
    }
    EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/REC0A12"), antes + 1);
    // At 59 s the pause still holds, and it holds for a different plate as well: it covers the
    // lookup as a whole, not the plate that failed.
    agora += std::chrono::seconds(59);
    EXPECT_THROW(consultarDadosCombustivel(*conexao_, "OUT0A12", std::chrono::milliseconds(1000)),
                 ConsultaPlacaEmPausa);
  }
  // Five paused lookups, and none of them reached the server.
  EXPECT_EQ(servidor_.Contagem("/PLACA_FIPE/OUT0A12"), 0u);
  EXPECT_EQ(LinhasFipe(), 0);
}

TEST_F(ConsultaCombustivelTest, FalhaDaRequisicaoChegaAoChamador) {
  TJsonConnection& conexao = Conexao();
  // With no remote address the request cannot be sent. Unlike a refusal, which gives an empty
  // string when there is no limit, this must reach the caller as an exception.
  conexao.Servidor.clear();
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "ABC1D23"), std::runtime_error);
  EXPECT_EQ(LinhasFipe(), 0);
}

}  // namespace
}  // namespace korvane
