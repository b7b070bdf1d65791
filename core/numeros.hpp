#pragma once
// Value choice and the number rules that fuel values, prices and totals go
// through. All pure functions of their arguments.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/formato.hpp"

namespace korvane {

// A text that is not the number it should be (the message names the text).
class ErroConversao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A copy of a when the condition holds, else of b. Both are evaluated by the
// caller, as with any function call.
template <class T>
T Iif(bool condicao, const T& seVerdadeiro, const T& seFalso) {
  return condicao ? seVerdadeiro : seFalso;
}
std::string Iif(bool condicao, const char* seVerdadeiro, const char* seFalso);

// General float format with 15 significant digits: no trailing zeros, fixed
// notation for 1E-4 <= |valor| < 1E15, otherwise "1,5E-7" / "1E20".
// NaN and infinities give "NAN", "INF", "-INF"; -0 gives "0".
std::string Texto15Digitos(double valor, const FormatoNumero& formato = kFormatoSistema);

// valor x 10^casas rounded to the nearest integer, ties to even, in extended
// precision, then divided by 10^casas.
double ArredondaCasas(double valor, int casas);

// With escala: valor truncated to `casas` decimals. Without: valor (its
// fraction dropped) divided by 10^casas. A product whose 15-digit text is a
// whole number is not truncated (2.55 x 100 = 254.99999999999997 stays).
// casas outside 0..9 throws ErroConversao.
double TruncaValor(double valor, int casas, bool escala);
// The same rule for 2 decimals, with scaling.
double TruncaDuasCasas(double valor);
// valor x 10^casas rounded to 15 significant digits, truncated, divided back;
// 0 for NaN and infinities.
double TruncaCasas(double valor, int casas);

// The smallest volume with 3 decimals whose price, truncated to cents, gives
// the amount. 0 when either is 0 or not finite.
double CalculaLitros(double valor, double precoUnitario);

// Integer part of valor x 10^casas as plain digits, zeros in front up to
// largura: 12.345, 8, 2 -> "00001234". casas 10 or more throws ErroConversao.
std::string FormataNumeroSemSeparador(double valor, int largura, int casas);

// A number written with "." as decimal separator (by the database, a
// controller, a file), read the same whatever the process's locale (the
// configurator's GUI sets it from the environment). Blanks around it and a
// leading "+" allowed; anything else throws ErroConversao.
double NumeroComPonto(std::string_view texto);

// Hexadecimal text (no prefix, no blanks) as a 32-bit integer; values up to
// FFFFFFFF wrap to negative. Anything else throws ErroConversao.
std::int32_t HexParaInteiro(std::string_view texto);

}  // namespace korvane
