/*
 * Maps a card-price rule to CARTAO_PRECO, mixing stored columns with members that exist only in
 * memory. The nozzle price lists fill the latter by hand from their result columns, not through
 * this map.
 */
#include "pricing/cartao_preco.hpp"

namespace korvane {

const Mapeamento& TCartaoPreco::Mapear() {
  using Self = TCartaoPreco;
  // The entries from crp_fl_base_preco on have no FieldName because the table has no such columns;
  // giving them one would name columns that do not exist.
  static const Mapeamento mapa = Mapeia<Self>(
      "TCartaoPreco",
      {TableName("CARTAO_PRECO"), KeyField("crp_cd_cartao_preco"),
       GeneratedQry("select nextval('cartao_preco_crp_cd_cartao_preco_seq' )")},
      {
          KORVANE_CAMPO(crp_cd_cartao_preco, FieldName("crp_cd_cartao_preco")),
          KORVANE_CAMPO(crp_ds_cartao, FieldName("crp_ds_cartao")),
          KORVANE_CAMPO(crp_ds_prazo_referencia, FieldName("crp_ds_prazo_referencia")),
          KORVANE_CAMPO(crp_ds_produto_referencia, FieldName("crp_ds_produto_referencia")),
          KORVANE_CAMPO(crp_fl_tipo_preco, FieldName("crp_fl_tipo_preco")),
          KORVANE_CAMPO(crp_fl_tipo_transacao, FieldName("crp_fl_tipo_transacao")),
          KORVANE_CAMPO(crp_vl_preco, FieldName("crp_vl_preco")),
          KORVANE_CAMPO(crp_fl_base_preco),
          KORVANE_CAMPO(crp_vl_preco_calculado),
          KORVANE_CAMPO(crp_ds_codigo_concentrador),
          KORVANE_CAMPO(bic_ds_referencia),
      });
  return mapa;
}

}  // namespace korvane
