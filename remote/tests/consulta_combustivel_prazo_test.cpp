// The reading cycle's plate lookup against an HTTPS back office that stalls
// or misbehaves: every request it makes (service token, access token, the
// lookup) keeps within the caller's limit, a failed token is not paid for
// again by the next plate, and hostile replies are refused unread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/texto_externo.hpp"
#include "remote/consulta_combustivel.hpp"
#include "remote/servico_web.hpp"
#include "remote/tests/servico_web_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/autoridade_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::Json;
using testing::RespostaRoteirizada;

constexpr const char* kRotaToken = "/KORVANE_PDV/TOKEN_PDV";

// One execution as the connection sent it: its route and time-out, and
// what was left of the caller's deadline at that moment.
struct Execucao {
  std::string rota;
  long long timeoutMs;
  long long restaMs;
};

class ConsultaPrazoTest : public testing::ServicoWebTest {
 protected:
  void SetUp() override {
    ServicoWebTest::SetUp();
    if (IsSkipped()) return;
    autoridade_ = std::make_unique<testing::AutoridadeTeste>(home_.Path() / "autoridade");
    https_ = std::make_unique<testing::RetaguardaTeste>(autoridade_->ArquivoCertificadoServidor(),
                                                         autoridade_->ArquivoChaveServidor());
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_PRODUCAO=" + https_->Url() + "\n");
    RedefineServicoWebParaTestes();
    TJsonConnection& conexao = Conexao();
    conexao.ArquivoCertificadosCA = autoridade_->ArquivoCA();
    conexao.DefineRelogio([this] { return agora_; });
    // Each execution "costs" passo_ of the fake clock.
    conexao.DefineObservadorExecucao([this, &conexao](const RequisicaoRest& r) {
      const long long resta =
          conexao.Prazo ? std::chrono::duration_cast<std::chrono::milliseconds>(*conexao.Prazo - agora_).count() : -1;
      execucoes_.push_back({r.Resource, r.Timeout, resta});
      agora_ += passo_;
      if (r.Resource.rfind("PLACA_FIPE/", 0) == 0) agora_ += passoConsulta_;
    });
  }
  void TearDown() override {
    RedefineServicoWebParaTestes();
    https_.reset();
    ServicoWebTest::TearDown();
  }

  void RespondeTokens() {
    https_->RespondeSempre("POST", kRotaToken, Json(200, testing::kRespostaToken));
    https_->RespondeSempre("POST", "/access_token", Json(200, R"({"access_token":"acesso","expires_in":600})"));
  }
  long long LinhasFipe() { return std::stoll(std::string(conexao_->Execute("SELECT count(*) FROM fipe").Text(0, 0))); }

  std::unique_ptr<testing::AutoridadeTeste> autoridade_;
  std::unique_ptr<testing::RetaguardaTeste> https_;
  std::chrono::steady_clock::time_point agora_{std::chrono::hours(500)};
  std::chrono::milliseconds passo_{0};
  std::chrono::milliseconds passoConsulta_{0};  // what the lookup itself "costs" besides passo_
  std::vector<Execucao> execucoes_;
};

TEST_F(ConsultaPrazoTest, CadaRequisicaoDaConsultaRecebeSoOQueRestaDoLimite) {
  RespondeTokens();
  https_->RespondeSempre("GET", "/PLACA_FIPE/ABC1D23",
                         Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"));
  passo_ = 1000ms;
  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "ABC1D23", 3000ms), "Diesel");
  ASSERT_EQ(execucoes_.size(), 3u);  // service token, access token, lookup
  EXPECT_EQ(execucoes_[0].rota, "{rotina}/{funcao}");
  EXPECT_EQ(execucoes_[1].rota, "access_token");
  EXPECT_EQ(execucoes_[2].rota, "PLACA_FIPE/ABC1D23");
  for (const Execucao& e : execucoes_) {
    SCOPED_TRACE(e.rota);
    EXPECT_GT(e.restaMs, 0);
    EXPECT_LE(e.timeoutMs, e.restaMs);
  }
  EXPECT_EQ(execucoes_[2].timeoutMs, 1000);

  // A budget spent before the lookup: it is not sent at all.
  RedefineServicoWebParaTestes();
  SetUp();
  RespondeTokens();
  https_->RespondeSempre("GET", "/PLACA_FIPE/XYZ1D23", Json(200, R"({"RET":0,"OBJ":{}})"));
  passo_ = 1500ms;
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "XYZ1D23", 3000ms), ErroRest);
  EXPECT_EQ(https_->Contagem("/PLACA_FIPE/XYZ1D23"), 0u);
}

TEST_F(ConsultaPrazoTest, TokenQueFalhaNoCicloNaoEPedidoDeNovoPelaProximaPlaca) {
  RespostaRoteirizada calado = Json(200, testing::kRespostaToken);
  calado.atraso = 30s;  // cut short when the server goes
  struct Caso {
    const char* descricao;
    RespostaRoteirizada token;
  };
  const Caso casos[] = {
      {"silent token endpoint", calado},
      {"503 token endpoint", Json(503, "")},
      {"token reply nested 200000 levels", Json(200, std::string(200000, '[') + std::string(200000, ']'))},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    RedefineServicoWebParaTestes();
    SetUp();
    https_->RespondeSempre("POST", kRotaToken, caso.token);
    EXPECT_THROW(consultarDadosCombustivel(*conexao_, "PRI1A23", 1000ms), std::exception);
    const std::size_t pedidosToken = https_->Contagem(kRotaToken);
    EXPECT_GE(pedidosToken, 1u);
    for (const Execucao& e : execucoes_) EXPECT_LE(e.timeoutMs, e.restaMs) << e.rota;
    // The same cycle's next plate: no token request, no wait.
    const std::size_t execucoes = execucoes_.size();
    EXPECT_THROW(consultarDadosCombustivel(*conexao_, "SEG1A23", 1000ms), std::runtime_error);
    EXPECT_EQ(https_->Contagem(kRotaToken), pedidosToken);
    EXPECT_EQ(execucoes_.size(), execucoes);
    EXPECT_EQ(https_->Contagem("/PLACA_FIPE/PRI1A23") + https_->Contagem("/PLACA_FIPE/SEG1A23"), 0u);
    EXPECT_EQ(getJsonConnection().Token()->unidade_negocio, 0);
  }
  // Outside the cycle (the registration) the token is asked again at once.
  https_->RespondeSempre("POST", kRotaToken, Json(503, ""));
  const std::size_t antes = https_->Contagem(kRotaToken);
  EXPECT_THROW(RequisitarRest([](RequisicaoRest& r) { r.Resource = "x"; }, nullptr), std::runtime_error);
  EXPECT_GT(https_->Contagem(kRotaToken), antes);
}

TEST_F(ConsultaPrazoTest, RespostaHostilDaConsultaNaoDerrubaNemEntraNoCache) {
  RespondeTokens();
  const RespostaRoteirizada casos[] = {
      Json(200, "{\"OBJ\":" + std::string(200000, '[') + std::string(200000, ']') + "}"),
      Json(200, std::string(kTamanhoMaximoRespostaRest + 1, ' ')),
  };
  for (const auto& caso : casos) {
    https_->Enfileira("GET", "/PLACA_FIPE/HOS1A23", caso);
    EXPECT_THROW(consultarDadosCombustivel(*conexao_, "HOS1A23", 3000ms), ErroRest);
    agora_ += 61s;  // past the pause that follows a failed lookup
  }
  EXPECT_EQ(LinhasFipe(), 0);
  EXPECT_EQ(https_->Contagem("/PLACA_FIPE/HOS1A23"), 2u);
}

TEST_F(ConsultaPrazoTest, RespostaLidaDepoisDoPrazoNaoEUsada) {
  RespondeTokens();
  https_->RespondeSempre("GET", "/PLACA_FIPE/TAR1D23", Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})"));
  passoConsulta_ = 3500ms;  // the reply is in only once the limit has gone by
  try {
    consultarDadosCombustivel(*conexao_, "TAR1D23", 3000ms);
    ADD_FAILURE() << "a reply read after the deadline was used";
  } catch (const ErroRest& e) {
    EXPECT_TRUE(e.TempoEsgotadoRecepcao()) << e.what();
  }
  EXPECT_EQ(LinhasFipe(), 0);
}

TEST_F(ConsultaPrazoTest, ConsultaQueFalhaPausaAsConsultasSeguintes) {
  RespondeTokens();
  RespostaRoteirizada calada = Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Diesel"}})");
  calada.atraso = 30s;  // cut short when the server goes
  https_->RespondeSempre("GET", "/PLACA_FIPE/CAL1A23", calada);
  https_->RespondeSempre("GET", "/PLACA_FIPE/SEG1A23", Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Etanol"}})"));
  EXPECT_THROW(consultarDadosCombustivel(*conexao_, "CAL1A23", 300ms), ErroRest);
  // The next plates of this cycle and of the next ones are not asked for.
  for (int i = 0; i < 3; ++i) {
    EXPECT_THROW(consultarDadosCombustivel(*conexao_, "SEG1A23", 3000ms), ConsultaPlacaEmPausa);
    agora_ += 19s;
  }
  EXPECT_EQ(https_->Contagem("/PLACA_FIPE/SEG1A23"), 0u);
  agora_ += 5s;  // 62 s after the failure
  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "SEG1A23", 3000ms), "Etanol");
}

TEST_F(ConsultaPrazoTest, RespostaComLinhasForjadasTokensOuMegabytesNaoChegaInteiraAoLogNemAoBanco) {
  RespondeTokens();
  JsonOrdenado obj = JsonOrdenado::object();
  obj["PFI_DS_COMBUSTIVEL"] = "Diesel\r\n2026-01-01 00:00:00.000 linha forjada";
  obj["PFI_DS_MARCA_MODELO"] = std::string(3 << 20, 'M');
  obj["TOK_TX_TOKEN_PLACA"] = "segredo-da-placa";
  JsonOrdenado corpo = JsonOrdenado{{"RET", 0}, {"OBJ", obj}, {"ACCESS_TOKEN", "segredo-de-acesso"}};
  https_->RespondeSempre("GET", "/PLACA_FIPE/BIG1A23", Json(200, corpo.dump()));

  EXPECT_EQ(consultarDadosCombustivel(*conexao_, "BIG1A23", 3000ms),
            "Diesel\r\n2026-01-01 00:00:00.000 linha forjada");
  const auto linha = conexao_->Execute(
      "SELECT length(fip_js_dados), length(fip_ds_modelo), fip_js_dados::jsonb #>> '{OBJ,PFI_DS_COMBUSTIVEL}', "
      "fip_js_dados::jsonb ? 'RET' FROM fipe");
  ASSERT_EQ(linha.Rows(), 1);
  EXPECT_LT(std::stoi(std::string(linha.Text(0, 0))), 1024);
  EXPECT_EQ(linha.Text(0, 1), "200");
  EXPECT_EQ(linha.Text(0, 2), "Diesel\r\n2026-01-01 00:00:00.000 linha forjada");
  EXPECT_EQ(linha.Text(0, 3), "f");

  const std::string log = testing::TextoDoLog();
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00.000 linha forjada"), std::string::npos);
  EXPECT_NE(log.find("Diesel\\x0D\\x0A2026-01-01"), std::string::npos) << log.substr(0, 4096);
  EXPECT_EQ(log.find("segredo-da-placa"), std::string::npos);
  EXPECT_EQ(log.find("segredo-de-acesso"), std::string::npos);
  // No line of the log holds the reply whole (the SQL of the new row included).
  EXPECT_LT(testing::MaiorLinha(log), 8u * kLimiteTextoExterno);
}

TEST_F(ConsultaPrazoTest, TextoDeForaNoLogTemOsControlesEscapados) {
  https_->RespondeSempre("POST", kRotaToken, Json(200, "nao e json\r\n2026-01-01 00:00:00.000 linha forjada"));
  EXPECT_THROW(RequisitarRest([](RequisicaoRest& r) { r.Resource = "x"; }, nullptr), std::runtime_error);
  const std::string log = testing::TextoDoLog();
  EXPECT_EQ(log.find("\n2026-01-01 00:00:00.000 linha forjada"), std::string::npos) << log;
  EXPECT_NE(log.find("nao e json\\x0D\\x0A2026-01-01"), std::string::npos) << log;
}

}  // namespace
}  // namespace korvane
