/*
 * Maps the stored record of an unregistered card read to its table: key column, sequence query for
 * the key, and one column per member, under the same name.
 */
#include "pricing/cartao_nao_cadastrado.hpp"

namespace korvane::pricing {

const Mapeamento& TCartaoNaoCadastrado::Mapear() {
  using Self = TCartaoNaoCadastrado;
  // Initialised once, on the first call; static storage keeps the returned reference valid.
  static const Mapeamento mapa = Mapeia<Self>(
      "TCartaoNaoCadastrado",
      {TableName("cartao_nao_cadastrado"), KeyField("cnc_cd_cartao_nao_cadastrado"),
       GeneratedQry("select nextval('cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq' )")},
      {
          KORVANE_CAMPO(cnc_cd_cartao_nao_cadastrado, FieldName("cnc_cd_cartao_nao_cadastrado")),
          KORVANE_CAMPO(cnc_ts_evento, FieldName("cnc_ts_evento")),
          KORVANE_CAMPO(cnc_ds_sensor, FieldName("cnc_ds_sensor")),
          KORVANE_CAMPO(cnc_ds_cartao, FieldName("cnc_ds_cartao")),
          KORVANE_CAMPO(cnc_cd_concentrador, FieldName("cnc_cd_concentrador")),
      });
  return mapa;
}

}  // namespace korvane::pricing
