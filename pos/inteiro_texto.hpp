#pragma once
// Whole numbers kept as text in configuration keys and INI files.
#include <cstdint>
#include <string_view>

namespace korvane {

// The text as a decimal 32-bit integer (leading blanks and a sign allowed,
// nothing after the digits), or padrao when it is not one.
std::int32_t InteiroOuPadrao(std::string_view texto, std::int32_t padrao);

}  // namespace korvane
