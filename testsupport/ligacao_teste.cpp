/*
 * Loopback TCP helpers over raw descriptors, where one poll-and-read loop serves both the wait for
 * a text and the wait for a byte count. A descriptor from ConectaLoopback goes through Escreve and
 * the readers in turn, and closing it is left to the caller.
 */
#include "testsupport/ligacao_teste.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace korvane::testing {

int ConectaLoopback(int porta) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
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

std::string LeAte(int fd, const std::string& fim, bool* fechou, std::size_t quantos) {
  std::string lido;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Tested on all that has arrived, so a fim split over two reads still matches; bytes after it in
  // the same block are returned too, and a later call won't see them.
  const auto completo = [&] { return fim.empty() ? lido.size() >= quantos : lido.find(fim) != std::string::npos; };
  while (!completo() && std::chrono::steady_clock::now() < limite) {
    pollfd p{fd, POLLIN, 0};
    // Waits 100 ms at most, so that the deadline is looked at again even when nothing comes.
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

// Can give more than quantos: asked for 4 with 10 bytes waiting, it returns all 10.
std::string LeBytes(int fd, std::size_t quantos) { return LeAte(fd, {}, nullptr, quantos); }

bool NadaParaLer(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 0;
}

}  // namespace korvane::testing
