/*
 * Parses a whole number strictly, falling back on the caller's default.
 */
#include "pos/inteiro_texto.hpp"

#include <charconv>

namespace korvane {

std::int32_t InteiroOuPadrao(std::string_view texto, std::int32_t padrao) {
  const auto primeiro = texto.find_first_not_of(' ');
  if (primeiro == std::string_view::npos) return padrao;
  const char* inicio = texto.data() + primeiro;
  const char* fim = texto.data() + texto.size();
  // std::from_chars refuses a leading '+', so it is skipped, but only before a digit: "+5" gives
  // 5, "+-5" gives padrao.
  if (fim - inicio > 1 && *inicio == '+' && inicio[1] >= '0' && inicio[1] <= '9') ++inicio;
  std::int32_t valor = 0;
  const auto [resto, erro] = std::from_chars(inicio, fim, valor);
  // "12a" stops before fim and 2147483648 overflows; both give padrao.
  return (erro == std::errc() && resto == fim) ? valor : padrao;
}

}  // namespace korvane
