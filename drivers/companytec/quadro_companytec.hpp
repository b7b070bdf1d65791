#pragma once
// What only the Companytec frames hold: the nozzle codes of the status
// answer and their positions, the lengths of the fueling records, the check
// of a whole record and the duration it carries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// One row of the status table: the four nozzle codes that share status
// position Id (1 to 48), as two upper-case hexadecimal digits.
struct TCodigoBico {
  std::int32_t Id = 0;
  std::string Codigo1, Codigo2, Codigo3, Codigo4;
};

const std::array<TCodigoBico, 48>& TabelaCodigoBico();

// Status position 1 to 48 of a nozzle code (letter case ignored), 0 when the
// code is in no row. Used by both the CBC06 and the CBC04 status reading.
std::int32_t PosicaoBicoStatus(std::string_view codigo);

// Lengths of the fueling records, "(" and ")" included, with the two
// checksum characters before the ")".
inline constexpr std::size_t kTamanhoRegistroCBC04 = 52;
inline constexpr std::size_t kTamanhoRegistroUmCartao = 75;
inline constexpr std::size_t kTamanhoRegistroDoisCartoes = 123;
// The short record a CBC04 can be set to answer; not read here, the
// controller must be set to the 52-character one.
inline constexpr std::size_t kTamanhoRegistroCBC04Curto = 34;

// A record reply is whole: exactly tamanho characters, "(" first, ")" last,
// and the two characters before the ")" are the checksum (MontaChecksum,
// no skip) of the characters between "(" and them.
bool ConfereRegistro(std::string_view resposta, std::size_t tamanho);

// The four duration characters of a fueling record are a hexadecimal number
// of seconds ("001C" is 28 s): "hh:mm:ss", or none when they are not four
// hexadecimal digits or reach a day.
std::optional<std::string> DuracaoRegistro(std::string_view quatroDigitos);

}  // namespace korvane
