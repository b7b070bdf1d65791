/*
 * Looks up earlier reads of one card at one reader of a controller, with the comparison done by
 * the database on timestamps.
 */
#include "pricing/cartao_nao_cadastrado_dao.hpp"

namespace korvane::pricing {

ListaCartoesNaoCadastrados TCartaoNaoCadastradoDao::getCartaoProcessoAbertoDataMenor(
    const std::string& pCodigoSensor, const std::string& pCodigoCartao, TDateTime pDataHora,
    std::int32_t pConcentrador) {
  // Values follow the placeholders, card before sensor, not the method's parameter order.
  return readList(
      "SELECT * FROM cartao_nao_cadastrado cnc WHERE cnc.cnc_ds_cartao = $1 AND cnc.cnc_ds_sensor = $2 "
      "AND cnc.cnc_cd_concentrador = $3 AND cnc.cnc_ts_evento < $4::timestamp",
      false, {pCodigoCartao, pCodigoSensor, pConcentrador, pDataHora.TextoIso()});
}

}  // namespace korvane::pricing
