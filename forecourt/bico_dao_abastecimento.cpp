// The nozzle's part of storing a fueling.
#include "forecourt/bico_dao.hpp"

namespace korvane {

bool TBicoDao::AtualizaEncerranteUltimoValor(const TBico& pBico) {
  // Only the columns a stored fueling changes: the rest of the row may have
  // been edited by a point of sale since it was read.
  pg::Params params{pBico.bic_ds_referencia, pBico.bic_vl_encerrante_fiscal, pBico.bic_vl_encerrante_automacao,
                    pBico.bic_vl_ultimo_valor_abastecido};
  std::string sql =
      "UPDATE bombas SET ultimoabastecimento = $2, bic_vl_encerrante_automacao = $3, ultimovalorabastecido = $4";
  if (pBico.bic_fl_multiplicador_atualizado == "S") {
    // The jump check counted a wrap of the controller's totalizer.
    params.emplace_back(pBico.bic_cd_multiplicador);
    sql += ", multiplicador = $5, bic_fl_multiplicador_atualizado = 'S'";
  }
  sql += " WHERE codbom = $1";
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  return executaInsertUpdateSqlNativo(sql, params);
}

}  // namespace korvane
