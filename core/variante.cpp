/*
 * Converts whatever a Variante holds to text, integer, number, Boolean or date. Null gives a
 * neutral value, a matching type is returned as it is, and strings are parsed in full or refused.
 * Kinds without a conversion end in Falha, which throws ErroConversao quoting the value. Booleano
 * and DataHora hand the kinds they do not treat themselves to Numero, so a change there reaches
 * them too.
 */
#include "core/variante.hpp"

#include <charconv>
#include <cmath>

#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

[[noreturn]] void Falha(std::string_view texto, std::string_view tipo) {
  throw ErroConversao("'" + std::string(texto) + "' não é um valor " + std::string(tipo) + " válido");
}

}  // namespace

std::string Variante::Texto(const FormatoNumero& formato) const {
  struct Visitante {
    const FormatoNumero& f;
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return Texto15Digitos(v, f); }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(TDateTime v) const {
      // The order matters: a day count of 0 is whole and shows as a date, 0.5 shows as a time
      // alone, and 45000.5 shows both.
      if (v.Dias() == std::trunc(v.Dias())) return v.TextoData();
      if (std::fabs(v.Dias()) < 1) return v.TextoHora();
      return v.TextoDataHora();
    }
    std::string operator()(const Bytes& v) const { return std::string(v.begin(), v.end()); }
  };
  return std::visit(Visitante{formato}, valor_);
}

std::int64_t Variante::Inteiro() const {
  if (IsNull()) return 0;
  if (Is<bool>()) return Get<bool>() ? 1 : 0;
  if (Is<std::int32_t>()) return Get<std::int32_t>();
  if (Is<std::int64_t>()) return Get<std::int64_t>();
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (Is<double>()) return std::llround(Get<double>());
  if (Is<std::string>()) {
    // White space only, not Trim: a number or Boolean text holding any other
    // control character is invalid.
    const std::string t = AparaBrancos(Get<std::string>());
    std::int64_t v = 0;
    // std::from_chars refuses a leading plus, so "+42" is read from the 4. A lone "+" is not
    // skipped and fails.
    const char* inicio = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto [fim, erro] = std::from_chars(inicio, t.data() + t.size(), v);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) Falha(Get<std::string>(), "inteiro");
    return v;
  }
  Falha(Texto(), "inteiro");
}

double Variante::Numero(const FormatoNumero& formato) const {
  if (IsNull()) return 0;
  if (Is<bool>()) return Get<bool>() ? 1 : 0;
  if (Is<std::int32_t>()) return Get<std::int32_t>();
  if (Is<std::int64_t>()) return static_cast<double>(Get<std::int64_t>());
  if (Is<double>()) return Get<double>();
  if (Is<TDateTime>()) return Get<TDateTime>().Dias();
  if (Is<std::string>()) {
    std::string t = AparaBrancos(Get<std::string>());
    // std::from_chars knows only the dot. With a comma as separator "12,5" reads as 12.5, but
    // "1.234,5" becomes "1.234.5" and is refused, since grouping marks are not removed.
    for (char& c : t) {
      if (c == formato.separadorDecimal) c = '.';
    }
    double v = 0;
    const char* inicio = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto [fim, erro] = std::from_chars(inicio, t.data() + t.size(), v);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size()) Falha(Get<std::string>(), "numérico");
    return v;
  }
  Falha(Texto(), "numérico");
}

bool Variante::Booleano() const {
  if (IsNull()) return false;
  if (Is<bool>()) return Get<bool>();
  if (Is<std::string>()) {
    const std::string t = AparaBrancos(Get<std::string>());
    // Only these spellings count: the text "2" throws, although the number 2 is true.
    if (t == "True" || t == "true" || t == "TRUE" || t == "t" || t == "1") return true;
    if (t == "False" || t == "false" || t == "FALSE" || t == "f" || t == "0") return false;
    Falha(t, "booleano");
  }
  // Stopped here so that the error says "booleano"; Numero would refuse the bytes as "numérico".
  if (Is<Bytes>()) Falha(Texto(), "booleano");
  return Numero() != 0;
}

TDateTime Variante::DataHora() const {
  if (IsNull()) return TDateTime();
  if (Is<TDateTime>()) return Get<TDateTime>();
  if (Is<std::string>()) {
    const auto lido = TDateTime::Le(Get<std::string>());
    if (!lido) Falha(Get<std::string>(), "de data e hora");
    return *lido;
  }
  // A Boolean must be refused before Numero, which would turn true into day 1. Numbers pass as day
  // counts.
  if (Is<Bytes>() || Is<bool>()) Falha(Texto(), "de data e hora");
  return TDateTime(Numero());
}

}  // namespace korvane
