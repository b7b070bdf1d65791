#pragma once
// Telling UTF-8 text from Latin-1 text written on a Windows machine.
#include <string>
#include <string_view>

namespace korvane::platform {

// Every sequence well formed by its lead byte (1 to 4 bytes).
bool IsValidUtf8(std::string_view text);
// Each byte taken as a Latin-1 character, in UTF-8.
std::string Latin1ToUtf8(std::string_view text);

}  // namespace korvane::platform
