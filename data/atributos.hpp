#pragma once
// The mapping attributes of entity classes and of their properties. Names are
// kept in lower case, so every table and column the data layer writes is
// lower case.
#include <string>
#include <string_view>

#include "core/textos.hpp"

namespace korvane {

struct AtributoClasse {
  enum class Tipo { TableName, KeyField, GeneratedQry, ReferenceField };
  Tipo tipo;
  std::string Name;
};

struct AtributoPropriedade {
  enum class Tipo { FieldName, ForeingKey, ReadOnly, Truncar, IdqField };
  Tipo tipo;
  std::string Name;  // FieldName, IdqField
  int Casas = 0;     // Truncar
};

inline AtributoClasse TableName(std::string_view nome) {
  return {AtributoClasse::Tipo::TableName, MinusculasAscii(nome)};
}
inline AtributoClasse KeyField(std::string_view nome) { return {AtributoClasse::Tipo::KeyField, MinusculasAscii(nome)}; }
inline AtributoClasse GeneratedQry(std::string_view sql) {
  return {AtributoClasse::Tipo::GeneratedQry, MinusculasAscii(sql)};
}
inline AtributoClasse ReferenceField(std::string_view nome) {
  return {AtributoClasse::Tipo::ReferenceField, MinusculasAscii(nome)};
}

inline AtributoPropriedade FieldName(std::string_view nome) {
  return {AtributoPropriedade::Tipo::FieldName, MinusculasAscii(nome)};
}
inline AtributoPropriedade ForeingKey() { return {AtributoPropriedade::Tipo::ForeingKey, {}}; }
inline AtributoPropriedade ReadOnly() { return {AtributoPropriedade::Tipo::ReadOnly, {}}; }
inline AtributoPropriedade Truncar(int casas) { return {AtributoPropriedade::Tipo::Truncar, {}, casas}; }
inline AtributoPropriedade IdqField(std::string_view nome) {
  return {AtributoPropriedade::Tipo::IdqField, MinusculasAscii(nome)};
}

}  // namespace korvane
