/*
 * Cuts the bytes of a control connection into lines, has the simulator run each one and writes its
 * answer back. AtendeControle keeps an unfinished line in its buffer between reads and hands whole
 * lines to ExecutaLinhaControle, which trims them first.
 */
#include "tools/simulador_ligacao/controle_linhas.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "tools/simulador_ligacao/ligacao_simulador.hpp"

namespace korvane::simulador {

std::string ExecutaLinhaControle(ControladorSimulado& simulador, std::string linha) {
  while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
  const auto inicio = linha.find_first_not_of(" \t");
  if (inicio == std::string::npos || linha[inicio] == '#') return {};
  return simulador.Executa(linha.substr(inicio));
}

void AtendeControle(int fd, ControladorSimulado& simulador, const std::atomic<bool>& parar) {
  std::string buffer;
  char bloco[512];
  while (!parar) {
    pollfd p{fd, POLLIN, 0};
    // The 50 ms limit lets the loop notice parar while the peer is quiet.
    const int pronto = ::poll(&p, 1, 50);
    if (pronto < 0 && errno != EINTR) return;
    if (pronto <= 0) continue;
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;
    buffer.append(bloco, static_cast<std::size_t>(n));
    for (auto fim = buffer.find('\n'); fim != std::string::npos; fim = buffer.find('\n')) {
      const std::string resposta = ExecutaLinhaControle(simulador, buffer.substr(0, fim));
      buffer.erase(0, fim + 1);
      if (!resposta.empty() && !EscreveTudo(fd, resposta + "\n", parar)) return;
    }
    // Whole lines are already gone here, so the limit applies just to an unfinished line.
    if (buffer.size() > 4096) return;  // not a control client
  }
}

}  // namespace korvane::simulador
