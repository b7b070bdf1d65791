#pragma once
// Text that came from outside (a server's reply, a header, a row another
// program wrote) as it may go into a log line or an exception message: its
// control characters shown escaped, so it can neither break nor forge a log
// line, and its length bounded, so a huge reply never lands whole in one.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf8.hpp"

namespace korvane {

// Bytes of outside text kept in one log line or message.
inline constexpr std::size_t kLimiteTextoExterno = platform::kLogTextLimit;

// Control bytes (below 0x20, and 0x7F) as "\x" + two upper-case hexadecimal
// digits, every other byte as it is; past limite bytes the text is cut (on a
// UTF-8 character boundary) and ends with "...[N bytes cortados]".
std::string TextoExterno(std::string_view texto, std::size_t limite = kLimiteTextoExterno);

}  // namespace korvane
