#pragma once
// What the files of the ControlTech driver share.
#include <optional>
#include <string_view>

#include "drivers/controltech/controltech32_abi.hpp"

namespace korvane::controltech {

// A nozzle code (or a port text) as the library's number, blanks around
// allowed; ErroConversao when it is not a 32-bit integer.
controltech32::Int32 NumeroBico(std::string_view codigo);

// The price decimals of a decimal code: 2 for "2", 3 for "3"; none for any
// other, which the driver refuses rather than scale wrongly.
std::optional<int> CasasCodVirgula(std::string_view codVirgula);

}  // namespace korvane::controltech
