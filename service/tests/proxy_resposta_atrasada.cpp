/*
 * Carries bytes between one client and the controller at a time, on a background thread that
 * starts with the object and ends in its destructor. Each accepted client gets its own controller
 * connection, and both close when either side does. SeguraProxima, called from another thread,
 * sets a one-shot rule under the mutex; Encaminha consumes it as requests pass and reports the
 * release through Liberada. Replies outside the rule go through as they arrive, not reassembled.
 */
#include "service/tests/proxy_resposta_atrasada.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace korvane::testing {
namespace {

sockaddr_in Loopback(int porta) {
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_port = htons(static_cast<std::uint16_t>(porta));
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return endereco;
}

void EnviaTudo(int fd, std::string_view dados) {
  while (!dados.empty()) {
    // send may take just part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer into
    // an error instead of a SIGPIPE that would end the process.
    const ssize_t n = ::send(fd, dados.data(), dados.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    dados.remove_prefix(static_cast<std::size_t>(n));
  }
}

// What arrived, empty when the peer closed or failed.
std::string Recebe(int fd) {
  char buffer[512];
  const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

ProxyRespostaAtrasada::ProxyRespostaAtrasada(int portaControlador) : portaControlador_(portaControlador) {
  escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system choose a free port, which getsockname reads back below.
  sockaddr_in endereco = Loopback(0);
  if (escuta_ < 0 || ::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
      ::listen(escuta_, 4) != 0)
    throw std::runtime_error("proxy: não foi possível escutar em loopback");
  socklen_t tamanho = sizeof endereco;
  ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  porta_ = ntohs(endereco.sin_port);
  thread_ = std::thread([this] { Atende(); });
}

ProxyRespostaAtrasada::~ProxyRespostaAtrasada() {
  parar_ = true;
  // Joined before the socket closes, since the thread still polls it; its 100 ms timeouts bound
  // how long it takes to see parar_.
  if (thread_.joinable()) thread_.join();
  if (escuta_ >= 0) ::close(escuta_);
}

// Arming again drops a reply still held. depois must be at least 1: the count is decremented
// before it is compared with zero.
void ProxyRespostaAtrasada::SeguraProxima(const std::string& inicio, int depois, bool juntas) {
  std::lock_guard trava(mutex_);
  inicio_ = inicio;
  depois_ = depois;
  juntas_ = juntas;
  armado_ = true;
  segurando_ = false;
  liberada_ = false;
  retida_.clear();
}

bool ProxyRespostaAtrasada::Liberada() const {
  std::lock_guard trava(mutex_);
  return liberada_;
}

void ProxyRespostaAtrasada::Atende() {
  while (!parar_) {
    pollfd p{escuta_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int cliente = ::accept(escuta_, nullptr, nullptr);
    if (cliente < 0) continue;
    const int controlador = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in destino = Loopback(portaControlador_);
    if (controlador >= 0 && ::connect(controlador, reinterpret_cast<sockaddr*>(&destino), sizeof destino) == 0)
      Encaminha(cliente, controlador);
    if (controlador >= 0) ::close(controlador);
    ::close(cliente);
  }
}

void ProxyRespostaAtrasada::Encaminha(int cliente, int controlador) {
  // What the controller's next whole reply is for.
  enum class Destino { Passa, Segura, Junta } destino = Destino::Passa;
  std::string pendente;
  while (!parar_) {
    pollfd p[2] = {{cliente, POLLIN, 0}, {controlador, POLLIN, 0}};
    if (::poll(p, 2, 100) <= 0) continue;

    if (p[0].revents != 0) {
      const std::string pedido = Recebe(cliente);
      if (pedido.empty()) return;
      std::string liberarAgora;
      {
        std::lock_guard trava(mutex_);
        const bool casa = !inicio_.empty() && pedido.rfind(inicio_, 0) == 0;
        // The arming request is not counted: with depois 2, the first match is held, the second
        // lowers the count to 1 and passes, the third reaches 0 and releases.
        if (casa && armado_) {
          armado_ = false;
          segurando_ = true;
          destino = Destino::Segura;
        } else if (casa && segurando_ && --depois_ == 0) {
          segurando_ = false;
          if (juntas_) {
            destino = Destino::Junta;
          } else {
            liberarAgora = retida_;
            liberada_ = true;
          }
        }
      }
      EnviaTudo(controlador, pedido);
      // Sent before this thread reads the controller again, so the late reply precedes this
      // request's own.
      if (!liberarAgora.empty()) EnviaTudo(cliente, liberarAgora);
    }

    if (p[1].revents != 0) {
      const std::string resposta = Recebe(controlador);
      if (resposta.empty()) return;
      if (destino == Destino::Passa) {
        EnviaTudo(cliente, resposta);
        continue;
      }
      pendente += resposta;
      // A reply may come in pieces: "(12" waits in pendente until "3)" completes it, and bytes
      // after the ')' are forwarded separately.
      const auto fecha = pendente.find(')');
      if (fecha == std::string::npos) continue;
      const std::string quadro = pendente.substr(0, fecha + 1);
      const std::string resto = pendente.substr(fecha + 1);
      pendente.clear();
      std::lock_guard trava(mutex_);
      if (destino == Destino::Segura) {
        retida_ = quadro;
      } else {
        EnviaTudo(cliente, retida_ + quadro);
        liberada_ = true;
      }
      destino = Destino::Passa;
      if (!resto.empty()) EnviaTudo(cliente, resto);
    }
  }
}

}  // namespace korvane::testing
