// The EZTech driver's price changes and presets through the real binding
// and the fake client library.
#include <gtest/gtest.h>

#include <array>

#include "drivers/eztech/eztech.hpp"
#include "drivers/tests/eztech_teste.hpp"

namespace korvane {
namespace {

using testing::EztechTeste;
using testing::FakeEZClient;
using testing::LogContem;
using testing::PresetFake;
using Chamadas = std::vector<std::string>;

// The four prices of hose 1, read with the plain functions (two prices)
// when the server or library lacks the extended ones.
std::array<double, 4> PrecosMangueira(const TEZClient& ez, bool estendidos) {
  // Zero-filled, so after the plain read the last two entries stay 0. A two-price row of the
  // table, such as {6.19, 5.29}, is padded with zeros too, and the whole arrays compare equal.
  std::array<double, 4> precos{};
  std::int16_t duracao = 0, tipo = 0;
  const auto resultado = estendidos
                             ? ez.GetHosePricesEx(1, &duracao, &tipo, &precos[0], &precos[1], &precos[2], &precos[3])
                             : ez.GetHosePrices(1, &duracao, &tipo, &precos[0], &precos[1]);
  EXPECT_EQ(resultado, 0);
  // Duration and type were 1 before the change, so a price change that altered either of them
  // would fail here.
  EXPECT_EQ(duracao, 1);
  EXPECT_EQ(tipo, 1);
  return precos;
}

// Crosses server version with library exports: the extended functions are expected only when the
// server is at least 2573 and the library has them. Otherwise the plain pair is used, which
// carries prices A and B only, so level C is refused after the status read.
TEST(EztechPrecos, FuncoesENiveisPelaVersaoDoServidor) {
  const std::filesystem::path completa = EZCLIENT_FAKE_SO, semPrecosEx = EZCLIENT_FAKE_SEM_PRECOS_EX_SO;
  const Chamadas estendidas{"GetPumpStatus", "GetHosePricesEx", "SetHosePricesEx"};
  const Chamadas simples{"GetPumpStatus", "GetHosePrices", "SetHosePrices"};
  // precos holds what the server must have afterwards; a refused row keeps the starting 5.49 and
  // 5.29.
  const struct {
    const char* nome;
    const char* versao;
    std::filesystem::path biblioteca;
    TNivelPreco nivel;
    bool sucesso;
    std::array<double, 4> precos;
    Chamadas chamadas;
  } casos[] = {
      {"2573 A", "EZServer 2,5,7,3", completa, TNivelPreco::PRECO_A, true, {6.19, 5.29, 5.09, 4.99}, estendidas},
      {"2573 B", "EZServer 2,5,7,3", completa, TNivelPreco::PRECO_B, true, {5.49, 6.19, 5.09, 4.99}, estendidas},
      {"2573 C", "EZServer 2,5,7,3", completa, TNivelPreco::PRECO_C, true, {5.49, 5.29, 6.19, 4.99}, estendidas},
      {"2572 A", "EZServer 2,5,7,2", completa, TNivelPreco::PRECO_A, true, {6.19, 5.29}, simples},
      {"2572 B", "EZServer 2,5,7,2", completa, TNivelPreco::PRECO_B, true, {5.49, 6.19}, simples},
      {"2572 C", "EZServer 2,5,7,2", completa, TNivelPreco::PRECO_C, false, {5.49, 5.29}, {"GetPumpStatus"}},
      {"sem Ex A", "EZServer 2,5,7,3", semPrecosEx, TNivelPreco::PRECO_A, true, {6.19, 5.29}, simples},
      {"sem Ex B", "EZServer 2,5,7,3", semPrecosEx, TNivelPreco::PRECO_B, true, {5.49, 6.19}, simples},
      {"sem Ex C", "EZServer 2,5,7,3", semPrecosEx, TNivelPreco::PRECO_C, false, {5.49, 5.29}, {"GetPumpStatus"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // A new fake for each row gives a fresh server and log. The row after a refused C expects no
    // "Preco C" line, so a log shared between rows would break it.
    FakeEZClient fake(caso.biblioteca);
    fake.Versao(caso.versao);
    fake.Mangueira(1, 1, 1, 5.49, 5.29);
    fake.AdicionaBico("01");
    TEztech driver(fake.Bicos(), false);
    ASSERT_TRUE(FakeEZClient::Conecta(driver));
    const TEZClient& ez = driver.Biblioteca();
    // Both halves are needed: "sem Ex" rows report 2573 but have a null pointer, while 2572 rows
    // have the export and a server too old for it.
    const bool estendidos = ez.GetHosePricesEx != nullptr && driver.Versao() >= 2573;
    if (estendidos) {
      // Mangueira sets two prices only. The other two get distinct values here, so a driver that
      // overwrote them while changing A or B would be caught.
      ASSERT_EQ(ez.SetHosePricesEx(1, 1, 1, 5.49, 5.29, 5.09, 4.99), 0);
    }
    // Drops the calls made by the logon and by the line above, leaving only those of AlteraPreco
    // for the comparison.
    fake.Chamadas();

    const retornoTrocaPreco troca = driver.AlteraPreco("01", 6.19, caso.nivel);
    EXPECT_EQ(troca.sucesso, caso.sucesso);
    // The requested price is reported back even when the change is refused.
    EXPECT_DOUBLE_EQ(troca.precoFormatado, 6.19);
    // Must come before PrecosMangueira, whose own price read would otherwise be in the list.
    EXPECT_EQ(fake.Chamadas(), caso.chamadas);
    EXPECT_EQ(PrecosMangueira(ez, estendidos), caso.precos);
    EXPECT_TRUE(LogContem("Altera Preco EzTech"));
    EXPECT_TRUE(LogContem("Bico:01 Preco:6,19"));
    EXPECT_EQ(LogContem("Preco C nao suportado."), !caso.sucesso);
    EXPECT_EQ(LogContem("Funcao GetHosePricesEx nao disponivel em EZClient"), caso.biblioteca == semPrecosEx);
  }
}

TEST_F(EztechTeste, PrecoRecusadoComABombaAbastecendo) {
  fake.Mangueira(1, 1, 1, 5.49, 5.29);
  fake.AdicionaBico("01");
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  // State 11 is left out of the run because it is the finished state, accepted at the end of the
  // test.
  for (const std::int16_t estado : {7, 8, 9, 10, 12}) {
    SCOPED_TRACE(estado);
    fake.EstadoBomba(1, estado, 1, 3, 16.47);
    fake.Chamadas();
    const retornoTrocaPreco troca = driver.AlteraPreco("01", 6.19, TNivelPreco::PRECO_A);
    EXPECT_FALSE(troca.sucesso);
    EXPECT_DOUBLE_EQ(troca.precoFormatado, 6.19);
    // The refusal comes right after the status read: prices are neither read nor written.
    EXPECT_EQ(fake.Chamadas(), Chamadas{"GetPumpStatus"});
  }
  EXPECT_TRUE(LogContem("Bico Abastecendo"));

  // Finished: the pump takes it.
  fake.EstadoBomba(1, 11, 1, 3, 16.47);
  // Pump, hose and amounts are those of the loop, so the state alone makes the difference.
  EXPECT_TRUE(driver.AlteraPreco("01", 6.19, TNivelPreco::PRECO_A).sucesso);
}

TEST_F(EztechTeste, PrecoSemMangueiraOuSemLeituraNaoEnviaNada) {
  fake.Mangueira(1, 1, 1, 5.49, 5.29);
  fake.AdicionaBico("01");
  fake.AdicionaBico("02");  // no hose at the server
  ASSERT_TRUE(FakeEZClient::Conecta(driver));
  fake.Chamadas();

  EXPECT_FALSE(driver.AlteraPreco("02", 6.19, TNivelPreco::PRECO_A).sucesso);
  EXPECT_FALSE(driver.AlteraPreco("99", 6.19, TNivelPreco::PRECO_A).sucesso);  // no such nozzle
  // The two refusals together cost two status reads; no price function is reached.
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"GetPumpStatus", "GetPumpStatus"}));

  // The forced code makes the price read fail, and the change must stop there, since the other
  // prices to send back are unknown.
  fake.ProximoResultado("GetHosePricesEx", 2);
  EXPECT_FALSE(driver.AlteraPreco("01", 6.19, TNivelPreco::PRECO_A).sucesso);
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"GetPumpStatus", "GetHosePricesEx"}));
  fake.ProximoResultado("SetHosePricesEx", 7);
  EXPECT_FALSE(driver.AlteraPreco("01", 6.19, TNivelPreco::PRECO_A).sucesso);
  // The write was refused, so the server still has the old price A.
  EXPECT_EQ(PrecosMangueira(driver.Biblioteca(), true)[0], 5.49);
}

class EztechPresetTeste : public EztechTeste {
 protected:
  // Pump 1 has hoses 1 and 2; pump 2 has hose 3, its number 1 on the pump.
  void SetUp() override {
    fake.Mangueira(1, 1, 1);
    fake.Mangueira(1, 2, 2);
    fake.Mangueira(2, 1, 3);
    // Code "03" matches hose id 3, which is number 1 on pump 2. The differing values show which of
    // the two a preset sent.
    fake.AdicionaBico("03");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a logon.
    ASSERT_TRUE(FakeEZClient::Conecta(driver));
    fake.Chamadas();
  }

  static void ConferePreset(const PresetFake& preset, std::int16_t limite, double valor, std::int16_t mangueira,
                            std::int64_t tag) {
    EXPECT_EQ(preset.limite, limite);
    EXPECT_DOUBLE_EQ(preset.valor, valor);
    EXPECT_EQ(preset.mangueira, mangueira);
    EXPECT_EQ(preset.tag, tag);
  }
};

TEST_F(EztechPresetTeste, PresetEmDinheiroNoNumeroDaMangueiraNaBomba) {
  EXPECT_TRUE(driver.Preset("03", 50));
  EXPECT_EQ(fake.Chamadas(), Chamadas{"LoadPreset"});
  // Limit type 2 is money, and the hose is 1, its number on the pump, not its id 3. No tag goes
  // with a plain preset.
  ConferePreset(fake.UltimoPreset(2), 2, 50, 1, 0);
  EXPECT_TRUE(LogContem("PA:2 Hose:1"));
  EXPECT_TRUE(LogContem("EzGOODResult"));

  fake.EstadoBomba(2, 8, 3);
  EXPECT_FALSE(driver.Preset("03", 60));
  EXPECT_TRUE(LogContem("Retorno:13 = PUMP_IN_USE_RESULT"));
  // The refused 60 left the earlier preset of 50 in place.
  ConferePreset(fake.UltimoPreset(2), 2, 50, 1, 0);
}

TEST_F(EztechPresetTeste, PresetDoClienteAutorizaABombaPelaTag) {
  const struct {
    TTipoPreset tipo;
    std::int16_t limite;
  } casos[] = {{TTipoPreset::Dinheiro, 2}, {TTipoPreset::Volume, 3}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.limite);
    // Puts the pump back before each pass, because the previous one left it authorised.
    fake.EstadoBomba(2, 3);
    EXPECT_TRUE(driver.PresetIdentificado("03", 80, "1234", TIdentificadorPreset::Cliente, caso.tipo, false));
    EXPECT_EQ(fake.Chamadas(), (Chamadas{"Authorise", "TagAuthorise"}));
    // The hose goes by its id here.
    ConferePreset(fake.UltimoPreset(2), caso.limite, 80, 3, 1234);
    EXPECT_EQ(driver.LerStatus(), "L");
    // LerStatus calls the library as well; its calls must not count in the next pass.
    fake.Chamadas();
  }
  // Success needs no pause; the wait belongs to undoing an authorisation.
  EXPECT_TRUE(fake.Esperas().empty());
}

TEST_F(EztechPresetTeste, TagRecusadaDesfazAAutorizacao) {
  // Authorise succeeds and only the tag is refused, so the pump would stay released unless the
  // driver undid it.
  fake.ProximoResultado("TagAuthorise", 57);
  EXPECT_FALSE(driver.PresetIdentificado("03", 80, "1234", TIdentificadorPreset::Cliente, TTipoPreset::Dinheiro, true));
  EXPECT_EQ(fake.Chamadas(), (Chamadas{"Authorise", "TagAuthorise", "TempStop", "CancelAuthorise"}));
  // The fake's sleeper records the pause instead of sleeping, so the test does not really wait a
  // second.
  EXPECT_EQ(fake.Esperas(), std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
  EXPECT_TRUE(LogContem("Retorno:57 = TAG_ALREADY_IN_USE_ERROR_RESULT"));
  EXPECT_EQ(driver.LerStatus(), "B");  // no longer authorised

  // When Authorise itself fails there is nothing to undo, so neither TempStop nor CancelAuthorise
  // follows.
  fake.ProximoResultado("Authorise", 24);
  fake.Chamadas();
  EXPECT_FALSE(driver.PresetIdentificado("03", 80, "1234", TIdentificadorPreset::Cliente, TTipoPreset::Dinheiro, true));
  EXPECT_EQ(fake.Chamadas(), Chamadas{"Authorise"});

  // A client's identifier must convert to a numeric tag. "12A4" throws before any library call, so
  // no pump is left authorised.
  EXPECT_THROW(driver.PresetIdentificado("03", 80, "12A4", TIdentificadorPreset::Cliente, TTipoPreset::Dinheiro, true),
               ErroConversao);
  EXPECT_TRUE(fake.Chamadas().empty());
}

// The server ties no attendant or odometer to a preset: the limit goes
// alone, and the answer is the server's.
TEST_F(EztechPresetTeste, PresetDeFrentistaVaiComoPresetSimples) {
  const struct {
    TIdentificadorPreset identificador;
    TTipoPreset tipo;
    std::int16_t limite;
  } casos[] = {{TIdentificadorPreset::Frentista, TTipoPreset::Dinheiro, 2},
               {TIdentificadorPreset::Frentista, TTipoPreset::Volume, 3},
               {TIdentificadorPreset::Hodometro, TTipoPreset::Dinheiro, 2}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.limite);
    // The identifier is not numeric, yet nothing throws: only a client's is turned into a tag.
    EXPECT_TRUE(driver.PresetIdentificado("03", 30, "FRENTISTA0000001", caso.identificador, caso.tipo, true));
    EXPECT_EQ(fake.Chamadas(), Chamadas{"LoadPreset"});
    ConferePreset(fake.UltimoPreset(2), caso.limite, 30, 1, 0);
  }
  fake.EstadoBomba(2, 8, 3);
  EXPECT_FALSE(driver.PresetIdentificado("03", 40, "FRENTISTA0000001", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  // The refused 40 did not replace the 30 of the last row.
  ConferePreset(fake.UltimoPreset(2), 2, 30, 1, 0);
}

}  // namespace
}  // namespace korvane
