// What the point-of-sale side asks about nozzles: pending fuelings per
// nozzle, the day's totalizers, the last integration and the product.
#include "core/data_hora.hpp"
#include "core/utils_db.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

pg::Result TBicoDao::ConsultarBicosComAbastecimentos(int pPDV, int pFuncionario, bool pCaixaIndividual,
                                                     bool pVisualizarTodosAbastecimentos) {
  // The LEFT JOIN keeps fuelings whose attendant is not registered, which the employee filter
  // below lets through as f.idq IS NULL. last() is not built into PostgreSQL, so the database must
  // define it as an aggregate; ordered by controle, it gives the total of the highest-numbered
  // fueling.
  std::string sql =
      "SELECT b.codbom AS bic_cd_bico, p.nompro AS pro_ds_produto, count(*) AS quantidade_abastecimentos, "
      "last(a.total ORDER BY a.controle) AS ultimo_valor "
      "FROM abastecimentos a "
      "JOIN bombas b ON b.codbom = a.bomba "
      "JOIN produtos p ON p.codpro = a.codpro "
      "LEFT JOIN funcionarios f ON f.matr = a.idfrentista "
      "WHERE a.imprimiu IS NULL AND a.tipo IS NULL ";
  pg::Params params;
  if (pCaixaIndividual) {
    params.emplace_back(pFuncionario);
    sql += "AND (f.idq = $" + std::to_string(params.size()) + " OR f.idq IS NULL) ";
  }
  // With both filters on, the employee is $1 and the point of sale $2; with this one alone, the
  // point of sale is $1. An unknown pPDV makes the subselect null, which leaves only the fuelings
  // of no point of sale.
  if (!pVisualizarTodosAbastecimentos) {
    params.emplace_back(pPDV);
    sql += "AND (a.codpdv IS NULL OR a.codpdv = '' OR a.codpdv = (SELECT codpdv FROM pdv WHERE idq = $" +
           std::to_string(params.size()) + ")) ";
  }
  // A nozzle with pending fuelings of two products gives two rows, each with its own count and
  // last value.
  sql += "GROUP BY b.codbom, p.nompro ORDER BY b.codbom, p.nompro";
  return executaNativa(sql, params);
}

pg::Result TBicoDao::ConsultarDadosEncerrantesBicos() {
  // Today by the station's clock, as the fuelings' DATA is written.
  const std::string hoje = TDateTime::Agora().TextoIsoData();
  // The date and rejection tests stand in the ON clause: in WHERE they would drop the nozzles
  // without a fueling today, which must still give one row with their own totalizer. The coalesce
  // on imprimiu keeps pending fuelings, since NULL <> 'X' is not true. A nozzle with fuelings
  // before and after discontinuity 7 gives two rows, the one without a number first.
  return executaNativa(
      "SELECT a.aba_cd_id_descontinuidade, b.codbom AS bic_cd_bico, "
      "coalesce(first(a.ei ORDER BY a.controle), b.ultimoabastecimento)::numeric(18,3) AS encerrante_inicial, "
      "coalesce(last(a.encerrante ORDER BY a.controle), b.ultimoabastecimento)::numeric(18,3) AS encerrante_final, "
      "b.ultimoabastecimento::numeric(18,3) AS encerrante_bico "
      "FROM bombas b "
      "LEFT JOIN abastecimentos a ON a.bomba = b.codbom AND a.data = $1::date "
      "AND coalesce(a.imprimiu, '') <> 'X' "
      "GROUP BY b.codbom, b.ultimoabastecimento, a.aba_cd_id_descontinuidade "
      "ORDER BY b.codbom, a.aba_cd_id_descontinuidade NULLS FIRST",
      {hoje});
}

std::string TBicoDao::ConsultarUltimaIntegracao(const std::string& pBomba) {
  const pg::Result resultado = executaNativa(
      "SELECT to_char(bic_ts_ultima_integracao, 'DD/MM/YYYY HH24:MI:SS') FROM bombas WHERE codbom = $1", {pBomba});
  if (resultado.Rows() == 0) return {};
  return std::string(resultado.Text(0, 0));
}

void TBicoDao::ConsultarProduto(TClientDataSet& pCds, const std::string& pCodigoBico) {
  UtilsDB::PreencheCds(
      "SELECT p.codpro, p.valvenda, b.ultimoabastecimento FROM bombas b JOIN produtos p ON p.codpro = b.codpro "
      "WHERE b.codbom = $1",
      pCds, conexao, {pCodigoBico});
}

}  // namespace korvane
