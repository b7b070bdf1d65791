#pragma once
// Serves the frames that arrive on one open link (a TCP connection or a
// pseudo-terminal master) until the peer goes, the link is cut on purpose,
// or parar is set.
#include <atomic>
#include <functional>
#include <string>

#include "tools/simulador_ligacao/controlador_simulado.hpp"

namespace korvane::simulador {

enum class TipoLigacao { Tcp, Pty };

// eco, when set, sees every frame received and every reply sent.
using EcoQuadros = std::function<void(const std::string& direcao, const std::string& texto)>;

void AtendeLigacao(int fd, TipoLigacao tipo, ControladorSimulado& simulador, const std::atomic<bool>& parar,
                   const EcoQuadros& eco = {});

// Writes every byte, waiting at most a second for room each time; false when
// the link failed.
bool EscreveTudo(int fd, std::string_view dados, const std::atomic<bool>& parar);

}  // namespace korvane::simulador
