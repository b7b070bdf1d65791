// UtilsXE: client data sets, their XML packets, JSON and entities.
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "core/utils_ds.hpp"
#include "core/utils_json.hpp"
#include "data/entidade.hpp"
#include "data/utils_xe.hpp"

namespace korvane {
namespace {

// A field's value as CdsToJson writes it.
JsonOrdenado ValorJsonCampo(const TField& campo) {
  // The choice follows the field's type alone. Integer types not listed here, such as ftLargeint,
  // take the default branch and go out as quoted text.
  switch (campo.DataType()) {
    case TFieldType::ftInteger: return campo.AsInteger();
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return campo.AsFloat();
    case TFieldType::ftBoolean: return campo.AsBoolean();
    default: return campo.AsString();  // texts, dates in the system's format, the rest
  }
}

// Reads the record the cursor is on and does not move it. The field name is stored in campoAtual
// before the value is read, so when a read throws, the caller's handler can still name the field;
// callers that don't need this pass null.
JsonOrdenado RegistroJson(TClientDataSet& cds, std::string* campoAtual) {
  JsonOrdenado objeto = JsonOrdenado::object();
  for (int i = 0; i < cds.FieldCount(); ++i) {
    const TField campo = cds.Fields(i);
    if (campoAtual != nullptr) *campoAtual = campo.FieldName();
    objeto[campo.FieldName()] = ValorJsonCampo(campo);
  }
  return objeto;
}

bool EhTipoDataDeclarado(TipoDeclarado tipo) {
  return tipo == TipoDeclarado::DateTime || tipo == TipoDeclarado::Date || tipo == TipoDeclarado::Time;
}

// What a field gives to a property of the entity.
Variante ValorParaPropriedade(const TField& campo, const Propriedade& propriedade) {
  // Only ftString also looks at the property's declared type, because a date can arrive as text;
  // for the other types the field's own type decides. A conversion that throws here is dealt with
  // by CdsToObjeto.
  switch (campo.DataType()) {
    case TFieldType::ftString: {
      const std::string texto = campo.AsString();
      if (!EhTipoDataDeclarado(propriedade.Tipo())) return texto;
      // A blank date in a packet is the zero date, not a failure.
      return TextoEmBranco(texto) ? Variante(TDateTime()) : Variante(Variante(texto).DataHora());
    }
    case TFieldType::ftWideString:
    case TFieldType::ftMemo: return campo.AsString();
    case TFieldType::ftInteger: return campo.AsInteger();
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint: return campo.AsLargeInt();
    case TFieldType::ftDateTime:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftTimeStamp: return campo.AsDateTime();
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return campo.AsFloat();
    case TFieldType::ftBoolean: return campo.AsBoolean();
    default: return campo.AsString();
  }
}

// The type of the field ObjetoToCds makes for a property ("" for none).
std::string TipoCampoDaPropriedade(const Propriedade& p, const std::string& nome) {
  // Each result closes with ";" because ObjetoToCds joins the entries into one list, such as
  // "CODIGO,ftInteger;NOME,ftString,250;", and then cuts the last separator.
  switch (p.Tipo()) {
    case TipoDeclarado::DateTime:
    case TipoDeclarado::Date:
    case TipoDeclarado::Time: return "ftDateTime;";
    case TipoDeclarado::Boolean: return "ftBoolean;";
    case TipoDeclarado::Integer: return "ftInteger;";
    // A 64-bit property in a 32-bit field would be cut.
    case TipoDeclarado::Int64: return "ftLargeint;";
    case TipoDeclarado::Real: return "ftFloat;";
    case TipoDeclarado::String:
      // The test is case-sensitive and relies on the caller passing the name already in upper
      // case. A matching name gets 5000 characters instead of 250.
      return nome.find("_JS_") != std::string::npos ? "ftString,5000;" : "ftString,250;";
    default: return "ftString,250;";
  }
}

// Converts by declared type so that the value fits the field TipoCampoDaPropriedade chose for the
// same property; a new type has to be handled in both switches.
Variante ValorDaPropriedade(const Propriedade& p, const TGenericEntity& objeto) {
  const Variante valor = p.Ler(objeto);
  switch (p.Tipo()) {
    case TipoDeclarado::DateTime:
    case TipoDeclarado::Date:
    case TipoDeclarado::Time: return valor.DataHora();
    case TipoDeclarado::Boolean: return valor.Booleano();
    case TipoDeclarado::Integer:
    case TipoDeclarado::Int64: return valor.Inteiro();
    case TipoDeclarado::Real: return valor.Numero();
    default: return valor.Texto();
  }
}

// --- JSON into a data set ---

// The first value of a member of that name, depth first in text order.
const JsonOrdenado* BuscaMembro(const JsonOrdenado& json, const std::string& nome) {
  // A member's value is searched before the next sibling's name is compared: for X in
  // {"a":{"X":1},"X":2} the result is 1. The pointer refers into the given tree and is valid only
  // while that tree lives and is unchanged.
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (it.key() == nome) return &it.value();
      if (const JsonOrdenado* achado = BuscaMembro(it.value(), nome)) return achado;
    }
  } else if (json.is_array()) {
    for (const auto& elemento : json) {
      if (const JsonOrdenado* achado = BuscaMembro(elemento, nome)) return achado;
    }
  }
  return nullptr;
}

// Every object, depth first: each becomes one record.
void ColetaObjetos(const JsonOrdenado& json, std::vector<const JsonOrdenado*>& objetos) {
  // A parent is listed before the objects nested in it, so {"A":1,"ITENS":[{"B":2},{"B":3}]}
  // yields three entries: the outer object, then the two items. Scalars yield none. The pointers
  // refer into the given tree, which must outlive the list.
  if (json.is_object()) {
    objetos.push_back(&json);
    for (const auto& [nome, valor] : json.items()) {
      if (valor.is_structured()) ColetaObjetos(valor, objetos);
    }
  } else if (json.is_array()) {
    for (const auto& elemento : json) ColetaObjetos(elemento, objetos);
  }
}

bool TextoDeData(const std::string& texto) {
  const size_t n = texto.size();
  // These are the lengths of dd/mm/yy and dd/mm/yyyy, alone or followed by a blank and hh:mm:ss.
  // The check must stay first, since the next line indexes up to position 5.
  if (n != 8 && n != 10 && n != 17 && n != 19) return false;
  if (texto[2] != '/' || texto[5] != '/') return false;
  const auto data = TDateTime::Le(texto);
  // A text that reads as the zero date does not count as a date, so its field becomes a string
  // field.
  return data && data->Dias() > 0;
}

// Expects a scalar that is not null: anything that is neither number nor boolean is read as a
// string, and get would throw for null, arrays and objects. CarregaJson filters those out first.
// The integer test precedes is_number, which is also true for integers.
TFieldDef CampoDoValor(const std::string& nome, const JsonOrdenado& valor) {
  if (valor.is_number_integer()) {
    const auto v = valor.get<std::int64_t>();
    // The value picks the width: 42 gives ftInteger, 3000000000 gives ftLargeint.
    const bool cabe = v >= INT32_MIN && v <= INT32_MAX;
    return {nome, cabe ? TFieldType::ftInteger : TFieldType::ftLargeint, 0, {}, {}};
  }
  if (valor.is_number()) return {nome, TFieldType::ftFloat, 0, {}, {}};
  if (valor.is_boolean()) return {nome, TFieldType::ftBoolean, 0, {}, {}};
  const std::string texto = valor.get<std::string>();
  if (TextoDeData(texto)) return {nome, TFieldType::ftDateTime, 0, {}, {}};
  return {nome, TFieldType::ftString, 255, {}, {}};
}

Variante VarianteDoJson(const JsonOrdenado& valor) {
  if (valor.is_boolean()) return valor.get<bool>();
  if (valor.is_number_integer()) return valor.get<std::int64_t>();
  if (valor.is_number()) return valor.get<double>();
  if (valor.is_string()) return valor.get<std::string>();
  return Variante();
}

// Strings come back without JSON quotes, other values as compact JSON, for use in the log message.
std::string TextoDoJson(const JsonOrdenado& valor) {
  return valor.is_string() ? valor.get<std::string>() : UtilsJson::Compacto(valor);
}

// Writes the objects under `inicio` into the data set; with gerencia each one
// is an appended and posted record, without it they go into the current record.
void CarregaJson(TClientDataSet& cds, const JsonOrdenado& inicio, bool pbAdicionaCampos, bool gerencia) {
  std::vector<const JsonOrdenado*> objetos;
  ColetaObjetos(inicio, objetos);
  // Fields are collected from all objects before any record is written, so a member that first
  // appears in a later object still gets its field before the set is created. The first non-null
  // scalar seen under a name decides the type; later ones find the field already there.
  if (pbAdicionaCampos) {
    for (const JsonOrdenado* objeto : objetos) {
      for (const auto& [nome, valor] : objeto->items()) {
        if (valor.is_null() || valor.is_structured() || cds.IndiceCampo(nome) >= 0) continue;
        const TFieldDef campo = CampoDoValor(nome, valor);
        cds.AddFieldDef(campo.Name, campo.DataType, campo.Size);
      }
    }
  }
  if (!cds.Active()) {
    // Without any field there is no structure to open, so nothing is written.
    if (cds.FieldCount() == 0) return;
    cds.CreateDataSet();
  }
  for (const JsonOrdenado* objeto : objetos) {
    if (gerencia) {
      cds.Append();
    } else {
      // No Post follows in this mode, so posting is left to the caller. All collected objects go
      // into the same record, and a later object overwrites fields of the same name.
      cds.Edit();
    }
    for (const auto& [nome, valor] : objeto->items()) {
      if (valor.is_null() || valor.is_structured()) continue;
      auto campo = cds.FindField(nome);
      if (!campo) continue;
      // A value the field refuses is logged and skipped, and the remaining members of the record
      // are still written.
      try {
        campo->SetValue(VarianteDoJson(valor));
      } catch (const std::exception& e) {
        EscreveLogErro("JsonToCds " + nome + " - " + TextoDoJson(valor) + ": " + e.what());
      }
    }
    if (gerencia) cds.Post();
  }
}

// The parsed text from the first member named psProperty on (the whole text
// when the name does not occur); none, logged, when it is not JSON.
std::optional<JsonOrdenado> InicioJson(std::string_view psJson, std::string_view psProperty) {
  // The last argument turns parser exceptions off; malformed text gives a discarded value, tested
  // next.
  JsonOrdenado json = JsonOrdenado::parse(psJson.begin(), psJson.end(), nullptr, false);
  if (json.is_discarded()) {
    EscreveLogErro("JsonToCds  - " + std::string(psJson) + ": JSON inválido");
    return std::nullopt;
  }
  if (!psProperty.empty()) {
    // Returns a copy of the subtree, because the parsed tree is local and a pointer into it would
    // dangle after the return.
    if (const JsonOrdenado* membro = BuscaMembro(json, std::string(psProperty))) return *membro;
  }
  return json;
}

}  // namespace

// Walks the set from first to last record, which leaves the cursor at the end. A set that is not
// active gives an empty list. On an exception the error is logged with the last field reached and
// the result is an empty text, so callers can tell failure from "[]".
std::string UtilsXE::CdsToJson(TClientDataSet& Cds, std::string_view psProperty, bool pbRetornoPadrao) {
  std::string resultado;
  std::string campoAtual;
  try {
    JsonOrdenado lista = JsonOrdenado::array();
    if (Cds.Active()) {
      for (Cds.First(); !Cds.Eof(); Cds.Next()) lista.push_back(RegistroJson(Cds, &campoAtual));
    }
    if (pbRetornoPadrao) {
      // The standard form always uses the name "OBJ"; psProperty is ignored here.
      resultado = RetornaObjeto(UtilsJson::Compacto(lista), "OBJ");
    } else {
      JsonOrdenado objeto = JsonOrdenado::object();
      if (!psProperty.empty()) objeto[std::string(psProperty)] = lista;
      const std::string texto = UtilsJson::Compacto(objeto);
      // With an empty psProperty the object stays "{}" and the bare list is returned instead:
      // "[...]" rather than {"ITENS":[...]}.
      resultado = texto.empty() || texto == "{}" ? UtilsJson::Compacto(lista) : texto;
    }
  } catch (const std::exception& e) {
    EscreveLogErro("CdsToJson " + campoAtual + ": " + e.what());
  }
  return resultado;
}

std::string UtilsXE::CdsXmlToJson(std::string_view psParametro, std::string_view psProperty) {
  TClientDataSet cds;
  cds.SetXMLData(psParametro);
  return CdsToJson(cds, psProperty, false);
}

// Unlike CdsToJson, every value is written as text, so an integer 42 becomes "42", and the list is
// always wrapped, even under an empty name. Exceptions are not caught here and reach the caller.
std::string UtilsXE::CdsXmlToJsonWRITER(TClientDataSet& Cds, std::string_view psProperty) {
  JsonOrdenado lista = JsonOrdenado::array();
  if (Cds.Active()) {
    for (Cds.First(); !Cds.Eof(); Cds.Next()) {
      JsonOrdenado objeto = JsonOrdenado::object();
      for (int i = 0; i < Cds.FieldCount(); ++i) objeto[Cds.Fields(i).FieldName()] = Cds.Fields(i).AsString();
      lista.push_back(std::move(objeto));
    }
  }
  JsonOrdenado raiz = JsonOrdenado::object();
  raiz[std::string(psProperty)] = std::move(lista);
  return UtilsJson::Compacto(raiz);
}

std::string UtilsXE::CdsToJsonObject(TClientDataSet& Cds) { return UtilsJson::Compacto(RegistroJson(Cds, nullptr)); }

// Copies the current record only, matching fields to properties by name; unmatched fields and
// properties of kind Objeto are passed over. With pObrigatorioTodos the first failing field
// throws, and properties written before it keep their new values; without it a failing field is
// skipped.
void UtilsXE::CdsToObjeto(TClientDataSet& CdsTemp, TGenericEntity& pOpjeto, bool pObrigatorioTodos) {
  const Mapeamento& mapa = pOpjeto.Mapa();
  for (int i = 0; i < CdsTemp.FieldCount(); ++i) {
    const TField campo = CdsTemp.Fields(i);
    const Propriedade* propriedade = mapa.Busca(campo.FieldName());
    if (propriedade == nullptr || propriedade->Kind() == Categoria::Objeto) continue;
    try {
      propriedade->Escrever(pOpjeto, ValorParaPropriedade(campo, *propriedade));
    } catch (const std::exception&) {
      if (!pObrigatorioTodos) continue;
      throw std::runtime_error("Erro ao carregar XMLData. Não foi possivel carregar o objeto " + pOpjeto.NomeClasse() +
                               " Erro ao preencher atributo \"" + campo.FieldName() + "\".\rValor: " +
                               campo.AsString());
    }
  }
}

void UtilsXE::CdsXmlToObjeto(TGenericEntity& pOpjeto, std::string_view psXml) {
  TClientDataSet cds;
  cds.SetXMLData(psXml);
  CdsToObjeto(cds, pOpjeto, true);
}

void UtilsXE::ObjetoToCds(TClientDataSet& CdsTemp, const TGenericEntity& pOpjeto, bool pbSomenteEstrutura,
                          bool pbEditar) {
  const auto& propriedades = pOpjeto.Mapa().Propriedades();
  // Fields are created only for a set that has none, so an existing structure is kept as it is.
  if (!pbEditar && CdsTemp.FieldCount() == 0) {
    std::string lista;
    std::set<std::string> vistos;
    for (const Propriedade& p : propriedades) {
      const std::string nome = MaiusculasAscii(p.Nome());
      // Names are compared in upper case, so properties that differ only in case, such as "Nome"
      // and "NOME", share one field, typed by the first of them.
      if (TextoEmBranco(nome) || !vistos.insert(nome).second) continue;
      lista += nome + "," + TipoCampoDaPropriedade(p, nome);
    }
    if (!lista.empty()) lista.pop_back();  // the last ";"
    UtilsDS::Campo_AdicionaLista(lista, CdsTemp);
  }
  if (pbSomenteEstrutura) return;
  // Editing overwrites the current record; otherwise a new one is appended. Both are posted after
  // the loop.
  if (pbEditar) {
    CdsTemp.Edit();
  } else {
    CdsTemp.Append();
  }
  for (const Propriedade& p : propriedades) {
    auto campo = CdsTemp.FindField(MaiusculasAscii(p.Nome()));
    // A property without a matching field in the set is left out, which matters when the set came
    // with its own structure.
    if (campo) campo->SetValue(ValorDaPropriedade(p, pOpjeto));
  }
  CdsTemp.Post();
}

std::string UtilsXE::JsonToXml(std::string_view psJson, std::string_view psProperty) {
  TClientDataSet cds;
  // Fields must be added here: the new set has none, and CarregaJson would otherwise return
  // without writing a record.
  JsonToCds(cds, psJson, psProperty, true, true);
  return cds.XMLData();
}

void UtilsXE::JsonToCds(TClientDataSet& Cds, std::string_view psJson, std::string_view psProperty,
                        bool pbAdicionaCampos, bool pbLimpar) {
  // Runs before the text is parsed, so its effect on the set remains even when the text turns out
  // not to be JSON.
  if (pbLimpar) UtilsDS::Limpar(Cds, false, false);
  const auto inicio = InicioJson(psJson, psProperty);
  if (inicio) CarregaJson(Cds, *inicio, pbAdicionaCampos, true);
}

void UtilsXE::JsonArrayToCds(TClientDataSet& Cds, std::string_view psJson, std::string_view psProperty,
                             bool pbAdicionaCampos, bool pbLimpar, bool pbGerenciaInsercao) {
  if (pbLimpar) UtilsDS::Limpar(Cds, false, false);
  // A blank text ends here quietly; passed on to InicioJson it would be logged as invalid JSON.
  if (TextoEmBranco(psJson)) return;
  const auto inicio = InicioJson(psJson, psProperty);
  if (!inicio) return;
  if (!inicio->is_array()) {
    CarregaJson(Cds, *inicio, pbAdicionaCampos, pbGerenciaInsercao);
    return;
  }
  // Each element is loaded by its own call, so its fields are collected just before its records
  // are written. Scalar elements add nothing. Without pbGerenciaInsercao all elements go into the
  // same current record.
  for (const auto& elemento : *inicio) CarregaJson(Cds, elemento, pbAdicionaCampos, pbGerenciaInsercao);
}

std::string UtilsXE::cdsParaJArray(TClientDataSet& Cds, std::string_view psJsonArray) {
  JsonOrdenado lista = JsonOrdenado::array();
  if (!TextoEmBranco(psJsonArray)) {
    // When the given text yields no array, the list stays empty and holds only the records added
    // below.
    if (auto lido = UtilsJson::newJsonArray(psJsonArray)) lista = std::move(*lido);
  }
  if (Cds.Active() && !Cds.IsEmpty()) {
    for (Cds.First(); !Cds.Eof(); Cds.Next()) {
      JsonOrdenado objeto = JsonOrdenado::object();
      for (int i = 0; i < Cds.FieldCount(); ++i) {
        const TField campo = Cds.Fields(i);
        const std::string nome = MaiusculasAscii(campo.FieldName());
        // Tested before the type so that a null field of any type becomes JSON null instead of the
        // value its accessor would return.
        if (campo.IsNull()) {
          objeto[nome] = nullptr;
        } else if (EhTipoInteiro(campo.DataType())) {
          objeto[nome] = campo.AsLargeInt();
        } else if (EhTipoDecimal(campo.DataType())) {
          objeto[nome] = campo.AsFloat();
        } else if (campo.DataType() == TFieldType::ftBoolean) {
          objeto[nome] = campo.AsBoolean();
        } else {
          objeto[nome] = campo.AsString();  // dates and times in the system's formats
        }
      }
      lista.push_back(std::move(objeto));
    }
  }
  return UtilsJson::Compacto(lista);
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test that
// does not scan the rest of the text. A leading blank makes it false.
bool IsXml(const Variante& valor) { return valor.Texto().rfind("<?xml", 0) == 0; }

// The converted result is JSON held as text in the Variante, and an empty psProperty makes it a
// bare array.
Variante XmlParaJson(const Variante& valor, std::string_view psProperty) {
  if (!IsXml(valor)) return valor;
  return UtilsXE::CdsXmlToJson(valor.Texto(), psProperty);
}

}  // namespace korvane
