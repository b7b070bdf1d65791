#pragma once
// Telling UTF-8 text from Latin-1 text written on a Windows machine.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::platform {

// Every sequence well formed by its lead byte (1 to 4 bytes).
bool IsValidUtf8(std::string_view text);
// Each byte taken as a Latin-1 character, in UTF-8.
std::string Latin1ToUtf8(std::string_view text);

// Bytes of text from outside kept in one log line.
inline constexpr std::size_t kLogTextLimit = 2048;
// The text whole when it has at most limit bytes; else its first bytes up
// to limit (never splitting a UTF-8 character) and "...[N bytes cortados]".
std::string CutForLog(std::string_view text, std::size_t limit = kLogTextLimit);

}  // namespace korvane::platform
