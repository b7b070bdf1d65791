// The simulated controller on its links: loopback TCP, a pseudo-terminal,
// and the program itself as a user runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/descritor.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "tools/horustech_simulador/simulador_teste.hpp"
#include "tools/horustech_simulador/tests/quadros_teste.hpp"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using platform::Descritor;
using simulador::teste::Pedido;
using simulador::teste::Resposta;
using testing::SimuladorHorustechTeste;

// Generous, only so that a broken link fails the test instead of hanging it.
constexpr auto kLimite = 10s;

int ConectaLoopback(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(porta));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Escreve(int fd, const std::string& texto) {
  ASSERT_EQ(::write(fd, texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
}

// Reads until `fim` is in what came (or, with an empty fim, until quantos
// bytes came), the peer closed, or the limit passed.
std::string LeAte(int fd, const std::string& fim, bool* fechou = nullptr, std::size_t quantos = 0) {
  std::string lido;
  const auto limite = std::chrono::steady_clock::now() + kLimite;
  const auto completo = [&] { return fim.empty() ? lido.size() >= quantos : lido.find(fim) != std::string::npos; };
  while (!completo() && std::chrono::steady_clock::now() < limite) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char bloco[256];
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n <= 0) {
      if (fechou != nullptr) *fechou = true;
      break;
    }
    lido.append(bloco, static_cast<std::size_t>(n));
  }
  return lido;
}

std::string LeBytes(int fd, std::size_t quantos) { return LeAte(fd, {}, nullptr, quantos); }

bool NadaParaLer(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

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
    {Pedido("050204"), Resposta("05" "0000000000" "0000000000" "5490")},
    {Pedido("0A26031501143000"), Resposta("0A00")},
    {">?00020C74", ">!00020C56"},
    {">?0002186A", Resposta("18")},
    {Pedido("0D" + kCartao + "27"), Resposta("0D000000" + kCartao)},
    {Pedido("0D" + kCartao + "04"), Resposta("0D02")},
    {Pedido("0F000000"), Resposta("0F000000" + kCartao)},
    {Pedido("0F000001"), ">!00020F59"},
    {Pedido("0E000000" + std::string(16, '9')), Resposta("0E01")},
    {Pedido("0E000000" + kCartao), Resposta("0E00")},
    {Pedido("130903"), Resposta("13E9")},
    {Pedido("32" " 51005490"), Resposta("32E9")},
    {">?00020163", ""},
    {Pedido("77"), ""},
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
  int saida[2];
  ASSERT_EQ(::pipe(saida), 0);
  Descritor leitura(saida[0]);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&acoes, saida[0]);
  std::string exe = SIMULADOR_EXE;
  std::vector<std::string> argumentos = {exe,       "--bicos", "1,7",  "--decimais", "222",       "--preco",
                                         "4,99",    "--tcp",   "0",    "--pty",      ligacao,     "--controle",
                                         "0"};
  std::vector<char*> argv;
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &acoes, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(saida[1]);

  const std::string anuncio = LeAte(leitura.Valor(), "pronto\n");
  std::istringstream linhas(anuncio);
  int portaTcp = 0, portaControle = 0;
  std::string pty;
  for (std::string palavra, endereco; linhas >> palavra;) {
    if (palavra == "tcp") linhas >> endereco >> portaTcp;
    if (palavra == "controle") linhas >> endereco >> portaControle;
    if (palavra == "pty") linhas >> pty;
  }
  EXPECT_GT(portaTcp, 0) << anuncio;
  EXPECT_GT(portaControle, 0) << anuncio;
  EXPECT_EQ(std::filesystem::read_symlink(ligacao), pty);

  {
    Descritor controle(ConectaLoopback(portaControle));
    ASSERT_GE(controle.Valor(), 0);
    Escreve(controle.Valor(), "# a comment gets no answer\nabastecimento 7 2 4,99\n");
    EXPECT_EQ(LeAte(controle.Valor(), "\n"), "ok 1\n");

    Descritor tcp(ConectaLoopback(portaTcp));
    ASSERT_GE(tcp.Valor(), 0);
    Escreve(tcp.Valor(), kStatus);
    const std::string status = Resposta("01L-----L");
    EXPECT_EQ(LeBytes(tcp.Valor(), status.size()), status);
    Escreve(tcp.Valor(), Pedido("050704"));
    const std::string totais = Resposta("05" "0000000200" "0000000998" "0499");
    EXPECT_EQ(LeBytes(tcp.Valor(), totais.size()), totais);

    Descritor serial(::open(ligacao.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_GE(serial.Valor(), 0);
    Escreve(serial.Valor(), ">?000402A1D7");
    EXPECT_EQ(LeBytes(serial.Valor(), 126).substr(6, 11), "02000000107");
  }

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int estado = 0;
  ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
}
#endif

}  // namespace
}  // namespace korvane
