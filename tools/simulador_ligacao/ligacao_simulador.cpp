#include "tools/simulador_ligacao/ligacao_simulador.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>
#include <thread>

namespace korvane::simulador {

namespace {

// Sleeps in small steps so that a stop request is not held up by a long delay.
void Dorme(std::chrono::milliseconds tempo, const std::atomic<bool>& parar) {
  const auto fim = std::chrono::steady_clock::now() + tempo;
  while (!parar && std::chrono::steady_clock::now() < fim)
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(20), fim - std::chrono::steady_clock::now()));
}

}  // namespace

bool EscreveTudo(int fd, std::string_view dados, const std::atomic<bool>& parar) {
  while (!dados.empty() && !parar) {
    const ssize_t n = ::write(fd, dados.data(), dados.size());
    if (n > 0) {
      dados.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 1000) > 0) continue;
    }
    return false;
  }
  return dados.empty();
}

void AtendeLigacao(int fd, TipoLigacao tipo, ControladorSimulado& simulador, const std::atomic<bool>& parar,
                   const EcoQuadros& eco) {
  std::string buffer;
  char bloco[512];
  while (!parar) {
    pollfd p{fd, POLLIN, 0};
    const int pronto = ::poll(&p, 1, 50);
    if (pronto < 0 && errno != EINTR) return;
    if (pronto <= 0) continue;
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (tipo == TipoLigacao::Tcp) return;  // the client went away
      // A pseudo-terminal whose other side is closed: wait for it to reopen.
      Dorme(std::chrono::milliseconds(50), parar);
      continue;
    }
    buffer.append(bloco, static_cast<std::size_t>(n));
    for (const std::string& quadro : simulador.TiraQuadros(buffer)) {
      if (eco) eco("<-", quadro);
      const Entrega entrega = simulador.Processa(quadro);
      if (entrega.resposta.empty()) {
        // Nothing to cut in half: the connection just goes.
        if (entrega.corta && tipo == TipoLigacao::Tcp) return;
        continue;
      }
      Dorme(entrega.atraso, parar);
      if (entrega.corta) {
        const std::string metade = entrega.resposta.substr(0, entrega.resposta.size() / 2);
        if (eco) eco("-> (cortado)", metade);
        EscreveTudo(fd, metade, parar);
        simulador.MarcaRespostaEnviada();
        if (tipo == TipoLigacao::Tcp) return;  // the caller closes the connection mid-frame
        continue;
      }
      if (eco) eco("->", entrega.resposta);
      bool escrito = true;
      std::string_view resto = entrega.resposta;
      if (entrega.pausa.count() > 0) {
        // A controller that stops mid-frame and goes on later.
        escrito = EscreveTudo(fd, resto.substr(0, resto.size() / 2), parar);
        resto.remove_prefix(resto.size() / 2);
        Dorme(entrega.pausa, parar);
      }
      escrito = escrito && EscreveTudo(fd, resto, parar);
      simulador.MarcaRespostaEnviada();
      if (!escrito && tipo == TipoLigacao::Tcp) return;
    }
  }
}

}  // namespace korvane::simulador
