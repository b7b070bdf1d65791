#pragma once
// The answers of the real-time status queries (DLE EOT 1, 2 and 4).
#include <cstdint>

#include "pos/impressora_escpos.hpp"

namespace korvane {

// Whether b is a status answer: bits 1 and 4 set, bits 0 and 7 clear.
bool RespostaStatusValida(std::uint8_t b);

// printer (n=1): 0x04 drawer open, 0x08 off line; off-line cause (n=2):
// 0x04 cover open, 0x20 paper out, 0x40 error; roll paper (n=4): 0x0C
// near its end, 0x60 out.
ConjuntoStatus InterpretaStatus(std::uint8_t impressora, std::uint8_t offLine, std::uint8_t papel);

}  // namespace korvane
