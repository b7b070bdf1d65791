#pragma once
// The decimal code of a nozzle (bic_ds_cod_virgula): where the decimal point
// stands in the total value, the volume and the unit price a controller gives.
#include <cstdint>
#include <string_view>

namespace korvane {

// 10 to the power of the two bits of the decimal code (hexadecimal text) for
// the total value (bits 0-1), the volume (2-3) and the unit price (4-5): 1,
// 10, 100 or 1000. An empty or non-hexadecimal code throws ErroConversao.
std::int32_t DivisorValor(std::string_view codVirgula);
std::int32_t DivisorVolume(std::string_view codVirgula);
std::int32_t DivisorPreco(std::string_view codVirgula);
// The decimal places of the unit price (bits 4-5): 0 to 3.
std::int32_t CasasPreco(std::string_view codVirgula);

}  // namespace korvane
