/*
 * Plays a printer on a loopback socket with one background thread that accepts connections,
 * records what arrives and answers status queries. The thread waits in poll on a pipe, the
 * listening socket and its clients; the destructor writes to the pipe to end it. Tests change the
 * behaviour and read the results through methods that share one mutex with the thread, and a
 * condition variable reports closed connections.
 */
#include "testsupport/impressora_rede_teste.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace korvane::testing {

ImpressoraRedeTeste::ImpressoraRedeTeste() {
  escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (escuta_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t tamanho = sizeof endereco;
  // Port 0 lets the system choose a free port; getsockname reads back which one.
  if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(escuta_, 8) != 0 ||
      ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0 ||
      ::pipe2(acorda_, O_CLOEXEC) != 0) {
    ::close(escuta_);
    throw std::runtime_error("listen failed");
  }
  porta_ = ntohs(endereco.sin_port);
  thread_ = std::thread([this] { Executa(); });
}

ImpressoraRedeTeste::~ImpressoraRedeTeste() {
  (void)::write(acorda_[1], "x", 1);
  // The descriptors may be closed only after the thread that polls them has ended.
  thread_.join();
  ::close(acorda_[0]);
  ::close(acorda_[1]);
  ::close(escuta_);
}

std::string ImpressoraRedeTeste::Endereco() const { return "127.0.0.1:" + std::to_string(porta_); }

std::string ImpressoraRedeTeste::Recebido() const {
  std::lock_guard trava(trava_);
  return recebido_;
}

bool ImpressoraRedeTeste::AguardaFechamento(std::chrono::milliseconds limite) const {
  std::unique_lock trava(trava_);
  // Without the first condition this would return true before any client connected. A connection
  // accepted under NaoLe stays counted as open, so the wait then runs out and returns false.
  return mudou_.wait_for(trava, limite, [this] { return conexoes_ > 0 && abertas_ == 0; });
}

int ImpressoraRedeTeste::Conexoes() const {
  std::lock_guard trava(trava_);
  return conexoes_;
}

void ImpressoraRedeTeste::DefineStatus(std::uint8_t impressora, std::uint8_t offLine, std::uint8_t papel) {
  std::lock_guard trava(trava_);
  status_[0] = impressora;
  status_[1] = offLine;
  status_[2] = papel;
}

void ImpressoraRedeTeste::Mudo(bool mudo) {
  std::lock_guard trava(trava_);
  mudo_ = mudo;
}

void ImpressoraRedeTeste::AtrasaRespostas(std::chrono::milliseconds atraso) {
  std::lock_guard trava(trava_);
  atraso_ = atraso;
}

void ImpressoraRedeTeste::NaoLe(bool naoLe) {
  std::lock_guard trava(trava_);
  naoLe_ = naoLe;
}

void ImpressoraRedeTeste::ReiniciaAoReceber(std::string trecho) {
  std::lock_guard trava(trava_);
  reiniciaAoReceber_ = std::move(trecho);
}

bool ImpressoraRedeTeste::Atende(int fd, const char* dados, std::size_t n) {
  std::string respostas;
  std::chrono::milliseconds atraso{0};
  {
    std::lock_guard trava(trava_);
    atraso = atraso_;
    recebido_.append(dados, n);
    // The search covers all bytes recorded so far, so the text is found even when split over two
    // reads.
    if (!reiniciaAoReceber_.empty() && recebido_.find(reiniciaAoReceber_) != std::string::npos) {
      reiniciaAoReceber_.clear();
      const linger semEspera{1, 0};  // close sends RST
      (void)::setsockopt(fd, SOL_SOCKET, SO_LINGER, &semEspera, sizeof semEspera);
      return false;
    }
    // A window of the last three bytes finds a query anywhere, even split between reads: 41 10 04
    // 01 (hex) drops 41, then matches and adds status_[0].
    for (std::size_t i = 0; i < n; ++i) {
      pendente_.push_back(dados[i]);
      if (pendente_.size() > 3) pendente_.erase(0, pendente_.size() - 3);
      if (pendente_.size() == 3 && pendente_[0] == '\x10' && pendente_[1] == '\x04') {
        const char consulta = pendente_[2];
        const int indice = consulta == 1 ? 0 : consulta == 2 ? 1 : consulta == 4 ? 2 : -1;
        if (indice >= 0 && !mudo_) respostas.push_back(static_cast<char>(status_[indice]));
        pendente_.clear();
      }
    }
  }
  // The lock is already released, so tests can use the object during the delay; other connections
  // wait, as one thread serves all.
  if (!respostas.empty() && atraso.count() > 0) std::this_thread::sleep_for(atraso);
  if (!respostas.empty()) (void)::send(fd, respostas.data(), respostas.size(), MSG_NOSIGNAL);
  return true;
}

void ImpressoraRedeTeste::Executa() {
  std::vector<int> clientes;
  std::vector<int> naoLidos;
  for (;;) {
    std::vector<pollfd> fds{{acorda_[0], POLLIN, 0}, {escuta_, POLLIN, 0}};
    for (const int c : clientes) fds.push_back({c, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) break;
    if (fds[1].revents & POLLIN) {
      const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        std::lock_guard trava(trava_);
        (naoLe_ ? naoLidos : clientes).push_back(c);
        ++conexoes_;
        ++abertas_;
      }
    }
    // Walking fds rather than clientes lets a closed connection be erased from clientes inside the
    // loop.
    for (std::size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
      // 0 means the client closed, a negative value an error; both, like a reset, end the
      // connection.
      if (n > 0 && Atende(fds[i].fd, buffer, static_cast<std::size_t>(n))) continue;
      ::close(fds[i].fd);
      std::erase(clientes, fds[i].fd);
      std::lock_guard trava(trava_);
      --abertas_;
      mudou_.notify_all();
    }
  }
  for (const int c : clientes) ::close(c);
  for (const int c : naoLidos) ::close(c);
}

}  // namespace korvane::testing
