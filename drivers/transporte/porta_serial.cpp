/*
 * Drives one serial port through a non-blocking descriptor, waiting with poll where it has to.
 * Abrir sets fd_ only after the port is configured; LimpaBuffers, Escreve and Le then work on it.
 * When one of these fails, Cai closes the port and keeps the reason for Falha(): the first two
 * also throw it, while Le returns false.
 */
#include "drivers/transporte/porta_serial.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/porta_impressora_descritor.hpp"
#include "platform/terminal_serial.hpp"

namespace korvane {

namespace {

// The reason in the system's own language, as every port error gives it.
std::string TextoErro(int erro) { return platform::MotivoErroPorta(erro); }

}  // namespace

std::filesystem::path CaminhoPortaSerial(std::string_view nome) { return platform::CaminhoPortaCom(nome); }

PortaSerial::~PortaSerial() { Fechar(); }

// On failure the port stays closed, and nome_ and falha_ keep their earlier values, since they
// change only at the end.
void PortaSerial::Abrir(const std::string& nome) {
  Fechar();
  const std::filesystem::path caminho = CaminhoPortaSerial(nome);
  // O_NOCTTY keeps the port from becoming the process's controlling terminal, O_NONBLOCK keeps
  // open from waiting for a carrier and later reads from blocking, and O_CLOEXEC keeps the
  // descriptor out of programs the process starts.
  const int fd = ::open(caminho.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    throw ErroPortaSerial("Não foi possível abrir a porta " + nome + " (" + caminho.string() +
                          "): " + TextoErro(errno));
  if (const int erro = platform::ConfiguraTerminalSerial(fd, 9600); erro != 0) {
    ::close(fd);
    // ENOTTY means that the path opened but is not a terminal device, such as a plain file.
    if (erro == ENOTTY) throw ErroPortaSerial("A porta " + nome + " (" + caminho.string() + ") não é uma porta serial");
    throw ErroPortaSerial("Não foi possível configurar a porta " + nome + ": " + TextoErro(erro));
  }
  // Modem lines: a pseudo-terminal has none, so their failure is not an error.
  int dtr = TIOCM_DTR;
  // TIOCMBIS sets and TIOCMBIC clears just the bits given, so the other modem lines keep their
  // state.
  int rts = TIOCM_RTS;
  (void)::ioctl(fd, TIOCMBIS, &dtr);
  (void)::ioctl(fd, TIOCMBIC, &rts);
  fd_ = fd;
  nome_ = nome;
  falha_.clear();
}

// Leaves nome_ and falha_ alone: an ordinary close is not recorded as a failure, and messages can
// still name the port.
void PortaSerial::Fechar() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void PortaSerial::Cai(std::string motivo) {
  Fechar();
  falha_ = std::move(motivo);
}

void PortaSerial::CaiELanca(std::string motivo) {
  Cai(std::move(motivo));
  throw ErroPortaSerial(falha_);
}

std::size_t PortaSerial::LimpaBuffers() {
  if (fd_ < 0) throw ErroPortaSerial("Porta serial não está aberta");
  // Read rather than only flushed, to know whether anything late came; a
  // line that never stops sending must not hold the caller here.
  constexpr std::size_t kMaximo = 64 * 1024;
  std::size_t descartados = 0;
  char buffer[256];
  while (descartados < kMaximo) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      descartados += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // nothing more, or a failure the flush below reports
  }
  // Also drops output that was written but not yet transmitted.
  if (::tcflush(fd_, TCIOFLUSH) != 0) {
    const int erro = errno;
    CaiELanca("Não foi possível limpar a porta " + nome_ + ": " + TextoErro(erro));
  }
  return descartados;
}

void PortaSerial::Escreve(std::string_view dados) {
  if (fd_ < 0) throw ErroPortaSerial("Porta serial não está aberta");
  while (!dados.empty()) {
    const ssize_t n = ::write(fd_, dados.data(), dados.size());
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      // Each wait gets a fresh 2 seconds, so the limit is on a stall and not on the whole text. At
      // 9600 baud with 10 bits per byte, the line carries about 1920 bytes in that time.
      const int pronto = ::poll(&p, 1, 2000);
      if (pronto > 0 || (pronto < 0 && errno == EINTR)) continue;
      CaiELanca("Tempo esgotado ao escrever na porta " + nome_);
    }
    // A write that returns 0 sets no errno, so EIO stands in for a stale value.
    const int erro = n < 0 ? errno : EIO;
    CaiELanca("Erro ao escrever na porta " + nome_ + ": " + TextoErro(erro));
  }
}

// As long as the port is usable this returns true, even when nothing came; the caller must compare
// the size of destino before and after.
bool PortaSerial::Le(std::string& destino, std::size_t maximo, std::chrono::milliseconds espera) {
  if (fd_ < 0) return false;
  if (destino.size() >= maximo) return true;
  pollfd p{fd_, POLLIN, 0};
  const int pronto = ::poll(&p, 1, static_cast<int>(espera.count() < 0 ? 0 : espera.count()));
  if (pronto < 0) {
    const int erro = errno;
    if (erro == EINTR) return true;
    Cai("Erro ao aguardar a porta " + nome_ + ": " + TextoErro(erro));
    return false;
  }
  if (pronto == 0) return true;
  char buffer[256];
  const std::size_t pedir = std::min(sizeof buffer, maximo - destino.size());
  const ssize_t n = ::read(fd_, buffer, pedir);
  // Bytes that arrived before a hang-up are delivered first; the hang-up is then noticed by a
  // later call.
  if (n > 0) {
    destino.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  const int erro = errno;
  if (n < 0 && (erro == EAGAIN || erro == EINTR)) return true;
  if (n == 0) {
    // Raw mode without minimum reads 0 when there is simply nothing; only
    // with the hang-up flag is the other end gone.
    if ((p.revents & (POLLHUP | POLLERR)) == 0) return true;
    Cai("A porta " + nome_ + " foi desligada");
    return false;
  }
  Cai("Erro ao ler a porta " + nome_ + ": " + TextoErro(erro));
  return false;
}

}  // namespace korvane
