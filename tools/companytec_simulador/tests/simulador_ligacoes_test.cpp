// The simulated controller on its links: loopback TCP, a pseudo-terminal,
// and the program itself as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/descritor.hpp"
#include "testsupport/ligacao_teste.hpp"
#include "testsupport/programa_simulador_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

namespace korvane {
namespace {

using platform::Descritor;
using testing::ConectaLoopback;
using testing::Escreve;
using testing::LeAte;
using testing::SimuladorCompanytecTeste;

const std::string kStatus = "(SLLLL" + std::string(44, 'F') + ")";

TEST(SimuladorTcp, AnswersFramesSplitOrJoinedAndIgnoresNoise) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(fd.Valor(), 0);
  Escreve(fd.Valor(), "xx(&");
  Escreve(fd.Valor(), "S)");
  EXPECT_EQ(LeAte(fd.Valor(), ")"), kStatus);
  // "&I" is never answered; the next frame is.
  Escreve(fd.Valor(), "(&I)\r\n(&A)");
  EXPECT_EQ(LeAte(fd.Valor(), "(0)"), "(0)");
}

TEST(SimuladorTcp, CutAfterAFrameWithoutAnswerDropsTheConnectionWithNothingSent) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(fd.Valor(), 0);
  simulador.Comando("corta");
  Escreve(fd.Valor(), "(&I)");
  bool fechou = false;
  EXPECT_EQ(LeAte(fd.Valor(), "never", &fechou), "");
  EXPECT_TRUE(fechou);
}

TEST(SimuladorTcp, APausedReplyComesInTwoHalves) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(fd.Valor(), 0);
  simulador.Comando("pausa 1000");
  Escreve(fd.Valor(), "(&S)");
  // The first half is all there is until the pause is over.
  EXPECT_EQ(LeAte(fd.Valor(), kStatus.substr(0, kStatus.size() / 2)), kStatus.substr(0, kStatus.size() / 2));
  EXPECT_EQ(LeAte(fd.Valor(), ")"), kStatus.substr(kStatus.size() / 2));
}

TEST(SimuladorTcp, CutDropsTheConnectionAfterHalfAReply) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(fd.Valor(), 0);
  simulador.Comando("corta");
  Escreve(fd.Valor(), "(&S)");
  bool fechou = false;
  EXPECT_EQ(LeAte(fd.Valor(), "never", &fechou), kStatus.substr(0, kStatus.size() / 2));
  EXPECT_TRUE(fechou);
  // The controller takes a new connection as the real one would.
  Descritor outro(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(outro.Valor(), 0);
  Escreve(outro.Valor(), "(&S)");
  EXPECT_EQ(LeAte(outro.Valor(), ")"), kStatus);
}

TEST(SimuladorPty, AnswersOnTheSlaveThroughItsLink) {
  korvane::testing::TempKorvaneHome home;
  const auto ligacao = home.Path() / "dev" / "COM4";
  {
    SimuladorCompanytecTeste simulador(SimuladorCompanytecTeste::Modo::Pty, ligacao);
    ASSERT_TRUE(std::filesystem::is_symlink(ligacao));
    EXPECT_EQ(std::filesystem::read_symlink(ligacao), simulador.CaminhoPty());
    Descritor fd(::open(ligacao.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(fd.Valor(), 0);
    Escreve(fd.Valor(), "(&S)");
    EXPECT_EQ(LeAte(fd.Valor(), ")"), kStatus);
    simulador.Comando("corta");  // on a terminal the rest of the frame never comes
    Escreve(fd.Valor(), "(&S)");
    EXPECT_EQ(LeAte(fd.Valor(), "(S"), kStatus.substr(0, kStatus.size() / 2));
    Escreve(fd.Valor(), "(&I)(&V)");
    EXPECT_EQ(LeAte(fd.Valor(), "(0)"), "(0)");
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
}

#ifdef SIMULADOR_EXE
// The program as a user starts it: ports and pty announced on stdout,
// control lines on the control port, SIGTERM to stop.
TEST(SimuladorPrograma, ServesTcpPtyAndControlUntilTerminated) {
  korvane::testing::TempKorvaneHome home;
  const std::string ligacao = (home.Path() / "dev" / "COM2").string();
  testing::ProgramaSimuladorTeste programa(
      SIMULADOR_EXE, {"--modelo", "cbc04", "--tcp", "0", "--pty", ligacao, "--controle", "0"});
  ASSERT_GT(programa.PortaTcp(), 0) << programa.Anuncio();
  ASSERT_GT(programa.PortaControle(), 0) << programa.Anuncio();
  EXPECT_EQ(std::filesystem::read_symlink(ligacao), programa.Pty());
  EXPECT_EQ(programa.Controle("# a comment gets no answer\nabastecimento 05 2 5,49\n"), "ok 1\n");
  {
    Descritor tcp(ConectaLoopback(programa.PortaTcp()));
    ASSERT_GE(tcp.Valor(), 0);
    Escreve(tcp.Valor(), "(&A)");
    EXPECT_EQ(LeAte(tcp.Valor(), ")").size(), 52u);

    Descritor serial(::open(ligacao.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(serial.Valor(), 0);
    Escreve(serial.Valor(), "(&I)(&A)");
    EXPECT_EQ(LeAte(serial.Valor(), "(0)"), "(0)");  // the pointer moved, without an answer
  }

  EXPECT_EQ(programa.Termina(), 0);  // exited with 0
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
}
#endif

}  // namespace
}  // namespace korvane
