#include "platform/porta_impressora_descritor.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace korvane::platform {

std::string MotivoErroPorta(int erro) {
  switch (erro) {
    case ENOENT: return "dispositivo ou arquivo não encontrado";
    case EACCES:
    case EPERM: return "permissão negada";
    case EBUSY: return "dispositivo ocupado";
    case ENXIO:
    case ENODEV: return "dispositivo não disponível";
    case EIO: return "erro de entrada e saída";
    case ECONNREFUSED: return "conexão recusada";
    case ETIMEDOUT: return "tempo esgotado";
    case EHOSTUNREACH: return "destino inalcançável";
    case ENETUNREACH: return "rede inalcançável";
    case EPIPE:
    case ECONNRESET: return "conexão encerrada pela impressora";
    case ENOSPC: return "sem espaço em disco";
    case ENOTTY: return "não é uma porta serial";
    default: return std::system_category().message(erro);
  }
}

PortaDescritor::PortaDescritor(int fd, Tipo tipo, std::string texto, std::chrono::milliseconds tempoLimite)
    : fd_(fd), tipo_(tipo), texto_(std::move(texto)), tempoLimite_(tempoLimite) {}

void PortaDescritor::Falha(const std::string& texto) {
  // A failed descriptor will not come back: later calls fail at once.
  (void)fd_.Fecha();
  throw ErroPortaImpressora(texto);
}

void PortaDescritor::Escreve(std::string_view dados) {
  if (fd_.Valor() < 0) throw ErroPortaImpressora("A porta da impressora \"" + texto_ + "\" está fechada");
  // The limit is on stalls: a slow serial line that keeps taking bytes goes
  // on, a printer that takes nothing for tempoLimite fails the write.
  while (!dados.empty()) {
    const ssize_t n = tipo_ == Tipo::Soquete
                          ? ::send(fd_.Valor(), dados.data(), dados.size(), MSG_NOSIGNAL | MSG_DONTWAIT)
                          : ::write(fd_.Valor(), dados.data(), dados.size());
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_.Valor(), POLLOUT, 0};
      int pronto;
      do {
        pronto = ::poll(&p, 1, static_cast<int>(tempoLimite_.count()));
      } while (pronto < 0 && errno == EINTR);
      if (pronto > 0) continue;
      Falha("Tempo esgotado ao enviar dados à impressora na porta \"" + texto_ + "\": a impressora não recebe");
    }
    const int erro = n < 0 ? errno : EIO;
    Falha("Erro ao enviar dados à impressora na porta \"" + texto_ + "\": " + MotivoErroPorta(erro));
  }
}

void PortaDescritor::Descarta() {
  if (!PodeLer()) return;
  // A line that never stops sending must not hold the caller here.
  char buffer[256];
  for (std::size_t total = 0; total < 64 * 1024;) {
    const ssize_t n = ::read(fd_.Valor(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
}

bool PortaDescritor::Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) {
  if (!PodeLer()) return false;
  if (destino.size() >= maximo) return true;
  pollfd p{fd_.Valor(), POLLIN, 0};
  const int pronto = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, espera.count())));
  if (pronto < 0) return errno == EINTR;
  if (pronto == 0) return true;
  char buffer[256];
  const ssize_t n = ::read(fd_.Valor(), buffer, std::min(sizeof buffer, maximo - destino.size()));
  if (n > 0) {
    destino.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
  // A serial line in raw mode reads 0 when there is simply nothing; only a
  // hang-up ends it. A socket read of 0 is the peer closing.
  if (n == 0 && tipo_ == Tipo::Dispositivo && (p.revents & (POLLHUP | POLLERR)) == 0) return true;
  (void)fd_.Fecha();
  return false;
}

}  // namespace korvane::platform
