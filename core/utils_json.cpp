/*
 * Reads and writes JSON packets held as text. Reading goes through Analisa, which has
 * ProcuraExcesso measure the raw text before the parser builds anything, and reports unusable text
 * as an empty result; the getters on top of it pick one member or check the expected kind. Writing
 * wraps a payload or message in an envelope with RET, OBJ or MEN, and the query and data set
 * methods build JSON values from rows. Nothing is kept between calls.
 */
#include "core/utils_json.hpp"

#include <charconv>

#include "core/filtro_data_set.hpp"
#include "core/textos.hpp"
#include "core/valor_coluna_pg.hpp"

namespace korvane {
namespace {

enum class Excesso { Nenhum, Profundidade, Membros, Valores };

// One pass over the text, strings skipped: the depth of arrays and objects,
// the members of each open object (commas at its own level) and the values
// in all (every container, and every comma adds one).
Excesso ProcuraExcesso(std::string_view texto, int limite) {
  std::size_t membros[kProfundidadeMaximaJson + 1] = {};
  bool objeto[kProfundidadeMaximaJson + 1] = {};
  int profundidade = 0;
  // One for the outermost value; "[1,[2,3]]" then adds two brackets and two commas, 5 in all for
  // two arrays and three numbers. An empty container counts one too many, so for valid text this
  // is an upper bound.
  std::size_t valores = 1;
  bool emTexto = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (emTexto) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        emTexto = false;
      }
    } else if (c == '"') {
      emTexto = true;
    } else if (c == '[' || c == '{') {
      if (++profundidade > limite) return Excesso::Profundidade;
      // limite may be greater than the arrays allow for; deeper levels are then counted but their
      // members are not tracked.
      if (profundidade <= kProfundidadeMaximaJson) {
        // Starts at one because commas only separate: {"a":1,"b":2} has one comma and two members.
        // Both entries are set anew since sibling containers share a level.
        membros[profundidade] = 1;
        objeto[profundidade] = c == '{';
      }
      if (++valores > kValoresMaximosJson) return Excesso::Valores;
    } else if ((c == ']' || c == '}') && profundidade > 0) {
      // Surplus closing brackets do not take the depth below zero; judging malformed text is left
      // to the parser.
      --profundidade;
    } else if (c == ',') {
      if (++valores > kValoresMaximosJson) return Excesso::Valores;
      if (profundidade > 0 && profundidade <= kProfundidadeMaximaJson && objeto[profundidade] &&
          ++membros[profundidade] > kMembrosMaximosJson) {
        return Excesso::Membros;
      }
    }
  }
  return Excesso::Nenhum;
}

}  // namespace

bool UtilsJson::AninhamentoExcede(std::string_view texto, int limite) {
  // The scan stops at the first limit passed, so true means that depth was the first.
  return ProcuraExcesso(texto, limite) == Excesso::Profundidade;
}

std::optional<std::string> UtilsJson::LimiteExcedido(std::string_view texto) {
  switch (ProcuraExcesso(texto, kProfundidadeMaximaJson)) {
    case Excesso::Nenhum: return std::nullopt;
    case Excesso::Profundidade:
      return "JSON aninhado além de " + std::to_string(kProfundidadeMaximaJson) + " níveis";
    case Excesso::Membros: return "objeto JSON com mais de " + std::to_string(kMembrosMaximosJson) + " membros";
    case Excesso::Valores: return "JSON com mais de " + std::to_string(kValoresMaximosJson) + " valores";
  }
  return std::nullopt;
}

std::optional<JsonOrdenado> UtilsJson::Analisa(std::string_view texto) {
  if (LimiteExcedido(texto)) return std::nullopt;
  JsonOrdenado json = JsonOrdenado::parse(texto.begin(), texto.end(), nullptr, false);
  if (json.is_discarded()) return std::nullopt;
  return json;
}

std::string UtilsJson::getValueTag(std::string_view pJson, std::string_view pTag) {
  if (pJson.find(pTag) == std::string_view::npos) return {};
  try {
    const auto objeto = newJsonObject(pJson);
    return objeto ? getValueTag(*objeto, pTag) : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

std::string UtilsJson::ValorTag(const JsonOrdenado& pJson, std::string_view pTag) {
  if (!pJson.is_object()) return {};
  const auto membro = pJson.find(std::string(pTag));
  if (membro == pJson.end()) return {};
  // Strings come without quotes and other scalars in JSON spelling, so null gives the text "null";
  // a container gives the same empty text as a missing member.
  if (membro->is_string()) return membro->get<std::string>();
  if (membro->is_object() || membro->is_array()) return {};
  return membro->dump();  // numbers, true, false, null
}

std::optional<JsonOrdenado> UtilsJson::newJsonObject(std::string_view json) {
  auto valor = Analisa(json);
  if (valor && !valor->is_object()) throw ErroTypecast();
  return valor;
}

std::optional<JsonOrdenado> UtilsJson::newJsonArray(std::string_view json) {
  auto valor = Analisa(json);
  if (valor && !valor->is_array()) throw ErroTypecast();
  return valor;
}

std::optional<JsonOrdenado> UtilsJson::getJsonObjetctByTag(std::string_view Tag, std::string_view Pacote) {
  if (Pacote.empty()) throw std::runtime_error("O pacote JSON vazio.");
  if (Tag.empty()) throw std::runtime_error("Tag a ser lida no pacote JSON não foi informada.");
  const auto objeto = newJsonObject(Pacote);
  if (!objeto) return std::nullopt;
  const auto membro = objeto->find(std::string(Tag));
  if (membro == objeto->end()) return std::nullopt;
  // A null member is no object either, so it throws, while an absent one gives no result.
  if (!membro->is_object()) throw ErroTypecast();
  return *membro;
}

std::string UtilsJson::getMen(std::string_view pPacote) { return getValueTag(pPacote, "MEN"); }

// Unreadable text yields an empty value and so counts as not OK.
bool UtilsJson::isRetObjOK(std::string_view pPacote) { return getValueTag(pPacote, "RET") == "0"; }

std::string UtilsJson::retOk() { return Compacto(JsonOrdenado{{"RET", 0}}); }

std::string UtilsJson::retObj(JsonOrdenado pPacote) {
  JsonOrdenado envelope;
  envelope["RET"] = 0;
  envelope["OBJ"] = std::move(pPacote);
  return Compacto(envelope);
}

std::string UtilsJson::retObj(std::string_view pPacote) {
  // The text is inserted unparsed, so pPacote must already be valid JSON: [1] gives {"RET": 0,
  // "OBJ": [1]}.
  return "{\"RET\": 0, \"OBJ\": " + std::string(pPacote) + "}";
}

std::string UtilsJson::retMen(std::string_view pMenssagem) {
  JsonOrdenado envelope;
  envelope["RET"] = 1;
  envelope["MEN"] = std::string(pMenssagem);
  return Compacto(envelope);
}

std::string UtilsJson::montaOBJ(std::string_view pPacote) {
  JsonOrdenado envelope;
  const auto objeto = Analisa(pPacote);
  // Anything but an object, unreadable text included, becomes null under OBJ.
  envelope["OBJ"] = objeto && objeto->is_object() ? *objeto : JsonOrdenado();
  return Compacto(envelope);
}

JsonOrdenado UtilsJson::jsonBoolean(bool pBoolean) { return JsonOrdenado(pBoolean); }

JsonOrdenado UtilsJson::qryToJson(const pg::Result& qry, int linha) {
  JsonOrdenado objeto = JsonOrdenado::object();
  for (int c = 0; c < qry.Columns(); ++c) {
    const std::string nome = MaiusculasAscii(qry.ColumnName(c));
    const unsigned oid = qry.ColumnType(c);
    const Variante valor = ValorColuna(qry, linha, c);
    // A zero or null integer skips this branch; when the column counts as neither decimal nor
    // boolean it is written as text, zero as "0".
    if (EhColunaInteira(oid) && !valor.IsNull() && valor.Inteiro() != 0) {
      objeto[nome] = valor.Inteiro();
    } else if (EhColunaDecimal(oid)) {
      // Null becomes 0.0 here and false in the boolean branch, so the member keeps its JSON type.
      objeto[nome] = valor.IsNull() ? 0.0 : valor.Numero();
    } else if (EhColunaBooleana(oid)) {
      objeto[nome] = !valor.IsNull() && valor.Booleano();
    } else {
      objeto[nome] = Trim(qry.Text(linha, c));
    }
  }
  return objeto;
}

JsonOrdenado UtilsJson::qryToJsonArray(const pg::Result& qry) {
  JsonOrdenado lista = JsonOrdenado::array();
  for (int linha = 0; linha < qry.Rows(); ++linha) lista.push_back(qryToJson(qry, linha));
  return lista;
}

JsonOrdenado UtilsJson::GetJSONArray(TClientDataSet& JCDS, std::string_view campo, std::string_view filtro) {
  JsonOrdenado lista = JsonOrdenado::array();
  if (!JCDS.Active() || JCDS.IsEmpty()) return lista;
  const std::optional<FiltroDataSet> f = LeFiltroDataSet(filtro);
  TClientDataSet copia;
  // The loop runs on a copy, so the cursor of JCDS does not move; campoFiltro and valor are bound
  // to that copy and follow its current record.
  copia.SetData(JCDS.Data());
  std::optional<TField> campoFiltro;
  if (f) {
    campoFiltro = copia.FindField(f->campo);
    if (!campoFiltro) throw ErroDataSet("Campo '" + f->campo + "' não encontrado");
  }
  TField valor = copia.FieldByName(campo);
  for (copia.First(); !copia.Eof(); copia.Next()) {
    if (f && !PassaFiltro(*f, *campoFiltro)) continue;
    if (EhTipoInteiro(valor.DataType())) {
      lista.push_back(valor.AsLargeInt());
    } else if (EhTipoDecimal(valor.DataType())) {
      lista.push_back(valor.AsFloat());
    } else {
      lista.push_back(valor.AsString());
    }
  }
  return lista;
}

std::string UtilsJson::Compacto(const JsonOrdenado& json) {
  // Invalid UTF-8 from a peer is replaced rather than failing the whole text.
  return json.dump(-1, ' ', true, JsonOrdenado::error_handler_t::replace);
}

}  // namespace korvane
