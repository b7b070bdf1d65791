#pragma once
// Helpers of the connection tests: the log as lines, recorded waits, a port
// that refuses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane::conexao_teste {

using std::chrono::milliseconds;

// Messages of the log file, time stamps cut off.
inline std::vector<std::string> LogMessages() { return testing::MensagensDoLog(); }

inline int CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

inline bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines) {
    if (l == text) return true;
  }
  return false;
}

// Records the waits instead of waiting.
class RecordedSleeps {
 public:
  RecordedSleeps() {
    platform::SetSleeperForTests([this](milliseconds d) { waits.push_back(d); });
  }
  ~RecordedSleeps() { platform::SetSleeperForTests({}); }
  std::vector<milliseconds> waits;
};

// A TCP port on 127.0.0.1 that is bound but not listening: connections are refused.
class ClosedPort {
 public:
  ClosedPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = std::to_string(ntohs(a.sin_port));
  }
  ~ClosedPort() { close(fd_); }
  const std::string& Port() const { return port_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string port_;
};

}  // namespace korvane::conexao_teste
