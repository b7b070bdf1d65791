// The nozzle state the reading cycle keeps in BOMBAS. Each statement sets only
// its own columns: the point-of-sale programs edit the same rows meanwhile.
#include "forecourt/abastecimentos_pendentes_sql.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

void TBicoDao::AlteraStatusParaFalha(int pConcentrador) {
  executaNativa("UPDATE bombas SET bic_fl_status = 'F' WHERE bic_cd_concentrador = $1", {pConcentrador});
}

void TBicoDao::AtualizaTotaisStatus(const TBico& vBico) {
  std::string sql = "UPDATE bombas b SET bic_cd_qtd_abast = ";
  sql += sql_pendentes::kQuantidade;
  sql += ", ultimovalorabastecido = ";
  sql += sql_pendentes::kUltimoValor;
  sql += ", bic_fl_status = $2, bic_vl_valor_andamento = $3, bic_ts_ultima_falha = $4";
  // A failing or blocked nozzle is not delivering: the plate read for it is stale.
  if (vBico.bic_fl_status == "F" || vBico.bic_fl_status == "B") sql += ", bic_ds_ultima_placa = NULL";
  sql += " WHERE b.codbom = $1";
  const pg::Value falha =
      vBico.bic_ts_ultima_falha.Zero() ? pg::Value() : pg::Value(vBico.bic_ts_ultima_falha.TextoIso());
  executaNativa(sql, {vBico.bic_ds_referencia, vBico.bic_fl_status, vBico.bic_vl_valor_andamento, falha});
}

void TBicoDao::AtualizaQtdAbastecimentos() {
  std::string sql = "UPDATE bombas b SET bic_cd_qtd_abast = ";
  sql += sql_pendentes::kQuantidade;
  sql += ", ultimovalorabastecido = ";
  sql += sql_pendentes::kUltimoValor;
  executaNativa(sql);
}

void TBicoDao::AtualizaPlacaBico(const std::string& vBico, const std::string& vPlaca) {
  executaNativa("UPDATE bombas SET bic_ds_ultima_placa = $2 WHERE codbom = $1", {vBico, vPlaca});
}

bool TBicoDao::ExisteBicosSemCodConcentrador() {
  return ConsultaBooleana("SELECT EXISTS (SELECT 1 FROM bombas WHERE bic_cd_concentrador IS NULL)", {});
}

bool TBicoDao::BicosEmCaptura() {
  return ConsultaBooleana("SELECT EXISTS (SELECT 1 FROM bombas WHERE codpdv = pdvaux)", {});
}

}  // namespace korvane
