// The card price-change processes: which card set a price, whether a card
// read may start a change, concluding the processes of a sensor, and the
// transaction type of a card's rules.
#include <cmath>

#include "core/textos.hpp"
#include "pricing/cartao_preco_dao.hpp"

namespace korvane {

std::string TCartaoPrecoDao::getCartaoPrecoProcessoAberto(const std::string& pCodCb, double pPreco,
                                                          std::int32_t pConcentrador, const TDateTime& pInicio) {
  // No stored price is NaN or infinite.
  if (!std::isfinite(pPreco)) return {};
  // Compared as numeric, so 5.49 finds the stored 5.490. The table keeps no
  // time of conclusion: a card read at or after the start is the proof that
  // a concluded process was still on when the fueling began. One read
  // belongs to one fueling: once a fueling of the controller stored after
  // the read carries the card, no process of that read is given again.
  const pg::Result r = executaNativa(
      "SELECT p.apc_ds_cartao FROM alteracao_preco_cartao p"
      " WHERE p.apc_ds_cod_concentrador = $1::text AND p.apc_vl_preco_alterado = $2::numeric"
      "   AND p.apc_cd_concentrador = $3::integer"
      "   AND (NOT p.apc_bl_processo_concluido OR p.apc_ts_evento >= $4::timestamp)"
      "   AND NOT EXISTS (SELECT 1 FROM abastecimentos a WHERE a.abt_ds_cartao_preco = p.apc_ds_cartao"
      "     AND a.abt_cd_concentrador = p.apc_cd_concentrador AND a.abt_ts_abastecimento >= p.apc_ts_evento)"
      " ORDER BY p.apc_cd_alteracao_preco_cartao DESC LIMIT 1",
      {pCodCb, pPreco, pConcentrador, pInicio.Zero() ? pg::Value() : pg::Value(pInicio.TextoIso(true))});
  if (r.Rows() == 0 || r.IsNull(0, 0)) return {};
  return Trim(std::string(r.Text(0, 0)));
}

bool TCartaoPrecoDao::cartaoJaInformado(const std::string& pCartao, const std::string& pSensor,
                                        const TDateTime& pDataHora, std::int32_t pConcentrador) {
  // pode_trocar: the card has a rule or a vehicle, no process of it is open
  // at the sensor, and the read is later than its last concluded one there.
  const pg::Result r = executaNativa(
      "SELECT ((EXISTS (SELECT 1 FROM cartao_preco WHERE crp_ds_cartao = $1::text)"
      "         OR EXISTS (SELECT 1 FROM agregado WHERE cartao = $1::text))"
      "   AND NOT EXISTS (SELECT 1 FROM alteracao_preco_cartao"
      "     WHERE apc_ds_cartao = $1::text AND apc_ds_sensor = $2::text AND apc_cd_concentrador = $4::integer"
      "       AND NOT apc_bl_processo_concluido)"
      "   AND COALESCE((SELECT max(apc_ts_evento) FROM alteracao_preco_cartao"
      "     WHERE apc_ds_cartao = $1::text AND apc_ds_sensor = $2::text AND apc_cd_concentrador = $4::integer"
      "       AND apc_bl_processo_concluido) < $3::timestamp, true)) AS pode_trocar",
      {pCartao, pSensor, pDataHora.TextoIso(), pConcentrador});
  return r.Text(0, 0) != "t";
}

void TCartaoPrecoDao::ConfirmaVoltaDoPreco(const std::string& pCodigoConcentrador, std::int32_t pConcentrador) {
  // IN, not "=": two nozzles of the controller may share the code, and then
  // the processes of both sensors end.
  executaInsertUpdateSqlNativo(
      "UPDATE alteracao_preco_cartao SET apc_bl_processo_concluido = true"
      " WHERE apc_cd_concentrador = $2::integer AND NOT apc_bl_processo_concluido"
      "   AND apc_ds_sensor IN (SELECT b.bic_ds_sensor_idf FROM bombas b"
      "     WHERE b.codcb = $1::text AND b.bic_cd_concentrador = $2::integer)",
      {pCodigoConcentrador, pConcentrador});
}

std::string TCartaoPrecoDao::VerificaSelecionaTipoCartao(const std::string& pCartao, const std::string& pPrazo,
                                                         const std::string& pProduto) {
  // A null type counts as "T" when the types are compared; alone it reads as "".
  const pg::Result r = executaNativa(
      "SELECT count(*) AS regras, count(DISTINCT COALESCE(crp_fl_tipo_transacao, 'T')) AS tipos,"
      "       max(crp_fl_tipo_transacao) AS tipo"
      " FROM cartao_preco"
      " WHERE crp_ds_cartao = $1::text AND crp_ds_prazo_referencia = $2::text"
      "   AND crp_ds_produto_referencia = $3::text",
      {pCartao, pPrazo, pProduto});
  if (r.Text(0, "regras") == "0" || r.Text(0, "tipos") != "1") return "T";
  return Trim(std::string(r.Text(0, "tipo")));
}

}  // namespace korvane
