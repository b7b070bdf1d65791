/*
 * Accepts IPv4 connections on one thread and hands each to the given function on another. The
 * threads share parar_, which Parar sets before joining them; the serving function has to watch it
 * and return, or Parar waits forever.
 */
#include "tools/simulador_ligacao/servidor_tcp.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane::simulador {

ServidorTcp::ServidorTcp(const std::string& endereco, int porta, Atendimento atendimento)
    : atendimento_(std::move(atendimento)) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<std::uint16_t>(porta));
  // Takes only a dotted address; a host name such as "localhost" throws here, before there is a
  // socket to close.
  if (::inet_pton(AF_INET, endereco.c_str(), &local.sin_addr) != 1)
    throw std::runtime_error("Endereço IPv4 inválido: " + endereco);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  // Lets the port be bound again while old connections on it are still in TIME_WAIT.
  const int sim = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd_, 8) != 0) {
    const std::string erro = std::strerror(errno);
    ::close(fd_);
    throw std::runtime_error("Não foi possível escutar em " + endereco + ":" + std::to_string(porta) + ": " + erro);
  }
  // With porta 0 the kernel chose the port; this reads back the real one.
  socklen_t tamanho = sizeof local;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &tamanho);
  porta_ = ntohs(local.sin_port);
  aceitador_ = std::thread([this] { Aceita(); });
}

ServidorTcp::~ServidorTcp() { Parar(); }

void ServidorTcp::Aceita() {
  while (!parar_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit makes the loop look at parar_ again even when nobody connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int cliente = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0) continue;
    const int sim = 1;
    ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
    // Shared, because the Conexao entry moves when the vector grows or erases, while the thread
    // needs a flag that stays in place.
    auto terminou = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard trava(mutex_);
    RecolheTerminadas();
    conexoes_.push_back(Conexao{std::thread([this, cliente, terminou] {
                                  atendimento_(cliente, parar_);
                                  ::close(cliente);
                                  *terminou = true;
                                }),
                                terminou});
  }
}

// Called with mutex_ held. The flag is the last thing a connection thread sets, so join hardly
// waits.
void ServidorTcp::RecolheTerminadas() {
  for (auto it = conexoes_.begin(); it != conexoes_.end();) {
    if (*it->terminou) {
      it->linha.join();
      it = conexoes_.erase(it);
    } else {
      ++it;
    }
  }
}

void ServidorTcp::Parar() {
  parar_ = true;
  // The acceptor is joined before the lock is taken: it needs mutex_ to store a connection, and
  // once it has ended the list can no longer grow.
  if (aceitador_.joinable()) aceitador_.join();
  std::lock_guard trava(mutex_);
  for (auto& c : conexoes_)
    if (c.linha.joinable()) c.linha.join();
  conexoes_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace korvane::simulador
