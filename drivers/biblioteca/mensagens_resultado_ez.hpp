#pragma once
// The messages of the result codes of the EZTech client library, which the
// Fusion plug-in answers with too.
#include <cstdint>
#include <string>

namespace korvane {

// The vendor's name of the code, ": " and what it means; empty for a code
// the library does not give (outside -23..-1 and 1..62).
std::string MensagemResultadoEZ(std::int32_t codigo);

}  // namespace korvane
