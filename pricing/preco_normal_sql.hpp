#pragma once
// The normal price of a nozzle as SQL: its registered price for its own price
// table. A table-B or C nozzle sells at the product's price for that table
// (while the product has one); any other nozzle at its registered price
// (BOMBAS.PRECO, the product's sale price while it has none). Every return
// of a nozzle to its normal price sends this, whichever step returns it.
#include <string>

namespace korvane {

// bico and produto: the aliases of the BOMBAS and PRODUTOS rows in the query.
inline std::string SqlPrecoNormalDoBico(const std::string& bico, const std::string& produto) {
  return "(CASE WHEN " + bico + ".bic_fl_tabela_preco = 'B' AND coalesce(" + produto + ".pun_vl_tabela_preco, 0) > 0 "
         "THEN " + produto + ".pun_vl_tabela_preco "
         "WHEN " + bico + ".bic_fl_tabela_preco = 'C' AND coalesce(" + produto + ".pun_vl_preco_venda_c, 0) > 0 "
         "THEN " + produto + ".pun_vl_preco_venda_c "
         "WHEN coalesce(" + bico + ".preco, 0) > 0 THEN " + bico + ".preco "
         "ELSE " + produto + ".valvenda END)::numeric";
}

}  // namespace korvane
