/*
 * Turns a mapping into lines of text, one per property: its name, its declared type and then its
 * attributes in their stored order. DescreveMapa drives this and asks the two smaller functions
 * for the type and attribute texts. A failed comparison then shows readable lines.
 */
#pragma once
// A property of a mapping as one line, so mapping tables compare as text:
// "abt_vl_abastecimento Real Truncar(2) FieldName(total)".
#include <string>
#include <vector>

#include "data/mapeamento.hpp"

namespace korvane::teste {

inline std::string DescreveAtributo(const AtributoPropriedade& a) {
  using Tipo = AtributoPropriedade::Tipo;
  // Covers the kinds without a default branch, so a compiler can warn when a new one is added. A
  // value that matches none falls through to "?".
  switch (a.tipo) {
    case Tipo::FieldName: return "FieldName(" + a.Name + ")";
    case Tipo::ForeingKey: return "ForeingKey";
    case Tipo::ReadOnly: return "ReadOnly";
    case Tipo::Truncar: return "Truncar(" + std::to_string(a.Casas) + ")";
    case Tipo::IdqField: return "IdqField(" + a.Name + ")";
  }
  return "?";
}

inline std::string NomeTipoTeste(TipoDeclarado tipo) {
  switch (tipo) {
    case TipoDeclarado::Integer: return "Integer";
    case TipoDeclarado::Int64: return "Int64";
    case TipoDeclarado::String: return "String";
    case TipoDeclarado::Boolean: return "Boolean";
    case TipoDeclarado::Enumeracao: return "Enum";
    case TipoDeclarado::Real: return "Real";
    case TipoDeclarado::DateTime: return "DateTime";
    case TipoDeclarado::Date: return "Date";
    case TipoDeclarado::Time: return "Time";
    case TipoDeclarado::Bytes: return "Bytes";
    case TipoDeclarado::Objeto: return "Objeto";
  }
  return "?";
}

inline std::vector<std::string> DescreveMapa(const Mapeamento& mapa) {
  std::vector<std::string> linhas;
  for (const auto& p : mapa.Propriedades()) {
    std::string linha = p.Nome() + " " + NomeTipoTeste(p.Tipo());
    // Attributes are appended as found, so reordering them changes the text even if the meaning
    // stays the same.
    for (const auto& a : p.Atributos()) linha += " " + DescreveAtributo(a);
    linhas.push_back(linha);
  }
  return linhas;
}

}  // namespace korvane::teste
