#pragma once
// The one-letter status of documents (open, cancelled, settled, blocked).
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

struct CorRGB {
  std::uint8_t vermelho = 0;
  std::uint8_t verde = 0;
  std::uint8_t azul = 0;

  // The colour as one integer, red in the low byte (255 is red, 32768 green).
  int Valor() const { return vermelho | (verde << 8) | (azul << 16); }
  friend bool operator==(const CorRGB&, const CorRGB&) = default;
};

// The selection colour of the desktop; fixed here to the common default
// RGB(0, 120, 215) since there is no system palette to ask.
inline constexpr CorRGB kCorDestaqueSistema{0, 120, 215};

class TSituacao {
 public:
  TSituacao() = delete;

  static CorRGB CorSituacao(std::string_view psSituacao);
  static bool isEditavel(std::string_view psSituacao);
  // "Aberta", "Cancelada", "Baixada", "Bloqueada"; empty for any other code.
  static std::string NomeSituacao(std::string_view psSituacao);
  // Two select-list columns: the situation name under psCampoReferencia and
  // TipoVenda from pve_bl_orcamento. Lines end in a bare carriage return.
  static std::string MontaSqlSituacao(std::string_view psCampoOrigem, std::string_view psCampoReferencia);
};

}  // namespace korvane
