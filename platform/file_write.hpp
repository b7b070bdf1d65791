#pragma once
// The pieces every careful file write shares: writing all of a buffer,
// syncing the folder after a new name, and the error they report.
#include <filesystem>
#include <string_view>

namespace korvane::platform {

// std::system_error "Erro ao gravar o arquivo <path> (<stage>)".
[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, const char* stage, int error);

// All of content to fd, through short writes and EINTR; throws as above.
void WriteAll(int fd, std::string_view content, const std::filesystem::path& path);

// fsync of the folder, so that a new name survives a power cut; not every
// file system allows it, so a failure is not reported.
void SyncFolder(const std::filesystem::path& folder);

// Removes the file when it goes out of scope, unless Keep() was called: a
// half-written file never stays behind.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(std::filesystem::path path) : path_(std::move(path)) {}
  ~RemoveUnlessKept();
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace korvane::platform
