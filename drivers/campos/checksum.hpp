#pragma once
// The sum that closes the frames and records of the controllers that write
// their replies as text (Companytec and Horustech alike).
#include <string>
#include <string_view>

namespace korvane {

// The frame followed by the sum of its character codes modulo 256 as two
// upper-case hexadecimal digits; with pulaPrimeiro the first character is
// left out of the sum (not out of the result). MontaChecksum("?A", false) is
// "?A80"; MontaChecksum("", false) is "00".
std::string MontaChecksum(std::string_view quadro, bool pulaPrimeiro);

}  // namespace korvane
