// Every way a special or card price ends brings the nozzle's own normal price
// back to the simulated Companytec pump within the next cycle, with one
// attempt per nozzle and cycle: a preset's special price after its sale or a
// failed attempt, a card price at its time-out or after a read-back lost, a
// return the pump refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "drivers/campos/checksum.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class AutomacaoPrecoNormalTest : public AutomacaoAbastecimentoTest {
 protected:
  void SetUp() override {
    AutomacaoAbastecimentoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ProntoParaPreset();
  }
  // Nozzle 01 on table B: its normal price is the product's table-B price.
  void TabelaB() {
    conexao_->Execute("UPDATE produtos SET pun_vl_tabela_preco = 5.39 WHERE codpro = '1'");
    conexao_->Execute("UPDATE bombas SET bic_fl_tabela_preco = 'B', preco_b = 5.39 WHERE codbom = '01'");
    ASSERT_EQ(Comando("bico 04 preco=5,39 preco1=5,39"), "ok");
  }
  // A card-price process at reader 01 for nozzle 04, started that long ago.
  void ProcessoCartao(const std::string& idade) {
    conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
    conexao_->Execute(
        "INSERT INTO alteracao_preco_cartao (apc_ts_evento, apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
        "apc_vl_preco_alterado, apc_cd_concentrador, apc_fl_nivel_preco) VALUES "
        "(localtimestamp - $1::interval, '01', '04', '0000000000001111', 4.0, 1, 'A')",
        {idade});
  }
  std::string ProcessosAbertos() {
    return Valor("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido");
  }
  // Level-A price frames to nozzle 04 with that price (four digits).
  std::size_t EnviosA(const std::string& digitos) {
    return Quadros("(" + MontaChecksum("&U0400" + digitos, false) + ")");
  }
  std::string Log() { return testing::TextoDoLog(); }
};

// With card prices on, a preset's special price on a nozzle without a reader
// or card rule goes back after its sale all the same.
TEST_F(AutomacaoPrecoNormalTest, APresetsSpecialPriceGoesBackAfterItsSaleWithCardPricesOn) {
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true");
  const int preset = Preset(5.00);
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  ASSERT_EQ(Situacao(preset), "E");
  ASSERT_EQ(PrecoA("04"), 5000);

  Abastece("04 10 5,00");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Situacao(preset), "R");
  EXPECT_EQ(PrecoA("04"), 5490);

  // The next customer pays the normal price.
  Abastece("04 10 5,49");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT string_agg(pu::text, ',' ORDER BY controle) FROM abastecimentos"), "5.000,5.490");
}

// A preset the controller refuses: its special price goes out only for each
// attempt and the table-B nozzle's own price comes back at once; after three
// cycles the preset is refused for good.
TEST_F(AutomacaoPrecoNormalTest, ARefusedPresetTakesItsSpecialPriceBackEachTimeAndIsRefusedAtTheBound) {
  TabelaB();
  const int preset = Preset(5.00);
  ASSERT_EQ(Comando("recusa preset 100"), "ok");
  auto automacao = AutomacaoConectada();
  for (int ciclo = 1; ciclo <= 3; ++ciclo) {
    SCOPED_TRACE(ciclo);
    automacao->ProcessoLeitura();
    EXPECT_EQ(PrecoA("04"), 5390);
    EXPECT_EQ(EnviosA("5000"), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(EnviosA("5390"), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(Situacao(preset), ciclo < 3 ? "P" : "N");
  }
  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(?F04P"), 3u);
  EXPECT_EQ(EnviosA("5000"), 3u);
  EXPECT_EQ(PrecoA("04"), 5390);
  EXPECT_EQ(Ocorrencias(Log(), "Preset " + std::to_string(preset) + " recusado: nao aceito pelo concentrador em 3"),
            1u);
}

// A preset the controller leaves unanswered fails the same way: the special
// price is gone by the end of the turn and the link stays up.
TEST_F(AutomacaoPrecoNormalTest, AnUnansweredPresetTakesItsSpecialPriceBackInTheSameTurn) {
  TabelaB();
  const int preset = Preset(5.00);
  auto automacao = AutomacaoConectada();
  simulador_->Simulador().DefineObservador([](const std::string& quadro) { return quadro.rfind("(?F04P", 0) != 0; });
  automacao->ProcessoLeitura();
  simulador_->Simulador().DefineObservador({});
  EXPECT_EQ(EnviosA("5000"), 1u);
  EXPECT_EQ(PrecoA("04"), 5390);
  EXPECT_EQ(Situacao(preset), "P");
  EXPECT_TRUE(automacao->Concentradores().at(0)->Equipamento()->LinkAtivo());
}

// A card price that timed out on a table-B nozzle: its B price comes back.
TEST_F(AutomacaoPrecoNormalTest, ATableBNozzleGetsItsOwnPriceBackAtACardTimeOut) {
  TabelaB();
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  ASSERT_EQ(Comando("bico 04 preco=4"), "ok");
  ProcessoCartao("2 minutes");
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(PrecoA("04"), 5390);
  EXPECT_EQ(ProcessosAbertos(), "0");
}

// A nozzle that refuses its return at the time-out costs one frame per
// cycle (at first: the slower pace is tested with the nozzle's row) and no
// wait, logged once; the process stays open until the pump takes it.
TEST_F(AutomacaoPrecoNormalTest, ARefusedTimeOutReturnIsTriedOncePerCycleWithoutWaiting) {
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  ASSERT_EQ(Comando("bico 04 preco=4"), "ok");
  ProcessoCartao("2 minutes");
  ASSERT_EQ(Comando("recusa preco 1000 04"), "ok");
  auto automacao = AutomacaoConectada();
  for (int ciclo = 1; ciclo <= 2; ++ciclo) {
    SCOPED_TRACE(ciclo);
    automacao->ProcessoLeitura();
    EXPECT_EQ(QuadrosIniciados("(&U0400"), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(ProcessosAbertos(), "1");
  }
  EXPECT_EQ(Esperas(1000ms), 0u);
  const std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "Preco normal do bico 04 recusado pelo concentrador"), 1u) << log;
  EXPECT_EQ(Ocorrencias(log, "Retentar Troca"), 0u);

  ASSERT_EQ(Comando("recusa preco 0 04"), "ok");
  automacao->ProcessoLeitura();
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(ProcessosAbertos(), "0");
}

// Card prices the pump took but whose read-back got no answer are recorded
// as processes, so their time-out brings the normal price back.
TEST_F(AutomacaoPrecoNormalTest, ACardPriceTakenWithoutReadBackIsRecordedAndReturnedAtItsTimeOut) {
  const std::string cartao = "0000000000012345";
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
  conexao_->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
      "cpp_fl_bc_preco_venda) VALUES ($1, '1', 'V', 5.500, 'A')",
      {cartao});
  auto automacao = AutomacaoConectada();
  // The controller never answers a price read-back.
  simulador_->Simulador().DefineObservador([](const std::string& quadro) { return quadro.rfind("(&T04U", 0) != 0; });
  ASSERT_EQ(Comando("cartao le " + cartao + " 01"), "ok");
  automacao->ProcessoLeitura();
  EXPECT_EQ(PrecoA("04"), 5500);
  EXPECT_EQ(QuadrosIniciados("(&U0400"), 1u);
  EXPECT_EQ(ProcessosAbertos(), "1");
  EXPECT_EQ(Ocorrencias(Log(), "aceito sem leitura de volta - processo registrado"), 1u);

  conexao_->Execute("UPDATE alteracao_preco_cartao SET apc_ts_evento = localtimestamp - interval '2 minutes'");
  automacao->ProcessoLeitura();
  simulador_->Simulador().DefineObservador({});
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(ProcessosAbertos(), "0");
}

}  // namespace
}  // namespace korvane
