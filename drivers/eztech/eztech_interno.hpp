#pragma once
// What the files of the EZTech driver share: the texts the library hands
// out, and the integers read from the system's texts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "drivers/eztech/ezclient.hpp"

namespace korvane::eztech {

// A wide text the library writes through the address passed: freed when
// this goes, whether or not the call succeeded.
class TextoSaida {
 public:
  TextoSaida() = default;
  ~TextoSaida() { std::free(texto_); }
  TextoSaida(const TextoSaida&) = delete;
  TextoSaida& operator=(const TextoSaida&) = delete;

  char16_t** Endereco() { return &texto_; }
  std::string Texto() const { return TextoDeLargo(texto_); }

 private:
  char16_t* texto_ = nullptr;
};

// A decimal integer (blanks around it allowed); ErroConversao when the text
// is not one or does not fit.
std::int32_t Inteiro32(std::string_view texto);
std::int64_t Inteiro64(std::string_view texto);

// A server date-time as "dd/mm/yyyy hh:nn:ss"; empty for a value that is no
// date (years 1 to 9999).
std::string TextoDataHora(double dias);

}  // namespace korvane::eztech
