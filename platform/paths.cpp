/*
 * Turns Windows station paths into paths on this machine and locates the running executable.
 * MapWindowsPath compares the root without regard to case, then rebuilds the remainder under
 * KorvaneHome part by part, with CanonicalFolder settling the spelling of known folders.
 */
#include "platform/paths.hpp"

#include <array>
#include <cstdlib>
#include <system_error>

#include "platform/ascii.hpp"

namespace korvane::platform {
namespace {

// Canonical spelling of the station's well-known folders, by depth.
std::string CanonicalFolder(const std::string& parentLower, std::string_view part) {
  const std::string lower = LowerAscii(part);
  if (parentLower.empty()) {
    if (lower == "conf") return "Conf";
    if (lower == "log") return "LOG";
    if (lower == "interface") return "INTERFACE";
  } else if (parentLower == "log" && lower == "pdv") {
    return "PDV";
  }
  return std::string(part);
}

}  // namespace

std::filesystem::path KorvaneHome() {
  const char* home = std::getenv("KORVANE_HOME");
  // A variable set to nothing counts as unset.
  if (home != nullptr && *home != '\0') return std::filesystem::path(home);
  return std::filesystem::path("/opt/korvane");
}

std::filesystem::path MapWindowsPath(std::string_view windowsPath) {
  std::string text(windowsPath);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  const std::string lower = LowerAscii(text);
  constexpr std::string_view kRoot = "c:/korvane";
  // The root must end there or be followed by a slash, so "C:\Korvane2" is not mapped.
  if (lower.rfind(kRoot, 0) != 0 || (lower.size() > kRoot.size() && lower[kRoot.size()] != '/')) {
    return std::filesystem::path(text);
  }

  std::filesystem::path result = KorvaneHome();
  const std::string rest = text.substr(kRoot.size());
  std::string parentLower;
  int depth = 0;
  size_t pos = 0;
  while (pos < rest.size()) {
    size_t next = rest.find('/', pos);
    if (next == std::string::npos) next = rest.size();
    const std::string_view part(rest.data() + pos, next - pos);
    // The leading slash and doubled slashes give empty parts, which must not count as a depth.
    if (!part.empty()) {
      result /= depth < 2 ? CanonicalFolder(parentLower, part) : std::string(part);
      // For "\log\pdv\x" the parent is empty, then "log", then "-", giving LOG/PDV/x.
      parentLower = depth == 0 ? LowerAscii(part) : std::string("-");
      ++depth;
    }
    pos = next + 1;
  }
  // Keep a trailing separator: callers append file names to folders.
  if (!rest.empty() && rest.back() == '/') result /= "";
  return result;
}

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  // On failure the path is empty, and so is the folder taken from it.
  return ec ? std::filesystem::path() : p;
}

std::filesystem::path ExecutableFolder() { return ExecutablePath().parent_path(); }

}  // namespace korvane::platform
