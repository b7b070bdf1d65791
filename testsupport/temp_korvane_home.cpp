/*
 * Creates a temporary folder and points KORVANE_HOME at it, then puts the variable back and
 * deletes the folder on destruction. The environment belongs to the whole process, so overlapping
 * objects must be destroyed in reverse order.
 */
#include "testsupport/temp_korvane_home.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace korvane::testing {

TempKorvaneHome::TempKorvaneHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-home-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  if (const char* old = std::getenv("KORVANE_HOME")) {
    hadPrevious_ = true;
    // Copied, since setenv may invalidate getenv's pointer.
    previous_ = old;
  }
  setenv("KORVANE_HOME", path_.c_str(), 1);
}

TempKorvaneHome::~TempKorvaneHome() {
  if (hadPrevious_) {
    setenv("KORVANE_HOME", previous_.c_str(), 1);
  } else {
    unsetenv("KORVANE_HOME");
  }
  // With an error code, a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempKorvaneHome::WriteFile(const std::string& relative, const std::string& content) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

}  // namespace korvane::testing
