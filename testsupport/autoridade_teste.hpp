#pragma once
// A certificate authority of the test's own and a server certificate it
// signed, so HTTPS is tested against a chain nobody else trusts. Each object
// makes new keys: two of them are unrelated authorities.
#include <filesystem>
#include <string>

namespace korvane::testing {

class AutoridadeTeste {
 public:
  // Writes into pasta (created when missing) the authority's certificate and
  // a server certificate for DNS:localhost and IP:127.0.0.1 with its key,
  // valid from a day ago on. Throws std::runtime_error.
  explicit AutoridadeTeste(const std::filesystem::path& pasta);

  // The authority's certificate (PEM): what a client trusts.
  std::string ArquivoCA() const { return ca_.string(); }
  // The server certificate (PEM).
  std::string ArquivoCertificadoServidor() const { return certificado_.string(); }
  // The server's private key (PEM, not encrypted).
  std::string ArquivoChaveServidor() const { return chave_.string(); }

 private:
  std::filesystem::path ca_;
  std::filesystem::path certificado_;
  std::filesystem::path chave_;
};

}  // namespace korvane::testing
