/*
 * Keeps one non-blocking TCP socket and gives each operation a time limit by waiting in poll.
 * Conectar tries the resolved addresses in turn under one shared deadline and stores the connected
 * socket in fd_, which the other methods use. Errors while sending or receiving close the socket,
 * so fd_ below zero is the common sign of no connection and the caller must connect again. Envia
 * reports trouble by exception, Le by returning false.
 */
#include "drivers/conexao_tcp.hpp"
#include "platform/descritor.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>

namespace korvane {

namespace {

using Relogio = std::chrono::steady_clock;

std::string TextoErro(int erro) { return std::system_category().message(erro); }

int Restante(Relogio::time_point limite) {
  // Recomputed before each wait, so interrupted or repeated waits share one deadline. A passed
  // deadline gives 0, which makes poll return at once; a negative value would make it wait
  // forever.
  const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return falta < 0 ? 0 : static_cast<int>(falta);
}

struct LiberaEnderecos {
  void operator()(addrinfo* lista) const { ::freeaddrinfo(lista); }
};


// One attempt at one address; the error number, 0 when connected.
int TentaConectar(int fd, const addrinfo& endereco, Relogio::time_point limite) {
  if (::connect(fd, endereco.ai_addr, endereco.ai_addrlen) == 0) return 0;
  // A non-blocking connect normally answers EINPROGRESS and goes on in the background; other
  // errors are final for this address.
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    const int pronto = ::poll(&p, 1, Restante(limite));
    if (pronto < 0 && errno == EINTR) continue;
    if (pronto < 0) return errno;
    if (pronto == 0) return ETIMEDOUT;
    break;
  }
  // A writable socket only tells that the attempt has ended. SO_ERROR holds how it ended, with 0
  // for connected.
  int erro = 0;
  socklen_t tamanho = sizeof erro;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho) != 0) return errno;
  return erro;
}

}  // namespace

ConexaoTcp::~ConexaoTcp() { Desconectar(); }

void ConexaoTcp::Conectar(const std::string& endereco, int porta, std::chrono::milliseconds limite) {
  // The old connection is dropped before the arguments are checked, so a failed call leaves the
  // object disconnected.
  Desconectar();
  if (porta < 1 || porta > 65535) throw ErroConexaoTcp("Porta TCP inválida: " + std::to_string(porta));
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* bruta = nullptr;
  const std::string servico = std::to_string(porta);
  // An empty address is passed as null, which getaddrinfo resolves to the loopback address because
  // AI_PASSIVE is not set.
  const int resolucao = ::getaddrinfo(endereco.empty() ? nullptr : endereco.c_str(), servico.c_str(), &dica, &bruta);
  if (resolucao != 0)
    throw ErroConexaoTcp("Endereço não encontrado: " + endereco + " (" + ::gai_strerror(resolucao) + ")");
  const std::unique_ptr<addrinfo, LiberaEnderecos> lista(bruta);

  // Counted from after the name lookup, so the time the lookup takes is not part of limite.
  const auto fim = Relogio::now() + limite;
  int ultimoErro = ECONNREFUSED;
  for (const addrinfo* a = lista.get(); a != nullptr; a = a->ai_next) {
    platform::Descritor fd(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (fd.Valor() < 0) {
      ultimoErro = errno;
      continue;
    }
    ultimoErro = TentaConectar(fd.Valor(), *a, fim);
    if (ultimoErro == 0) {
      const int sim = 1;
      (void)::setsockopt(fd.Valor(), IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      // Ownership moves from the local descriptor to fd_, and Desconectar closes it from here on.
      fd_ = fd.Solta();
      return;
    }
    // The addresses share the deadline, so after a timeout the next ones would have no time left.
    if (ultimoErro == ETIMEDOUT) break;
  }
  throw ErroConexaoTcp("Não foi possível conectar em " + endereco + ":" + servico + ": " +
                       (ultimoErro == ETIMEDOUT ? std::string("tempo esgotado") : TextoErro(ultimoErro)));
}

void ConexaoTcp::Desconectar() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::size_t ConexaoTcp::Descarta() {
  // A peer that never stops sending must not hold the caller here.
  constexpr std::size_t kMaximo = 64 * 1024;
  std::size_t descartados = 0;
  char buffer[512];
  // Ends when nothing is waiting, when the limit is reached or when Desconectar below has set fd_
  // to -1.
  while (fd_ >= 0 && descartados < kMaximo) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      descartados += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    Desconectar();  // closed by the peer, or failed
  }
  return descartados;
}

void ConexaoTcp::Envia(std::string_view dados, std::chrono::milliseconds limite) {
  const auto fim = Relogio::now() + limite;
  while (!dados.empty()) {
    if (fd_ < 0) throw ErroConexaoTcp("Conexão TCP fechada");
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a signal that would end
    // the process. The call may take only part of the data; the rest goes in the next round.
    const ssize_t n = ::send(fd_, dados.data(), dados.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, Restante(fim)) > 0) continue;
      // Part of the frame may already be sent, so the connection is not kept for another frame.
      Desconectar();
      throw ErroConexaoTcp("Tempo esgotado ao enviar pela conexão TCP");
    }
    // Saved first because closing the socket may change errno.
    const int erro = errno;
    Desconectar();
    throw ErroConexaoTcp("Erro ao enviar pela conexão TCP: " + TextoErro(erro));
  }
}

bool ConexaoTcp::Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) {
  if (fd_ < 0) return false;
  // Returns before reading, because a recv of zero bytes would give 0 and look like a peer that
  // closed. True means the connection still stands, not that something arrived.
  if (destino.size() >= maximo) return true;
  pollfd p{fd_, POLLIN, 0};
  const int pronto = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, espera.count())));
  if (pronto < 0) return errno == EINTR;
  if (pronto == 0) return true;
  char buffer[512];
  // Keeps destino within maximo: with 400 characters held and a maximum of 600, at most 200 are
  // asked for.
  const std::size_t pedir = std::min(sizeof buffer, maximo - destino.size());
  const ssize_t n = ::recv(fd_, buffer, pedir, MSG_DONTWAIT);
  if (n > 0) {
    destino.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  Desconectar();
  return false;
}

}  // namespace korvane
