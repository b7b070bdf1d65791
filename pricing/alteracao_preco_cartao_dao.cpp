/*
 * Finds the open processes that a newer card read overtakes, and moves a process's event time
 * forward. Both statements compare times strictly in the database, so a read that is late or
 * repeated selects and changes nothing.
 */
#include "pricing/alteracao_preco_cartao_dao.hpp"

#include "core/log.hpp"

namespace korvane {

ListaAlteracoesPrecoCartao TAlteracaoPrecoCartaoDao::getCartaoProcessoAbertoDataMenor(
    const std::string& pCodigoSensor, const std::string& pCodigoCartao, TDateTime pDataHora,
    std::int32_t pConcentrador) {
  // The card is $1 and the sensor $2, the reverse of the method's parameters; both are strings, so
  // a swap would still compile.
  return readList(
      "SELECT * FROM alteracao_preco_cartao apc WHERE apc.apc_ds_cartao = $1 AND apc.apc_ds_sensor = $2 "
      "AND apc.apc_cd_concentrador = $3 AND apc.apc_bl_processo_concluido = false "
      "AND apc.apc_ts_evento < $4::timestamp",
      false, {pCodigoCartao, pCodigoSensor, pConcentrador, pDataHora.TextoIso()});
}

void TAlteracaoPrecoCartaoDao::AtualizaEvento(std::int32_t pCodigo, TDateTime pDataHora) {
  const std::string sql =
      "UPDATE alteracao_preco_cartao SET apc_ts_evento = $1::timestamp "
      "WHERE apc_cd_alteracao_preco_cartao = $2 AND apc_ts_evento < $1::timestamp";
  // The time is bound once and used twice, as the new value and as the bound that keeps the event
  // from moving backwards.
  const pg::Params params{pDataHora.TextoIso(), pCodigo};
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  executaNativa(sql, params);
}

}  // namespace korvane
