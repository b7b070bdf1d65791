#pragma once
// The statements the generic data-access object runs, built from an entity's
// mapping table, and the copying of result rows into entities. Values always
// travel as bound parameters; tables and columns come only from the mapping.
// Nothing here touches a connection, so every statement can be checked as text.
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/variante.hpp"
#include "data/mapeamento.hpp"
#include "platform/pg_result.hpp"
#include "platform/pg_value.hpp"

namespace korvane {

class TClientDataSet;
class TGenericEntity;

// One statement with its bound values ($1, $2, ... in order).
struct ComandoSql {
  std::string sql;
  pg::Params params;

  // The statement with its values shown (secrets masked), for the log only.
  std::string ParaLog() const { return pg::RenderForLog(sql, params); }
};

// An UPDATE or DELETE that would carry no WHERE part: refused instead of
// touching every row of the table.
class ErroSemChave : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace dao {

// The bound value of one property: empty text, zero dates, and integer 0 with
// the foreign-key or zero-as-null flag are null; floats cut to `casas`
// decimals first when casas > 0. Properties named like a password bind as
// secrets. Throws "Type not Supported" for an object property.
pg::Value ValorSql(const Propriedade& propriedade, const TGenericEntity& obj, int casas, bool zeroComoNull,
                   bool chaveEstrangeira);

// INSERT of the object. `gerado` is the generator's value (empty when none):
// it goes into the key column, and into the object's key property, unless
// `listaCamposDesconsiderar` names the key column (then the object's own key
// is written).
ComandoSql MontaInsert(const Mapeamento& mapa, TGenericEntity& obj, std::string_view gerado, bool zeroComoNull,
                       std::string_view listaCamposDesconsiderar);
// UPDATE by key: SET every mapped, non-key, non-read-only column with content.
// Throws ErroSemChave when no key column has content.
ComandoSql MontaUpdate(const Mapeamento& mapa, const TGenericEntity& obj, bool zeroComoNull);
// DELETE by key. Throws ErroSemChave when no key column has content.
ComandoSql MontaDelete(const Mapeamento& mapa, const TGenericEntity& obj);

// The table-parametrised variants: the table is `tabela` unless empty; no
// generated key and no Truncar on insert, where the list removes columns; on
// update ReadOnly is ignored and a non-empty list selects the columns to set.
ComandoSql MontaInsertDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view tabela,
                            bool zeroComoNull, std::string_view listaCamposDesconsiderar);
ComandoSql MontaUpdateDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view listaCamposAlterar,
                            std::string_view tabela, bool zeroComoNull);
ComandoSql MontaDeleteDados(const Mapeamento& mapa, const TGenericEntity& obj, std::string_view tabela);

// "SELECT <every column> FROM <table>", with " WHERE <coluna> = $1" (the
// value bound as text) when coluna is not empty.
ComandoSql MontaSelect(const Mapeamento& mapa, std::string_view coluna, const Variante& valor);

// The qualified column list, with aliases unless semAlias, inside
// "SELECT ... FROM <table>" unless somenteCampos; one blank at the end.
std::string ListarFieldsTabela(const Mapeamento& mapa, bool somenteCampos, bool semAlias);

// Copies row `linha` of the result into the object's mapped properties, by
// column name; a negative row (or none) reads every column as null. Column
// types outside the handled categories leave their property alone. With
// logaFalhas a failed conversion is logged ("ERRO->" ... " - ConversaoField: ")
// before the trimmed text is tried; the last failure leaves as an exception.
void CopiaLinha(const Mapeamento& mapa, TGenericEntity& obj, const pg::Result& resultado, int linha,
                bool logaFalhas);

// Copies the data set's current record into the object's mapped properties,
// by field name (a column written "expr) as alias" is found by its alias).
// A value that does not fit its property is set from the trimmed text, silently.
void CopiaRegistroCds(const Mapeamento& mapa, TGenericEntity& obj, TClientDataSet& cds);

// One field as a tagged value by its column type (null stays null).
Variante ValorCampo(const pg::Result& resultado, int linha, int coluna);

}  // namespace dao
}  // namespace korvane
