#pragma once
// Whole files as text, for assertions on what a program wrote.
#include <cstddef>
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
// Bytes of the longest line of the text (line feeds not counted).
std::size_t MaiorLinha(const std::string& texto);

}  // namespace korvane::testing
