#pragma once
// A tagged value: what a data-set field, a query column, a JSON member or an
// entity property holds when code handles it without knowing its type.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/data_hora.hpp"
#include "core/formato.hpp"

namespace korvane {

using Bytes = std::vector<std::uint8_t>;

class Variante {
 public:
  using Valor = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, TDateTime, Bytes>;

  Variante() = default;
  Variante(bool v) : valor_(v) {}
  Variante(std::int32_t v) : valor_(v) {}
  Variante(std::int64_t v) : valor_(v) {}
  Variante(double v) : valor_(v) {}
  Variante(const char* v) : valor_(std::string(v)) {}
  Variante(std::string_view v) : valor_(std::string(v)) {}
  Variante(std::string v) : valor_(std::move(v)) {}
  Variante(TDateTime v) : valor_(v) {}
  Variante(TDate v) : valor_(v.DataHora()) {}
  Variante(TTime v) : valor_(v.DataHora()) {}
  Variante(Bytes v) : valor_(std::move(v)) {}

  static Variante Nulo() { return {}; }

  bool IsNull() const { return std::holds_alternative<std::monostate>(valor_); }
  template <class T>
  bool Is() const { return std::holds_alternative<T>(valor_); }
  template <class T>
  const T& Get() const { return std::get<T>(valor_); }
  const Valor& Bruto() const { return valor_; }

  // The value as text: numbers with the given decimal separator (15
  // significant digits for doubles), Booleans "True"/"False", dates
  // "DD/MM/YYYY hh:mm:ss" (the date alone when there is no time), null "".
  std::string Texto(const FormatoNumero& formato = kFormatoSistema) const;
  // Conversions that throw ErroConversao when the value does not convert.
  std::int64_t Inteiro() const;
  double Numero(const FormatoNumero& formato = kFormatoSistema) const;
  bool Booleano() const;
  TDateTime DataHora() const;

  friend bool operator==(const Variante&, const Variante&) = default;

 private:
  Valor valor_;
};

}  // namespace korvane
