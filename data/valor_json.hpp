#pragma once
// How a JSON value becomes the value of an entity property. The entity's own
// loading and UtilsXE share these rules, so a packet reads the same either way.
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/entidade.hpp"

namespace korvane {

// The value as plain text: a string without its quotes, a number as written
// by the JSON library, true/false, null as an empty text, an object or an
// array as compact JSON.
std::string TextoValorJson(const JsonOrdenado& valor);

// Sets the property from the value by its declared type; throws when the
// value does not fit the type.
void DefineValorJson(TGenericEntity& entidade, const Propriedade& propriedade, const JsonOrdenado& valor);

// The error of a property that could not be set while loading a packet. A
// CAM packet's message has no blank after the class name.
std::runtime_error ErroCarregarJson(std::string_view classe, std::string_view propriedade, std::string_view valor,
                                    bool pacoteCam);

// Sets every property named by a member of the object (letter case ignored);
// members that name no property are skipped. A failure raises ErroCarregarJson.
void CarregaMembrosJson(TGenericEntity& entidade, const JsonOrdenado& objeto);

// The text parsed as JSON; a discarded value when it is not JSON.
JsonOrdenado LeJson(std::string_view texto);

// Compact JSON text; invalid UTF-8 in strings is replaced, never fatal.
std::string EscreveJson(const JsonOrdenado& valor, bool escaparNaoAscii = false);

}  // namespace korvane
