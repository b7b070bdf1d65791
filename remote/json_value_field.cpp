/*
 * Reads and writes a data set's memo field as JSON. The field holds only text: writing a value
 * serializes it, and each UseAs call parses the text anew and hands the procedure a temporary
 * value. Text that does not parse, or is of another kind, means the procedure is not called.
 */
#include "remote/json_client_data_set.hpp"

#include <stdexcept>

namespace korvane {
namespace {

// With exceptions off, bad or empty text yields a discarded value that callers must test for.
JsonOrdenado Analisa(const std::string& texto) { return JsonOrdenado::parse(texto, nullptr, false); }

}  // namespace

TJSONValueField::TJSONValueField(TClientDataSet& dataSet, std::string_view nome) : campo_(dataSet.FieldByName(nome)) {
  if (campo_.DataType() != TFieldType::ftWideMemo && campo_.DataType() != TFieldType::ftMemo) {
    throw ErroDataSet("Campo '" + campo_.FieldName() + "' não é um campo memo");
  }
}

TFieldDef TJSONValueField::Clone() const {
  return TFieldDef{campo_.FieldName(), TFieldType::ftWideMemo, campo_.Size(), {}, {}};
}

void TJSONValueField::AsJSONValue(const JsonOrdenado& valor) { campo_.SetValue(UtilsJson::Compacto(valor)); }

void TJSONValueField::AsJSONValueAndFree(JsonOrdenado&& valor) {
  // Takes over the caller's value, which is freed on return.
  const JsonOrdenado tomado = std::move(valor);
  AsJSONValue(tomado);
}

std::string TJSONValueField::AsString() const { return campo_.AsString(); }

void TJSONValueField::SetAsString(std::string_view texto) {
  if (texto.empty()) {
    campo_.Clear();
    return;
  }
  // Checked before the field is touched, so a refused text leaves the old value. Accepted text is
  // stored as written, not reformatted.
  if (Analisa(std::string(texto)).is_discarded()) throw std::runtime_error("Valor informado não é um JSON válido.");
  campo_.SetValue(std::string(texto));
}

void TJSONValueField::UseAsJSONValue(const std::function<void(const JsonOrdenado&)>& procedimento) const {
  const JsonOrdenado valor = Analisa(AsString());
  if (!valor.is_discarded()) procedimento(valor);
}

void TJSONValueField::UseAsJSONObject(const std::function<void(const JsonOrdenado&)>& procedimento) const {
  const JsonOrdenado valor = Analisa(AsString());
  if (valor.is_object()) procedimento(valor);
}

void TJSONValueField::UseAsJSONArray(const std::function<void(const JsonOrdenado&)>& procedimento) const {
  const JsonOrdenado valor = Analisa(AsString());
  if (valor.is_array()) procedimento(valor);
}

}  // namespace korvane
