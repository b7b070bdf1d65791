#pragma once
// The whole current log file of the test process, as text.
#include <string>

namespace korvane::testing {

std::string TextoDoLog();

}  // namespace korvane::testing
