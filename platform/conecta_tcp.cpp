/*
 * Turns a time limit into one fixed end point and spends it first on the name lookup, then on each
 * returned address in turn until one connects. Sockets are non-blocking so that poll, not connect,
 * does the waiting. A lookup failure is reported as text and a connection failure as an errno, and
 * the descriptor passes to the caller only on success.
 */
#include "platform/conecta_tcp.hpp"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/descritor.hpp"

namespace korvane::platform {

namespace {

using Relogio = std::chrono::steady_clock;

struct LiberaEnderecos {
  void operator()(addrinfo* lista) const { ::freeaddrinfo(lista); }
};
using ListaEnderecos = std::unique_ptr<addrinfo, LiberaEnderecos>;

int Restante(Relogio::time_point limite) {
  // Held at 0 once the deadline has passed, because poll takes a negative timeout as waiting for
  // ever.
  const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return falta < 0 ? 0 : static_cast<int>(falta);
}

// getaddrinfo with a deadline: a name server that does not answer must not
// hold the caller. The lookup runs on a thread of its own, which finishes
// (and frees its result) by itself when it comes too late.
ListaEnderecos Resolve(const std::string& host, int porta, Relogio::time_point limite, std::string& motivo) {
  struct Consulta {
    std::mutex trava;
    std::condition_variable pronta;
    bool terminou = false;
    bool abandonada = false;
    int resultado = EAI_AGAIN;
    addrinfo* lista = nullptr;
  };
  // Shared ownership keeps the state alive for whichever side ends last, the caller or the
  // detached thread.
  auto consulta = std::make_shared<Consulta>();
  std::thread([consulta, host, servico = std::to_string(porta)] {
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    // Runs without the lock, so the caller can take the mutex back at its deadline while the
    // lookup is still blocked.
    const int resultado = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), servico.c_str(), &dica, &lista);
    std::lock_guard trava(consulta->trava);
    if (consulta->abandonada) {
      if (resultado == 0) ::freeaddrinfo(lista);
      return;
    }
    consulta->resultado = resultado;
    consulta->lista = resultado == 0 ? lista : nullptr;
    consulta->terminou = true;
    consulta->pronta.notify_one();
  }).detach();
  std::unique_lock trava(consulta->trava);
  if (!consulta->pronta.wait_until(trava, limite, [&] { return consulta->terminou; })) {
    // Set while the lock is held, so the thread sees either this mark and frees its list, or had
    // already finished and the wait succeeded.
    consulta->abandonada = true;
    motivo = "tempo esgotado";
    return nullptr;
  }
  if (consulta->resultado != 0) {
    motivo = ::gai_strerror(consulta->resultado);
    return nullptr;
  }
  // The list has one owner from here on; Consulta itself frees nothing.
  return ListaEnderecos(consulta->lista);
}

// One attempt at one address: the error number, 0 when connected.
int TentaConectar(int fd, const addrinfo& endereco, Relogio::time_point limite) {
  if (::connect(fd, endereco.ai_addr, endereco.ai_addrlen) == 0) return 0;
  if (errno != EINPROGRESS) return errno;
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    const int pronto = ::poll(&p, 1, Restante(limite));
    // The next round asks Restante again, so interruptions do not lengthen the wait.
    if (pronto < 0 && errno == EINTR) continue;
    if (pronto < 0) return errno;
    if (pronto == 0) return ETIMEDOUT;
    break;
  }
  int erro = 0;
  socklen_t tamanho = sizeof erro;
  // POLLOUT also comes up when the connection failed; SO_ERROR holds the real outcome.
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho) != 0) return errno;
  return erro;
}

}  // namespace

ConexaoTcpAberta ConectaTcp(const std::string& host, int porta, std::chrono::milliseconds limite) {
  ConexaoTcpAberta r;
  // With 5000 ms, a lookup that takes 2000 leaves 3000 for all the addresses together.
  const auto fim = Relogio::now() + limite;
  const ListaEnderecos lista = Resolve(host, porta, fim, r.falhaEndereco);
  if (!lista) return r;
  r.erro = ECONNREFUSED;
  for (const addrinfo* a = lista.get(); a != nullptr; a = a->ai_next) {
    Descritor fd(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (fd.Valor() < 0) {
      r.erro = errno;
      // The host may lack this address family, and a later address of another family can still
      // work.
      continue;
    }
    r.erro = TentaConectar(fd.Valor(), *a, fim);
    if (r.erro == 0) {
      const int sim = 1;
      (void)::setsockopt(fd.Valor(), IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
      r.fd = fd.Solta();
      return r;
    }
    // Once the shared deadline is used up, the remaining addresses would have no time either.
    if (r.erro == ETIMEDOUT) break;
  }
  return r;
}

}  // namespace korvane::platform
