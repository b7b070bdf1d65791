/*
 * Runs a query and hands its result to CopiaLinhasParaCds; a query that throws leaves the data set
 * untouched.
 */
#include "core/client_data_set.hpp"
#include "core/utils_db.hpp"
#include "core/valor_coluna_pg.hpp"

namespace korvane {

void UtilsDB::PreencheCds(std::string_view psSql, TClientDataSet& cds, Conexao& conexao, const pg::Params& params) {
  const pg::Result resultado = conexao.Execute(psSql, params);
  CopiaLinhasParaCds(resultado, cds);
}

}  // namespace korvane
