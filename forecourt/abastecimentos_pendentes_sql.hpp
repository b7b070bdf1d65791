#pragma once
// Subqueries over the fuelings still pending at the point of sale (IMPRIMIU
// null) of the nozzle row `b` of BOMBAS, shared by the nozzle statements.
namespace korvane::sql_pendentes {

inline constexpr const char* kQuantidade =
    "(SELECT count(*) FROM abastecimentos a WHERE a.bomba = b.codbom AND a.imprimiu IS NULL)";

// TOTAL of the pending fueling with the highest CONTROLE (a null TOTAL as 0);
// null when the nozzle has none.
inline constexpr const char* kUltimoValor =
    "(SELECT coalesce(a.total, 0) FROM abastecimentos a WHERE a.bomba = b.codbom AND a.imprimiu IS NULL "
    "ORDER BY a.controle DESC LIMIT 1)";

// Some pending fueling older than four hours by the database's clock.
inline constexpr const char* kPendenteHa4Horas =
    "EXISTS (SELECT 1 FROM abastecimentos a WHERE a.bomba = b.codbom AND a.imprimiu IS NULL "
    "AND a.abt_ts_abastecimento < localtimestamp - interval '4 hours')";

}  // namespace korvane::sql_pendentes
