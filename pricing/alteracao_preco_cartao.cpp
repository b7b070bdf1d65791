/*
 * Ties each member of the card-price process record to the column of the same name, along with the
 * table, the key column and the sequence query for new keys. The map is built on the first Mapear
 * call and shared by later ones.
 */
#include "pricing/alteracao_preco_cartao.hpp"

namespace korvane {

const Mapeamento& TAlteracaoPrecoCartao::Mapear() {
  using Self = TAlteracaoPrecoCartao;
  // Must stay static: Mapear returns a reference to it, which has to outlive the call.
  static const Mapeamento mapa = Mapeia<Self>(
      "TAlteracaoPrecoCartao",
      {TableName("ALTERACAO_PRECO_CARTAO"), KeyField("apc_cd_alteracao_preco_cartao"),
       GeneratedQry("select nextval('alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq' )")},
      {
          KORVANE_CAMPO(apc_cd_alteracao_preco_cartao, FieldName("apc_cd_alteracao_preco_cartao")),
          KORVANE_CAMPO(apc_ts_evento, FieldName("apc_ts_evento")),
          KORVANE_CAMPO(apc_ds_sensor, FieldName("apc_ds_sensor")),
          KORVANE_CAMPO(apc_ds_cod_concentrador, FieldName("apc_ds_cod_concentrador")),
          KORVANE_CAMPO(apc_ds_cartao, FieldName("apc_ds_cartao")),
          KORVANE_CAMPO(apc_bl_processo_concluido, FieldName("apc_bl_processo_concluido")),
          KORVANE_CAMPO(apc_vl_preco_alterado, FieldName("apc_vl_preco_alterado")),
          KORVANE_CAMPO(apc_cd_concentrador, FieldName("apc_cd_concentrador")),
          KORVANE_CAMPO(apc_fl_nivel_preco, FieldName("apc_fl_nivel_preco")),
      });
  return mapa;
}

}  // namespace korvane
