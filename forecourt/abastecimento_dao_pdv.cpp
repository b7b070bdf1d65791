// The lists of pending, unreserved fuelings the point of sale shows.
#include "forecourt/abastecimento_dao.hpp"

namespace korvane {

namespace {

// Pending and reserved by no point of sale. The blanks at both ends separate it from the WHERE
// before it and the AND or ORDER BY after it.
constexpr const char* kPendenteLivre = " a.imprimiu IS NULL AND a.tipo IS NULL ";
// Ends in a comma, so another column must follow. LIMIT 1 keeps the query from failing if a matr
// is repeated.
constexpr const char* kNomeFrentista =
    "(SELECT f.nome FROM funcionarios f WHERE f.matr = a.idfrentista LIMIT 1) AS fun_ds_funcionario, ";
// Closes the select list and opens the WHERE, so a condition must come right after it.
constexpr const char* kProduto =
    "p.nompro AS pro_ds_produto, p.codpro AS pro_ds_referencia, a.abt_ds_cartao_preco, a.tipo "
    "FROM abastecimentos a JOIN produtos p ON p.codpro = a.codpro WHERE";

}  // namespace

pg::Result TAbastecimentoDao::ConsultarAbastecimentosDoBico(const std::string& pAbtCdBico) {
  return executaNativa(
      std::string("SELECT a.bomba, a.litros, a.total, a.hora, a.controle, a.abt_ds_cartao_2, ") + kNomeFrentista +
          "to_char(a.data + a.hora, 'YYYY-MM-DD\"T\"HH24:MI:SS.SS0\"Z\"') AS data_hora, " + kProduto +
          kPendenteLivre + "AND a.bomba = $1 ORDER BY a.controle DESC",
      {pAbtCdBico});
}

pg::Result TAbastecimentoDao::ConsultarAbastecimentosPorId(std::int32_t pAbtCdAbastecimento) {
  // Applies the pending filter too, so an issued or reserved fueling gives no row even though its
  // key exists. Litres are cut, not rounded: 10.129 shows as 10.12.
  return executaNativa(std::string("SELECT a.bomba, trunc(a.litros, 2) AS litros, a.total, a.hora, a.controle, "
                                   "a.abt_ds_cartao_2, ") +
                           kNomeFrentista + kProduto + kPendenteLivre + "AND a.controle = $1",
                       {pAbtCdAbastecimento});
}

pg::Result TAbastecimentoDao::AbastecimentosBaixaAutomatica() {
  return executaNativa(std::string("SELECT a.* FROM abastecimentos a WHERE") + kPendenteLivre +
                       "ORDER BY a.controle DESC");
}

ListaAbastecimentos TAbastecimentoDao::ConsultarAbastecimentosBaixaAutomatica() {
  // Same statement as AbastecimentosBaixaAutomatica, here read into objects instead of raw rows; a
  // change to the filter or order belongs in both.
  return readList(std::string("SELECT a.* FROM abastecimentos a WHERE") + kPendenteLivre + "ORDER BY a.controle DESC",
                  false);
}

}  // namespace korvane
