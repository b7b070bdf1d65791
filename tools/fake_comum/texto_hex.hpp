#pragma once
// Texts of a fake's state file in hex, so any byte survives and no text is
// an empty word: "x" followed by two digits a byte. Header only.
#include <string>

namespace korvane::fakes {

inline std::string Hex(const std::string& bytes) {
  static const char* digitos = "0123456789abcdef";
  std::string texto = "x";  // never an empty word
  for (unsigned char c : bytes) {
    texto += digitos[c >> 4];
    texto += digitos[c & 15];
  }
  return texto;
}

inline std::string DeHex(const std::string& texto) {
  std::string bytes;
  for (std::size_t i = 1; i + 1 < texto.size(); i += 2)
    bytes += static_cast<char>(std::stoi(texto.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace korvane::fakes
