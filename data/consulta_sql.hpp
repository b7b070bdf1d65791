#pragma once
// A query as a data-access object runs it (text with $1, $2, ... and its
// values), and several "is there any row?" questions asked in one statement:
// each query keeps its own text and values, and the answers come back in
// one round trip.
#include <string>
#include <vector>

#include "core/utils_db.hpp"
#include "platform/pg_value.hpp"

namespace korvane {

struct ConsultaSql {
  std::string sql;
  pg::Params params;
};

// "SELECT EXISTS (q1), EXISTS (q2), ..." with the placeholders of each query
// moved past those of the ones before it. The texts hold no "$" other than
// their placeholders.
ConsultaSql ConsultaExistem(const std::vector<ConsultaSql>& consultas);
// For each query, whether it gives at least one row.
std::vector<bool> ExistemLinhas(Conexao& conexao, const std::vector<ConsultaSql>& consultas);

}  // namespace korvane
