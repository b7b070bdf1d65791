// The reading cycle's plate lookups against a back office that answers
// without the fuel, run in this process with the web client's clock in the
// test's hand: a failed camera reading stays failed for every nozzle of its
// zone, past the pause.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "remote/servico_web.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/retaguarda_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class AutomacaoPlacaTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped()) return;
    retaguarda_ = std::make_unique<testing::RetaguardaTeste>();
    retaguarda_->RespondeSempre(
        "POST", "/KORVANE_PDV/TOKEN_PDV",
        testing::Json(200, R"({"TOK_CD_REDE":5,"TOK_CD_UNIDADE_NEGOCIO":1,"TOK_CD_USUARIO":1,"TOK_CD_PERFIL":2,)"
                           R"("TOK_CD_PERFIL_SERVIDOR":104,"TOK_CD_BANCO_DADOS":7,"TOK_TX_REFRESH_TOKEN":"r"})"));
    retaguarda_->RespondeSempre("POST", "/access_token", testing::Json(200, R"({"access_token":"a","expires_in":3600})"));
    home_.WriteFile("Conf/Ip.ini", "[SERVIDOR]\nURL_PRODUCAO=" + retaguarda_->Url() + "\n");
    RedefineServicoWebParaTestes();
    getJsonConnection().DefineRelogio([this] { return agora_; });
    // Three nozzles in camera zone 1.
    InsereBico("02", "05");
    InsereBico("03", "06");
    conexao_->Execute(
        "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
        "zoc_cd_final_x) VALUES (1, 'ILHA', 'CAMERA', 0, 100)");
    conexao_->Execute("UPDATE bombas SET bic_cd_zona_camera = 1");
  }
  void TearDown() override {
    RedefineServicoWebParaTestes();
    retaguarda_.reset();
    AutomacaoAbastecimentoTest::TearDown();
  }
  void LePlaca(const std::string& placa, int segundosAtras) {
    conexao_->Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) "
        "VALUES ($1, localtimestamp - make_interval(secs => $2), 1)",
        {placa, segundosAtras});
  }
  std::size_t Consultas(const std::string& placa) { return retaguarda_->Contagem("/PLACA_FIPE/" + placa); }

  std::unique_ptr<testing::RetaguardaTeste> retaguarda_;
  std::chrono::steady_clock::time_point agora_ = std::chrono::steady_clock::now();
};

TEST_F(AutomacaoPlacaTest, LeituraRecusadaNaoEhPedidaDeNovoPorOutroBicoDaZonaDepoisDaPausa) {
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/REC1A23", testing::Json(404, ""));
  retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/NOV4B56",
                              testing::Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":"Gasolina"}})"));
  LePlaca("REC1A23", 5);
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Consultas("REC1A23"), 1u);

  // The pause is over: the other nozzles of the zone do not ask for the same reading.
  agora_ += 61s;
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Consultas("REC1A23"), 1u);
  EXPECT_EQ(Valor("SELECT count(*) FROM bombas WHERE bic_ds_ultima_placa IS NOT NULL"), "0");

  // A newer reading of the zone is asked, and goes to the nozzles.
  LePlaca("NOV4B56", 0);
  automacao->ProcessoLeitura();
  EXPECT_EQ(Consultas("NOV4B56"), 1u);
  EXPECT_EQ(Valor("SELECT count(*) FROM bombas WHERE bic_ds_ultima_placa = 'NOV4B56'"), "3");
}

}  // namespace
}  // namespace korvane
