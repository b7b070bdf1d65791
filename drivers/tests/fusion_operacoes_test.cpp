// Pump states, presets, pump commands, totals and prices of the Fusion driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/pedido_reinicio.hpp"
#include "drivers/fusion/venda_fusion.hpp"
#include "drivers/tests/fusion_teste.hpp"

namespace korvane {
namespace {

using testing::FusionTeste;
using testing::LogContem;

using FusionOperacoesTest = FusionTeste;

// The request number of a recorded presetPump call (its fifth argument).
int Requisicao(const std::string& chamada) {
  // Steps past five spaces: in "presetPump 3 MONEY 20.5 2 417 PRESET" that lands on 417, and atoi
  // stops at the next space. The text must hold five spaces, since a find that fails gives npos,
  // and npos + 1 wraps to 0, the start of the text.
  std::size_t inicio = 0;
  for (int k = 0; k < 5; ++k) inicio = chamada.find(' ', inicio) + 1;
  return std::atoi(chamada.c_str() + inicio);
}

TEST_F(FusionOperacoesTest, EstadoDaBombaViraLetra) {
  // The match is exact and case-sensitive: "idle" is not IDLE and falls to F, as do the unknown
  // and the empty state.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"CLOSED", "B"},   {"ERROR", "F"},    {"IDLE", "L"},   {"CALLING", "B"}, {"AUTHORIZED", "L"},
      {"STARTING", "A"}, {"FUELLING", "A"}, {"PAUSED", "B"}, {"idle", "F"},    {"OFFLINE", "F"},
      {"", "F"},
  };
  for (const auto& [estado, letra] : casos) {
    SCOPED_TRACE(estado);
    fake.EstadoBomba(3, estado);
    // LerStatus gives one letter per nozzle, in list order. Only pump 3 changes here, so CLOSED
    // reads "BL": B for nozzle 01 and L for nozzle 02.
    EXPECT_EQ(driver.LerStatus(), letra + "L");
    EXPECT_EQ(fake.Bico(0).bic_fl_status, letra);
    EXPECT_EQ(fake.Bico(1).bic_fl_status, "L");
  }
  EXPECT_EQ(fake.Chamadas().back(), "getPumpStatus 4");
}

TEST_F(FusionOperacoesTest, BombaQueNaoRespondeFicaEmFalhaSemReinicio) {
  // Pump 4 gets a state other than idle, so its A proves it was really read after pump 3 failed.
  fake.EstadoBomba(4, "FUELLING");
  // The code applies to the next getPumpStatus only, and that is the one for pump 3, since nozzle
  // 01 comes first in the list.
  fake.ProximoResultado("getPumpStatus", 12);
  std::string letras;
  try {
    letras = driver.LerStatus();
  } catch (const PedidoReinicio&) {
    FAIL() << "pediu reinício";
  }
  EXPECT_EQ(letras, "FA");
  EXPECT_EQ(fake.Bico(0).bic_fl_status, "F");
  EXPECT_EQ(fake.Bico(1).bic_fl_status, "A");
  EXPECT_TRUE(LogContem("*** Error: (12) PUMP_NOT_RESPONDING_RESULT"));
  EXPECT_TRUE(LogContem("Estado da bomba 3 do bico 01 nao lido: bico em falha"));

  // A nozzle whose pump the server does not know fails the same way.
  fake.AdicionaBico("09", 99, 1, 1);
  // The forced code was used up by the earlier read, so pump 3 is back to L, pump 4 is still
  // fuelling and only nozzle 09 fails.
  EXPECT_EQ(driver.LerStatus(), "LAF");
}

TEST_F(FusionOperacoesTest, ConexaoCaidaNaoMexeNosBicos) {
  // SetUp does not read the status, so the letters are set by hand; a write by LerStatus would
  // then show.
  for (auto& bico : *fake.Bicos()) bico->bic_fl_status = "L";
  // Down now, but a connect would bring it up. The lone getConnectionStatus below shows that
  // LerStatus does not try to reconnect.
  fake.Conexao(0, 1);
  EXPECT_EQ(driver.LerStatus(), "");
  EXPECT_EQ(fake.Bico(0).bic_fl_status, "L");
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"getConnectionStatus"});
  EXPECT_FALSE(driver.LinkAtivo());
}

TEST_F(FusionOperacoesTest, PresetEmDinheiroComNumeroDeRequisicao) {
  EXPECT_TRUE(driver.Preset("01", 20.5));
  // Kept in a variable because a second call to Chamadas would come back empty.
  const auto chamadas = fake.Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  const int requisicao = Requisicao(chamadas[0]);
  // Recorded order: pump, type, value, hose, request number, text. The number is not fixed, so it
  // is read back from the call and then checked against its range, 0 to 999.
  EXPECT_EQ(chamadas[0], "presetPump 3 MONEY 20.5 2 " + std::to_string(requisicao) + " PRESET");
  EXPECT_GE(requisicao, 0);
  EXPECT_LE(requisicao, 999);
  EXPECT_TRUE(LogContem("Preset Fusion Bomba:3 Bico:2 Valor:20.5 Requisicao:" + std::to_string(requisicao)));

  // PresetIdentificado sends the same money preset.
  EXPECT_TRUE(driver.PresetIdentificado("02", 100, "CARTAO", TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro,
                                        true));
  const auto outra = fake.Chamadas();
  ASSERT_EQ(outra.size(), 1u);
  // rfind with position 0 tests only the start of the text, which leaves the varying request
  // number out of the comparison.
  EXPECT_EQ(outra[0].rfind("presetPump 4 MONEY 100 1 ", 0), 0u) << outra[0];
}

TEST_F(FusionOperacoesTest, PresetRecusadoNaoEReenviado) {
  // The cycle's order for a Fusion model: Preset, and PresetIdentificado when it failed.
  fake.EstadoBomba(3, "FUELLING");
  EXPECT_FALSE(driver.Preset("01", 20));
  EXPECT_TRUE(LogContem("*** Error: (13) PUMP_IN_USE_RESULT"));
  // Answered false by the driver itself: the refusal of the Preset above holds this request back,
  // so the list below has one presetPump, not two.
  EXPECT_FALSE(driver.PresetIdentificado("01", 20, "CARTAO", TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro,
                                         true));
  const auto chamadas = fake.Chamadas();
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].rfind("presetPump 3 ", 0), 0u);
  EXPECT_TRUE(LogContem("Preset da bomba 3 recusado pelo Fusion; nao reenviado"));

  // Only the request right after the refusal is held back: another pump's
  // goes, and so does a later one of this pump.
  EXPECT_FALSE(driver.Preset("01", 20));
  EXPECT_TRUE(driver.PresetIdentificado("02", 20, "", TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro, true));
  // The refused preset of pump 3 and the accepted one of pump 4.
  EXPECT_EQ(fake.Chamadas().size(), 2u);
  fake.EstadoBomba(3, "IDLE");
  // Pump 3 was refused again just above, yet this request reaches the server, because the one for
  // pump 4 came in between.
  EXPECT_TRUE(driver.PresetIdentificado("01", 20, "", TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro, true));
  EXPECT_EQ(fake.Chamadas().size(), 1u);
}

TEST_F(FusionOperacoesTest, PresetPorVolumeRecusado) {
  // Refused before the server is asked, whatever the pump's state: sending the 30 on as money
  // would be a different sale.
  EXPECT_FALSE(driver.PresetIdentificado("01", 30, "", TIdentificadorPreset::Frentista, TTipoPreset::Volume, true));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{});
  EXPECT_TRUE(LogContem("Preset por volume nao suportado pelo Fusion (bico 01)"));
}

TEST_F(FusionOperacoesTest, ComandosDeBomba) {
  struct Caso {
    TEquipamentoModoBomba modo;
    const char* chamada;
    const char* estado;
  };
  // The last column is the letter LerStatus gives after the command; an authorized pump reads L,
  // the same as a free one.
  const std::vector<Caso> casos = {
      {TEquipamentoModoBomba::Bloqueia, "blockPump 4", "B"},
      {TEquipamentoModoBomba::Libera, "unblockPump 4", "L"},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "authorizePump 4", "L"},
      {TEquipamentoModoBomba::ParaAbastecimento, "stopPump 4", "B"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.chamada);
    EXPECT_TRUE(driver.AlteraEstadoBico("02", caso.modo));
    EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{caso.chamada});
    driver.LerStatus();
    EXPECT_EQ(fake.Bico(1).bic_fl_status, caso.estado);
    // LerStatus has added its own calls to the record; dropping them lets the next round compare
    // against its command alone.
    fake.Chamadas();
  }
  // The sensor modes have no pump command, so they answer false and nothing is sent.
  for (auto modo : {TEquipamentoModoBomba::DesabilitarSensor, TEquipamentoModoBomba::HabilitarSensor}) {
    EXPECT_FALSE(driver.AlteraEstadoBico("02", modo));
    EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{});
  }
  // A code of no nozzle goes as pump 0, which the server refuses.
  EXPECT_FALSE(driver.AlteraEstadoBico("77", TEquipamentoModoBomba::Bloqueia));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"blockPump 0"});
}

TEST_F(FusionOperacoesTest, TotaisEPreco) {
  // The expected numbers are those SetUp gave pump 4, hose 1: totalizer 2000.25 and price 6.19.
  const retornoTotaisBico totais = driver.LeituraTotaisBico("02");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "02");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 2000.25);
  EXPECT_DOUBLE_EQ(totais.Preco, 6.19);
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"getTotals 4 1", "getPrice 4 1"}));

  // The totalizer refused: 0, and the price is still read.
  fake.ProximoResultado("getTotals", 20);
  const retornoTotaisBico semEncerrante = driver.LeituraTotaisBico("01");
  EXPECT_DOUBLE_EQ(semEncerrante.Encerrante, 0);
  EXPECT_DOUBLE_EQ(semEncerrante.Preco, 5.49);

  // A price refused or failing leaves 0; only the price is protected.
  fake.ProximoResultado("getPrice", 20);
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Preco, 0);
  // ProximoResultado makes the call return a code, while ProximaFalha makes it throw. On getPrice
  // both end as price 0, and the totalizer already read, 1000.5, is kept.
  fake.ProximaFalha("getPrice");
  const retornoTotaisBico falha = driver.LeituraTotaisBico("01");
  EXPECT_DOUBLE_EQ(falha.Preco, 0);
  EXPECT_DOUBLE_EQ(falha.Encerrante, 1000.5);
  EXPECT_TRUE(LogContem("Erro no getPrice(3,2)Falha na chamada getPrice do servidor Fusion"));
  fake.ProximaFalha("getTotals");
  // The same failure on getTotals is not caught and leaves LeituraTotaisBico, so callers must
  // expect the exception.
  EXPECT_THROW(driver.LeituraTotaisBico("01"), std::runtime_error);

  // The code handed back is cut to its first two characters: "0123" gives "01".
  const retornoTotaisBico longo = driver.LeituraTotaisBico("0123");
  EXPECT_EQ(longo.BicDsCodigoConcentrador, "01");
}

TEST_F(FusionOperacoesTest, TrocaDePrecoPorNivel) {
  struct Caso {
    TNivelPreco nivel;
    int numero;
  };
  // The level travels as the last argument of changePrice: A is 1, B is 2 and C is 3. The first
  // argument is the nozzle's grade, 5, not its pump.
  for (const Caso caso : {Caso{TNivelPreco::PRECO_A, 1}, Caso{TNivelPreco::PRECO_B, 2}, Caso{TNivelPreco::PRECO_C, 3}}) {
    SCOPED_TRACE(caso.numero);
    const retornoTrocaPreco r = driver.AlteraPreco("01", 5.899, caso.nivel);
    EXPECT_TRUE(r.sucesso);
    EXPECT_DOUBLE_EQ(r.precoFormatado, 5.899);
    EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"changePrice 5 1 5.899 " + std::to_string(caso.numero)});
  }
  EXPECT_TRUE(LogContem("Envia Troca Preco Fusion Produto:5 Preco:5.899"));
  EXPECT_TRUE(LogContem("GoodResult"));
  // Level A is the grade's price, so every nozzle of the grade reads it.
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("01").Preco, 5.899);
}

TEST_F(FusionOperacoesTest, PrecoDevolvidoEOPrecoEnviado) {
  // The price goes as short text with no padding zeros: 5 is sent as "5", and 0.1 + 0.2, held as
  // 0.30000000000000004, is sent as "0.3".
  const std::vector<std::pair<double, std::string>> casos = {
      {6.19, "6.19"}, {5, "5"}, {4.1234567, "4.1234567"}, {0.1 + 0.2, "0.3"}};
  for (const auto& [preco, texto] : casos) {
    SCOPED_TRACE(texto);
    const retornoTrocaPreco r = driver.AlteraPreco("02", preco, TNivelPreco::PRECO_A);
    EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"changePrice 6 1 " + texto + " 1"});
    // The price handed back is checked against the text that was sent, read as a number again.
    EXPECT_DOUBLE_EQ(r.precoFormatado, NumeroFusion(texto));
    EXPECT_TRUE(r.sucesso);
  }
  // Refused: not accepted, but the price handed back is still the one sent.
  fake.ProximoResultado("changePrice", 7);
  const retornoTrocaPreco recusado = driver.AlteraPreco("02", 6.29, TNivelPreco::PRECO_B);
  EXPECT_FALSE(recusado.sucesso);
  EXPECT_DOUBLE_EQ(recusado.precoFormatado, 6.29);
}

TEST(FusionRetornoTest, TextosDosCodigos) {
  testing::TempKorvaneHome home;
  struct Caso {
    std::int32_t codigo;
    bool sucesso;
    const char* linha;  // the start of the line; null: none
  };
  // Success is code 1 alone; 0 is a failure. The codes 62 and -23 still carry a text, while their
  // outer neighbours 63 and -24 do not.
  const std::vector<Caso> casos = {
      {1, true, nullptr},
      {0, false, "*** Error: (0) "},
      {2, false, "*** Error: (2) OBJECT_DOES_NOT_EXIST_RESULT: "},
      {62, false, "*** Error: (62) "},
      {-1, false, "*** Error: (-1) "},
      {-23, false, "*** Error: (-23) "},
      {63, false, "*** Error: (63) "},
      {-24, false, "*** Error: (-24) "},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    // The log grows over the whole loop, so each case counts from its own starting point.
    const auto antes = testing::LinhasLog().size();
    EXPECT_EQ(VerificaRetornoFusion(caso.codigo), caso.sucesso);
    const auto linhas = testing::LinhasLog();
    if (caso.linha == nullptr) {
      EXPECT_EQ(linhas.size(), antes);
      continue;
    }
    ASSERT_EQ(linhas.size(), antes + 1);
    EXPECT_EQ(linhas.back().rfind(caso.linha, 0), 0u) << linhas.back();
    // Codes the server does not give carry no text; the others do.
    const bool semTexto = caso.codigo == 0 || caso.codigo == 63 || caso.codigo == -24;
    // A line equal to its prefix has no text after the code, so the equality must hold for exactly
    // the codes named in semTexto.
    EXPECT_EQ(linhas.back() == caso.linha, semTexto) << linhas.back();
  }
  const auto antes = testing::LinhasLog().size();
  // With true as second argument a success is logged too; with one argument, as in the loop, it
  // leaves no line.
  EXPECT_TRUE(VerificaRetornoFusion(1, true));
  EXPECT_EQ(testing::LinhasLog().size(), antes + 1);
  EXPECT_EQ(testing::LinhasLog().back(), "GoodResult");
}

// The card operations answer empty, false or NaoCadastrado without throwing, and the empty call
// list at the end shows that none of them reaches the server.
TEST_F(FusionOperacoesTest, CartoesNaoExistemNoFusion) {
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
  EXPECT_EQ(driver.CadastrarCartaoIdentificacao({}), TRetornoCadastroCartao::NaoCadastrado);
  EXPECT_TRUE(LogContem("Funcionalidade nao implementada"));
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({}));
  EXPECT_TRUE(LogContem("CadastroCartaoVeiculo nao implementado para Fusion"));
  EXPECT_FALSE(driver.ExcluirCartaoIdentificacao({}));
  EXPECT_TRUE(LogContem("ExcluirCartaoIdentificacao nao implementado para esse equipamento"));
  EXPECT_TRUE(driver.ConsultarListaCartoesIdentificacao().empty());
  EXPECT_TRUE(LogContem("ConsultarListaCartoesIdentificacao nao implementado para esse equipamento"));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane
