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
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "testsupport/temp_korvane_home.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"

extern char** environ;

namespace korvane {
namespace {

using namespace std::chrono_literals;
using testing::SimuladorCompanytecTeste;

// Generous, only so that a broken link fails the test instead of hanging it.
constexpr int kLimiteMs = 10000;

class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int operator*() const { return fd_; }

 private:
  int fd_;
};

int ConectaLoopback(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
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

// Reads until `fim` is in what came, the peer closed, or the limit passed.
std::string LeAte(int fd, const std::string& fim, bool* fechou = nullptr) {
  std::string lido;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLimiteMs);
  while (lido.find(fim) == std::string::npos && std::chrono::steady_clock::now() < limite) {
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

const std::string kStatus = "(SLLLL" + std::string(44, 'F') + ")";

TEST(SimuladorTcp, AnswersFramesSplitOrJoinedAndIgnoresNoise) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(*fd, 0);
  Escreve(*fd, "xx(&");
  Escreve(*fd, "S)");
  EXPECT_EQ(LeAte(*fd, ")"), kStatus);
  // "&I" is never answered; the next frame is.
  Escreve(*fd, "(&I)\r\n(&A)");
  EXPECT_EQ(LeAte(*fd, "(0)"), "(0)");
}

TEST(SimuladorTcp, CutAfterAFrameWithoutAnswerDropsTheConnectionWithNothingSent) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(*fd, 0);
  simulador.Comando("corta");
  Escreve(*fd, "(&I)");
  bool fechou = false;
  EXPECT_EQ(LeAte(*fd, "never", &fechou), "");
  EXPECT_TRUE(fechou);
}

TEST(SimuladorTcp, APausedReplyComesInTwoHalves) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(*fd, 0);
  simulador.Comando("pausa 1000");
  Escreve(*fd, "(&S)");
  // The first half is all there is until the pause is over.
  EXPECT_EQ(LeAte(*fd, kStatus.substr(0, kStatus.size() / 2)), kStatus.substr(0, kStatus.size() / 2));
  EXPECT_EQ(LeAte(*fd, ")"), kStatus.substr(kStatus.size() / 2));
}

TEST(SimuladorTcp, CutDropsTheConnectionAfterHalfAReply) {
  SimuladorCompanytecTeste simulador;
  Descritor fd(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(*fd, 0);
  simulador.Comando("corta");
  Escreve(*fd, "(&S)");
  bool fechou = false;
  EXPECT_EQ(LeAte(*fd, "never", &fechou), kStatus.substr(0, kStatus.size() / 2));
  EXPECT_TRUE(fechou);
  // The controller takes a new connection as the real one would.
  Descritor outro(ConectaLoopback(simulador.Porta()));
  ASSERT_GE(*outro, 0);
  Escreve(*outro, "(&S)");
  EXPECT_EQ(LeAte(*outro, ")"), kStatus);
}

TEST(SimuladorPty, AnswersOnTheSlaveThroughItsLink) {
  korvane::testing::TempKorvaneHome home;
  const auto ligacao = home.Path() / "dev" / "COM4";
  {
    SimuladorCompanytecTeste simulador(SimuladorCompanytecTeste::Modo::Pty, ligacao);
    ASSERT_TRUE(std::filesystem::is_symlink(ligacao));
    EXPECT_EQ(std::filesystem::read_symlink(ligacao), simulador.CaminhoPty());
    Descritor fd(::open(ligacao.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(*fd, 0);
    Escreve(*fd, "(&S)");
    EXPECT_EQ(LeAte(*fd, ")"), kStatus);
    simulador.Comando("corta");  // on a terminal the rest of the frame never comes
    Escreve(*fd, "(&S)");
    EXPECT_EQ(LeAte(*fd, "(S"), kStatus.substr(0, kStatus.size() / 2));
    Escreve(*fd, "(&I)(&V)");
    EXPECT_EQ(LeAte(*fd, "(0)"), "(0)");
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(ligacao)));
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
  std::vector<std::string> argumentos = {exe, "--modelo", "cbc04", "--tcp", "0", "--pty", ligacao, "--controle", "0"};
  std::vector<char*> argv;
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &acoes, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&acoes);
  ::close(saida[1]);

  const std::string anuncio = LeAte(*leitura, "pronto\n");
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
    ASSERT_GE(*controle, 0);
    Escreve(*controle, "# a comment gets no answer\nabastecimento 05 2 5,49\n");
    EXPECT_EQ(LeAte(*controle, "\n"), "ok 1\n");

    Descritor tcp(ConectaLoopback(portaTcp));
    ASSERT_GE(*tcp, 0);
    Escreve(*tcp, "(&A)");
    EXPECT_EQ(LeAte(*tcp, ")").size(), 52u);

    Descritor serial(::open(ligacao.c_str(), O_RDWR | O_NOCTTY));
    ASSERT_GE(*serial, 0);
    Escreve(*serial, "(&I)(&A)");
    EXPECT_EQ(LeAte(*serial, "(0)"), "(0)");  // the pointer moved, without an answer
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
