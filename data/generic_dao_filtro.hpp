#pragma once
// Conditions a caller adds to a listing without writing SQL: a property of
// the listing's entity (its column comes from the mapping table), an
// operator from a fixed set and a value that is always bound. Nothing the
// caller writes becomes statement text.
//
//   Filtros f{{"cli_ds_cidade", OperadorFiltro::Igual, "Campinas"},
//             {"cli_cd_cliente", OperadorFiltro::MaiorOuIgual, 2}};
//   sql += " AND " + dao::CondicaoFiltros(Mapa(), f, params);
//
// In a JSON packet the same filters travel as
//   {"Filtros":[{"campo":"cli_ds_cidade","operador":"=","valor":"Campinas"}]}
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/mapeamento.hpp"
#include "platform/pg_value.hpp"

namespace korvane {

enum class OperadorFiltro {
  Igual,         // =
  Diferente,     // <>
  Menor,         // <
  MenorOuIgual,  // <=
  Maior,         // >
  MaiorOuIgual,  // >=
  Like,          // LIKE, a pattern with % and _
  ILike,         // ILIKE, the same without regard to letter case
  Nulo,          // IS NULL, no value
  NaoNulo,       // IS NOT NULL, no value
};

struct FiltroCampo {
  // The property ("cli_ds_cidade"), also written "TClasse.propriedade", or
  // the mapped column ("cidade"); letter case ignored.
  std::string campo;
  OperadorFiltro operador = OperadorFiltro::Igual;
  // Bound as it is; the server reads it as the column's type. Ignored by
  // IS NULL and IS NOT NULL, and never null for the others.
  pg::Value valor;
};

using Filtros = std::vector<FiltroCampo>;

// A filter that names no column of the entity, an unknown operator, a
// comparison with null, or a packet that is not what the listing accepts.
class ErroFiltro : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "=", "<>" (or "!="), "<", "<=", ">", ">=", "LIKE", "ILIKE", "IS NULL",
// "IS NOT NULL"; letter case and blanks around and between words ignored.
OperadorFiltro OperadorDoTexto(std::string_view texto);
// The SQL of the operator, as listed above.
std::string_view TextoDoOperador(OperadorFiltro operador);

// The filters of a listing's JSON packet, member "Filtros" (an array of
// {"campo", "operador", "valor"}); none for an empty packet or without the
// member. A non-blank "FiltroSQL" (the raw SQL condition listings took
// before) is refused, never ignored: ignoring it would list more than asked.
// Strings bind as written, numbers as their JSON text, true/false as such.
Filtros FiltrosDoJson(std::string_view pacote);

namespace dao {

// The filters ANDed, each "(tabela.coluna <op> $n)", their values appended to
// params (numbered after the ones already there); empty without filters.
// LIKE and ILIKE compare the text of a column that is not a text.
std::string CondicaoFiltros(const Mapeamento& mapa, const Filtros& filtros, pg::Params& params);

}  // namespace dao
}  // namespace korvane
