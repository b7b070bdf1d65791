// The simulated controller on its links: loopback TCP, a pseudo-terminal,
// and the program itself as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/descritor.hpp"
#include "testsupport/ligacao_teste.hpp"
#include "testsupport/programa_simulador_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/horustech_simulador/simulador_teste.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;
using platform::Descritor;
using simulador::teste::Pedido;
using simulador::teste::Resposta;
using testing::ConectaLoopback;
using testing::Escreve;
using testing::LeAte;
using testing::LeBytes;
using testing::NadaParaLer;
using testing::SimuladorHorustechTeste;

// Generous, only so that a broken link fails the test instead of hanging it.
constexpr auto kLimite = 10s;

const std::string kStatus = ">?00020162";
const std::string kLivres = Resposta("01LLLL");

// Request -> exact reply, in order (each row may depend on those before);
// an empty reply is silence, checked by the status reply that follows it.
struct Troca {
  std::string pedido, resposta;
};
const std::string kCartao = "0000000000001234";
const Troca kTrocas[] = {
    {kStatus, kLivres},
    {">?000402A1D7", ">!00020245"},
    {">?00020667", Resposta("06" "000001" "000000")},
    {Pedido("0901001000"), ">!00040900AE"},
    {">?00242601B3280000000000120S00100030$000000B", ">!00042600AD"},
    {Pedido("32021005390"), ">!00043200AA"},
    {Pedido("130103"), ">!00041300A9"},
    {kStatus, Resposta("01BLLL")},
    {Pedido("130101"), ">!00041300A9"},
    {Pedido("050204"), Resposta("05" "0204" "0000000000" "0000000000" "5490")},
    {Pedido("0A26031501143000"), Resposta("0A00")},
    {">?00020C74", ">!00020C56"},
    {">?0002186A", Resposta("18" "000000" "000000")},
    {Pedido("0D" + kCartao + "27"), Resposta("0D000000" + kCartao)},
    {Pedido("0D" + kCartao + "04"), Resposta("0D02")},
    {Pedido("0F000000"), "000000; " + kCartao + "; 27:CARTAO 000000; 11; FFFF; FFFFFFFF; " + kCartao +
                             "; 00,00; 00000000;"},
    {Pedido("0F000001"), ">!00020F59"},
    {Pedido("0E000000" + std::string(16, '9')), Resposta("0E01")},
    {Pedido("0E000000" + kCartao), Resposta("0E00")},
    {Pedido("130903"), Resposta("13E7")},
    {Pedido("32" " 51005490"), Resposta("32E7")},
    {">?00020163", ""},
    {Pedido("77"), Resposta("77EE")},
};

void ConfereTrocas(int fd) {
  for (const Troca& troca : kTrocas) {
    SCOPED_TRACE(troca.pedido);
    if (troca.resposta.empty()) {
      Escreve(fd, troca.pedido + kStatus);
      EXPECT_EQ(LeBytes(fd, kLivres.size()), kLivres);
    } else {
      Escreve(fd, troca.pedido);
      EXPECT_EQ(LeBytes(fd, troca.resposta.size()), troca.resposta);
    }
  }
}

// A simulator on TCP and one connection to it.
class SimuladorTcp : public ::testing::Test {
 protected:
  SimuladorTcp() : fd_(ConectaLoopback(simulador_.Porta())) {}
  void SetUp() override { ASSERT_GE(fd_.Valor(), 0); }
  int Fd() const { return fd_.Valor(); }
  SimuladorHorustechTeste simulador_;
  Descritor fd_;
};

TEST_F(SimuladorTcp, AnswersEveryFrameByteForByte) {
  ConfereTrocas(Fd());
  EXPECT_TRUE(NadaParaLer(Fd()));
}

TEST(SimuladorPty, AnswersEveryFrameByteForByteThroughItsLink) {
  korvane::testing::TempKorvaneHome home;
  const auto ligacao = home.Path() / "dev" / "COM4";
  {
    SimuladorHorustechTeste simulador(SimuladorHorustechTeste::Modo::Pty, ligacao);
    ASSERT_TRUE(std::filesystem::is_symlink(ligacao));
    EXPECT_EQ(std::filesystem::read_symlink(ligacao), simulador.CaminhoPty());
    EXPECT_EQ(simulador.Porta(), 0);
    Descritor fd(::open(ligacao.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_GE(fd.Valor(), 0);
    ConfereTrocas(fd.Valor());
    // On a terminal a cut reply just stops halfway; the next frame is answered.
    simulador.Comando("corta");
    Escreve(fd.Valor(), kStatus);
    EXPECT_EQ(LeBytes(fd.Valor(), kLivres.size() / 2), kLivres.substr(0, kLivres.size() / 2));
    Escreve(fd.Valor(), kStatus);
    EXPECT_EQ(LeBytes(fd.Valor(), kLivres.size()), kLivres);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
}

TEST_F(SimuladorTcp, ALateReplyLeavesOnlyAfterItsDelay) {
  simulador_.Comando("atraso 3000");
  Escreve(Fd(), kStatus);
  ASSERT_TRUE(simulador_.Simulador().EsperaQuadros(kStatus, 1, kLimite));
  EXPECT_EQ(simulador_.Simulador().RespostasEnviadas(), 0u);  // taken, and held back
  EXPECT_EQ(LeBytes(Fd(), kLivres.size()), kLivres);
  // Counted once the write returned, which may be just after the bytes arrived.
  EXPECT_TRUE(simulador_.Simulador().EsperaRespostasEnviadas(1, kLimite));
}

TEST_F(SimuladorTcp, APausedReplyComesInTwoHalves) {
  simulador_.Comando("pausa 1000");
  Escreve(Fd(), kStatus);
  const std::size_t metade = kLivres.size() / 2;
  EXPECT_EQ(LeBytes(Fd(), metade), kLivres.substr(0, metade));
  EXPECT_EQ(LeBytes(Fd(), kLivres.size() - metade), kLivres.substr(metade));
}

TEST_F(SimuladorTcp, CutDropsTheConnectionAfterHalfAReplyOrAtOnce) {
  simulador_.Comando("corta");
  Escreve(Fd(), kStatus);
  bool fechou = false;
  EXPECT_EQ(LeAte(Fd(), "never", &fechou), kLivres.substr(0, kLivres.size() / 2));
  EXPECT_TRUE(fechou);

  // After a frame that gets no reply, the connection just goes.
  Descritor semResposta(ConectaLoopback(simulador_.Porta()));
  ASSERT_GE(semResposta.Valor(), 0);
  simulador_.Comando("corta");
  Escreve(semResposta.Valor(), ">?00020163");
  fechou = false;
  EXPECT_EQ(LeAte(semResposta.Valor(), "never", &fechou), "");
  EXPECT_TRUE(fechou);

  // The controller takes a new connection as the real one would.
  Descritor outro(ConectaLoopback(simulador_.Porta()));
  ASSERT_GE(outro.Valor(), 0);
  Escreve(outro.Valor(), kStatus);
  EXPECT_EQ(LeBytes(outro.Valor(), kLivres.size()), kLivres);
}

TEST_F(SimuladorTcp, GarbageAndMutedRepliesThenTheLinkGoesOn) {
  simulador_.Comando("lixo >!00ZZ");
  Escreve(Fd(), kStatus);
  EXPECT_EQ(LeBytes(Fd(), 6), ">!00ZZ");
  simulador_.Comando("mudo 2");
  Escreve(Fd(), kStatus + ">?00020667" + kStatus);
  EXPECT_EQ(LeBytes(Fd(), kLivres.size()), kLivres);
  EXPECT_TRUE(NadaParaLer(Fd()));
  EXPECT_EQ(simulador_.Simulador().QuadrosRecebidos(), 4u);
}

#ifdef SIMULADOR_EXE
// The program as a user starts it: ports and pty announced on stdout,
// control lines on the control port, SIGTERM to stop.
TEST(SimuladorPrograma, ServesTcpPtyAndControlUntilTerminated) {
  korvane::testing::TempKorvaneHome home;
  const std::string ligacao = (home.Path() / "dev" / "COM2").string();
  testing::ProgramaSimuladorTeste programa(SIMULADOR_EXE, {"--bicos", "1,7", "--decimais", "222", "--preco", "4,99",
                                                           "--tcp", "0", "--pty", ligacao, "--controle", "0"});
  ASSERT_GT(programa.PortaTcp(), 0) << programa.Anuncio();
  ASSERT_GT(programa.PortaControle(), 0) << programa.Anuncio();
  EXPECT_EQ(std::filesystem::read_symlink(ligacao), programa.Pty());
  EXPECT_EQ(programa.Controle("# a comment gets no answer\nabastecimento 7 2 4,99\n"), "ok 1\n");
  {
    Descritor tcp(ConectaLoopback(programa.PortaTcp()));
    ASSERT_GE(tcp.Valor(), 0);
    Escreve(tcp.Valor(), kStatus);
    const std::string status = Resposta("01L-----L");
    EXPECT_EQ(LeBytes(tcp.Valor(), status.size()), status);
    Escreve(tcp.Valor(), Pedido("050704"));
    const std::string totais = Resposta("05" "0704" "0000000200" "0000000998" "0499");
    EXPECT_EQ(LeBytes(tcp.Valor(), totais.size()), totais);

    Descritor serial(::open(ligacao.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_GE(serial.Valor(), 0);
    Escreve(serial.Valor(), ">?000402A1D7");
    EXPECT_EQ(LeBytes(serial.Valor(), 126).substr(6, 11), "02000000107");
  }

  EXPECT_EQ(programa.Termina(), 0);  // exited with 0
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
}
#endif

}  // namespace
}  // namespace korvane
