/*
 * Ties the seal record to its table, whose sequence supplies the key of a new row.
 */
#include "pos/cripto.hpp"

namespace korvane {

const Mapeamento& TCripto::Mapear() {
  using Self = TCripto;
  // Built on the first call; later calls return a reference to the same mapping.
  static const Mapeamento mapa = Mapeia<Self>(
      "TCripto",
      {TableName("cripto"), KeyField("cri_id_cripto"), GeneratedQry("select nextval('cripto_cri_id_cripto_seq' )")},
      {
          KORVANE_CAMPO(cri_id_cripto, FieldName("cri_id_cripto")),
          KORVANE_CAMPO(cri_id_registro, FieldName("cri_id_registro")),
          KORVANE_CAMPO(cri_ds_md5, FieldName("cri_ds_md5")),
      });
  return mapa;
}

}  // namespace korvane
