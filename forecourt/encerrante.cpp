/*
 * Ties each field of a totalizer row to its FECHABOMBA column, so the generic data access can read
 * and write the row without SQL of its own for each field.
 */
#include "forecourt/encerrante.hpp"

namespace korvane {

const Mapeamento& TEncerrante::Mapear() {
  using Self = TEncerrante;
  // Built once, on the first call, and shared by reference afterwards. The column names mislead in
  // places: CODBOM holds the nozzle while the pump goes to ILHA, and ENCLTS is the closing
  // totalizer while ENCLTSA is the opening one, so swapping those two would reverse the row's
  // volume.
  static const Mapeamento mapa = Mapeia<Self>(
      "TEncerrante",
      {TableName("FECHABOMBA"), KeyField("CONTROLE"), GeneratedQry("select nextval('fechabomba_controle_seq' )")},
      {
          KORVANE_CAMPO(enc_cd_encerrante, FieldName("CONTROLE")),
          KORVANE_CAMPO(enc_dt_movimento, FieldName("DTMOV")),
          KORVANE_CAMPO(enc_ds_turno, FieldName("TURNO")),
          KORVANE_CAMPO(enc_cd_pdv, FieldName("CODPDV")),
          KORVANE_CAMPO(enc_cd_bico, FieldName("CODBOM")),
          KORVANE_CAMPO(enc_cd_tanque, FieldName("CODTAN")),
          KORVANE_CAMPO(enc_cd_produto, FieldName("CODPRO")),
          KORVANE_CAMPO(enc_vl_fechamento, FieldName("ENCLTS")),
          KORVANE_CAMPO(enc_vl_abertura, FieldName("ENCLTSA")),
          KORVANE_CAMPO(enc_cd_produto_lmc, FieldName("CODLMC")),
          KORVANE_CAMPO(enc_cd_bomba, FieldName("ILHA")),
          KORVANE_CAMPO(enc_cd_substituicao, FieldName("FEC_CD_ID_DESCONTINUIDADE")),
          KORVANE_CAMPO(enc_fl_preco_alterado, FieldName("ALTERA_PRECO")),
          KORVANE_CAMPO(enc_vl_preco_venda, FieldName("PRECO")),
          KORVANE_CAMPO(enc_vl_preco_custo, FieldName("PCUSTO")),
          KORVANE_CAMPO(enc_cd_caixa, FieldName("ENC_CD_CAIXA")),
          KORVANE_CAMPO(enc_cd_multiplicador, FieldName("MULTIPLICADOR")),
          KORVANE_CAMPO(enc_cd_filial, FieldName("FILIAL")),
      });
  return mapa;
}

}  // namespace korvane
