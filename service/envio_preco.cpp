/*
 * Compares two prices as whole thousandths: 5.4990001 and 5.499 both become 5499.
 */
#include "service/envio_preco.hpp"

#include <cmath>

namespace korvane {

bool PrecosIguais(double a, double b) { return std::llround(a * 1000.0) == std::llround(b * 1000.0); }

}  // namespace korvane
