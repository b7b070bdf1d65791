/*
 * Unpacks the decimal places held in a nozzle's hexadecimal code, two bits for each quantity, as
 * powers of ten.
 */
#include "drivers/campos/casas_decimais.hpp"

#include "core/numeros.hpp"

namespace korvane {

namespace {

std::int32_t Potencia10(std::int32_t expoente) {
  std::int32_t resultado = 1;
  for (std::int32_t i = 0; i < expoente; ++i) resultado *= 10;
  return resultado;
}

}  // namespace

std::int32_t DivisorValor(std::string_view codVirgula) {
  return Potencia10(HexParaInteiro(codVirgula) & 3);
}

std::int32_t DivisorVolume(std::string_view codVirgula) {
  // Code "24" is 100100 in binary, so the volume divides by 10, the price by 100 and the value by
  // 1.
  return Potencia10((HexParaInteiro(codVirgula) & 12) >> 2);
}

std::int32_t DivisorPreco(std::string_view codVirgula) { return Potencia10(CasasPreco(codVirgula)); }

std::int32_t CasasPreco(std::string_view codVirgula) { return (HexParaInteiro(codVirgula) & 48) >> 4; }

}  // namespace korvane
