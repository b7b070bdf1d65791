#pragma once
// Number and date format settings, passed explicitly wherever a number or a
// date becomes text (the process locale is never touched).
#include <string>

namespace korvane {

struct FormatoNumero {
  char separadorDecimal = ',';
  char separadorMilhar = '.';
  std::string formatoDataCurta = "dd/MM/yyyy";
};

// The settings the system works with (the reading cycle's): "," and "dd/MM/yyyy".
inline const FormatoNumero kFormatoSistema{};
// "." as decimal separator, for SQL literals and peers that expect it.
inline const FormatoNumero kFormatoPonto{'.', ',', "dd/MM/yyyy"};

}  // namespace korvane
