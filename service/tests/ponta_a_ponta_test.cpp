// The road of a fueling with the real program, as a separate process: from
// the simulated controller's memory to the station database, sealed, with
// its effects, exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>

#include "service/tests/estacao_ponta_a_ponta.hpp"
#include "testsupport/selo_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

// The current minute as the controller writes it: "dd/mm/aaaa" and "hh:mm".
std::pair<std::string, std::string> AgoraNoControlador() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char data[16], hora[8];
  std::strftime(data, sizeof data, "%d/%m/%Y", &local);
  std::strftime(hora, sizeof hora, "%H:%M", &local);
  return {data, hora};
}

class UmAbastecimento : public EstacaoPontaAPonta, public ::testing::WithParamInterface<Ligacao> {};

TEST_P(UmAbastecimento, ChegaSeladoComSeusEfeitosEOPonteiroAvancaUmaVez) {
  if (!MontaEstacao(GetParam())) return;
  const int registro = Abastece("04 10 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  auto conexao = Conecta();
  const auto a = conexao->Execute(
      "SELECT controle, bomba, codcb, regcbc, total, qtdecbc, pu, imprimiu, abt_cd_concentrador, "
      "encerrante_automacao, string_full, json_strip_nulls(to_json(a))::varchar AS linha "
      "FROM abastecimentos a");
  ASSERT_EQ(a.Rows(), 1);
  const std::string controle(a.Text(0, "controle"));
  EXPECT_EQ(a.Text(0, "bomba"), "01");
  EXPECT_EQ(a.Text(0, "codcb"), "04");
  EXPECT_EQ(a.Text(0, "regcbc"), std::to_string(registro));
  EXPECT_EQ(a.Text(0, "total"), "58.99");
  EXPECT_EQ(a.Text(0, "qtdecbc"), "10.000");
  EXPECT_EQ(a.Text(0, "pu"), "5.899");
  EXPECT_TRUE(a.IsNull(0, "imprimiu"));  // pending at the point of sale
  EXPECT_EQ(a.Text(0, "abt_cd_concentrador"), "1");
  EXPECT_EQ(a.Text(0, "encerrante_automacao"), "10.000");
  // The raw record as the controller sent it: identification layout.
  EXPECT_EQ(a.Text(0, "string_full").rfind("(A", 0), 0u) << a.Text(0, "string_full");

  // The seal: MD5 of the stored row (without nulls) followed by the key.
  EXPECT_EQ(Campo("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {std::stoi(controle)}),
            testing::Md5Hex(std::string(a.Text(0, "linha")) + testing::kChaveIntegridadeTeste));

  // The nozzle's totalizers and last value, the tank, the print request.
  EXPECT_EQ(Campo("SELECT bic_vl_encerrante_automacao || ' ' || ultimovalorabastecido FROM bombas "
                  "WHERE codbom = '01'"),
            "10.000 58.99");
  ConfereTanques({{"04", 10}});
  EXPECT_EQ(Campo("SELECT vendasturno FROM tanques t JOIN bombas b ON b.codtan = t.codtan WHERE b.codbom = '01'"),
            "58.99");
  EXPECT_EQ(Campo("SELECT count(*) || ' ' || min(abi_cd_abastecimento) || ' ' || bool_and(NOT abi_bl_impresso) "
                  "FROM abastecimento_impressora a JOIN impressora_disparo i ON i.imd_cd_impressora = a.abi_cd_impressora"),
            "1 " + controle + " true");
  EXPECT_EQ(Campo("SELECT con_cd_ultimo_reg FROM concentrador WHERE con_cd_concentrador = 1"),
            std::to_string(registro));

  // Under systemd a stop is SIGTERM: the service ends on it.
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

INSTANTIATE_TEST_SUITE_P(PontaAPonta, UmAbastecimento, ::testing::Values(Ligacao::Tcp, Ligacao::Pty), NomeLigacao);

using PontaAPonta = EstacaoPontaAPonta;

TEST_F(PontaAPonta, DebugConectaEDeixaOsAbastecimentosParaOServico) {
  if (!MontaEstacao()) return;
  Abastece("05 7,5 5,899");

  // "DEBUG" is one cycle on a new reading object: it only connects the
  // controller, whose steps start at its next cycle.
  const int status = Programa().ExecutaUmaVez({"DEBUG"});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Diagnostico();
  EXPECT_NE(Programa().Log().find("Equipamento Conectado"), std::string::npos) << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Ponteiro(), 0u);
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "0");

  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
}

TEST_F(PontaAPonta, DezAbastecimentosEnfileiradosChegamEmOrdemUmPorCiclo) {
  if (!MontaEstacao()) return;
  const char* bicos[] = {"04", "05", "06"};
  const char* precos[] = {"5,899", "5,899", "6,099"};
  double litros[3] = {0, 0, 0};
  for (int i = 0; i < 10; ++i) {
    const int b = i % 3;
    const double l = 2 + i;  // 2 to 11 litres
    litros[b] += l;
    Abastece(std::string(bicos[b]) + " " + std::to_string(static_cast<int>(l)) + " " + precos[b]);
  }
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(10, 240s)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  // One per cycle: every cycle reads the nozzle states after its fueling
  // step, so two fuelings acknowledged in one cycle would see no status read
  // between them.
  std::optional<int> anterior;
  for (const auto& c : Confirmacoes()) {
    if (!c.aceita) continue;
    ASSERT_TRUE(c.ciclo.has_value()) << "abastecimento " << c.indice;
    EXPECT_TRUE(!anterior || *c.ciclo > *anterior) << "abastecimento " << c.indice << " no mesmo ciclo do anterior";
    anterior = c.ciclo;
  }

  // Each fueling moved its nozzle and its tank once.
  char esperado[64];
  std::snprintf(esperado, sizeof esperado, "%.3f %.3f %.3f", litros[0], litros[1], litros[2]);
  EXPECT_EQ(Campo("SELECT string_agg(bic_vl_encerrante_automacao::text, ' ' ORDER BY codbom) FROM bombas"), esperado);
  ConfereTanques({{"04", litros[0]}, {"05", litros[1]}, {"06", litros[2]}});
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimento_impressora"), "4");  // nozzle 04: fuelings 1, 4, 7, 10
}

TEST_F(PontaAPonta, RejeitadosFicamComXEOMotivoEOPonteiroSegue) {
  if (!MontaEstacao()) return;
  const auto [data, hora] = AgoraNoControlador();
  const std::string a = "04 10 5,899 data=" + data + " hora=" + hora + " duracao=15";
  ASSERT_EQ(Abastece(a + " registro=1"), 1);
  ASSERT_EQ(Abastece("05 8 5,899"), 2);
  // A copy of the first record: same register, values, moment and totalizer.
  Comando("bico 04 encerrante=0");
  ASSERT_EQ(Abastece(a + " registro=1"), 1);
  // A record the controller flags as not intact.
  ASSERT_EQ(Abastece("06 5 6,099 integridade=01 registro=4"), 4);
  ASSERT_EQ(Abastece("05 3 5,899"), 5);

  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(5)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  const auto linhas = Coluna(
      "SELECT regcbc || ' ' || coalesce(imprimiu, '-') || ' ' || coalesce(motivo_erro, '-') FROM abastecimentos "
      "ORDER BY controle");
  const std::string primeiro = Campo("SELECT min(controle) FROM abastecimentos");
  EXPECT_EQ(linhas, (std::vector<std::string>{"1 - -", "2 - -", "1 X ABASTECIMENTO DUPLICADO STRING FULL; ID" + primeiro,
                                              "4 X [Erro-Integridade Abastecimento!]", "5 - -"}))
      << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(DISTINCT string_full) FROM abastecimentos WHERE regcbc = 1"), "1");
  // Kept as records only: no totalizer, stock or ticket.
  EXPECT_EQ(Campo("SELECT string_agg(bic_vl_encerrante_automacao::text, ' ' ORDER BY codbom) FROM bombas"),
            "10.000 11.000 0.000");
  ConfereTanques({{"04", 10}, {"05", 11}});
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimento_impressora"), "1");
  EXPECT_EQ(Campo("SELECT count(*) FROM cripto"), "5");
}

}  // namespace
}  // namespace korvane
