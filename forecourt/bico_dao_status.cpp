// The nozzle state the reading cycle keeps in BOMBAS. Each statement sets only
// its own columns: the point-of-sale programs edit the same rows meanwhile.
#include <string>
#include <vector>

#include "forecourt/abastecimentos_pendentes_sql.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

void TBicoDao::AlteraStatusParaFalha(int pConcentrador) {
  executaNativa("UPDATE bombas SET bic_fl_status = 'F' WHERE bic_cd_concentrador = $1", {pConcentrador});
}

void TBicoDao::AtualizaTotaisStatus(const TBico& vBico) { AtualizaTotaisStatus(std::vector<const TBico*>{&vBico}); }

namespace {

// The columns the status write keeps, in the row and as the nozzles give them.
constexpr const char* kDiferente =
    "(b.bic_cd_qtd_abast, b.ultimovalorabastecido, b.bic_fl_status, b.bic_vl_valor_andamento, "
    "b.bic_ts_ultima_falha, b.bic_ds_ultima_placa) IS DISTINCT FROM "
    "(n.qtd, n.ultimo, n.status, n.andamento, n.falha, n.placa)";

}  // namespace

ConsultaSql TBicoDao::ConsultaTotaisStatus(const std::vector<const TBico*>& vBicos) {
  // One row of values per nozzle, cast as the columns keep them (the running
  // value rounded to its three places), so a nozzle that shows the same
  // again compares equal.
  std::string valores;
  pg::Params params;
  for (const TBico* bico : vBicos) {
    const std::string n = std::to_string(params.size() + 1);
    valores += valores.empty() ? "($" : ", ($";
    valores += n + "::varchar, $" + std::to_string(params.size() + 2) + "::varchar, $" +
               std::to_string(params.size() + 3) + "::numeric(18,3), $" + std::to_string(params.size() + 4) +
               "::timestamp)";
    params.emplace_back(bico->bic_ds_referencia);
    params.emplace_back(bico->bic_fl_status);
    params.emplace_back(bico->bic_vl_valor_andamento);
    params.push_back(bico->bic_ts_ultima_falha.Zero() ? pg::Value() : pg::Value(bico->bic_ts_ultima_falha.TextoIso()));
  }
  std::string novos = "SELECT b.codbom, ";
  novos += sql_pendentes::kQuantidade;
  novos += "::integer AS qtd, ";
  novos += sql_pendentes::kUltimoValor;
  // A failing or blocked nozzle is not delivering: the plate read for it is stale.
  novos += "::numeric(18,2) AS ultimo, v.status, v.andamento, v.falha, "
           "CASE WHEN v.status IN ('F', 'B') THEN NULL ELSE b.bic_ds_ultima_placa END AS placa "
           "FROM (VALUES " + valores + ") AS v (codbom, status, andamento, falha) JOIN bombas b ON b.codbom = v.codbom";
  return {std::move(novos), std::move(params)};
}

ConsultaSql TBicoDao::ConsultaTotaisStatusDiferentes(const std::vector<const TBico*>& vBicos) {
  ConsultaSql novos = ConsultaTotaisStatus(vBicos);
  return {"SELECT 1 FROM (" + novos.sql + ") n JOIN bombas b ON b.codbom = n.codbom WHERE " + kDiferente,
          std::move(novos.params)};
}

void TBicoDao::AtualizaTotaisStatus(const std::vector<const TBico*>& vBicos) {
  if (vBicos.empty()) return;
  const ConsultaSql novos = ConsultaTotaisStatus(vBicos);
  // A row whose values are all the same is not written: most of the time
  // nothing changes at a nozzle, and the point-of-sale programs share the rows.
  executaNativa(
      "UPDATE bombas b SET bic_cd_qtd_abast = n.qtd, ultimovalorabastecido = n.ultimo, bic_fl_status = n.status, "
      "bic_vl_valor_andamento = n.andamento, bic_ts_ultima_falha = n.falha, bic_ds_ultima_placa = n.placa "
      "FROM (" + novos.sql + ") n WHERE b.codbom = n.codbom AND " + kDiferente,
      novos.params);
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
