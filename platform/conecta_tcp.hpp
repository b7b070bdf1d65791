#pragma once
// A TCP connection made within a deadline, name lookup included: a host
// that does not answer, or a name server that does not, never holds the
// caller past it.
#include <chrono>
#include <string>

namespace korvane::platform {

struct ConexaoTcpAberta {
  int fd = -1;               // connected, non-blocking, close-on-exec, no Nagle delay; the caller owns it
  int erro = 0;              // errno of the last attempt when fd < 0 (ETIMEDOUT at the deadline)
  std::string falhaEndereco; // why the name could not be looked up ("tempo esgotado" at the deadline); empty when it was
};

// host may be a name or a number (empty: this machine).
ConexaoTcpAberta ConectaTcp(const std::string& host, int porta, std::chrono::milliseconds limite);

}  // namespace korvane::platform
