#pragma once
// Class-SQL: statements written against entity classes and properties
// ("TBico.bic_ds_referencia") become statements against tables and columns
// ("bombas.codbom") through the entities' mapping tables.
#include <memory>
#include <string>
#include <string_view>

#include "core/variante.hpp"

namespace korvane {

class Mapeamento;
class TGenericEntity;

class UtilsSQL {
 public:
  UtilsSQL() = delete;

  // One blank-ended token: "TBico" -> "bombas  ", "TBico.bic_ds_referencia" ->
  // "bombas.codbom  " (or "codbom  " with vUpdate), "TBico.*" -> "bombas.*  ".
  // A comma glued to the token ends it with ", " instead of two blanks. A
  // token that names no registered class comes back exactly as given.
  static std::string BuscaCampoBD(std::string_view pCampoClasse, bool vUpdate);
  // The whole text, columns bare between SET and WHERE of an UPDATE.
  static std::string ConverteClasseToSQL(std::string_view pSqlClasse);
  // Only the tokens that hold psNomeObjeto (every class token when it is
  // empty); without FROM in the text, columns are bare and classes vanish.
  static std::string ConverteClasseToSQL(std::string_view pSqlClasse, std::string_view psNomeObjeto);
  // A new, empty object of the class with that qualified name ("ucBico.TBico");
  // null when the value is not a text or no such class is registered.
  static std::unique_ptr<TGenericEntity> Instanciar(const Variante& pNomeObjeto);
  static std::unique_ptr<TGenericEntity> Instanciar(const Mapeamento& classe);
};

}  // namespace korvane
