/*
 * Parses a filter text into a field name plus either a quoted text or a number, then tests a
 * field's current value against that result.
 */
#include "core/filtro_data_set.hpp"

#include <charconv>

#include "core/textos.hpp"

namespace korvane {
namespace {

[[noreturn]] void FiltroInvalido(std::string_view filtro) {
  throw ErroDataSet("Filtro não suportado: " + std::string(filtro));
}

}  // namespace

std::optional<FiltroDataSet> LeFiltroDataSet(std::string_view filtro) {
  if (TextoEmBranco(filtro)) return std::nullopt;
  // The first "=" splits the text, so a quoted value may hold more of them. "QTD <= 5" leaves "QTD
  // <" as the field, which the check below refuses.
  const size_t igual = filtro.find('=');
  if (igual == std::string_view::npos) FiltroInvalido(filtro);
  FiltroDataSet f;
  f.campo = Trim(filtro.substr(0, igual));
  if (f.campo.empty() || f.campo.find_first_of(" <>!") != std::string::npos) FiltroInvalido(filtro);
  const std::string aparado = Trim(filtro.substr(igual + 1));
  const std::string_view valor = aparado;
  if (valor.size() >= 2 && valor.front() == '\'' && valor.back() == '\'') {
    std::string texto;
    const std::string_view dentro = valor.substr(1, valor.size() - 2);
    for (size_t i = 0; i < dentro.size(); ++i) {
      // A doubled quote yields one: 'D''Avila' reads as D'Avila. A lone one is refused, which also
      // stops 'x' OR B = 'y' from passing as one text.
      if (dentro[i] == '\'') {
        if (i + 1 >= dentro.size() || dentro[i + 1] != '\'') FiltroInvalido(filtro);
        ++i;
      }
      texto += dentro[i];
    }
    f.texto = std::move(texto);
    return f;
  }
  // from_chars takes no leading "+", so it is skipped here.
  const char* inicio = valor.data() + (!valor.empty() && valor.front() == '+' ? 1 : 0);
  const auto r = std::from_chars(inicio, valor.data() + valor.size(), f.numero);
  // The number must use up the whole value: "12,5" stops at the comma and is refused.
  if (valor.empty() || r.ec != std::errc() || r.ptr != valor.data() + valor.size()) FiltroInvalido(filtro);
  return f;
}

bool PassaFiltro(const FiltroDataSet& filtro, TField campo) {
  if (campo.IsNull()) return false;
  // Presence decides, not content: '' is still a text comparison.
  if (filtro.texto) return campo.AsString() == *filtro.texto;
  try {
    return campo.AsFloat() == filtro.numero;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace korvane
