#pragma once
// The publisher's Ed25519 key and the check of a release's detached
// signature. The key decides what this machine will run, so its file is
// only trusted when nobody but root or this service's user could have
// written it.
#include <openssl/types.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace korvane {

// The key file cannot be trusted or used; the message says why.
class ChaveAtualizacaoRecusada : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An Ed25519 signature as "openssl pkeyutl -sign -rawin" writes it.
inline constexpr std::size_t kTamanhoAssinaturaEd25519 = 64;

class ChavePublicaAtualizacao {
 public:
  // The PEM public key of that file: a regular file (not a link), owned by
  // root or by this process's user, not writable by group or others,
  // holding an Ed25519 key. Throws ChaveAtualizacaoRecusada.
  static ChavePublicaAtualizacao Carrega(const std::filesystem::path& arquivo);

  // The signature is the raw 64 bytes over conteudo; anything else is false.
  bool Confere(std::string_view conteudo, std::string_view assinatura) const;

 private:
  struct LiberaChave {
    void operator()(EVP_PKEY* chave) const;
  };
  explicit ChavePublicaAtualizacao(std::unique_ptr<EVP_PKEY, LiberaChave> chave) : chave_(std::move(chave)) {}

  std::unique_ptr<EVP_PKEY, LiberaChave> chave_;
};

}  // namespace korvane
