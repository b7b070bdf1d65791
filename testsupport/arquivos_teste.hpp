#pragma once
// Whole files as text, for assertions on what a program wrote.
#include <filesystem>
#include <string>
#include <vector>

namespace korvane::testing {

// Empty when the file cannot be read.
std::string TextoDoArquivo(const std::filesystem::path& arquivo);
// The current log file of the test process.
std::string TextoDoLog();
// Its messages, one per line, time stamps cut off.
std::vector<std::string> MensagensDoLog();

}  // namespace korvane::testing
