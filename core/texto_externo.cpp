/*
 * Cuts outside text to a byte limit, then copies it with its control bytes escaped.
 */
#include "core/texto_externo.hpp"

#include "platform/utf8.hpp"

namespace korvane {

std::string TextoExterno(std::string_view texto, std::size_t limite) {
  // Cutting before escaping keeps escapes whole; the result can exceed limite, as each control
  // byte grows to four.
  const std::string cortado = platform::CutForLog(texto, limite);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(cortado.size() + 32);
  for (const char ch : cortado) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) {
      saida += "\\x";
      saida.push_back(kHex[c >> 4]);
      saida.push_back(kHex[c & 0x0F]);
    } else {
      saida.push_back(ch);
    }
  }
  return saida;
}

}  // namespace korvane
