#include "service/envio_preco.hpp"

#include <chrono>
#include <cmath>

#include "core/log.hpp"
#include "platform/clock.hpp"

namespace korvane {

bool PrecosIguais(double a, double b) { return std::llround(a * 1000.0) == std::llround(b * 1000.0); }

bool TentaComRetentativas(int tentativas, int primeiroNumero, const std::string& totalTexto,
                          const std::function<bool()>& tentativa) {
  for (int n = 0; n < tentativas; ++n) {
    if (n > 0) {
      if (platform::WaitForStop(std::chrono::milliseconds(1000))) return false;
      EscreveLog("Retentar Troca " + std::to_string(n + primeiroNumero - 1) + "/" + totalTexto);
    }
    if (tentativa()) return true;
  }
  return false;
}

}  // namespace korvane
