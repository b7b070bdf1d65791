#include "core/texto_externo.hpp"

namespace korvane {

std::string TextoExterno(std::string_view texto, std::size_t limite) {
  std::size_t corte = texto.size();
  if (corte > limite) {
    corte = limite;
    // A UTF-8 continuation byte is never the first one kept out.
    while (corte > 0 && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80) --corte;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(corte + 32);
  for (std::size_t i = 0; i < corte; ++i) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x20 || c == 0x7F) {
      saida += "\\x";
      saida.push_back(kHex[c >> 4]);
      saida.push_back(kHex[c & 0x0F]);
    } else {
      saida.push_back(static_cast<char>(c));
    }
  }
  if (corte < texto.size()) saida += "...[" + std::to_string(texto.size() - corte) + " bytes cortados]";
  return saida;
}

}  // namespace korvane
