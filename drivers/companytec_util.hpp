#pragma once
// What the Companytec drivers share about their frames: the checksum, the
// divisors a nozzle's decimal code gives, the place of a nozzle in the status
// answer, and safe reading of the fixed columns of a reply.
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

// The frame followed by the sum of its character codes modulo 256 as two
// upper-case hexadecimal digits; with pulaPrimeiro the first character is
// left out of the sum (not out of the result). MontaChecksum("?A", false) is
// "?A80"; MontaChecksum("", false) is "00".
std::string MontaChecksum(std::string_view quadro, bool pulaPrimeiro);

// 10 to the power of the two bits of the decimal code (hexadecimal text) for
// the total value (bits 0-1), the volume (2-3) and the unit price (4-5): 1,
// 10, 100 or 1000. An empty or non-hexadecimal code throws ErroConversao.
std::int32_t DivisorValor(std::string_view codVirgula);
std::int32_t DivisorVolume(std::string_view codVirgula);
std::int32_t DivisorPreco(std::string_view codVirgula);
// The decimal places of the unit price (bits 4-5): 0 to 3.
std::int32_t CasasPreco(std::string_view codVirgula);

// Status position 1 to 48 of a nozzle code (letter case ignored), 0 when the
// code is in no row. Used by both the CBC06 and the CBC04 status reading.
std::int32_t PosicaoBicoStatus(std::string_view codigo);

// Characters of texto from position inicio (counting from 1) on, at most
// tamanho of them: shorter, or empty, when the text ends before. Never reads
// past the end, so a short or garbled reply yields short fields that the
// number conversions then reject.
std::string Coluna(std::string_view texto, std::size_t inicio, std::size_t tamanho);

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
