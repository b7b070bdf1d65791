/*
 * Ties the members of TPdv to the columns of table PDV, with IDQ as the key and CODPDV as the
 * reference. Several columns are named quite differently from their members, such as OPERANDO for
 * pdv_fl_ativo, so SQL sent to the database untranslated must use the column names.
 */
#include "pos/pdv.hpp"

namespace korvane {

// Column names are plain strings that the compiler cannot check against the database. A new member
// needs its own entry here to be tied to a column, and a renamed column must be changed here and
// in the native queries of TPdvDao.
const Mapeamento& TPdv::Mapear() {
  using Self = TPdv;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid; the language makes this first initialization thread-safe.
  static const Mapeamento mapa = Mapeia<Self>(
      "TPdv", {TableName("PDV"), KeyField("IDQ"), ReferenceField("CODPDV")},
      {
          KORVANE_CAMPO(pdv_cd_pdv, FieldName("IDQ")),
          KORVANE_CAMPO(pdv_ds_pdv, FieldName("PDV")),
          KORVANE_CAMPO(pdv_ds_referencia, FieldName("CODPDV")),
          KORVANE_CAMPO(pdv_ds_md5, FieldName("PDV_DS_MD5")),
          KORVANE_CAMPO(pdv_fl_tipo, FieldName("TIPO")),
          KORVANE_CAMPO(pdv_fl_pista, FieldName("PISTA")),
          KORVANE_CAMPO(pdv_fl_ativo, FieldName("OPERANDO")),
          KORVANE_CAMPO(pdv_fl_situacao, FieldName("SITU")),
          KORVANE_CAMPO(pdv_cd_estoque, FieldName("pdv_cd_estoque")),
          KORVANE_CAMPO(pdv_cd_sat_equipamento, FieldName("pdv_cd_sat_equipamento")),
          KORVANE_CAMPO(pdv_cd_centro_custo, FieldName("pdv_cd_centro_custo")),
          KORVANE_CAMPO(pdv_cd_componente_ipiranga, FieldName("pdv_cd_componente_ipiranga")),
          KORVANE_CAMPO(pdv_ds_client_id, FieldName("pdv_ds_client_id")),
          KORVANE_CAMPO(pdv_ds_client_secret, FieldName("pdv_ds_client_secret")),
          KORVANE_CAMPO(pdv_ds_token_ipp, FieldName("pdv_ds_token_ipp")),
          KORVANE_CAMPO(pdv_ts_token_ipp, FieldName("pdv_ts_token_ipp")),
          KORVANE_CAMPO(pdv_ds_qrcode_base_64, FieldName("pdv_ds_qrcode_base_64")),
          KORVANE_CAMPO(pdv_ds_qrcode, FieldName("pdv_ds_qrcode")),
          KORVANE_CAMPO(pdv_ds_session_code, FieldName("pdv_ds_session_code")),
          KORVANE_CAMPO(pdv_dt_validade_session_code, FieldName("pdv_dt_validade_session_code")),
          KORVANE_CAMPO(pdv_cd_ppi, FieldName("pdv_cd_ppi")),
          KORVANE_CAMPO(pdv_cd_conta, FieldName("pdv_cd_conta")),
          KORVANE_CAMPO(pdv_ds_token_sanvitron, FieldName("pdv_ds_token_sanvitron")),
          KORVANE_CAMPO(pdv_ts_token_sanvitron, FieldName("pdv_ts_token_sanvitron")),
          KORVANE_CAMPO(pdv_cd_br_vibra, FieldName("pdv_ds_br_vibra")),
      });
  return mapa;
}

}  // namespace korvane
