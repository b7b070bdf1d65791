#pragma once
// INI files as the Windows profile API reads them: section and key names
// compared without regard to letter case, values trimmed, a missing file or
// key giving the default. Files are UTF-8; a file copied over from a Windows
// machine in Latin-1 is read as such.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::platform {

// A settings file larger than this is no settings file: refused unread.
inline constexpr std::uintmax_t kMaxIniBytes = 1024 * 1024;

class IniFile {
 public:
  // Loads the file when it exists; a missing file is an empty one. A file
  // that exists but cannot be read (a folder, no permission, an I/O error,
  // larger than kMaxIniBytes) throws std::runtime_error with its path and
  // the reason: taken as empty it would give every default.
  explicit IniFile(std::filesystem::path path);
  // A file the program cannot run without: also missing, empty (blanks only)
  // or not text (NUL bytes) throws, with its path and the reason.
  static IniFile Required(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  // Changes the value in place (or appends the section/key) and saves the
  // file in one step (ReplaceFileContent): an existing file keeps its mode
  // and owner; a new one (also at later saves through the object that
  // created it) is 0600 when it holds a key named SENHA (the database
  // password), else 0666 narrowed by the umask.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  IniFile(std::filesystem::path path, bool required);

  std::filesystem::path path_;
  std::vector<std::string> lines_;
  bool created_ = false;  // the file did not exist before this object saved it
};

}  // namespace korvane::platform
