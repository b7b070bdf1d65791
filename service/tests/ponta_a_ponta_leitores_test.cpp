// More than one copy of the real program at one station: two services on the
// same controller and database, and "DEBUG" run by hand beside the service.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class Leitores : public EstacaoPontaAPonta {};

TEST_F(Leitores, DuasCopiasNoMesmoControladorGravamCadaAbastecimentoUmaVez) {
  if (!MontaEstacao()) return;
  const char* bicos[] = {"04", "05", "06"};
  for (int i = 0; i < 10; ++i) Abastece(std::string(bicos[i % 3]) + " " + std::to_string(2 + i) + " 5,899");

  testing::ProgramaSupervisionado outro(KORVANE_PROGRAM_PATH, home_.Path());
  IniciaServico();
  outro.Inicia({});
  ASSERT_TRUE(EsperaTudoLido(10, 240s)) << Diagnostico() << "\n--- outra copia ---\n" << outro.Log();
  ConfereCadaAbastecimentoUmaVez();

  const std::string aviso = "ja esta sendo lido por outro processo";
  EXPECT_GT(Programa().ContaNoLog(aviso) + outro.ContaNoLog(aviso), 0) << outro.Log();
  // Neither copy had to restart for it.
  EXPECT_EQ(Programa().Inicios() + outro.Inicios(), 2);
  outro.Para(10s);
}

TEST_F(Leitores, UmPedidoDeReinicioNoDebugNaoDerrubaOServico) {
  if (!MontaEstacao()) return;
  IniciaServico();
  ASSERT_TRUE(Programa().EsperaNoLog("Equipamento Conectado", 60s)) << Diagnostico();

  // Two controllers and a nozzle without one: a reading object made now
  // requests a restart at once. The running service made its own before.
  auto conexao = Conecta();
  conexao->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_protocolo, con_cd_limite_descontinuidade) "
      "VALUES (2, 'IDENTFID2', 2000)");
  conexao->Execute("UPDATE bombas SET bic_cd_concentrador = NULL WHERE codbom = (SELECT max(codbom) FROM bombas)");

  const int status = Programa().ExecutaAoLado({"DEBUG"});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  EXPECT_GT(Programa().ContaNoLog("DEBUG: somente este processo termina"), 0) << Diagnostico();

  // The service is still the copy started first, and still reading.
  const int abastecimento = Abastece("04 10 5,899");
  ASSERT_GE(abastecimento, 0);
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_TRUE(Programa().Saidas().empty());
}

}  // namespace
}  // namespace korvane
