#pragma once
// The text control channel of the simulator: one command per line, one
// answer line per command.
#include <atomic>
#include <string>

#include "tools/simulador_ligacao/controlador_simulado.hpp"

namespace korvane::simulador {

// Runs one control line; blank lines and lines starting with "#" give an
// empty answer (nothing to print).
std::string ExecutaLinhaControle(ControladorSimulado& simulador, std::string linha);

// Serves control lines on an open connection until the peer closes it or
// parar is set.
void AtendeControle(int fd, ControladorSimulado& simulador, const std::atomic<bool>& parar);

}  // namespace korvane::simulador
