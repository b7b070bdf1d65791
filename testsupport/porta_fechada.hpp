#pragma once
// A port on 127.0.0.1 that is bound and not listening: connections to it are
// refused, for programs that must meet a database that is not there.
#include <string>

namespace korvane::testing {

class PortaFechada {
 public:
  PortaFechada();
  ~PortaFechada();
  PortaFechada(const PortaFechada&) = delete;
  PortaFechada& operator=(const PortaFechada&) = delete;

  const std::string& Porta() const { return porta_; }

 private:
  int fd_ = -1;
  std::string porta_;
};

}  // namespace korvane::testing
