// The road of a fueling from a Horustech controller to the station database
// with the real program: every fueling stored sealed exactly once, over TCP
// and over a serial port, across the register counter's turn from 9999 to 0000,
// and through a reply the link garbled or cut.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLeitura = ">?000402A1";

class PontaAPontaHorustech : public EstacaoPontaAPonta, public ::testing::WithParamInterface<Ligacao> {};

TEST_P(PontaAPontaHorustech, CadaAbastecimentoUmaVezNaVoltaDoRegistro) {
  if (!MontaEstacao(GetParam(), Servidor::Compartilhado, Familia::Horustech)) return;
  Comando("registro 9998");
  ASSERT_EQ(Abastece("4 10 5,899 duracao=75"), 9998);
  ASSERT_EQ(Abastece("5 12,5 5,899"), 9999);
  ASSERT_EQ(Abastece("6 6 6,099"), 0);
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  auto conexao = Conecta();
  const auto a = conexao->Execute(
      "SELECT bomba, codcb, regcbc, total, qtdecbc, pu, encerrante_automacao, tempo::text, abt_ds_tempo, "
      "left(string_full, 6) FROM abastecimentos ORDER BY controle");
  ASSERT_EQ(a.Rows(), 3);
  EXPECT_EQ(a.Text(0, "bomba"), "01");
  EXPECT_EQ(a.Text(0, "codcb"), "04");
  EXPECT_EQ(a.Text(0, "total"), "58.99");
  EXPECT_EQ(a.Text(0, "qtdecbc"), "10.000");
  EXPECT_EQ(a.Text(0, "pu"), "5.899");
  EXPECT_EQ(a.Text(0, "encerrante_automacao"), "10.000");
  EXPECT_EQ(a.Text(0, 7), "00:01:15");
  EXPECT_EQ(a.Text(0, 8), "0075");
  EXPECT_EQ(a.Text(0, 9), ">!0076");
  EXPECT_EQ(a.Text(1, "qtdecbc"), "12.500");
  EXPECT_EQ(a.Text(2, "regcbc"), "0");
  EXPECT_EQ(a.Text(2, "bomba"), "03");
  ConfereTanques({{"04", 10}, {"05", 12.5}, {"06", 6}});
  EXPECT_EQ(Campo("SELECT con_cd_ultimo_reg FROM concentrador WHERE con_cd_concentrador = 1"), "0");
  // 9999 followed by 0000 is no gap, and the record's decimal places are the
  // nozzle's decimal code: nothing to correct, no restart.
  EXPECT_EQ(Programa().Log().find("Salto de registro"), std::string::npos) << Diagnostico();
  EXPECT_EQ(Programa().Log().find("Cod Virgula divergente"), std::string::npos) << Diagnostico();
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

INSTANTIATE_TEST_SUITE_P(PontaAPonta, PontaAPontaHorustech, ::testing::Values(Ligacao::Tcp, Ligacao::Pty),
                         NomeLigacao);

// The second fueling's record comes garbled once and cut once: neither is
// stored nor acknowledged, and the record read again afterwards is.
using PontaAPontaHorustechFalhas = EstacaoPontaAPonta;

TEST_F(PontaAPontaHorustechFalhas, RespostaEstragadaNuncaGravadaNemConfirmada) {
  if (!MontaEstacao(Ligacao::Tcp, Servidor::Compartilhado, Familia::Horustech)) return;
  Abastece("4 10 5,899");
  Abastece("5 8 5,899");
  Abastece("6 6 6,099");
  auto leituras = std::make_shared<std::atomic<int>>(0);
  DefineAcao([this, leituras](const std::string& quadro) {
    if (quadro.rfind(kLeitura, 0) != 0 || ControladorHorustech().Simulador().Ponteiro() != 1) return true;
    const int n = ++*leituras;
    if (n == 1) ControladorHorustech().Comando("lixo");
    if (n == 2) ControladorHorustech().Comando("corta");
    return true;
  });
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  EXPECT_GE(leituras->load(), 3);
  ConfereCadaAbastecimentoUmaVez();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
}

// A record whose frame is whole by its length but never right (its checksum)
// is read three times, kept as rejected with the reply as it came, and the
// controller moves on to the next fueling.
TEST_F(PontaAPontaHorustechFalhas, RegistroInteiroSemprePerdidoFicaRejeitadoEOPonteiroSegue) {
  if (!MontaEstacao(Ligacao::Tcp, Servidor::Compartilhado, Familia::Horustech)) return;
  Abastece("4 10 5,899");
  Abastece("5 8 5,899");
  std::string estragado = ControladorHorustech().Simulador().Responde(">?000402A1D7");
  ASSERT_EQ(estragado.size(), 126u);
  estragado[30] = estragado[30] == '1' ? '2' : '1';
  DefineAcao([this, estragado](const std::string& quadro) {
    if (quadro.rfind(kLeitura, 0) == 0 && ControladorHorustech().Simulador().Ponteiro() == 0)
      ControladorHorustech().Comando("lixo " + estragado);
    return true;
  });
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM abastecimentos") == "2"; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT imprimiu || ' ' || string_full FROM abastecimentos ORDER BY controle"), "X " + estragado);
  EXPECT_EQ(Campo("SELECT motivo_erro LIKE 'REGISTRO NAO CONVERTIDO APOS 3 LEITURAS: Abastecimento recusado (checksum%' "
                  "FROM abastecimentos WHERE imprimiu = 'X'"),
            "t")
      << Campo("SELECT motivo_erro FROM abastecimentos WHERE imprimiu = 'X'");
  EXPECT_EQ(Campo("SELECT codcb || ' ' || qtdecbc FROM abastecimentos WHERE imprimiu IS NULL"), "05 8.000");
  EXPECT_EQ(ControladorHorustech().Simulador().Ponteiro(), 2u);
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
