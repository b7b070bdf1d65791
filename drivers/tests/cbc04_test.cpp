// The CBC04 driver against the simulated controller, over real TCP and a real
// pseudo-terminal.
#include "drivers/companytec/cbc04.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include <functional>

#include "core/log_rotina.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::AmbienteCompanytec;
using testing::LogContem;
using testing::ModoLigacao;
using testing::QuadroComChecksum;

// Each test gets a fresh simulator and driver. ambiente must stay declared before driver, whose
// construction takes the nozzle list from it, and it is also destroyed after the driver.
// Connecting is left to each test, so that the simulator and the nozzles can be prepared first.
class CBC04Teste : public ::testing::TestWithParam<ModoLigacao> {
 protected:
  // The fueling record holds a day and a month but no year, so the year the tests expect comes
  // from this fixed clock.
  void SetUp() override { AmbienteCompanytec::FixaRelogio(2024, 3, 15, 10, 30); }

  bool Conecta() { return ambiente.Conecta(driver); }

  AmbienteCompanytec ambiente{GetParam(), simulador::Modelo::CBC04};
  TCBC04 driver{ambiente.Bicos(), false};
};

TEST_P(CBC04Teste, AbastecimentoComTodosOsCamposAteOIncremento) {
  ambiente.Sim("bico 04 encerrante=12345,67");
  // 10.5 times 5.49 is 57.645, so the 57.64 given here shows that the driver takes the money from
  // the record's own field and does not multiply.
  ambiente.Sim("abastecimento 04 10,5 5,49 valor=57,64 data=14/03 hora=09:15 duracao=95 registro=42");
  ASSERT_TRUE(Conecta());

  auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ambiente.UltimoQuadro(), "(&A)");
  EXPECT_TRUE(LogContem("Envio ->&A"));  // the CBC04 logs the command without parentheses
  // The fields in order are money 005764, volume 010500, price 5490, decimal code 3E, duration
  // 005F, nozzle 04, day 14, time 0915, month 03, record 0042 and totalizer 0001235617. Code 3E
  // divides the money by 100 and the other two by 1000, giving 57.64, 10.5 and 5.49. The duration
  // is hexadecimal: 5F is 95 seconds, or 00:01:35. With the "0" added below there are 48
  // characters, and the checksum and parentheses make 52.
  const std::string dados = "00576401050054903E005F0414091503004200012356170";
  EXPECT_EQ(a->abt_ds_string_full, "(" + MontaChecksum(dados + "0", false) + ")");
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 10.5);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.49);
  EXPECT_EQ(a->abt_ds_cod_virgula, "3E");
  EXPECT_EQ(a->abt_ds_tempo, "005F");
  EXPECT_EQ(a->abt_tm_duracao, "00:01:35");
  EXPECT_EQ(a->abt_ds_codigo_cbc, "04");
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "14/03/2024 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "09:15:00");
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);
  // The totalizer already includes this fueling: 12345.67 + 10.5 = 12356.17.
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 12356.17);
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_cartao_1, "");
  EXPECT_EQ(a->abt_ds_erro, "");

  // Reading does not consume the record: the same text comes back until the pointer is moved, so a
  // fueling that could not be stored can be read again.
  auto repetido = driver.LerAbastecimento(0);
  ASSERT_NE(repetido, nullptr);
  EXPECT_EQ(repetido->abt_ds_string_full, a->abt_ds_string_full);
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  // Nothing waits after it: the frame may still be on its way.
  ASSERT_TRUE(ambiente.Controlador().EsperaQuadros("(&I)", 1, std::chrono::seconds(10)));
  EXPECT_EQ(ambiente.UltimoQuadro(), "(&I)");
  // With the pointer past the only record, an empty queue gives a null pointer.
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
}

// A record in the short format must stay in the controller. Confirming it would move the pointer
// past a fueling the system never took, so the test looks for an unmoved pointer and for no "(&I)"
// among the frames.
TEST_P(CBC04Teste, RegistroCurtoNaoEUsadoNemConfirmadoEOLogDizOQueFazer) {
  ambiente.Sim("abastecimento 04 10,5 5,49 registro=42");
  ambiente.Sim("formato curto");
  ASSERT_TRUE(Conecta());
  const std::string aviso =
      "Registro de abastecimento de 34 caracteres recebido: configure o concentrador para o registro de 52 caracteres";
  for (std::size_t leitura = 1; leitura <= 2; ++leitura) {
    EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
    // The whole log is counted again on each pass, so the expected total equals the number of
    // reads so far.
    std::size_t linhas = 0;
    for (const auto& linha : testing::LinhasLog()) linhas += linha.find(aviso) != std::string::npos ? 1 : 0;
    EXPECT_EQ(linhas, leitura);  // one line per read
  }
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
  for (const auto& quadro : ambiente.Quadros()) EXPECT_NE(quadro, "(&I)");

  // Once the format is right, the same record 42 is read, which shows that the earlier refusals
  // lost nothing.
  ambiente.Sim("formato longo");
  auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);
}

TEST_P(CBC04Teste, StatusPelaPosicaoDeCadaCanal) {
  for (const char* codigo : {"0A", "10", "1A", "20", "23"}) ambiente.Sim(std::string("bico ") + codigo);
  ambiente.Sim("estado 0A P");
  ambiente.Sim("estado 10 B");
  ambiente.Sim("estado 1A C");
  ambiente.Sim("levanta 20 3");
  ambiente.Sim("estado 23 B");
  struct Esperado {
    const char* codigo;
    const char* letra;
  };
  // 4A shares 0A's position, 8F shares 0F's (no nozzle there: "F"); 10 and
  // 20 are different channels.
  const Esperado esperados[] = {{"04", "L"}, {"0A", "P"}, {"4A", "P"}, {"8F", "F"}, {"10", "B"},
                                {"1A", "C"}, {"20", "A"}, {"60", "A"}, {"23", "B"}, {"E3", "B"}};
  // The nozzles enter the list in table order, which lets the loop below pair row i with bicos[i].
  // The 7.5 is a marker: a driver that wrote any amount, even zero, would change it.
  for (const auto& e : esperados) ambiente.AdicionaBico(e.codigo).bic_vl_valor_andamento = 7.5;
  ASSERT_TRUE(Conecta());

  const std::string status = driver.LerStatus();
  EXPECT_EQ(status.size(), 52u);
  EXPECT_EQ(status.back(), ';');
  EXPECT_EQ(ambiente.UltimoQuadro(), "(&S)");
  const ListaBicos& bicos = driver.GetBicos();
  for (std::size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].codigo);
    EXPECT_EQ(bicos[i]->bic_fl_status, esperados[i].letra);
    EXPECT_DOUBLE_EQ(bicos[i]->bic_vl_valor_andamento, 7.5);  // the CBC04 reports no values
  }
}

TEST_P(CBC04Teste, ModoSoTemSucessoComAResposta) {
  ASSERT_TRUE(Conecta());
  struct Caso {
    TEquipamentoModoBomba modo;
    char letra;
  };
  // Six modes share four letters: the sensor modes send the same 'B' and 'L' as blocking and
  // releasing. Each row checks the exact frame as well as the result, since a wrong letter could
  // still be answered.
  const Caso casos[] = {{TEquipamentoModoBomba::DesabilitarSensor, 'B'}, {TEquipamentoModoBomba::HabilitarSensor, 'L'},
                        {TEquipamentoModoBomba::Bloqueia, 'B'},          {TEquipamentoModoBomba::Libera, 'L'},
                        {TEquipamentoModoBomba::ParaAbastecimento, 'S'}, {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, 'A'}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.letra);
    EXPECT_TRUE(driver.AlteraEstadoBico("05", caso.modo));
    EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum(std::string("&M05") + caso.letra));
  }
  // The two failures differ: in the first the simulator is told to be mute, in the second the
  // controller answers with an error. Neither may count as success.
  ambiente.Sim("mudo 1");
  EXPECT_FALSE(driver.AlteraEstadoBico("05", TEquipamentoModoBomba::DesabilitarSensor));
  EXPECT_FALSE(driver.AlteraEstadoBico("09", TEquipamentoModoBomba::Bloqueia));  // "(E)"
}

TEST_P(CBC04Teste, PrecoDeDinheiroENivelUmNuncaNivelC) {
  // Driver and simulator both get decimal code 2A, whose price divisor is 100, so 5.49 travels as
  // 549 on both sides.
  ambiente.AdicionaBico("0A", "2A");
  ambiente.Sim("bico 0A cv=2A preco=5 preco1=5");
  ASSERT_TRUE(Conecta());

  const retornoTrocaPreco a = driver.AlteraPreco("0A", 5.49, TNivelPreco::PRECO_A);
  EXPECT_TRUE(a.sucesso);
  EXPECT_DOUBLE_EQ(a.precoFormatado, 5.49);
  // After the nozzle code comes the level digit, 0 for PRECO_A and 1 for PRECO_B, and the frame
  // ends in the price without its comma.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0A000549"));
  EXPECT_TRUE(driver.AlteraPreco("0A", 5.59, TNivelPreco::PRECO_B).sucesso);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0A100559"));

  // The frame count is taken before the level C call, because the refusal must happen in the
  // driver with nothing sent. An unchanged count proves it, and the controller's two prices, read
  // below, confirm that neither was overwritten.
  const auto antes = ambiente.Quadros().size();
  ReiniciaLogRotina();  // said once per process: this case runs once per link
  EXPECT_FALSE(driver.AlteraPreco("0A", 5.69, TNivelPreco::PRECO_C).sucesso);
  EXPECT_EQ(ambiente.Quadros().size(), antes);
  EXPECT_TRUE(LogContem("AlteraPreco nivel C nao disponivel no CBC04 - bico 0A"));
  const auto bico = ambiente.Controlador().Bico("0A");
  EXPECT_EQ(bico->precos[0], 549);  // the cash price kept
  EXPECT_EQ(bico->precos[1], 559);
}

TEST_P(CBC04Teste, PresetEEncerrante) {
  ambiente.AdicionaBico("06");
  ambiente.Sim("bico 06 encerrante=987654,32 preco=5,49");
  ASSERT_TRUE(Conecta());
  EXPECT_TRUE(driver.Preset("06", 20.0));
  // The amount goes in hundredths over six digits: 20.00 becomes 002000 after nozzle 06.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&P06002000"));
  const retornoTotaisBico totais = driver.LeituraTotaisBico("06");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "06");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 987654.32);
  EXPECT_DOUBLE_EQ(totais.Preco, 5.49);
}

// Every TEST_P above runs twice, once over TCP and once over the pseudo-terminal, so state kept
// for the whole process must be reset inside the test that depends on it.
INSTANTIATE_TEST_SUITE_P(Ligacoes, CBC04Teste, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

// Uses neither the fixture nor a connection: the driver has a null nozzle list, and these
// operations must still answer and log. The lambdas hold driver by reference, so it has to outlive
// the table.
TEST(CBC04, OperacoesSemCartaoRespondemNeutroComSuaLinhaDeLog) {
  testing::TempKorvaneHome home;
  TCBC04 driver(nullptr, false);
  struct Caso {
    std::function<bool()> chamada;  // true when the answer is the neutral one
    const char* linha;
  };
  const Caso casos[] = {
      {[&] { return !driver.PresetIdentificado("04", 1, "0123456789ABCDEF", TIdentificadorPreset::Frentista,
                                               TTipoPreset::Dinheiro, true); },
       "PresetIdentificado nao implementado para esse equipamento"},
      {[&] { return driver.LerCartaoNaoCadastrado().empty(); },
       "LerCartaoNaoCadastrado nao implementado para esse equipamento"},
      {[&] { return driver.CadastrarCartaoIdentificacao({}) == TRetornoCadastroCartao::NaoCadastrado; },
       "Funcionalidade nao habilitada para esse modelo"},
      {[&] { return !driver.CadastrarCartaoVeiculo({}); }, "CadastroCartaoVeiculo nao implementado para CBC04"},
      {[&] { return !driver.ExcluirCartaoIdentificacao({}); },
       "ExcluirCartaoIdentificacao nao implementado para esse equipamento"},
      {[&] { return driver.ConsultarListaCartoesIdentificacao().empty(); },
       "ConsultarListaCartoesIdentificacao nao implementado para esse equipamento"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_TRUE(caso.chamada());
    EXPECT_TRUE(LogContem(caso.linha));
  }
}

}  // namespace
}  // namespace korvane
