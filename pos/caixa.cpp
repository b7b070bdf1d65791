/*
 * Maps the till's fields to the columns of FECHACAIXA, many of which have quite different names,
 * such as INTEGRACAOWEB for cai_fl_enviado. The till queries are written with the field names, so
 * a renamed field has to be changed there too.
 */
#include "pos/caixa.hpp"

namespace korvane {

const Mapeamento& TCaixa::Mapear() {
  using Self = TCaixa;
  // Three columns together form the key: business day, POS and shift. No query for generated keys
  // is given, unlike in tables with a sequence. The map is built once, on the first call.
  static const Mapeamento mapa = Mapeia<Self>(
      "TCaixa", {TableName("FECHACAIXA"), KeyField("DTMOV"), KeyField("CODPDV"), KeyField("TURNO")},
      {
          KORVANE_CAMPO(cai_ds_turno, FieldName("TURNO")),
          KORVANE_CAMPO(cai_dt_movimento, FieldName("DTMOV")),
          KORVANE_CAMPO(cai_fl_fechado, FieldName("FECHADO")),
          KORVANE_CAMPO(cai_ds_pdv, FieldName("CODPDV")),
          KORVANE_CAMPO(cai_ds_funcionario, FieldName("MATRICULA")),
          KORVANE_CAMPO(cai_cd_caixa, FieldName("IDQ")),
          KORVANE_CAMPO(cai_cd_caixa_referencia, FieldName("CAI_CD_CAIXA")),
          KORVANE_CAMPO(cai_fl_enviado, FieldName("INTEGRACAOWEB")),
          KORVANE_CAMPO(cai_dt_preco, FieldName("DTPRECO")),
          KORVANE_CAMPO(cai_ts_fechamento, FieldName("CAI_TS_FECHAMENTO")),
          KORVANE_CAMPO(cai_ts_abertura, FieldName("CAI_TS_ABERTURA")),
          KORVANE_CAMPO(cai_fl_pendente_abertura, FieldName("CAI_FL_PENDENTE_ABERTURA")),
          KORVANE_CAMPO(cai_cd_turno, FieldName("CAI_CD_TURNO")),
          KORVANE_CAMPO(cai_fl_consolidado, FieldName("CONSOLIDADO")),
          KORVANE_CAMPO(cai_fl_liberado_data_posterior, FieldName("CAI_FL_LIBERADO_DATA_POSTERIOR")),
      });
  return mapa;
}

}  // namespace korvane
