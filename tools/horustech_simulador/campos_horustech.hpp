#pragma once
// The fixed-width fields of Horustech frames and records, shared by the
// frame replies and the control lines.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::simulador::horustech {

// The register counter and the fueling memory: 0000..9999, then 0000 again.
constexpr int kRegistros = 10000;

// value as `largura` decimal digits, wrapping as a fixed-width counter does.
std::string Digitos(std::int64_t valor, int largura);
bool SoDigitos(std::string_view texto);
// An upper-case hexadecimal digit's value.
std::optional<int> DigitoHex(char c);
// Four upper-case hexadecimal digits, the length field of a frame.
std::optional<int> Comprimento(std::string_view texto);
std::string Hex4(std::size_t valor);
std::int64_t Potencia10(int casas);
// A card field: "0" in front up to 16 characters; none when it is longer.
std::optional<std::string> Cartao16(std::string cartao);

}  // namespace korvane::simulador::horustech
