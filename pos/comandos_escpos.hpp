#pragma once
// The ESC/POS commands of each printer model: Epson's set, with the models'
// own cut, barcode and stored-logo commands where they differ.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/impressora_pos.hpp"

namespace korvane {

enum class Alinhamento : std::uint8_t { Esquerda = 0, Centro = 1, Direita = 2 };

namespace escpos {

inline constexpr char ESC = '\x1B';
inline constexpr char GS = '\x1D';
inline constexpr char FS = '\x1C';
inline constexpr char DLE = '\x10';
inline constexpr char EOT = '\x04';

std::string Inicializa();                          // ESC @
std::string Alinha(Alinhamento a);                 // ESC a n
std::string Negrito(bool ligado);                  // ESC E n
std::string Sublinhado(bool ligado);               // ESC - n
std::string Tamanho(bool larguraDupla, bool alturaDupla);  // GS ! n
// ESC 3 n, or ESC 2 (the printer's own spacing) for 0.
std::string EspacoEntreLinhas(std::uint8_t pontos);
// ESC t n of an iconv code page name; empty for one without a table number.
std::string SelecionaPaginaCodigo(std::string_view paginaCodigo);
// DLE EOT n.
std::string PedeStatus(std::uint8_t n);

}  // namespace escpos

// The commands that differ between models.
class ComandosModelo {
 public:
  explicit ComandosModelo(ModeloImpressoraPos modelo) : modelo_(modelo) {}

  std::string Corte(bool parcial) const;
  // A Code 128 barcode (code set B) of dados: printable ASCII is kept, other
  // bytes dropped, cut to what one length byte holds; empty when nothing is
  // left.
  std::string CodigoBarras128(std::string_view dados) const;
  // The logo stored in the printer under the two key codes.
  std::string Logo(int keyCode1, int keyCode2) const;

 private:
  ModeloImpressoraPos modelo_;
};

}  // namespace korvane
