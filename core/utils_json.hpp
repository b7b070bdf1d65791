#pragma once
// Reading single members of JSON replies, the "RET"/"OBJ"/"MEN" reply
// envelopes, and query rows or data-set columns as JSON. Member order is kept.
#include <concepts>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/client_data_set.hpp"
#include "platform/pg_result.hpp"

namespace korvane {

using JsonOrdenado = nlohmann::ordered_json;

// Deepest nesting of arrays and objects taken from outside: writing and
// walking a value recurse once per level, so a deeper text is refused
// before it is ever parsed.
inline constexpr int kProfundidadeMaximaJson = 64;
// Members of one object and values in all taken from outside: an object's
// member lookup is linear in its members, and every value costs memory, so
// a reply within the size limit could still cost minutes or hundreds of MB.
inline constexpr std::size_t kMembrosMaximosJson = 256;
inline constexpr std::size_t kValoresMaximosJson = 250000;

// A JSON text that parsed to another kind of value than the one asked for.
class ErroTypecast : public std::runtime_error {
 public:
  ErroTypecast() : std::runtime_error("Typecast de classe inválido") {}
};

class UtilsJson {
 public:
  UtilsJson() = delete;

  // The member's value as plain text: a string without quotes, a number as
  // written, true/false/null as words; empty for an object, an array, an
  // absent member or any failure. A text that does not contain the tag at all
  // is not parsed.
  static std::string getValueTag(std::string_view pJson, std::string_view pTag);
  // Only for a JSON value itself, so that texts never convert to JSON here.
  template <class J>
    requires std::same_as<J, JsonOrdenado>
  static std::string getValueTag(const J& pJson, std::string_view pTag) {
    return ValorTag(pJson, pTag);
  }

  // None when the text does not parse; ErroTypecast when it parses to another kind.
  static std::optional<JsonOrdenado> newJsonObject(std::string_view json);
  static std::optional<JsonOrdenado> newJsonArray(std::string_view json);

  // The member as an object; none when absent. Throws "O pacote JSON vazio." and
  // "Tag a ser lida no pacote JSON não foi informada." for empty arguments.
  static std::optional<JsonOrdenado> getJsonObjetctByTag(std::string_view Tag, std::string_view Pacote);

  static std::string getMen(std::string_view pPacote);
  // "RET" is exactly "0" (number or text).
  static bool isRetObjOK(std::string_view pPacote);

  // {"RET":0}
  static std::string retOk();
  // {"RET":0,"OBJ":<object>}
  static std::string retObj(JsonOrdenado pPacote);
  // Built as text: {"RET": 0, "OBJ": <text as given>}; nothing checks the text.
  static std::string retObj(std::string_view pPacote);
  // {"RET":1,"MEN":"..."}
  static std::string retMen(std::string_view pMenssagem);
  // {"OBJ":<text parsed as an object>} (null when it does not parse)
  static std::string montaOBJ(std::string_view pPacote);
  static JsonOrdenado jsonBoolean(bool pBoolean);
  // The object's fields as its own marshalling gives them (its to_json).
  template <class T>
  static JsonOrdenado ObjectToJSON(const T& AData) {
    return JsonOrdenado(AData);
  }

  // One row, members named by the column in upper case: non-zero integers and
  // every floating or numeric value as numbers, Booleans as true/false, the
  // rest (an integer 0 and nulls included) as trimmed text.
  static JsonOrdenado qryToJson(const pg::Result& qry, int linha);
  static JsonOrdenado qryToJsonArray(const pg::Result& qry);

  // The values of one field over the records that pass the filter: integer and
  // floating fields as numbers, the rest as text. The filter is empty or one
  // comparison "CAMPO = 'texto'" ('' inside the quotes for a quote) or
  // "CAMPO = 12.5" (numeric comparison); anything else throws ErroDataSet.
  static JsonOrdenado GetJSONArray(TClientDataSet& JCDS, std::string_view campo, std::string_view filtro);

  // The text nests arrays and objects more than limite levels deep (brackets
  // inside strings do not count). A linear scan that builds nothing.
  static bool AninhamentoExcede(std::string_view texto, int limite = kProfundidadeMaximaJson);
  // Why the text may not be parsed (too deep, an object with too many
  // members, too many values in all); none when it may. A linear scan that
  // builds nothing.
  static std::optional<std::string> LimiteExcedido(std::string_view texto);
  // The text parsed; none when it is not JSON or LimiteExcedido.
  static std::optional<JsonOrdenado> Analisa(std::string_view texto);

  // Compact JSON, non-ASCII characters escaped as \uXXXX.
  static std::string Compacto(const JsonOrdenado& json);

 private:
  static std::string ValorTag(const JsonOrdenado& pJson, std::string_view pTag);
};

}  // namespace korvane
