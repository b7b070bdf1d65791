#pragma once
// Owns a file descriptor: closed when the holder ends unless it was handed on.
#include <unistd.h>

#include <utility>

namespace korvane::platform {

class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;

  int Valor() const { return fd_; }
  // Hands the descriptor on; this holder no longer closes it.
  int Solta() { return std::exchange(fd_, -1); }
  // Closes now and gives close()'s result: it reports late write errors
  // (a full disk on some file systems).
  int Fecha() { return ::close(Solta()); }

 private:
  int fd_;
};

}  // namespace korvane::platform
