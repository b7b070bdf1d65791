/*
 * Keeps a settings file in memory as a list of lines and answers lookups by scanning that list, so
 * comments, blank lines and order survive a save. Loading goes through ReadSettingsText, which
 * checks and reads the file, and then the text is brought to UTF-8 and split. Reads and writes
 * share the same line parsers and the same folding of names, so both settle on the same entry.
 * Each WriteString rebuilds the full text from the lines held and hands it to ReplaceFileContent.
 */
#include "platform/ini_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/ascii.hpp"
#include "platform/descritor.hpp"
#include "platform/replace_file.hpp"
#include "platform/utf8.hpp"

namespace korvane::platform {
namespace {

// Case folding for names: ASCII plus the Latin-1 letters (UTF-8 C3 80..9E),
// so "CONFIGURAÇÃO" and "configuração" name one section.
std::string Fold(std::string_view s) {
  // Folding keeps the byte length, since each letter is changed in place.
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      auto n = static_cast<unsigned char>(out[i + 1]);
      // In this range a capital and its small letter differ by 0x20: C3 87 (Ç) becomes C3 A7 (ç).
      // C3 97 is the multiplication sign, not a letter, so it stays.
      if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return out;
}

// "[name]" gives name; anything else gives nothing.
bool SectionName(std::string_view line, std::string_view& name) {
  line = TrimWhiteSpace(line);
  if (line.size() < 2 || line.front() != '[') return false;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return false;
  // Text after the first bracket is ignored, and "[]" is a section with an empty name. The view
  // points into the caller's line and lives no longer than it.
  name = TrimWhiteSpace(line.substr(1, close - 1));
  return true;
}

// "key=value" gives both; comments and other lines give false.
bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  const auto trimmed = TrimWhiteSpace(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return false;
  // Only the first equals sign splits, so "a=b=c" gives the key "a" and the value "b=c".
  const auto eq = trimmed.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimWhiteSpace(trimmed.substr(0, eq));
  value = TrimWhiteSpace(trimmed.substr(eq + 1));
  return true;
}

// Any key named SENHA, in any section: such a file is created readable by
// its owner only.
bool HoldsPassword(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    std::string_view key, value;
    if (KeyValue(line, key, value) && Fold(key) == "senha") return true;
  }
  return false;
}

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& reason) {
  throw std::runtime_error("Arquivo de configuração " + path.string() + ": " + reason);
}

// The whole file into text, once, through one descriptor: false when it does
// not exist (and is not required); every other problem throws.
bool ReadSettingsText(const std::filesystem::path& path, bool required, std::string& text) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, which the regular-file test
  // below then refuses.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // Saved at once, because building the message may change errno.
    const int error = errno;
    if (error == ENOENT && !required) return false;
    Refuse(path, error == ENOENT ? std::string("não existe") : "não pode ser lido: " + std::string(std::strerror(error)));
  }
  const Descritor arquivo(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) Refuse(path, "não pode ser lido: " + std::string(std::strerror(errno)));
  if (S_ISDIR(info.st_mode)) Refuse(path, "é uma pasta, não um arquivo");
  if (!S_ISREG(info.st_mode)) Refuse(path, "não é um arquivo comum");
  // A file of exactly 1048576 bytes still passes; one byte more is refused before any memory is
  // set aside for it.
  if (static_cast<std::uintmax_t>(info.st_size) > kMaxIniBytes) {
    Refuse(path, "tem " + std::to_string(info.st_size) + " bytes, acima do limite de " +
                     std::to_string(kMaxIniBytes) + " bytes de um arquivo de configuração");
  }
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  // One read may return less than was asked for, so it repeats until the size seen by fstat is
  // filled. Bytes appended after that are not taken.
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse(path, "não pode ser lido: " + std::string(std::strerror(errno)));
    if (n == 0) break;  // shrank meanwhile
    done += static_cast<std::size_t>(n);
  }
  // Cuts the zero bytes left by resize when the file shrank; a required file would otherwise be
  // refused for holding NULs.
  text.resize(done);
  if (required) {
    if (TrimWhiteSpace(text).empty()) Refuse(path, "está vazio");
    if (text.find('\0') != std::string::npos) Refuse(path, "não é um arquivo de texto (contém bytes nulos)");
  }
  return true;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : IniFile(std::move(path), false) {}

IniFile IniFile::Required(std::filesystem::path path) { return IniFile(std::move(path), true); }

IniFile::IniFile(std::filesystem::path path, bool required) : path_(std::move(path)) {
  std::string text;
  // A missing optional file leaves no lines but keeps the path, so a later WriteString can create
  // it.
  if (!ReadSettingsText(path_, required, text)) return;
  // With the byte order mark left in, a first line such as "[x]" would not begin with its bracket
  // and the section would go unseen.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (!IsValidUtf8(text)) text = Latin1ToUtf8(text);
  std::string line;
  std::istringstream lines(text);
  while (std::getline(lines, line)) {
    // Saving adds "\r\n" to every line, so a carriage return kept here would double at each save.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  const std::string wantedSection = Fold(section);
  const std::string wantedKey = Fold(key);
  // Keys above the first section header therefore match no section. A section that appears twice
  // is searched in both places, and the first matching key wins.
  bool inSection = false;
  for (const auto& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(line, name)) {
      inSection = Fold(name) == wantedSection;
    } else if (inSection && KeyValue(line, k, v) && Fold(k) == wantedKey) {
      // The profile API strips one pair of surrounding quotes.
      if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\''))) {
        // The size test above leaves a lone quote as it is: with one character, size minus two
        // would wrap around.
        v = v.substr(1, v.size() - 2);
      }
      return std::string(v);
    }
  }
  return std::string(defaultValue);
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  static const std::string kMissing("\x01missing\x01");
  // The marker comes back only as the default, so a key present with an empty value still counts
  // as present.
  return ReadString(section, key, kMissing) != kMissing;
}

bool IniFile::HasSection(std::string_view section) const {
  const std::string wanted = Fold(section);
  for (const auto& line : lines_) {
    std::string_view name;
    if (SectionName(line, name) && Fold(name) == wanted) return true;
  }
  return false;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string wantedSection = Fold(section);
  const std::string wantedKey = Fold(key);
  const std::string newLine = std::string(key) + "=" + std::string(value);
  bool inSection = false;
  // -1 means the section was not found, and -2 that an existing key was replaced and nothing is to
  // be inserted.
  std::ptrdiff_t sectionEnd = -1;  // index after the last line of the section
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (SectionName(lines_[i], name)) {
      inSection = Fold(name) == wantedSection;
      if (inSection) sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
    } else if (inSection) {
      if (KeyValue(lines_[i], k, v) && Fold(k) == wantedKey) {
        // The key keeps the spelling it has in the file, not the caller's.
        lines_[i] = std::string(k) + "=" + std::string(value);
        sectionEnd = -2;
        break;
      }
      // Blank lines do not move the end. For "[A]", "x=1", "", "[B]" it goes from 1 to 2, so a new
      // key of A lands right after "x=1", ahead of the blank line.
      if (!TrimWhiteSpace(lines_[i]).empty()) sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
    }
  }
  if (sectionEnd >= 0) {
    lines_.insert(lines_.begin() + sectionEnd, newLine);
  } else if (sectionEnd == -1) {
    // One blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.empty() && !TrimWhiteSpace(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(newLine);
  }

  std::string text;
  for (const auto& line : lines_) text += line + "\r\n";
  // A file this object created is still new to its caller: keys written one
  // by one give the mode that one write of them all would give.
  if (ReplaceFileContent(path_, text, HoldsPassword(lines_) ? 0600 : 0666, created_)) created_ = true;
}

}  // namespace korvane::platform
