// The nozzle state the reading cycle keeps in BOMBAS. Each statement sets only
// its own columns: the point-of-sale programs edit the same rows meanwhile.
#include "forecourt/abastecimentos_pendentes_sql.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

void TBicoDao::AlteraStatusParaFalha(int pConcentrador) {
  executaNativa("UPDATE bombas SET bic_fl_status = 'F' WHERE bic_cd_concentrador = $1", {pConcentrador});
}

void TBicoDao::AtualizaTotaisStatus(const TBico& vBico) {
  // The values as the columns keep them (the running value rounded to its
  // three places), so a nozzle that shows the same again compares equal.
  std::string novos = "SELECT ";
  novos += sql_pendentes::kQuantidade;
  novos += "::integer AS qtd, ";
  novos += sql_pendentes::kUltimoValor;
  novos += "::numeric(18,2) AS ultimo, $2::varchar AS status, $3::numeric(18,3) AS andamento, "
           "$4::timestamp AS falha, ";
  // A failing or blocked nozzle is not delivering: the plate read for it is stale.
  novos += vBico.bic_fl_status == "F" || vBico.bic_fl_status == "B" ? "NULL::varchar" : "b.bic_ds_ultima_placa";
  novos += " AS placa FROM bombas b WHERE b.codbom = $1";
  // A row whose values are all the same is not written: most of the time
  // nothing changes at a nozzle, and the point-of-sale programs share the rows.
  const std::string sql =
      "UPDATE bombas b SET bic_cd_qtd_abast = n.qtd, ultimovalorabastecido = n.ultimo, bic_fl_status = n.status, "
      "bic_vl_valor_andamento = n.andamento, bic_ts_ultima_falha = n.falha, bic_ds_ultima_placa = n.placa "
      "FROM (" + novos + ") n WHERE b.codbom = $1 AND "
      "(b.bic_cd_qtd_abast, b.ultimovalorabastecido, b.bic_fl_status, b.bic_vl_valor_andamento, "
      "b.bic_ts_ultima_falha, b.bic_ds_ultima_placa) IS DISTINCT FROM "
      "(n.qtd, n.ultimo, n.status, n.andamento, n.falha, n.placa)";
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
