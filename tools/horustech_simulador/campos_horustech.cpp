/*
 * Turns numbers into the fixed-width text of frames and back. Values too large for a field wrap
 * instead of widening it, and text that does not fit its field gives none or false, so callers can
 * check before they convert.
 */
#include "tools/horustech_simulador/campos_horustech.hpp"

#include <cstdio>

namespace korvane::simulador::horustech {

std::string Digitos(std::int64_t valor, int largura) {
  // The remainder is made non-negative so the width holds: with width 4, 12345 gives "2345" and -1
  // gives "9999".
  const std::int64_t modulo = Potencia10(largura);
  valor %= modulo;
  if (valor < 0) valor += modulo;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*lld", largura, static_cast<long long>(valor));
  return texto;
}

bool SoDigitos(std::string_view texto) {
  if (texto.empty()) return false;
  for (char c : texto)
    if (c < '0' || c > '9') return false;
  return true;
}

// "001A" gives 26; "001a" gives none, since DigitoHex takes upper case only.
std::optional<int> Comprimento(std::string_view texto) {
  if (texto.size() != 4) return std::nullopt;
  int valor = 0;
  for (char c : texto) {
    const auto digito = DigitoHex(c);
    if (!digito) return std::nullopt;
    valor = valor * 16 + *digito;
  }
  return valor;
}

std::optional<int> DigitoHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::string Hex4(std::size_t valor) {
  char texto[8];
  std::snprintf(texto, sizeof texto, "%04X", static_cast<unsigned>(valor & 0xFFFF));
  return texto;
}

std::int64_t Potencia10(int casas) {
  std::int64_t p = 1;
  for (int i = 0; i < casas; ++i) p *= 10;
  return p;
}

std::optional<std::string> Cartao16(std::string cartao) {
  if (cartao.size() > 16) return std::nullopt;
  cartao.insert(0, 16 - cartao.size(), '0');
  return cartao;
}

}  // namespace korvane::simulador::horustech
