#pragma once
// ASCII text rules, whatever the process locale: letter case of the ASCII
// letters only (every other byte, those of UTF-8 sequences included, stays as
// it is), and white space around a text.
#include <string>
#include <string_view>

namespace korvane::platform {

std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);
// Same length and the same bytes once ASCII letters are folded.
bool EqualsIgnoringCaseAscii(std::string_view a, std::string_view b);

// Blanks, tabs, CR and LF removed at both ends (a view into text); other
// control bytes stay.
std::string_view TrimWhiteSpace(std::string_view text);

}  // namespace korvane::platform
