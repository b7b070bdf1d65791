/*
 * Holds one TCP socket in fd_, where -1 means closed, and runs timed exchanges over it. Conectar
 * has to succeed before Envia can send or Le can receive, and Descarta empties the input between
 * exchanges. A send or receive that fails, or a close by the peer, goes through Desconectar, so
 * Conectada() turns false and the caller must call Conectar again.
 */
#include "drivers/transporte/conexao_tcp.hpp"
#include "platform/conecta_tcp.hpp"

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

// Never negative, because poll takes a negative timeout as "wait forever". A deadline 5 ms in the
// past gives 0, which makes poll check once and return.
int Restante(Relogio::time_point limite) {
  const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return falta < 0 ? 0 : static_cast<int>(falta);
}

}  // namespace

ConexaoTcp::~ConexaoTcp() { Desconectar(); }

void ConexaoTcp::Conectar(const std::string& endereco, int porta, std::chrono::milliseconds limite) {
  Desconectar();
  // Checked after Desconectar, so an invalid port also leaves the earlier connection closed.
  if (porta < 1 || porta > 65535) throw ErroConexaoTcp("Porta TCP inválida: " + std::to_string(porta));
  const platform::ConexaoTcpAberta c = platform::ConectaTcp(endereco, porta, limite);
  if (!c.falhaEndereco.empty())
    throw ErroConexaoTcp("Endereço não encontrado: " + endereco + " (" + c.falhaEndereco + ")");
  if (c.fd < 0)
    throw ErroConexaoTcp("Não foi possível conectar em " + endereco + ":" + std::to_string(porta) + ": " +
                         (c.erro == ETIMEDOUT ? std::string("tempo esgotado") : TextoErro(c.erro)));
  fd_ = c.fd;
}

// Resetting fd_ makes a second call harmless; the destructor and Conectar rely on that, since they
// call this without checking whether a socket is open.
void ConexaoTcp::Desconectar() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::size_t ConexaoTcp::Descarta() {
  // A peer that never stops sending must not hold the caller here.
  constexpr std::size_t kMaximo = 64 * 1024;
  std::size_t descartados = 0;
  char buffer[512];
  // The limit is tested before each read, so the total can pass 64 KiB by at most 511 bytes.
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
  // The deadline is fixed once for the whole text: a peer that accepts a few bytes at a time does
  // not win more time with each partial write.
  const auto fim = Relogio::now() + limite;
  while (!dados.empty()) {
    if (fd_ < 0) throw ErroConexaoTcp("Conexão TCP fechada");
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    const ssize_t n = ::send(fd_, dados.data(), dados.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, Restante(fim)) > 0) continue;
      Desconectar();
      throw ErroConexaoTcp("Tempo esgotado ao enviar pela conexão TCP");
    }
    // Saved first, because close inside Desconectar may change errno.
    const int erro = errno;
    Desconectar();
    throw ErroConexaoTcp("Erro ao enviar pela conexão TCP: " + TextoErro(erro));
  }
}

// True means only that the connection still stands: a timeout, an interrupted wait or a full
// destino give true with nothing added. The caller must look at the size of destino to know
// whether bytes came.
bool ConexaoTcp::Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) {
  if (fd_ < 0) return false;
  if (destino.size() >= maximo) return true;
  pollfd p{fd_, POLLIN, 0};
  const int pronto = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, espera.count())));
  if (pronto < 0) return errno == EINTR;
  if (pronto == 0) return true;
  char buffer[512];
  // With 10 bytes in destino and maximo 15, asks for 5. The size test above keeps this over 0, so
  // a recv of 0 can only mean that the peer closed.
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
