#pragma once
// UTF-8 <-> UTF-16 for the library's wide texts. Header-only and standard
// library only, so the fake library of the tests shares it without linking
// any of the system's libraries. Malformed input becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::ezclient {

namespace utf16_detalhe {

inline constexpr char32_t kSubstituto = 0xFFFD;

// One code point read from texto at i, moving i past it; a malformed
// sequence gives the replacement character and moves one byte on.
inline char32_t ProximoCodigo(std::string_view texto, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
  const unsigned char lider = byte(i);
  std::size_t tamanho = 0;
  char32_t codigo = 0;
  char32_t minimo = 0;
  if (lider < 0x80) {
    ++i;
    return lider;
  }
  if ((lider & 0xE0) == 0xC0) {
    tamanho = 2, codigo = lider & 0x1F, minimo = 0x80;
  } else if ((lider & 0xF0) == 0xE0) {
    tamanho = 3, codigo = lider & 0x0F, minimo = 0x800;
  } else if ((lider & 0xF8) == 0xF0) {
    tamanho = 4, codigo = lider & 0x07, minimo = 0x10000;
  } else {
    ++i;
    return kSubstituto;
  }
  if (i + tamanho > texto.size()) {
    ++i;
    return kSubstituto;
  }
  for (std::size_t k = 1; k < tamanho; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return kSubstituto;
    }
    codigo = (codigo << 6) | (byte(i + k) & 0x3F);
  }
  i += tamanho;
  if (codigo < minimo || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) return kSubstituto;
  return codigo;
}

inline void AcrescentaUtf8(std::string& destino, char32_t codigo) {
  const auto poe = [&](char32_t valor) { destino += static_cast<char>(valor); };
  if (codigo < 0x80) {
    poe(codigo);
  } else if (codigo < 0x800) {
    poe(0xC0 | (codigo >> 6));
    poe(0x80 | (codigo & 0x3F));
  } else if (codigo < 0x10000) {
    poe(0xE0 | (codigo >> 12));
    poe(0x80 | ((codigo >> 6) & 0x3F));
    poe(0x80 | (codigo & 0x3F));
  } else {
    poe(0xF0 | (codigo >> 18));
    poe(0x80 | ((codigo >> 12) & 0x3F));
    poe(0x80 | ((codigo >> 6) & 0x3F));
    poe(0x80 | (codigo & 0x3F));
  }
}

}  // namespace utf16_detalhe

inline std::u16string Utf16DeUtf8(std::string_view utf8) {
  std::u16string largo;
  largo.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t codigo = utf16_detalhe::ProximoCodigo(utf8, i);
    if (codigo < 0x10000) {
      largo += static_cast<char16_t>(codigo);
    } else {
      largo += static_cast<char16_t>(0xD800 + ((codigo - 0x10000) >> 10));
      largo += static_cast<char16_t>(0xDC00 + ((codigo - 0x10000) & 0x3FF));
    }
  }
  return largo;
}

inline std::string Utf8DeUtf16(std::u16string_view largo) {
  std::string utf8;
  utf8.reserve(largo.size());
  for (std::size_t i = 0; i < largo.size(); ++i) {
    char32_t codigo = largo[i];
    const bool alto = codigo >= 0xD800 && codigo <= 0xDBFF;
    if (alto && i + 1 < largo.size() && largo[i + 1] >= 0xDC00 && largo[i + 1] <= 0xDFFF) {
      codigo = 0x10000 + ((codigo - 0xD800) << 10) + (largo[i + 1] - 0xDC00);
      ++i;
    } else if (codigo >= 0xD800 && codigo <= 0xDFFF) {
      codigo = utf16_detalhe::kSubstituto;
    }
    utf16_detalhe::AcrescentaUtf8(utf8, codigo);
  }
  return utf8;
}

}  // namespace korvane::ezclient
