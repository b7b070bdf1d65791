#pragma once
// The state file a fake vendor library shares between the processes that
// load it: opened (created when missing) and held under an exclusive flock
// for the life of the object, read whole and written back whole. Header
// only and standard library plus POSIX, so any fake can take it in.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace korvane::fakes {

class ArquivoTravado {
 public:
  // Not open (Aberto() false) when the file cannot be opened.
  explicit ArquivoTravado(const std::filesystem::path& caminho)
      : fd_(::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ArquivoTravado() {
    if (fd_ >= 0) ::close(fd_);  // also releases the flock
  }
  ArquivoTravado(const ArquivoTravado&) = delete;
  ArquivoTravado& operator=(const ArquivoTravado&) = delete;

  bool Aberto() const { return fd_ >= 0; }

  std::string Le() const {
    std::string texto;
    char bloco[8192];
    for (off_t posicao = 0; fd_ >= 0;) {
      const ssize_t lidos = ::pread(fd_, bloco, sizeof bloco, posicao);
      if (lidos <= 0) break;
      texto.append(bloco, static_cast<std::size_t>(lidos));
      posicao += lidos;
    }
    return texto;
  }

  void Grava(const std::string& texto) const {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0) return;
    for (std::size_t escritos = 0; escritos < texto.size();) {
      const ssize_t n =
          ::pwrite(fd_, texto.data() + escritos, texto.size() - escritos, static_cast<off_t>(escritos));
      if (n <= 0) return;
      escritos += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace korvane::fakes
