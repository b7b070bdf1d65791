/*
 * Ties two structs to their tables for the data layer: each Mapear pairs members with columns and
 * names the key. Column codpra appears in both maps, as clp_ds_prazo in the link and
 * pra_ds_referencia in the term, and is the value that leads from one to the other.
 */
#include "pricing/cliente_prazo.hpp"

namespace korvane {

const Mapeamento& TClientePrazo::Mapear() {
  using Self = TClientePrazo;
  // The local static is built once, on the first call, even if threads race for it. Both KeyFields
  // together identify a row; neither column does so alone.
  static const Mapeamento mapa = Mapeia<Self>("TClientePrazo",
                                              {TableName("clientes_prazo"), KeyField("cliente"), KeyField("codpra")},
                                              {
                                                  KORVANE_CAMPO(clp_ds_cliente, FieldName("cliente")),
                                                  KORVANE_CAMPO(clp_ds_prazo, FieldName("codpra")),
                                                  KORVANE_CAMPO(clp_fl_padrao, FieldName("clp_fl_padrao")),
                                              });
  return mapa;
}

const Mapeamento& TPrazo::Mapear() {
  using Self = TPrazo;
  // codpra serves as key and as reference, so both kinds of lookup use the same column.
  static const Mapeamento mapa =
      Mapeia<Self>("TPrazo", {TableName("prazos"), KeyField("codpra"), ReferenceField("codpra")},
                   {
                       KORVANE_CAMPO(pra_ds_referencia, FieldName("codpra")),
                       KORVANE_CAMPO(pra_ds_prazo, FieldName("nompra")),
                       KORVANE_CAMPO(pra_cd_qtd_parcelas, FieldName("pra_cd_qtd_parcelas")),
                       KORVANE_CAMPO(pra_fl_tipo, FieldName("tpprazo")),
                       KORVANE_CAMPO(pra_fl_tipo_recebimento, FieldName("pra_fl_tipo_recebimento")),
                       KORVANE_CAMPO(pra_fl_ativo, FieldName("pra_fl_ativo")),
                   });
  return mapa;
}

}  // namespace korvane
