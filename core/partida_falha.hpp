#pragma once
// The floor of a failing service start: a start that fails fails the same way
// at once when systemd starts it again, so it ends only once it has lived
// kVidaMinimaPartidaFalha.
#include <chrono>
#include <string>

#include "core/aplicacao.hpp"

namespace korvane {

// What is left of kVidaMinimaPartidaFalha since the process began (zero once
// it has gone by).
std::chrono::milliseconds EsperaAntesDaNovaPartida();
// The line that announces that wait.
std::string AvisoNovaPartida(std::chrono::seconds espera);

}  // namespace korvane
