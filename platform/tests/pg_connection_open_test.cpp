// Opening a connection: a caller may give up while the server is silent, and
// the ping tells a server that may still come from one that answered.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/pg_connection.hpp"
#include "testsupport/pg_test_database.hpp"

namespace korvane::pg {
namespace {

// A bound socket on 127.0.0.1; when listening, the kernel completes the
// handshake but nobody ever answers.
class Socket {
 public:
  explicit Socket(bool escuta) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (escuta && ::listen(fd_, 4) != 0)) {
      throw std::runtime_error("socket");
    }
    socklen_t tamanho = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &tamanho);
    port_ = std::to_string(ntohs(a.sin_port));
  }
  ~Socket() { ::close(fd_); }
  const std::string& Port() const { return port_; }

 private:
  int fd_ = -1;
  std::string port_;
};

TEST(PgConnectionOpen, ACallerGivingUpEndsTheWaitForASilentServer) {
  Socket mudo(true);
  Connection c(ConnectionSettings{"127.0.0.1", "x", mudo.Port(), "u", "", "t"});
  int perguntas = 0;
  try {
    c.Open([&] { return ++perguntas == 3; });
    FAIL() << "opened";
  } catch (const Error& e) {
    // Not the 10 s limit: the caller's answer ended it.
    EXPECT_STREQ(e.what(), "Tentativa de conexão com o banco de dados interrompida");
  }
  EXPECT_EQ(perguntas, 3);
  EXPECT_FALSE(c.IsOpen());
}

class PgPing : public korvane::testing::PgDatabaseTest {};

TEST_F(PgPing, TellsWhichFailuresCanPassByWaiting) {
  Socket fechado(false);
  const std::string semServidor = std::filesystem::temp_directory_path().string();
  struct Caso {
    const char* nome;
    ConnectionSettings settings;
    ServerAnswer esperado;
  } casos[] = {
      {"open", {db().Host(), db().Name(), db().Port(), db().User(), "", ""}, ServerAnswer::Accepting},
      {"database missing", {db().Host(), "nao_existe", db().Port(), db().User(), "", ""}, ServerAnswer::Accepting},
      {"refused", {"127.0.0.1", db().Name(), fechado.Port(), db().User(), "", ""}, ServerAnswer::NoResponse},
      {"socket missing", {semServidor, db().Name(), "1", db().User(), "", ""}, ServerAnswer::NoResponse},
      {"bad settings", {"127.0.0.1", db().Name(), "1,2", db().User(), "", ""}, ServerAnswer::NoAttempt},
  };
  for (const auto& caso : casos) EXPECT_EQ(PingServer(caso.settings), caso.esperado) << caso.nome;
}

}  // namespace
}  // namespace korvane::pg
