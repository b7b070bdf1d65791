/*
 * Pushes a buffer out completely, syncs folders and deletes files that were not kept. Only the
 * write reports failure, by exception; syncing and deleting ignore theirs.
 */
#include "platform/file_write.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/descritor.hpp"

namespace korvane::platform {

void ThrowWriteError(const std::filesystem::path& path, const char* stage, int error) {
  throw std::system_error(error, std::generic_category(),
                          "Erro ao gravar o arquivo " + path.string() + " (" + stage + ")");
}

void WriteAll(int fd, std::string_view content, const std::filesystem::path& path) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowWriteError(path, "write", errno);
    }
    // A write may take only part: if 4096 of 10000 bytes went out, the next round sends the other
    // 5904.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, meaning the current folder.
  Descritor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Valor() >= 0) ::fsync(fd.Valor());
}

RemoveUnlessKept::~RemoveUnlessKept() {
  if (!kept_) ::unlink(path_.c_str());
}

}  // namespace korvane::platform
