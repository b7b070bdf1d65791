// Price changes and nozzle modes of the VL Tech driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numeros.hpp"
#include "drivers/tests/vltech_teste.hpp"

namespace korvane {
namespace {

using testing::LogContem;
using testing::VltechTeste;

TEST_F(VltechTeste, PrecoEnviadoNasCasasDoCodigoDeVirgula) {
  struct Caso {
    const char* codVirgula;
    double preco;
    const char* chamada;
    double precoFormatado;
  };
  // The price goes out as a whole number, rounded rather than cut: 5.499 under P2 is 549.9
  // hundredths and is sent as 550. The returned price is the rounded one, 5.50, so the caller
  // knows what was really set.
  const Caso casos[] = {
      {"P2", 5.49, "VL_MudarPrecoBomba 7 549", 5.49},
      {"P2", 5.499, "VL_MudarPrecoBomba 7 550", 5.50},
      {"P2", 99.99, "VL_MudarPrecoBomba 7 9999", 99.99},
      {"P3", 5.499, "VL_MudarPrecoBomba 7 5499", 5.499},
      {"P3", 5.49, "VL_MudarPrecoBomba 7 5490", 5.49},
      {"P3", 0.001, "VL_MudarPrecoBomba 7 1", 0.001},
      // Any other code: three decimals.
      {"3E", 4.987, "VL_MudarPrecoBomba 7 4987", 4.987},
  };
  // The reference reaches the nozzle the driver looks up, so each case only changes its decimal
  // code instead of adding another nozzle.
  TBico& bico = fake.AdicionaBico("07");
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.codVirgula) + " " + Texto15Digitos(caso.preco));
    bico.bic_ds_cod_virgula = caso.codVirgula;
    // The price level does not show up in the library call, which carries just the nozzle as a
    // number, 7 for "07", and the price.
    const auto retorno = driver.AlteraPreco("07", caso.preco, TNivelPreco::PRECO_B);
    EXPECT_TRUE(retorno.sucesso);
    EXPECT_DOUBLE_EQ(retorno.precoFormatado, caso.precoFormatado);
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{caso.chamada}));
  }
}

TEST_F(VltechTeste, PrecoRecusadoNaoChegaABiblioteca) {
  fake.AdicionaBico("01", "");
  fake.AdicionaBico("02", "P2");
  fake.AdicionaBico("03", "P3");
  fake.AdicionaBico("X1", "P3");
  struct Caso {
    const char* codigo;
    double preco;
    const char* linha;
  };
  // A price must fit in four digits once scaled: 100.0 under P2 and 10.0 under P3 both give 10000,
  // one more than the 9999 accepted in the test above. A negative price is refused in the same
  // way.
  const Caso casos[] = {
      {"01", 5.49, "Cod Virgula  bico 01 nao configurado"},
      {"09", 5.49, "Cod Virgula  bico 09 nao configurado"},  // no such nozzle
      {"02", 100.0, "Troca de preco do bico 02 recusada"},
      {"03", 10.0, "Troca de preco do bico 03 recusada"},
      {"03", -1.0, "Troca de preco do bico 03 recusada"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.linha);
    const auto retorno = driver.AlteraPreco(caso.codigo, caso.preco, TNivelPreco::PRECO_A);
    EXPECT_FALSE(retorno.sucesso);
    EXPECT_EQ(retorno.precoFormatado, 0);
    EXPECT_TRUE(LogContem(caso.linha));
  }
  // This nozzle exists and has a decimal code, so it passes those checks and fails only when its
  // code is converted to a number; that throws instead of returning a refusal.
  EXPECT_THROW(driver.AlteraPreco("X1", 5.49, TNivelPreco::PRECO_A), ErroConversao);
  // One check at the end covers every case, because the list would still hold a call made by an
  // earlier one.
  EXPECT_TRUE(fake.Chamadas().empty());
}

TEST_F(VltechTeste, PrecoQueABibliotecaRecusa) {
  fake.AdicionaBico("01", "P2");
  // The next call to this function returns 6, which the driver turns into a logged message and a
  // false result, not an exception.
  fake.ProximoResultado("VL_MudarPrecoBomba", 6);
  const auto retorno = driver.AlteraPreco("01", 5.49, TNivelPreco::PRECO_A);
  EXPECT_FALSE(retorno.sucesso);
  EXPECT_TRUE(LogContem("Parametro Invalido."));
}

TEST_F(VltechTeste, ModosDoBico) {
  struct Caso {
    TEquipamentoModoBomba modo;
    const char* nome;
    std::vector<std::string> chamadas;
  };
  const std::vector<Caso> casos = {
      {TEquipamentoModoBomba::Libera, "Libera", {"VL_BicoModoBloqueio 12 0"}},
      {TEquipamentoModoBomba::Bloqueia, "Bloqueia", {"VL_BicoModoBloqueio 12 1"}},
      // Stopping a fueling blocks the nozzle; authorising one releases it.
      {TEquipamentoModoBomba::ParaAbastecimento, "ParaAbastecimento", {"VL_BicoModoBloqueio 12 1"}},
      {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, "AutorizaUnicoAbastecimento", {"VL_BicoModoBloqueio 12 0"}},
      {TEquipamentoModoBomba::DesabilitarSensor, "DesabilitarSensor", {}},
      {TEquipamentoModoBomba::HabilitarSensor, "HabilitarSensor", {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Success is expected exactly where a library call is: the two sensor modes send nothing and
    // report false.
    EXPECT_EQ(driver.AlteraEstadoBico("12", caso.modo), !caso.chamadas.empty());
    EXPECT_EQ(fake.Chamadas(), caso.chamadas);
  }

  fake.ProximoResultado("VL_BicoModoBloqueio", 6);
  EXPECT_FALSE(driver.AlteraEstadoBico("12", TEquipamentoModoBomba::Bloqueia));
  // Empties the list of the refused call, so that the last check speaks only for nozzle "1A",
  // whose conversion fails before the library is reached.
  fake.Chamadas();
  EXPECT_THROW(driver.AlteraEstadoBico("1A", TEquipamentoModoBomba::Bloqueia), ErroConversao);
  EXPECT_TRUE(fake.Chamadas().empty());
}

}  // namespace
}  // namespace korvane
