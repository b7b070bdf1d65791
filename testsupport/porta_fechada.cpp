/*
 * Reserves a loopback port by binding a socket to it and never calling listen, and holds the
 * socket open until destruction so that the number stays taken while a test uses it.
 */
#include "testsupport/porta_fechada.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace korvane::testing {

PortaFechada::PortaFechada() {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  // The port in endereco is still 0, so bind lets the kernel choose a free one and getsockname
  // writes that choice back into endereco.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::getsockname(fd_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
    ::close(fd_);
    throw std::runtime_error("bind failed");
  }
  porta_ = std::to_string(ntohs(endereco.sin_port));
}

PortaFechada::~PortaFechada() { ::close(fd_); }

}  // namespace korvane::testing
