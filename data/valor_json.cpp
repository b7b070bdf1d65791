/*
 * Moves JSON values into the mapped properties of an entity, and holds the shared rules for
 * parsing, writing and turning JSON into plain text. CarregaMembrosJson looks up each member's
 * name in the entity's mapping and hands those it finds to DefineValorJson, which picks a
 * conversion by declared type first and by category after. An exception there stops the walk and
 * is rethrown with class, property and value, while members already written stay. LeJson reports
 * broken text as a discarded value, so callers must test the result before using it.
 */
#include "data/valor_json.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/numeros.hpp"
#include "core/variante.hpp"

namespace korvane {
namespace {

[[noreturn]] void FalhaInteiro(std::string_view texto) {
  throw ErroConversao("'" + std::string(texto) + "' não é um valor inteiro válido");
}

std::int32_t Inteiro32(std::int64_t valor, std::string_view texto) {
  if (valor < std::numeric_limits<std::int32_t>::min() || valor > std::numeric_limits<std::int32_t>::max()) {
    FalhaInteiro(texto);
  }
  return static_cast<std::int32_t>(valor);
}

// A JSON number as a 32-bit integer; a fraction or a value out of range fails
// rather than being cut silently.
std::int32_t NumeroInteiro32(const JsonOrdenado& valor, std::string_view texto) {
  // Must come first: read as signed, 18446744073709551615 would become -1 and pass the range
  // check.
  if (valor.is_number_unsigned()) {
    const auto v = valor.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) FalhaInteiro(texto);
    return static_cast<std::int32_t>(v);
  }
  if (valor.is_number_integer()) return Inteiro32(valor.get<std::int64_t>(), texto);
  const double d = valor.get<double>();
  // 5.0 passes and 2.5 fails. The size limit keeps the cast below defined; 2147483648.0 gets past
  // it and is refused by Inteiro32.
  if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 2147483648.0) FalhaInteiro(texto);
  return Inteiro32(static_cast<std::int64_t>(d), texto);
}

// Numbers written as text in the Brazilian form: "1.234,56" is 1234.56.
double NumeroDeTexto(std::string texto) {
  // A dot is never a decimal sign here, so "1.5" reads as 15.
  std::erase(texto, '.');
  try {
    return Variante(texto).Numero(kFormatoSistema);
  } catch (const ErroConversao&) {
    return 0;
  }
}

}  // namespace

std::string TextoValorJson(const JsonOrdenado& valor) {
  if (valor.is_string()) return valor.get<std::string>();
  // Null, a discarded value and an empty string all give the same empty text.
  if (valor.is_null() || valor.is_discarded()) return {};
  if (valor.is_boolean()) return valor.get<bool>() ? "true" : "false";
  return EscreveJson(valor);
}

void DefineValorJson(TGenericEntity& entidade, const Propriedade& propriedade, const JsonOrdenado& valor) {
  const TipoDeclarado tipo = propriedade.Tipo();
  // A null member means "no value": the property keeps what it had (only a
  // Boolean follows its own rule, where anything but true is false).
  if (valor.is_null() && tipo != TipoDeclarado::Boolean) return;

  const std::string texto = TextoValorJson(valor);
  // Empty text and "0" hold no date, so they go on to the conversion by category.
  const bool temData = !texto.empty() && texto != "0";
  auto escreve = [&](const Variante& v) { propriedade.Escrever(entidade, v); };

  if (tipo == TipoDeclarado::DateTime && temData) return escreve(Variante(texto).DataHora());
  if (tipo == TipoDeclarado::Time && temData) {
    const double dias = Variante(texto).DataHora().Dias();
    // Days are the whole part and the time is the fraction: 45000.75 gives 0.75, or 18:00.
    return escreve(TDateTime(std::fabs(dias - std::trunc(dias))));
  }
  if (tipo == TipoDeclarado::Date && temData) {
    return escreve(TDateTime(std::trunc(Variante(texto).DataHora().Dias())));
  }
  if (tipo == TipoDeclarado::Boolean) return escreve(Variante(valor.is_boolean() && valor.get<bool>()));
  if (tipo == TipoDeclarado::Real && valor.is_number()) return escreve(Variante(valor.get<double>()));
  if (tipo == TipoDeclarado::Integer && valor.is_number()) return escreve(Variante(NumeroInteiro32(valor, texto)));

  switch (propriedade.Kind()) {
    case Categoria::Inteiro:
      return escreve(Variante(Inteiro32(Variante(texto).Inteiro(), texto)));
    case Categoria::Texto:
      // Empty text is not written, so it can't clear the property.
      if (!texto.empty()) escreve(Variante(texto));
      return;
    case Categoria::Enumeracao:
      if (valor.is_number()) return escreve(Variante(NumeroInteiro32(valor, texto)));
      return escreve(Variante(Inteiro32(Variante(texto).Inteiro(), texto)));
    case Categoria::PontoFlutuante:
      if (valor.is_number()) return escreve(Variante(valor.get<double>()));
      return escreve(Variante(NumeroDeTexto(texto)));
    case Categoria::Objeto:
      return;
    case Categoria::Inteiro64:
      return escreve(Variante(Variante(texto).Inteiro()));
    case Categoria::Bytes:
      break;
  }
  throw std::runtime_error("Tipo não suportado");
}

std::runtime_error ErroCarregarJson(std::string_view classe, std::string_view propriedade, std::string_view valor,
                                    bool pacoteCam) {
  std::string mensagem = "Erro ao carregar JSON Não foi possivel carregar o objeto ";
  mensagem += classe;
  mensagem += pacoteCam ? "Erro ao preencher atributo \"" : " Erro ao preencher atributo \"";
  mensagem += propriedade;
  mensagem += "\".\rValor: ";
  mensagem += valor;
  return std::runtime_error(mensagem);
}

void CarregaMembrosJson(TGenericEntity& entidade, const JsonOrdenado& objeto) {
  for (const auto& [nome, valor] : objeto.items()) {
    const Propriedade* propriedade = entidade.Mapa().Busca(nome);
    // Unknown names are skipped, so a package may carry extra members.
    if (propriedade == nullptr) continue;
    try {
      DefineValorJson(entidade, *propriedade, valor);
    } catch (const std::exception&) {
      throw ErroCarregarJson(entidade.NomeClasse(), propriedade->Nome(), TextoValorJson(valor), false);
    }
  }
}

JsonOrdenado LeJson(std::string_view texto) { return JsonOrdenado::parse(texto, nullptr, false); }

std::string EscreveJson(const JsonOrdenado& valor, bool escaparNaoAscii) {
  // Writes compact text, and invalid UTF-8 is replaced instead of throwing.
  return valor.dump(-1, ' ', escaparNaoAscii, JsonOrdenado::error_handler_t::replace);
}

}  // namespace korvane
