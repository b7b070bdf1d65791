#pragma once
// Program versions are dotted numbers ("26.04.10.1") and compare part by
// part as numbers, not as text.
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

// The numbers of a dotted version, blanks around it ignored; none when the
// text is anything else (empty, letters, an empty part, a part too long).
std::optional<std::vector<unsigned long>> PartesVersao(std::string_view texto);

// oferecida comes after atual; missing trailing parts count as 0, so
// "26.04.5" equals "26.04.5.0". A text that is not a version is never newer.
bool VersaoMaisNova(std::string_view oferecida, std::string_view atual);

}  // namespace korvane
