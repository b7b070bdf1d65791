// The entity as JSON: writing itself, loading JSON packets, clearing.
#include <stdexcept>

#include "data/entidade.hpp"
#include "data/utils_xe.hpp"
#include "data/valor_json.hpp"

namespace korvane {
namespace {

// Being noreturn, it lets callers use it as a guard and go on without a return of their own.
[[noreturn]] void PacoteInvalido(const TGenericEntity& entidade) {
  throw std::runtime_error("O pacote JSON é inválido.  Classe: " + entidade.NomeClasse());
}

// A member that may hold its payload as JSON written inside a string.
JsonOrdenado Desembrulha(const JsonOrdenado& valor) {
  // One level of string is opened, no more: a payload "{\"a\":1}" becomes an object, while a
  // string that holds another string stays a string and is refused by the callers' type checks.
  if (!valor.is_string()) return valor;
  return LeJson(valor.get<std::string>());
}

// "OBJ": one object, or an array that holds at most one.
void LeObj(TGenericEntity& entidade, const JsonOrdenado& membro) {
  // Null and an empty array both mean "no data": the entity keeps the values it had. An array of
  // one is read as its element, and two or more are refused because a single entity cannot hold a
  // list.
  const JsonOrdenado valor = Desembrulha(membro);
  if (valor.is_null()) return;
  if (valor.is_array()) {
    if (valor.size() > 1) {
      throw std::runtime_error("Esse pacote Json precisa ser desmontado em uma lista de " + entidade.NomeClasse());
    }
    if (valor.empty()) return;
    if (!valor[0].is_object()) PacoteInvalido(entidade);
    return CarregaMembrosJson(entidade, valor[0]);
  }
  if (!valor.is_object()) PacoteInvalido(entidade);
  CarregaMembrosJson(entidade, valor);
}

// "CAM" names the columns, "DAD" holds one row of values in that order.
void LeCam(TGenericEntity& entidade, const JsonOrdenado& pacote) {
  // Indexing a const JSON object requires the key to exist; loadJSONString checks for "CAM" before
  // it calls this.
  const JsonOrdenado& cam = pacote["CAM"];
  if (!cam.is_array()) PacoteInvalido(entidade);
  std::vector<std::string> nomes;
  // Names are lowered because packets may carry them in upper case, as AsJsonObject writes them.
  for (const auto& nome : cam) nomes.push_back(MinusculasAscii(TextoValorJson(nome)));

  const auto dad = pacote.find("DAD");
  // A header without a row is accepted and changes nothing.
  if (dad == pacote.end()) return;
  const JsonOrdenado linha = Desembrulha(*dad);
  if (!linha.is_array()) PacoteInvalido(entidade);
  // Values pair with names by position. With names ["a","b"], a row [1] sets the first and leaves
  // the second property as it was, while [1,2,3] fails at index 2, after the first two have been
  // handled.
  for (size_t i = 0; i < linha.size(); ++i) {
    // More values than names: the row does not match its header.
    if (i >= nomes.size()) PacoteInvalido(entidade);
    const Propriedade* propriedade = entidade.Mapa().Busca(nomes[i]);
    // A column this class does not map is skipped, so a packet may carry more than the entity
    // knows.
    if (propriedade == nullptr) continue;
    try {
      DefineValorJson(entidade, *propriedade, linha[i]);
    } catch (const std::exception&) {
      // Rethrown with the class, the property and the offending text, which the conversion error
      // alone may not tell. Properties set earlier in the row keep their new values.
      throw ErroCarregarJson(entidade.NomeClasse(), propriedade->Nome(), TextoValorJson(linha[i]), true);
    }
  }
}

}  // namespace

void TGenericEntity::loadJSONString(std::string_view pjson) {
  const JsonOrdenado pacote = LeJson(pjson);
  if (!pacote.is_object()) PacoteInvalido(*this);

  // "MES" and "DET" travel beside the payload and carry nothing for the object.
  const auto obj = pacote.find("OBJ");
  const bool temCam = pacote.contains("CAM");
  // With both members present "OBJ" is loaded first, so a property named in both ends with the
  // value from "CAM".
  if (obj != pacote.end()) LeObj(*this, *obj);
  if (temCam) LeCam(*this, pacote);
  if (obj != pacote.end() || temCam) return;

  // A bare object: wrapped under "OBJ" and read as such.
  const std::string padrao = UtilsXE::JsonToJsonPadraoOBJ(pjson, true);
  const JsonOrdenado embrulhado = LeJson(padrao);
  // The wrapped text is read back to confirm that it has "OBJ"; when it has not, the generic
  // JsonToObjeto takes over.
  if (embrulhado.is_object() && embrulhado.contains("OBJ")) return LeObj(*this, embrulhado["OBJ"]);
  UtilsXE::JsonToObjeto(*this, padrao, "OBJ");
}

// Built for exchange, so some empty values are left out and a reader cannot tell them from absent
// ones. The first switch settles dates and booleans by declared type, and its continue moves on to
// the next property; the rest fall through to the switch by category.
JsonOrdenado TGenericEntity::AsJsonObject() const {
  JsonOrdenado objeto = JsonOrdenado::object();
  for (const Propriedade& p : Mapa().Propriedades()) {
    const std::string nome = MaiusculasAscii(p.Nome());
    const Variante valor = p.Ler(*this);
    switch (p.Tipo()) {
      case TipoDeclarado::DateTime: objeto[nome] = valor.DataHora().TextoDataHora(); continue;
      case TipoDeclarado::Time: objeto[nome] = valor.DataHora().TextoHora(); continue;
      case TipoDeclarado::Date: {
        const std::string data = valor.DataHora().TextoData();
        // 30/12/1899 is day zero, the empty date, so it is omitted; the DateTime and Time cases
        // above write their value even when empty.
        if (data != "30/12/1899") objeto[nome] = data;
        continue;
      }
      case TipoDeclarado::Boolean: objeto[nome] = valor.Booleano(); continue;
      default: break;
    }
    switch (p.Kind()) {
      case Categoria::Inteiro:
      case Categoria::Inteiro64:
        // Zero and negative integers are both left out: 5 is written, 0 and -5 are not.
        // Floating-point and enumeration values are written even when zero.
        if (valor.Inteiro() > 0) objeto[nome] = valor.Inteiro();
        break;
      case Categoria::Texto: {
        std::string texto = valor.Texto();
        if (!texto.empty()) objeto[nome] = std::move(texto);
        break;
      }
      case Categoria::Enumeracao: objeto[nome] = valor.Inteiro(); break;
      case Categoria::PontoFlutuante: objeto[nome] = valor.Numero(); break;
      case Categoria::Objeto: break;
      // One mapped Bytes property makes the whole conversion fail, and with it ToString and
      // ToJson.
      case Categoria::Bytes: throw std::runtime_error("Type not Supported");
    }
  }
  return objeto;
}

void to_json(JsonOrdenado& json, const TGenericEntity& entidade) {
  JsonOrdenado campos = JsonOrdenado::object();
  for (const Propriedade& p : entidade.Mapa().Propriedades()) {
    const Variante valor = p.Ler(entidade);
    // Indexing creates the key at once, which keeps every property in the output. An ordered_json
    // object stores its members in a vector, so this reference holds only until the next key is
    // added.
    JsonOrdenado& campo = campos[p.Nome()];
    switch (p.Tipo()) {
      case TipoDeclarado::Integer:
      case TipoDeclarado::Int64:
      case TipoDeclarado::Enumeracao: campo = valor.Inteiro(); break;
      case TipoDeclarado::String: campo = valor.Texto(); break;
      case TipoDeclarado::Boolean: campo = valor.Booleano(); break;
      case TipoDeclarado::Real: campo = valor.Numero(); break;
      case TipoDeclarado::DateTime:
      case TipoDeclarado::Date:
      case TipoDeclarado::Time: campo = valor.DataHora().Dias(); break;
      case TipoDeclarado::Bytes: campo = valor.Is<Bytes>() ? valor.Get<Bytes>() : Bytes{}; break;
      case TipoDeclarado::Objeto: campo = nullptr; break;
    }
  }
  // Braces around pairs that begin with a string build a JSON object, not an array. The id is the
  // same for every entity.
  json = JsonOrdenado{{"type", entidade.Mapa().NomeQualificado()}, {"id", 1}, {"fields", std::move(campos)}};
}

std::string TGenericEntity::ToString() const { return EscreveJson(AsJsonObject(), true); }

std::string TGenericEntity::ToJson() const { return ToString(); }

std::string TGenericEntity::StringJson(bool pbRetornoPadrao) const {
  return UtilsXE::ObjetoToJson(*this, pbRetornoPadrao);
}

void TGenericEntity::Clear() {
  // Owned objects are not values: they stay with their owner.
  for (const Propriedade& p : Mapa().Propriedades()) {
    // Writing goes through the property's writer, so setters with side effects run here too, in
    // mapping order.
    if (p.Kind() != Categoria::Objeto) p.Escrever(*this, Variante());
  }
}

std::string TGenericEntity::GetValueReferenceFieldTable() const {
  // ReferenceField and KeyField are class attributes; no property carries them.
  return {};
}

void TGenericEntity::CarregaTexto(std::string_view texto) {
  if (texto.empty()) return;
  // The prefix must stand at the very first byte; XML after a space or a byte-order mark would go
  // to the JSON reader. A text shorter than five characters is fine, since substr just returns
  // what there is.
  if (texto.substr(0, 5) == "<?xml") return loadXMLData(texto);
  loadJSONString(texto);
}

}  // namespace korvane
