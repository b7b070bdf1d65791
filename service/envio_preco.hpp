#pragma once
// Sending a unit price to a nozzle with the retries the price steps give:
// one second between attempts, each retry logged, a stop request ending the
// waits at once.
#include <functional>
#include <string>

#include "drivers/equipamento.hpp"

namespace korvane {

// Equal at three decimals: prices are thousandths, never compared as doubles.
bool PrecosIguais(double a, double b);

// Tries `tentativa` up to `tentativas` times; before retry n (1-based) it
// waits 1 s and logs "Retentar Troca " + (n + primeiroNumero - 1) + "/" + texto.
// True as soon as an attempt succeeds.
bool TentaComRetentativas(int tentativas, int primeiroNumero, const std::string& totalTexto,
                          const std::function<bool()>& tentativa);

}  // namespace korvane
