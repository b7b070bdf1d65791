// The price steps of the reading cycle, cycle by cycle, against a real
// station database and the simulated Companytec controller: scheduled
// changes with a nozzle that does not take them, card prices of other
// products, table-B nozzles after a change, the levels a controller has, and
// read-backs that get no answer.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "drivers/campos/checksum.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

class AutomacaoPrecosTest : public AutomacaoAbastecimentoTest {
 protected:
  // Nozzle 02 (code 05) of product 1 beside nozzle 01 (code 04).
  void SegundoBico() {
    ASSERT_EQ(Comando("bico 05 encerrante=500"), "ok");
    InsereBico("02", "05");
  }
  // Nozzle 01's open totalizer row in the open till, at 5,49.
  void LinhaAbertaDoBico01() {
    conexao_->Execute(
        "INSERT INTO fechabomba (enc_cd_caixa, dtmov, turno, codpdv, codbom, codtan, codpro, encltsa, enclts, ilha, "
        "fec_cd_id_descontinuidade, preco, pcusto) "
        "SELECT cai_cd_caixa, dtmov, turno, codpdv, '01', 'T1', '1', 1000, 1000, 1, 1, 5.49, 4 FROM fechacaixa");
  }
  int ProgramaTroca(double preco, double tabelaB = 0, double precoC = 0) {
    const auto r = conexao_->Execute(
        "INSERT INTO preco_programado (codpro, preco_previsto, situ, autorizada, app_vl_tabela_preco, "
        "app_vl_preco_venda_c) VALUES ('1', $1, 'N', 'S', $2, $3) RETURNING controle",
        {preco, tabelaB, precoC});
    return std::stoi(std::string(r.Text(0, 0)));
  }
  // Price frames at level 0 for the nozzle code.
  std::size_t EnviosNivelA(const std::string& codigo) { return QuadrosIniciados("(&U" + codigo + "00"); }
  std::int64_t Preco(const std::string& codigo, int nivel) {
    return simulador_->Simulador().Bico(codigo)->precos[static_cast<std::size_t>(nivel)];
  }
  std::string Log() { return testing::TextoDoLog(); }
};

// A nozzle that does not take the change costs one attempt per cycle, with no
// wait; the nozzle that took it is sent and confirmed once: its till keeps
// exactly one closed row and one open row.
TEST_F(AutomacaoPrecosTest, ANozzleThatRefusesIsTriedOncePerCycleAndTheOtherIsConfirmedOnce) {
  SegundoBico();
  LinhaAbertaDoBico01();
  ASSERT_EQ(Comando("recusa preco 1000 05"), "ok");
  const int troca = ProgramaTroca(5.99);
  auto automacao = AutomacaoConectada();

  constexpr int kCiclos = 4;
  for (int ciclo = 1; ciclo <= kCiclos; ++ciclo) {
    SCOPED_TRACE(ciclo);
    automacao->ProcessoLeitura();
    EXPECT_EQ(EnviosNivelA("05"), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(EnviosNivelA("04"), 1u);
  }
  EXPECT_EQ(Esperas(std::chrono::milliseconds(1000)), 0u);
  EXPECT_EQ(Preco("04", 0), 5990);
  EXPECT_EQ(Valor("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM bombas"), "01=5.990,02=5.490");
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado"), "N");
  EXPECT_EQ(Valor("SELECT count(*) FROM fechabomba WHERE codbom = '01' AND altera_preco = 'A'"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM fechabomba WHERE codbom = '01' AND altera_preco IS NULL"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM fechabomba WHERE codbom = '02'"), "0");
  const std::string log = Log();
  // Said once while it lasts (then once an hour).
  EXPECT_EQ(Ocorrencias(log, "troca " + std::to_string(troca) + " continua pendente: bicos 02 recusaram"), 1u) << log;
  EXPECT_EQ(Ocorrencias(log, "Retentar Troca"), 0u);

  // Once the pump takes it, the change is done; nozzle 01 is not sent again.
  ASSERT_EQ(Comando("recusa preco 0 05"), "ok");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado"), "S");
  EXPECT_EQ(Preco("05", 0), 5990);
  EXPECT_EQ(EnviosNivelA("04"), 1u);
  EXPECT_EQ(Valor("SELECT count(*) FROM fechabomba WHERE codbom = '01'"), "2");
  automacao->ProcessoLeitura();
  EXPECT_EQ(EnviosNivelA("04") + EnviosNivelA("05"), static_cast<std::size_t>(kCiclos + 2));
}

// Two pending changes of one product while nozzle 02 refuses: only the newer
// is carried out and the older is closed without its till effects, so the
// nozzle that takes the price is sent once and never flips back.
TEST_F(AutomacaoPrecosTest, OnlyTheNewestPendingChangeOfAProductIsCarriedOut) {
  SegundoBico();
  LinhaAbertaDoBico01();
  ASSERT_EQ(Comando("recusa preco 1000 05"), "ok");
  const int velha = ProgramaTroca(6.149);
  const int nova = ProgramaTroca(6.299);
  auto automacao = AutomacaoConectada();
  for (int ciclo = 0; ciclo < 4; ++ciclo) automacao->ProcessoLeitura();

  EXPECT_EQ(EnviosNivelA("04"), 1u);
  EXPECT_EQ(Preco("04", 0), 6299);
  EXPECT_EQ(Valor("SELECT string_agg(controle || '=' || situ, ',' ORDER BY controle) FROM preco_programado"),
            std::to_string(velha) + "=S," + std::to_string(nova) + "=N");
  EXPECT_EQ(Valor("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM bombas"), "01=6.299,02=5.490");
  EXPECT_EQ(Valor("SELECT valvenda FROM produtos WHERE codpro = '1'"), "6.299");
  EXPECT_EQ(Valor("SELECT string_agg(coalesce(altera_preco, '-') || preco, ',' ORDER BY controle) FROM fechabomba "
                  "WHERE codbom = '01'"),
            "A5.490,-6.299");
  EXPECT_EQ(Ocorrencias(Log(), "troca " + std::to_string(velha) + " do produto 1 substituida pela troca " +
                                   std::to_string(nova)),
            1u);
}

// A change of only the table B and C prices reaches the table-B and C
// nozzles and the product; a change that gives no price for a table leaves
// that table's nozzles on the price they sell at.
TEST_F(AutomacaoPrecosTest, TableBAndCNozzlesCarryTheirTablesPriceAndOnlyIt) {
  conexao_->Execute("UPDATE produtos SET pun_vl_tabela_preco = 5.39, pun_vl_preco_venda_c = 5.29 WHERE codpro = '1'");
  ASSERT_EQ(Comando("bico 05 preco=5,39"), "ok");
  ASSERT_EQ(Comando("bico 06 preco=5,29"), "ok");
  InsereBico("02", "05");
  InsereBico("03", "06");
  conexao_->Execute("UPDATE bombas SET bic_fl_tabela_preco = 'B' WHERE codbom = '02'");
  conexao_->Execute("UPDATE bombas SET bic_fl_tabela_preco = 'C' WHERE codbom = '03'");
  ProgramaTroca(5.49, 5.19, 5.09);
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado"), "S");
  EXPECT_EQ(Preco("05", 0), 5190);
  EXPECT_EQ(Preco("06", 0), 5090);
  EXPECT_EQ(EnviosNivelA("04"), 0u);
  EXPECT_EQ(Valor("SELECT pun_vl_tabela_preco || '/' || pun_vl_preco_venda_c FROM produtos WHERE codpro = '1'"),
            "5.190/5.090");

  // Only the normal price: the table-B and C nozzles are not sent it.
  conexao_->Execute("UPDATE preco_programado SET situ = 'S'");
  ProgramaTroca(5.59);
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT count(*) FROM preco_programado WHERE situ = 'N'"), "0");
  EXPECT_EQ(Preco("04", 0), 5590);
  EXPECT_EQ(Preco("05", 0), 5190);
  EXPECT_EQ(Preco("06", 0), 5090);
  EXPECT_EQ(EnviosNivelA("05"), 1u);
  EXPECT_EQ(EnviosNivelA("06"), 1u);
  EXPECT_EQ(Valor("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM bombas"),
            "01=5.590,02=5.590,03=5.590");
}

// Nozzles of this controller that carry the change's price already are not
// sent; the change is done without a frame.
TEST_F(AutomacaoPrecosTest, AChangeEveryNozzleCarriesAlreadyIsDoneWithoutSending) {
  conexao_->Execute("UPDATE bombas SET preco = 5.99");
  ProgramaTroca(5.99);
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado"), "S");
  EXPECT_EQ(QuadrosIniciados("(&U"), 0u);
}

// A change of product 1 ends the card-price processes of the nozzles that took
// it; a process of another product stays, and its time-out brings that
// pump's normal price back.
TEST_F(AutomacaoPrecosTest, ACardPriceOfAnotherProductSurvivesAChangeAndItsPumpGetsItsNormalPriceBack) {
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  conexao_->Execute("INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda) VALUES ('2', 'DIESEL', 'D', 6.09)");
  ASSERT_EQ(Comando("bico 06 preco=4"), "ok");  // on its card price
  InsereBico("03", "06");
  conexao_->Execute("UPDATE bombas SET codpro = '2', preco = 6.09, bic_ds_sensor_idf = '02' WHERE codbom = '03'");
  conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
  conexao_->Execute(
      "INSERT INTO alteracao_preco_cartao (apc_ts_evento, apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
      "apc_vl_preco_alterado, apc_cd_concentrador, apc_fl_nivel_preco) VALUES "
      "(localtimestamp - interval '10 seconds', '01', '04', '0000000000001111', 5.0, 1, 'A'), "
      "(localtimestamp - interval '10 seconds', '02', '06', '0000000000002222', 4.0, 1, 'A')");
  ProgramaTroca(5.99);
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();
  ASSERT_EQ(Valor("SELECT situ FROM preco_programado"), "S");
  EXPECT_EQ(Preco("04", 0), 5990);
  EXPECT_EQ(Valor("SELECT string_agg(apc_ds_cod_concentrador || ':' || apc_bl_processo_concluido, ',') "
                  "FROM alteracao_preco_cartao"),
            "06:false");
  EXPECT_EQ(Preco("06", 0), 4000);

  conexao_->Execute("UPDATE alteracao_preco_cartao SET apc_ts_evento = localtimestamp - interval '2 minutes'");
  automacao->ProcessoLeitura();
  EXPECT_EQ(Preco("06", 0), 6090);
  EXPECT_EQ(Valor("SELECT apc_bl_processo_concluido FROM alteracao_preco_cartao"), "t");
}

// A table-B nozzle gets the change's table-B price; confirming it makes that
// the product's table-B price too, so the first sale at it is at the
// registered price and the pump keeps it.
TEST_F(AutomacaoPrecosTest, ATableBNozzleKeepsTheNewBPriceAfterItsFirstSale) {
  conexao_->Execute("UPDATE produtos SET pun_vl_tabela_preco = 5.39 WHERE codpro = '1'");
  conexao_->Execute("UPDATE bombas SET bic_fl_tabela_preco = 'B' WHERE codbom = '01'");
  ProgramaTroca(5.99, 5.89, 0);
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  ASSERT_EQ(Valor("SELECT situ FROM preco_programado"), "S");
  ASSERT_EQ(Preco("04", 0), 5890);
  EXPECT_EQ(Valor("SELECT valvenda || '/' || pun_vl_tabela_preco FROM produtos WHERE codpro = '1'"), "5.990/5.890");

  Abastece("04 10 5,89");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT pu || '/' || abt_vl_preco_cadastro FROM abastecimentos"), "5.890/5.890");
  EXPECT_EQ(Preco("04", 0), 5890);
  EXPECT_EQ(EnviosNivelA("04"), 1u);
}

// Level C goes in the six-digit form and reaches the pump; a price command
// that gets no answer fails alone: the link stays, the turn goes on to its
// later steps and the nozzles keep their state.
TEST_F(AutomacaoPrecosTest, LevelCReachesTheCbc06AndAnUnansweredPriceDoesNotEndTheTurn) {
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_bl_ler_status = true");
  conexao_->Execute("UPDATE produtos SET pun_vl_preco_venda_c = 5.79 WHERE codpro = '1'");
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();
  EXPECT_EQ(Quadros("(" + MontaChecksum("&U0420005790", false) + ")"), 1u);
  EXPECT_EQ(Preco("04", 2), 5790);
  EXPECT_EQ(Valor("SELECT preco_c FROM bombas WHERE codbom = '01'"), "5.790");

  // The controller does not answer the next level-C change.
  conexao_->Execute("UPDATE produtos SET pun_vl_preco_venda_c = 5.69 WHERE codpro = '1'");
  simulador_->Simulador().DefineObservador([this](const std::string& quadro) {
    if (quadro.rfind("(&U0420", 0) == 0) simulador_->Comando("mudo");
    return true;
  });
  const std::size_t leiturasDeCartao = QuadrosIniciados("(?A");
  automacao->ProcessoLeitura();
  simulador_->Simulador().DefineObservador({});
  EXPECT_EQ(Valor("SELECT preco_c FROM bombas WHERE codbom = '01'"), "5.790");
  EXPECT_TRUE(automacao->Concentradores().at(0)->Equipamento()->LinkAtivo());
  EXPECT_EQ(QuadrosIniciados("(?A"), leiturasDeCartao + 1);  // the card step after it ran
  EXPECT_EQ(Valor("SELECT bic_fl_status FROM bombas WHERE codbom = '01'"), "L");
  const std::string log = Log();
  EXPECT_EQ(Ocorrencias(log, "ERRO->Comando sem resposta: (&U0420005690"), 1u) << log;
  EXPECT_EQ(Ocorrencias(log, "conexao perdida"), 0u) << log;

  automacao->ProcessoLeitura();
  EXPECT_EQ(Preco("04", 2), 5690);
  EXPECT_EQ(Valor("SELECT preco_c FROM bombas WHERE codbom = '01'"), "5.690");
}

// A decimal-comma numeric locale for one scope, as the configurator's GUI
// takes it from the environment; compiled into a folder of the test's own
// (LOCPATH) when the machine has none installed.
class LocaleVirgula {
 public:
  LocaleVirgula() {
    if (Ativa()) return;
    pasta_ = (std::filesystem::temp_directory_path() / "korvane-locale-XXXXXX").string();
    if (mkdtemp(pasta_.data()) == nullptr) return;
    const std::string comando =
        "localedef -i pt_BR -f UTF-8 '" + pasta_ + "/pt_BR.UTF-8' >/dev/null 2>&1";
    if (std::system(comando.c_str()) == -1) return;
    setenv("LOCPATH", pasta_.c_str(), 1);
    Ativa();
  }
  ~LocaleVirgula() {
    std::setlocale(LC_NUMERIC, "C");
    if (pasta_.empty()) return;
    unsetenv("LOCPATH");
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  LocaleVirgula(const LocaleVirgula&) = delete;
  LocaleVirgula& operator=(const LocaleVirgula&) = delete;
  // The locale is in force: the C library reads "5.899" as 5.
  bool Valendo() const { return std::strtod("5.899", nullptr) == 5.0; }

 private:
  bool Ativa() { return std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr && Valendo(); }
  std::string pasta_;
};

// The prices sent to levels B and C are read from the database the same
// under a decimal-comma locale.
TEST_F(AutomacaoPrecosTest, LevelsBAndCAreReadWithoutTheLocale) {
  conexao_->Execute("UPDATE produtos SET pun_vl_tabela_preco = 5.899, pun_vl_preco_venda_c = 5.79 WHERE codpro = '1'");
  auto automacao = AutomacaoConectada();
  {
    const LocaleVirgula locale;
    if (!locale.Valendo()) GTEST_SKIP() << "sem locale pt_BR nesta maquina";
    automacao->ProcessoLeitura();
  }
  EXPECT_EQ(Preco("04", 1), 5899);
  EXPECT_EQ(Preco("04", 2), 5790);
  EXPECT_EQ(Valor("SELECT preco_b || ' ' || preco_c FROM bombas WHERE codbom = '01'"), "5.899 5.790");
}

// A read-back without an answer stores nothing and the nozzle is read again
// in the next cycle; once read, it is not read again.
TEST_F(AutomacaoPrecosTest, AReadBackWithoutAnswerStoresNothingAndIsReadAgain) {
  ASSERT_EQ(Comando("bico 04 preco=5,49"), "ok");
  auto automacao = AutomacaoConectada();
  simulador_->Simulador().DefineObservador([this](const std::string& quadro) {
    if (quadro.rfind("(&T04U", 0) == 0) simulador_->Comando("mudo");
    return true;
  });
  automacao->ProcessoLeitura();
  simulador_->Simulador().DefineObservador({});
  EXPECT_EQ(QuadrosIniciados("(&T04U"), 1u);
  EXPECT_EQ(Valor("SELECT bic_vl_preco_automacao FROM bombas WHERE codbom = '01'"), "<null>");

  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&T04U"), 2u);
  EXPECT_EQ(Valor("SELECT bic_vl_preco_automacao FROM bombas WHERE codbom = '01'"), "5.490");
  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&T04U"), 2u);
}

}  // namespace
}  // namespace korvane
