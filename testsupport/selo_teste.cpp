/*
 * Hashes a text with OpenSSL's one-call digest and spells the result in hexadecimal, throwing if
 * the digest fails.
 */
#include "testsupport/selo_teste.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace korvane::testing {

std::string Md5Hex(const std::string& texto) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(texto.data(), texto.size(), digest, &tamanho, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("EVP_Digest falhou");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < tamanho; ++i) {
    // High half first: byte 0x3A gives "3a", and leading zeros are kept.
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace korvane::testing
