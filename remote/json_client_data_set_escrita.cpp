// Rows written as JSON: one row as an object, all rows as an array, and the
// "CAM"/"DAD" form of columns and rows.
#include "remote/json_client_data_set.hpp"

#include <charconv>
#include <cstdio>

#include "core/filtro_data_set.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

// Goes to the first row and back to where it was, also when a step fails.
class PercorreLinhas {
 public:
  // Loop switches display updates off and moves to the first row, so constructing the guard
  // already places the table for an Eof/Next walk.
  explicit PercorreLinhas(TJsonClientDataSet& tabela) : tabela_(tabela), posicao_(tabela.Loop()) {}
  ~PercorreLinhas() {
    try {
      tabela_.SetLoop(posicao_);
    } catch (...) {
      // A destructor must not let an exception out, and the count taken by Loop still has to be
      // returned when going back to the row fails.
      tabela_.EnableControls();
    }
  }
  PercorreLinhas(const PercorreLinhas&) = delete;
  PercorreLinhas& operator=(const PercorreLinhas&) = delete;

 private:
  TJsonClientDataSet& tabela_;
  TJsonClientDataSet::TBookmark posicao_;
};

// JSON text parsed; a text that is not JSON stays a string, an empty one is null.
JsonOrdenado JsonDoTexto(const std::string& texto) {
  // Parsing without exceptions. Text that happens to be JSON changes type: "123" becomes a number
  // and "true" a boolean, while "abc" stays a string.
  JsonOrdenado valor = JsonOrdenado::parse(texto, nullptr, false);
  if (!valor.is_discarded()) return valor;
  return texto.empty() ? JsonOrdenado() : JsonOrdenado(texto);
}

// Large integers are set apart because getDataJSON leaves out a zero of the smaller types but
// writes a large integer whatever its value.
bool EhInteiro32(TFieldType tipo) { return EhTipoInteiro(tipo) && tipo != TFieldType::ftLargeint; }

// One value for the "DAD" rows. Since these are positional, it returns something for each field
// instead of omitting it; zeroNulo turns an integer 0 into null, but not a decimal 0.
JsonOrdenado ValorCampo(TField campo, bool zeroNulo) {
  const TFieldType tipo = campo.DataType();
  if (EhTipoInteiro(tipo)) {
    const std::int64_t valor = campo.AsLargeInt();
    return zeroNulo && valor == 0 ? JsonOrdenado() : JsonOrdenado(valor);
  }
  if (tipo == TFieldType::ftBoolean) return campo.AsBoolean();
  if (EhTipoDecimal(tipo)) return campo.AsFloat();
  if (tipo == TFieldType::ftWideMemo) return JsonDoTexto(campo.AsString());
  return campo.AsString();
}

// Tests the row the given table currently stands on; no filter means the row passes.
bool Passa(const std::optional<FiltroDataSet>& filtro, TClientDataSet& tabela) {
  return !filtro || PassaFiltro(*filtro, tabela.FieldByName(filtro->campo));
}

}  // namespace

std::string TJsonClientDataSet::TextoIso8601(TDateTime valor) {
  const PartesDataHora p = valor.Partes();
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.ano, p.mes, p.dia, p.hora, p.minuto,
                p.segundo, p.milissegundo);
  return texto;
}

// Members already in JSONObject are kept unless a field has the same output name, which overwrites
// them. Without EnviarNull, empty texts, zero dates and zeros of the smaller integer types are
// left out, so a reader cannot tell them from missing fields.
JsonOrdenado TJsonClientDataSet::getDataJSON(std::optional<JsonOrdenado> JSONObject, bool Converter) {
  JsonOrdenado objeto = JSONObject ? std::move(*JSONObject) : JsonOrdenado::object();
  for (int i = 0; i < FieldCount(); ++i) {
    TField campo = Fields(i);
    const TFieldType tipo = campo.DataType();
    const std::string nome = Converter ? NomeConvertido(campo.FieldName()) : MaiusculasAscii(campo.FieldName());
    // Comes before the type branches so that a null is sent as null and not as the type's default
    // value.
    if (EnviarNull && campo.IsNull()) {
      objeto[nome] = nullptr;
    } else if (EhInteiro32(tipo)) {
      const std::int32_t valor = campo.AsInteger();
      // With EnviarNull a stored 0 is written as 0, since real nulls were dealt with above;
      // otherwise the member is absent.
      if (valor != 0 || EnviarNull) objeto[nome] = valor;
    } else if (tipo == TFieldType::ftBoolean) {
      objeto[nome] = campo.AsBoolean();
    } else if (EhTipoDecimal(tipo)) {
      objeto[nome] = campo.AsFloat();
    } else if (tipo == TFieldType::ftLargeint) {
      objeto[nome] = campo.AsLargeInt();
    } else if (tipo == TFieldType::ftDate) {
      // Converter switches the value format along with the name: ISO text for the service, the
      // field's own text otherwise.
      if (!campo.AsDateTime().Zero()) objeto[nome] = Converter ? campo.AsDateTime().TextoIsoData() : campo.AsString();
    } else if (tipo == TFieldType::ftTime) {
      objeto[nome] = Converter ? campo.AsDateTime().TextoHora() : campo.AsString();
    } else if (tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
      if (!campo.AsDateTime().Zero()) objeto[nome] = Converter ? TextoIso8601(campo.AsDateTime()) : campo.AsString();
    } else if (tipo == TFieldType::ftWideMemo || (tipo == TFieldType::ftBlob && TagCampo(campo.FieldName()) == 1)) {
      // The stored text is embedded as real JSON, so a memo holding {"a":1} becomes a nested
      // object and not a quoted string.
      JsonOrdenado valor = JsonDoTexto(campo.AsString());
      if (!valor.is_null() || EnviarNull) objeto[nome] = std::move(valor);
    } else if (const std::string texto = campo.AsString(); !texto.empty()) {
      objeto[nome] = texto;
    } else if (EnviarNull) {
      objeto[nome] = nullptr;
    }
  }
  return objeto;
}

JsonOrdenado TJsonClientDataSet::getJSON(std::optional<JsonOrdenado> JSONArray, bool Converter) {
  JsonOrdenado lista = JSONArray ? std::move(*JSONArray) : JsonOrdenado::array();
  if (Active() && !IsEmpty()) {
    // The guard lives only inside this block, so the position is restored before the detail table
    // is written.
    PercorreLinhas percurso(*this);
    for (; !Eof(); Next()) lista.push_back(getDataJSON(std::nullopt, Converter));
  }
  // The detail goes in as one nested array after the master rows: two masters and one detail row
  // give [m1,m2,[d1]]. A detail without rows still adds an empty array.
  if (TJsonClientDataSet* detalhe = Detalhe()) lista.push_back(detalhe->getJSON(std::nullopt, Converter));
  return lista;
}

JsonOrdenado TJsonClientDataSet::GetRetorno() {
  JsonOrdenado campos = JsonOrdenado::array();
  for (const auto& def : FieldDefs()) campos.push_back(MaiusculasAscii(def.Name));
  JsonOrdenado dados = JsonOrdenado::array();
  if (Active() && !IsEmpty()) {
    PercorreLinhas percurso(*this);
    for (; !Eof(); Next()) {
      JsonOrdenado linha = JsonOrdenado::array();
      // Values follow the field index while "CAM" follows FieldDefs, so the two orders must agree
      // for a reader to match them. Zeros stay zeros here, unlike in getCAMDAD.
      for (int i = 0; i < FieldCount(); ++i) linha.push_back(ValorCampo(Fields(i), false));
      dados.push_back(std::move(linha));
    }
  }
  JsonOrdenado retorno;
  retorno["RET"] = 0;
  retorno["CAM"] = std::move(campos);
  retorno["DAD"] = std::move(dados);
  return retorno;
}

JsonOrdenado TJsonClientDataSet::getCAMDAD(std::optional<JsonOrdenado> JSONObject,
                                           const std::optional<std::vector<std::string>>& Campos,
                                           std::string_view Filtro, bool getData) {
  std::vector<std::string> nomes;
  if (Campos) {
    // Names go out in "CAM" spelled as the caller gave them, without the upper-casing GetRetorno
    // applies. Their order also sets the order of values in each row.
    nomes = *Campos;
  } else {
    for (const auto& def : FieldDefs()) nomes.push_back(def.Name);
  }
  const auto filtro = LeFiltroDataSet(Filtro);
  // Takes the table as a parameter because it serves both this table's current row and the rows of
  // the copy below.
  auto linha = [&](TClientDataSet& tabela) {
    JsonOrdenado valores = JsonOrdenado::array();
    for (const auto& nome : nomes) valores.push_back(ValorCampo(tabela.FieldByName(nome), true));
    return valores;
  };

  JsonOrdenado dados = JsonOrdenado::array();
  if (getData) {
    // The filter applies to the single row too, so "DAD" is empty when the current row does not
    // pass.
    if (Active() && !IsEmpty() && Passa(filtro, *this)) dados.push_back(linha(*this));
  } else if (Active()) {
    // Walking a copy leaves this table's position and display state alone, so no guard is needed.
    TClientDataSet copia;
    copia.SetData(Data());
    if (copia.Active()) {
      for (copia.First(); !copia.Eof(); copia.Next()) {
        if (Passa(filtro, copia)) dados.push_back(linha(copia));
      }
    }
  }
  JsonOrdenado objeto = JSONObject ? std::move(*JSONObject) : JsonOrdenado::object();
  objeto["CAM"] = nomes;
  objeto["DAD"] = std::move(dados);
  return objeto;
}

std::optional<JsonOrdenado> JCDSparaJArray(TJsonClientDataSet& JCDS, std::optional<JsonOrdenado> jarray) {
  try {
    JsonOrdenado lista = jarray ? std::move(*jarray) : JsonOrdenado::array();
    if (!lista.is_array()) return std::nullopt;
    if (JCDS.Active() && !JCDS.IsEmpty()) {
      // Declared inside the try, so the position is restored before the handler turns a failure
      // into an empty result.
      PercorreLinhas percurso(JCDS);
      for (; !JCDS.Eof(); JCDS.Next()) lista.push_back(JCDS.getDataJSON(std::nullopt, false));
    }
    return lista;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace korvane
