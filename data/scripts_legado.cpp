/*
 * Splits the two embedded legacy texts once each, on first use, and hands out copies of the cached
 * lists. The point-of-sale list is delivered in two parts that meet at one cut, so
 * MontaScriptsPdvLegado followed by ComplementaScriptsPdvLegado on the same list gives the full
 * list with its positions intact.
 */
#include "data/scripts_legado.hpp"

#include <algorithm>
#include <cstddef>

#include "data/scripts_sistema.hpp"

namespace korvane {
namespace estrutura_internal {

std::vector<std::string> SeparaScriptsLegado(std::string_view texto) {
  constexpr std::string_view kInicio = "--texto:\"";
  std::vector<std::string> lista = SeparaScripts(texto);
  for (std::string& script : lista) {
    // The size test makes the closing quote a character of its own: --texto:"" becomes an empty
    // text, while --texto:" stays as it is.
    if (script.starts_with(kInicio) && script.size() > kInicio.size() && script.back() == '"' &&
        script.find('\n') == std::string::npos) {
      script = script.substr(kInicio.size(), script.size() - kInicio.size() - 1);
    }
  }
  return lista;
}

}  // namespace estrutura_internal

namespace {

constexpr std::size_t kPrimeiraPartePdv = 473;

const std::vector<std::string>& ListaServico() {
  static const std::vector<std::string> lista =
      estrutura_internal::SeparaScriptsLegado(estrutura_internal::TextoLegadoServico());
  return lista;
}

const std::vector<std::string>& ListaPdv() {
  static const std::vector<std::string> lista =
      estrutura_internal::SeparaScriptsLegado(estrutura_internal::TextoLegadoPdv());
  return lista;
}

}  // namespace

void MontaScriptsServicoLegado(std::vector<std::string>& lista) { lista = ListaServico(); }

void MontaScriptsPdvLegado(std::vector<std::string>& lista) {
  const std::vector<std::string>& pdv = ListaPdv();
  // The min keeps the iterator inside a list shorter than the cut; the complement then appends
  // nothing.
  lista.assign(pdv.begin(), pdv.begin() + static_cast<std::ptrdiff_t>(std::min(kPrimeiraPartePdv, pdv.size())));
}

void ComplementaScriptsPdvLegado(std::vector<std::string>& lista) {
  const std::vector<std::string>& pdv = ListaPdv();
  lista.insert(lista.end(), pdv.begin() + static_cast<std::ptrdiff_t>(std::min(kPrimeiraPartePdv, pdv.size())),
               pdv.end());
}

}  // namespace korvane
