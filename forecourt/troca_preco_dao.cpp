#include "forecourt/troca_preco_dao.hpp"

#include "core/log.hpp"
#include "forecourt/abastecimento_dao.hpp"

namespace korvane {

ConsultaSql TTrocaPrecoDao::ConsultaTrocas() {
  return {"SELECT * FROM preco_programado WHERE situ = 'N' AND autorizada = 'S' ORDER BY controle", {}};
}

ListaTrocasPreco TTrocaPrecoDao::getTrocas() {
  const ConsultaSql consulta = ConsultaTrocas();
  return readList(consulta.sql, false, consulta.params);
}

bool TTrocaPrecoDao::todosBicosAlterados(std::int32_t pControle, std::int32_t pConcentrador) {
  // Thousandths on numeric: a price the controller read back as a double
  // still equals the three-decimal price of the change.
  const pg::Result r = executaNativa(
      "SELECT count(*) FROM preco_programado p JOIN bombas b ON b.codpro = p.codpro "
      "WHERE p.controle = $1 AND b.bic_fl_ativo = 'S' "
      "AND (round(coalesce(b.preco, 0)::numeric * 1000) <> round(p.preco_previsto::numeric * 1000) "
      // A table-B or C nozzle carries the change only once its pump has the
      // change's price for its table.
      "  OR (b.bic_fl_tabela_preco = 'B' AND coalesce(p.app_vl_tabela_preco, 0) > 0 "
      "      AND round(coalesce(b.bic_vl_preco_automacao, 0)::numeric * 1000) <> "
      "          round(p.app_vl_tabela_preco::numeric * 1000)) "
      "  OR (b.bic_fl_tabela_preco = 'C' AND coalesce(p.app_vl_preco_venda_c, 0) > 0 "
      "      AND round(coalesce(b.bic_vl_preco_automacao, 0)::numeric * 1000) <> "
      "          round(p.app_vl_preco_venda_c::numeric * 1000))) "
      "AND ($2 <= 0 OR b.bic_cd_concentrador = $2)",
      {pControle, pConcentrador});
  // What is counted is disagreement: 5.499 in the change and 5.4990000001 in bombas both round to
  // 5499, so that nozzle adds nothing. A product with no active nozzle also gives 0 and so counts
  // as fully changed.
  return r.Text(0, 0) == "0";
}

bool TTrocaPrecoDao::LimpaRegistrosCartaoPreco(std::int32_t pConcentrador, const std::string& pCodigoConcentrador) {
  executaUpdateInsert(
      "DELETE FROM alteracao_preco_cartao WHERE apc_cd_concentrador = $1 AND apc_ds_cod_concentrador = $2",
      {pConcentrador, pCodigoConcentrador});
  TAbastecimentoDao abastecimentoDao(conexao);
  bool todos = true;
  for (const auto& abastecimento : abastecimentoDao.ConsultarAbastecimentosAbertosComCartaoPreco()) {
    // The list is asked for without naming a nozzle, so the controller and its code must both
    // match here.
    if (abastecimento->abt_cd_concentrador != pConcentrador || abastecimento->abt_ds_codigo_cbc != pCodigoConcentrador)
      continue;
    todos = abastecimentoDao.LimpaCartaoPreco(abastecimento->abt_cd_abastecimento) && todos;
  }
  return todos;
}

void TTrocaPrecoDao::ConcluiTroca(std::int32_t pControle) {
  const std::string sql = "UPDATE preco_programado SET situ = 'S' WHERE controle = $1";
  const pg::Params params{pControle};
  // Logged before it runs, so the statement is on record even when the update fails.
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  executaNativa(sql, params);
}

}  // namespace korvane
