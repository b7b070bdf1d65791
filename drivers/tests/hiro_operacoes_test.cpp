// States, totals, prices, presets and nozzle blocks of the HIRO driver,
// through the fake server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numeros.hpp"
#include "drivers/tests/hiro_teste.hpp"

namespace korvane {
namespace {

using testing::HiroTeste;
using testing::LogContem;

// Runs the nozzle operations of a connected driver and checks both ends: what the caller gets back
// and the exact calls the server received. DefineBico sets up the server's side, the driver acts,
// and Chamadas returns only the calls made since it was last read. A bare call to it therefore
// discards calls that would spoil the next comparison. Nozzle codes such as "07" reach the server
// as the number 7, and amounts go as whole thousandths.
TEST_F(HiroTeste, StatusDeCadaBicoNaOrdemDaLista) {
  fake.DefineBico(1, 'O');
  fake.DefineBico(2, 'C');
  fake.DefineBico(3, 'S');
  fake.DefineBico(4, 'x');
  // Nozzle 5 the server does not know: no object.
  for (const char* codigo : {"03", "01", "05", "02", "04"}) fake.AdicionaBico(codigo).bic_vl_valor_andamento = 7;
  // One letter per nozzle, in list order and not by number: 3 is 'S' and gives L, 1 is 'O' and
  // gives A, 5 has no object and gives F, 2 is 'C' and gives B, 4 has the unlisted 'x' and gives
  // F.
  EXPECT_EQ(driver.LerStatus(), "LAFBF");
  std::string letras;
  for (const auto& bico : driver.GetBicos()) {
    letras += bico->bic_fl_status;
    // Reading the states must leave the running amount as it was.
    EXPECT_EQ(bico->bic_vl_valor_andamento, 7);
  }
  EXPECT_EQ(letras, "LAFBF");
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetStatusBico 3", "GetStatusBico 1", "GetStatusBico 5",
                                                       "GetStatusBico 2", "GetStatusBico 4"}));
}

TEST_F(HiroTeste, PrecoEnviadoEDevolvidoComoOServidorGuarda) {
  struct Caso {
    double preco;
    TNivelPreco nivel;
    const char* chamada;
    double enviado;
  };
  // The command carries no price level, so A, B and C send the same text. The price goes in
  // rounded thousandths with at least four digits: 6.0996 becomes 6099.6, then "6100", and the
  // caller is told 6.1.
  const Caso casos[] = {
      {5.899, TNivelPreco::PRECO_A, "SetPrecoBico 7 5899", 5.899},
      {5.899, TNivelPreco::PRECO_B, "SetPrecoBico 7 5899", 5.899},
      {5.899, TNivelPreco::PRECO_C, "SetPrecoBico 7 5899", 5.899},
      {6.0996, TNivelPreco::PRECO_A, "SetPrecoBico 7 6100", 6.1},
      {4.35, TNivelPreco::PRECO_A, "SetPrecoBico 7 4350", 4.35},
      {0.5, TNivelPreco::PRECO_A, "SetPrecoBico 7 0500", 0.5},
  };
  // The starting price 1 matches none of the cases, so a matching price read back below must come
  // from the command just sent.
  fake.DefineBico(7, 'L', "100", 1);
  for (const auto& caso : casos) {
    SCOPED_TRACE(Texto15Digitos(caso.preco));
    const auto retorno = driver.AlteraPreco("07", caso.preco, caso.nivel);
    EXPECT_TRUE(retorno.sucesso);
    EXPECT_DOUBLE_EQ(retorno.precoFormatado, caso.enviado);
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{caso.chamada}));
    // What the cycle reads back is what it was told was sent.
    EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("07").Preco, retorno.precoFormatado);
    // Drops the two calls made by LeituraTotaisBico, or the next case would not find SetPrecoBico
    // alone.
    fake.Chamadas();
  }
}

TEST_F(HiroTeste, ComandoRecusadoPeloServidor) {
  struct Caso {
    const char* resposta;
    const char* linha;
  };
  // Each refusal code has its own log line, and the ones without a line of their own, such as "x"
  // or a capital "S", share the generic one.
  const Caso casos[] = {{"p", "Erro de Paramentro"}, {"r", "Erro no Processamento"}, {"x", "ERRO GENERICO."},
                        {"", "ERRO GENERICO."},      {"S", "ERRO GENERICO."}};
  fake.DefineBico(2, 'L');
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    fake.ProximaResposta("SetPrecoBico", caso.resposta);
    const auto preco = driver.AlteraPreco("02", 5.899, TNivelPreco::PRECO_A);
    EXPECT_FALSE(preco.sucesso);
    // A price the server refuses is still reported as formatted. Only a price that could not be
    // put in a command comes back as 0, as in the next test.
    EXPECT_DOUBLE_EQ(preco.precoFormatado, 5.899);
    fake.ProximaResposta("SetValorAbastecimento", caso.resposta);
    EXPECT_FALSE(driver.Preset("02", 50));
    fake.ProximaResposta("BloquearBico", caso.resposta);
    EXPECT_FALSE(driver.AlteraEstadoBico("02", TEquipamentoModoBomba::Bloqueia));
    EXPECT_TRUE(LogContem(caso.linha));
  }
}

TEST_F(HiroTeste, ValorQueNenhumComandoLevaNaoEEnviado) {
  fake.DefineBico(2, 'L');
  // Both values are turned down before any call, one for being negative and one for its size.
  for (double valor : {-1.0, 1e13}) {
    SCOPED_TRACE(Texto15Digitos(valor));
    const auto preco = driver.AlteraPreco("02", valor, TNivelPreco::PRECO_A);
    EXPECT_FALSE(preco.sucesso);
    EXPECT_EQ(preco.precoFormatado, 0);
    EXPECT_FALSE(driver.Preset("02", valor));
  }
  EXPECT_TRUE(LogContem("AlteraPreco do bico 02 recusado"));
  EXPECT_TRUE(LogContem("Preset do bico 02 recusado"));
  EXPECT_TRUE(fake.Chamadas().empty());
  // A nozzle code that is no number throws, whereas a bad amount only returns false.
  EXPECT_THROW(driver.AlteraPreco("X2", 5.899, TNivelPreco::PRECO_A), ErroConversao);
  EXPECT_THROW(driver.Preset("", 5), ErroConversao);
}

TEST_F(HiroTeste, PresetEmMilesimos) {
  struct Caso {
    double valor;
    const char* chamada;
  };
  // Rounded like prices: 20.0049 is 20004.9 thousandths and goes as 20005, while 0.5 is padded to
  // "0500".
  const Caso casos[] = {{50, "SetValorAbastecimento 3 50000"},
                        {0.5, "SetValorAbastecimento 3 0500"},
                        {20.0049, "SetValorAbastecimento 3 20005"}};
  fake.DefineBico(3, 'L');
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.chamada);
    EXPECT_TRUE(driver.Preset("03", caso.valor));
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{caso.chamada}));
  }
  // A blocked nozzle takes no preset: the server's "r".
  ASSERT_TRUE(driver.AlteraEstadoBico("03", TEquipamentoModoBomba::Bloqueia));
  EXPECT_FALSE(driver.Preset("03", 50));
  EXPECT_TRUE(LogContem("Erro no Processamento"));
  // A nozzle the server does not know: its "p".
  EXPECT_FALSE(driver.Preset("09", 50));
  EXPECT_TRUE(LogContem("Erro de Paramentro"));
}

TEST_F(HiroTeste, ModosDoBico) {
  struct Caso {
    TEquipamentoModoBomba modo;
    const char* chamada;  // none: nothing sent, False
    char status;          // the nozzle's status code afterwards
  };
  // The cases run in order on the same nozzle and each starts from the state the last one left.
  // The two sensor modes expect 'L' because the fourth case unblocked it, so reordering the rows
  // changes what they should find.
  const Caso casos[] = {
      {TEquipamentoModoBomba::Bloqueia, "BloquearBico 4", 'C'},
      {TEquipamentoModoBomba::Libera, "DesbloquearBico 4", 'L'},
      {TEquipamentoModoBomba::ParaAbastecimento, "BloquearBico 4", 'C'},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "DesbloquearBico 4", 'L'},
      {TEquipamentoModoBomba::DesabilitarSensor, nullptr, 'L'},
      {TEquipamentoModoBomba::HabilitarSensor, nullptr, 'L'},
  };
  fake.DefineBico(4, 'L');
  for (const auto& caso : casos) {
    SCOPED_TRACE(static_cast<int>(caso.modo));
    EXPECT_EQ(driver.AlteraEstadoBico("04", caso.modo), caso.chamada != nullptr);
    EXPECT_EQ(fake.Chamadas(),
              caso.chamada ? std::vector<std::string>{caso.chamada} : std::vector<std::string>{});
    // Asks the server through a separate client, so the state checked is the server's and not the
    // driver's view of it. That call is recorded too, hence the discard at the end of the loop.
    const auto bico = fake.Cliente().GetStatusBico(4);
    ASSERT_TRUE(bico.has_value());
    EXPECT_EQ(bico->Status, caso.status);
    fake.Chamadas();
  }
}

TEST_F(HiroTeste, TotaisDoBico) {
  fake.DefineBico(6, 'L', "98765,432", 6.099);
  // The server gives the totalizer as text with a decimal comma, so "98765,432" must be read as
  // 98765.432.
  const auto totais = driver.LeituraTotaisBico("06");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "06");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 98765.432);
  EXPECT_DOUBLE_EQ(totais.Preco, 6.099);
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetEncerrantesBico 6", "GetPrecoDoBico 6"}));

  // A totalizer that is no number counts as 0; the price is still read.
  fake.DefineBico(6, 'L', "n/d", 6.099);
  // The server is asked for nozzle 6, as the price shows, but the code returned for "006" is "00".
  const auto semNumero = driver.LeituraTotaisBico("006");
  EXPECT_EQ(semNumero.BicDsCodigoConcentrador, "00");
  EXPECT_EQ(semNumero.Encerrante, 0);
  EXPECT_DOUBLE_EQ(semNumero.Preco, 6.099);
  fake.Chamadas();

  fake.ProximoVazio("GetPrecoDoBico");
  const auto semPreco = driver.LeituraTotaisBico("06");
  EXPECT_EQ(semPreco.Preco, 0);
  EXPECT_TRUE(LogContem("Impossivel localizar o preco."));

  // No totalizer object: the price is not asked for.
  fake.Chamadas();
  // Nozzle 8 was not defined in the fake. The reading still carries the code asked for, with both
  // amounts at 0.
  const auto semEncerrante = driver.LeituraTotaisBico("08");
  EXPECT_EQ(semEncerrante.BicDsCodigoConcentrador, "08");
  EXPECT_EQ(semEncerrante.Encerrante, 0);
  EXPECT_EQ(semEncerrante.Preco, 0);
  EXPECT_TRUE(LogContem("Impossivel localizar o encerrante."));
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"GetEncerrantesBico 8"}));
}

}  // namespace
}  // namespace korvane
