// The real service, supervised as systemd does it, while nothing answers at
// the database's address: it keeps trying in the same process instead of
// ending and being started again, and a SIGTERM ends it at once, well inside
// systemd's 30 s stop limit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "testsupport/porta_fechada.hpp"
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

TEST(ServicoSemBanco, KeepsTryingAndEndsAtOnceOnSigterm) {
  testing::PortaFechada fechada;
  struct Caso {
    const char* nome;
    bool socket;
  } casos[] = {{"TCP port without a server", false}, {"socket folder without a server", true}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    testing::TempKorvaneHome home;
    const std::string ip = caso.socket ? (home.Path() / "sock").string() : "127.0.0.1";
    if (caso.socket) std::filesystem::create_directories(ip);
    const std::string porta = caso.socket ? "5432" : fechada.Porta();
    home.WriteFile("Conf/PDVService.ini",
                   "[BANCO DE DADOS]\r\nIP=" + ip + "\r\nPORTA=" + porta + "\r\nSENHA=SegredoXyz9\r\n");
    testing::ProgramaSupervisionado programa(KORVANE_PROGRAM_PATH, home.Path());
    programa.Inicia({});

    // A second attempt in the same process: the first failure was waited on,
    // not answered by ending the process.
    ASSERT_TRUE(programa.EsperaNoLog("conexao_banco - Tentativa 2/10", 60s)) << programa.Log();
    EXPECT_TRUE(programa.Para(10s)) << programa.Log();
    EXPECT_EQ(programa.Inicios(), 1);
    const auto saidas = programa.Saidas();
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(WIFEXITED(saidas[0]) && WEXITSTATUS(saidas[0]) == 0) << saidas[0];

    const std::string log = programa.Log();
    EXPECT_NE(log.find("Parada do servico solicitada (sinal 15)"), std::string::npos) << log;
    EXPECT_NE(log.find("conexao_banco - Tentativas de conexao encerradas por pedido de parada apos "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Servico parado antes de conectar no banco de dados - SistemaGerenciamento"), std::string::npos);
    // A stop is no failure: nothing restarted, no other copy ended.
    EXPECT_EQ(log.find("Reinicia Processo!"), std::string::npos);
    EXPECT_EQ(log.find("Falha ao conectar"), std::string::npos);
    EXPECT_EQ(log.find("SegredoXyz9"), std::string::npos);
  }
}

}  // namespace
}  // namespace korvane
