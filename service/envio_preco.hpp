#pragma once
// Prices as the price steps compare them.

namespace korvane {

// Equal at three decimals: prices are thousandths, never compared as doubles.
bool PrecosIguais(double a, double b);

}  // namespace korvane
