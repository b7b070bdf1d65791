/*
 * Converts between numbers and the digit fields of controller frames, and checks or escapes text
 * bytes.
 */
#include "drivers/campos/campos_quadro.hpp"

#include <cmath>
#include <limits>

#include "core/numeros.hpp"

namespace korvane {

std::optional<std::int64_t> DigitosDecimais(std::string_view campo) {
  // 18 digits always fit; the widest field of a frame has 10.
  if (campo.empty() || campo.size() > 18) return std::nullopt;
  std::int64_t valor = 0;
  for (char c : campo) {
    if (c < '0' || c > '9') return std::nullopt;
    valor = valor * 10 + (c - '0');
  }
  return valor;
}

std::int64_t NumeroObrigatorio(std::string_view campo) {
  if (auto valor = DigitosDecimais(campo)) return *valor;
  throw ErroConversao("'" + TextoSeguro(campo) + "' não é um valor inteiro válido");
}

std::int64_t NumeroOuZero(std::string_view campo) { return DigitosDecimais(campo).value_or(0); }

std::optional<std::string> DigitosFixos(double valor, int casas, int largura) {
  // NaN would pass both range comparisons below, and casting it to an integer is undefined.
  if (!std::isfinite(valor) || casas < 0 || casas > 6 || largura <= 0 || largura > 18) return std::nullopt;
  // The product can land just below the whole number, where a plain cast would lose one unit.
  const double escalado = std::round(valor * std::pow(10.0, casas));
  // Tested after rounding: 9999.996 with two decimals becomes 1000000 and is refused for six
  // digits.
  if (escalado < 0 || escalado >= std::pow(10.0, largura)) return std::nullopt;
  return InteiroFixo(static_cast<std::int64_t>(escalado), largura);
}

std::optional<std::string> InteiroFixo(std::int64_t valor, int largura) {
  if (valor < 0 || largura <= 0 || largura > 18) return std::nullopt;
  std::string texto = std::to_string(valor);
  if (texto.size() > static_cast<std::size_t>(largura)) return std::nullopt;
  // 47 in a width of four gives "0047".
  return std::string(static_cast<std::size_t>(largura) - texto.size(), '0') + texto;
}

bool TextoDeQuadro(std::string_view texto) {
  // Bytes above 0x7E fail whether char is signed or not, and a blank fails as well.
  for (char c : texto)
    if (c < 0x21 || c > 0x7E || c == '(' || c == ')') return false;
  return true;
}

std::string TextoSeguro(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(bytes.size());
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xFF would be negative and index outside kHex.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      saida += c;
    } else {
      saida += "\\x";
      saida += kHex[u >> 4];
      saida += kHex[u & 0xF];
    }
  }
  return saida;
}

}  // namespace korvane
