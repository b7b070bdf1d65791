/*
 * Ties the fields of a print request to table columns of the same names and draws new keys from
 * the table's sequence.
 */
#include "pos/abastecimento_impressora.hpp"

namespace korvane {

const Mapeamento& TAbastecimentoImpressora::Mapear() {
  using Self = TAbastecimentoImpressora;
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // returned reference.
  static const Mapeamento mapa = Mapeia<Self>(
      "TAbastecimentoImpressora",
      {TableName("abastecimento_impressora"), KeyField("abi_cd_abastecimento_impressora"),
       GeneratedQry("select nextval('abastecimento_impressora_abi_cd_abastecimento_impressora_seq' )")},
      {
          KORVANE_CAMPO(abi_cd_abastecimento_impressora, FieldName("abi_cd_abastecimento_impressora")),
          KORVANE_CAMPO(abi_cd_abastecimento, FieldName("abi_cd_abastecimento")),
          KORVANE_CAMPO(abi_cd_impressora, FieldName("abi_cd_impressora")),
          KORVANE_CAMPO(abi_bl_impresso, FieldName("abi_bl_impresso")),
          KORVANE_CAMPO(abi_ts_pedido, FieldName("abi_ts_pedido")),
      });
  return mapa;
}

}  // namespace korvane
