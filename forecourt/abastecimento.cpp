/*
 * Fills a fueling from the nozzle and the till it takes ownership of, and describes how its
 * members map to the table's columns. The values are copied when SetBico or SetCaixa runs, so a
 * later change to the nozzle or till does not reach the fueling. The mapping names columns for
 * most of those copies, while the nozzle object itself is mapped without one.
 */
#include "forecourt/abastecimento.hpp"

#include <utility>

namespace korvane {

// Run this before setting any of the copied fields by hand, since it overwrites them all. It also
// frees the nozzle held before, so pointers obtained earlier from Bico() are no longer valid.
void TAbastecimento::SetBico(std::unique_ptr<TBico> pBico) {
  FBico = std::move(pBico);
  // The parameter is empty after the move, so the test and the copies use FBico. A null nozzle
  // only clears the ownership: the fields copied from an earlier nozzle keep their values.
  if (!FBico) return;
  pro_ds_referencia_original = FBico->bic_ds_produto_referencia;
  // The fiscal product wins when there is one, and the line above keeps the nozzle's own product.
  // With product "10" and fiscal product "12", CODPROORIGINAL gets "10" and CODPRO "12"; with no
  // fiscal product both get "10".
  pro_ds_referencia = FBico->bic_ds_produto_fiscal_referencia.empty() ? FBico->bic_ds_produto_referencia
                                                                      : FBico->bic_ds_produto_fiscal_referencia;
  abt_cd_pdv = FBico->pdv_ds_referencia;
  // This reference is what goes to the column BOMBA, and TAbastecimentoDao uses it to read the
  // nozzle back when the fueling holds none.
  abt_cd_bico = FBico->bic_ds_referencia;
  // Despite the similar name, the pump number does not go to the column BOMBA; its mapping entry
  // names no column.
  abt_cd_bomba = std::to_string(FBico->bic_cd_bomba);
  tan_ds_referencia = FBico->bic_cd_tanque;
  abt_ds_cod_virgula_bico = FBico->bic_ds_cod_virgula;
}

void TAbastecimento::SetCaixa(std::unique_ptr<TCaixa> pCaixa) {
  FCaixa = std::move(pCaixa);
  // A null till leaves the shift text as it was, so a fueling can keep its shift without holding a
  // till.
  if (FCaixa) abt_ds_turno = FCaixa->cai_ds_turno;
}

// Works on the stored plate without changing it. "ABC1234" gives "ABC-1234" and "ABC1D23" gives
// "ABC-1D23". An empty plate, or one that already has its hyphen and so counts 8, comes back as it
// is. The length is in bytes, and the content is not checked.
std::string TAbastecimento::abt_ds_placa_formatada() const {
  if (abt_ds_placa.size() != 7) return abt_ds_placa;
  return abt_ds_placa.substr(0, 3) + "-" + abt_ds_placa.substr(3);
}

// The mapping is a function-local static: it is built at the first call, and later calls return a
// reference to the same object, which needs no freeing.
const Mapeamento& TAbastecimento::Mapear() {
  using Self = TAbastecimento;
  // Each entry ties a member to its column, and the names often differ: abt_vl_encerrante_final is
  // ENCERRANTE while abt_vl_encerrante_inicial is EI. Entries without FieldName, such as
  // Integridade and tipoInconsistencia, name no column. A new member needs its own entry here to
  // be part of the mapping. Truncar(2) cuts rather than rounds, so a total of 25.999 becomes
  // 25.99. FBico is listed by hand because its mapped name, "Bico", differs from the member's;
  // FCaixa has no entry.
  static const Mapeamento mapa = Mapeia<Self>(
      "TAbastecimento",
      {TableName("ABASTECIMENTOS"), KeyField("CONTROLE"),
       GeneratedQry("select nextval('abastecimentos_controle_seq' )")},
      {
          KORVANE_CAMPO(abt_cd_abastecimento, FieldName("CONTROLE")),
          KORVANE_CAMPO(abt_vl_abastecimento, Truncar(2), FieldName("TOTAL")),
          KORVANE_CAMPO(abt_vl_quantidade_cbc, FieldName("QTDECBC")),
          KORVANE_CAMPO(abt_vl_preco_unitario, FieldName("PU")),
          KORVANE_CAMPO(abt_tm_duracao, FieldName("TEMPO")),
          KORVANE_CAMPO(abt_cd_bico, FieldName("BOMBA")),
          KORVANE_CAMPO(pro_ds_referencia, FieldName("CODPRO")),
          KORVANE_CAMPO(pro_ds_referencia_original, FieldName("CODPROORIGINAL")),
          KORVANE_CAMPO(abt_cd_pdv, FieldName("CODPDV")),
          KORVANE_CAMPO(abt_dt_abastecimento, FieldName("DATA")),
          KORVANE_CAMPO(abt_dt_fiscal, FieldName("DATAFISCAL")),
          KORVANE_CAMPO(abt_tm_abastecimento, FieldName("HORA")),
          KORVANE_CAMPO(abt_ds_string_full, FieldName("STRING_FULL")),
          KORVANE_CAMPO(abt_cd_reg_automacao, FieldName("REGCBC")),
          KORVANE_CAMPO(abt_vl_encerrante_automacao, FieldName("ENCERRANTE_AUTOMACAO")),
          KORVANE_CAMPO(abt_ds_md5, FieldName("MD5")),
          KORVANE_CAMPO(abt_cd_funcionario, FieldName("IDFRENTISTA")),
          KORVANE_CAMPO(abt_cd_cliente, FieldName("IDCLIENTE")),
          KORVANE_CAMPO(abt_vl_encerrante_inicial, FieldName("EI")),
          KORVANE_CAMPO(abt_vl_volume_abastecido, FieldName("LITROS")),
          KORVANE_CAMPO(abt_ds_codigo_cbc, FieldName("CODCB")),
          KORVANE_CAMPO(abt_cd_descontinuidade, FieldName("ABA_CD_ID_DESCONTINUIDADE")),
          KORVANE_CAMPO(abt_fl_imprimiu, FieldName("IMPRIMIU")),
          KORVANE_CAMPO(abt_ds_erro, FieldName("MOTIVO_ERRO")),
          KORVANE_CAMPO(abt_fl_tipo, FieldName("TIPO")),
          KORVANE_CAMPO(ven_ds_referencia, FieldName("DOCU")),
          KORVANE_CAMPO(abt_ds_cartao_1, FieldName("ABT_DS_CARTAO_1")),
          KORVANE_CAMPO(abt_ds_cartao_2, FieldName("ABT_DS_CARTAO_2")),
          KORVANE_CAMPO(abt_cd_veiculo, ForeingKey(), FieldName("ABT_CD_VEICULO")),
          KORVANE_CAMPO(tan_ds_referencia, FieldName("TANQUE")),
          KORVANE_CAMPO(abt_ds_turno, FieldName("TURNO")),
          KORVANE_CAMPO(abt_ds_cartao_preco, FieldName("abt_ds_cartao_preco")),
          KORVANE_CAMPO(abt_vl_encerrante_final, FieldName("ENCERRANTE")),
          KORVANE_CAMPO(abt_cd_concentrador, ForeingKey(), FieldName("abt_cd_concentrador")),
          KORVANE_CAMPO(abt_fl_classifica, FieldName("FLAGCLASSIFICA")),
          KORVANE_CAMPO(abt_ds_tempo, FieldName("abt_ds_tempo")),
          KORVANE_CAMPO(abt_ds_cod_virgula, FieldName("abt_ds_cod_virgula")),
          KORVANE_CAMPO(abt_ds_cod_virgula_valor_total, FieldName("abt_ds_cod_virgula_valor_total")),
          KORVANE_CAMPO(abt_ds_cod_virgula_valor_unitario, FieldName("abt_ds_cod_virgula_valor_unitario")),
          KORVANE_CAMPO(abt_ts_abastecimento, FieldName("abt_ts_abastecimento")),
          KORVANE_CAMPO(abt_vl_preco_cadastro, FieldName("abt_vl_preco_cadastro")),
          KORVANE_CAMPO(abt_vl_preco_venda_a, FieldName("abt_vl_preco_venda_a")),
          KORVANE_CAMPO(abt_vl_preco_venda_b, FieldName("abt_vl_preco_venda_b")),
          KORVANE_CAMPO(abt_vl_preco_venda_c, FieldName("abt_vl_preco_venda_c")),
          KORVANE_CAMPO(abt_fl_tabela_preco, FieldName("abt_fl_tabela_preco")),
          KORVANE_CAMPO(abt_cd_filial, FieldName("FILIAL")),
          KORVANE_CAMPO(abt_ds_referencia, FieldName("abt_ds_referencia")),
          KORVANE_CAMPO(abt_ds_uuid, FieldName("abt_ds_uuid")),
          KORVANE_CAMPO(abt_cd_mesa, FieldName("abt_cd_mesa")),
          KORVANE_CAMPO(abt_ds_cod_virgula_bico),
          KORVANE_CAMPO(bic_ds_referencia),
          KORVANE_CAMPO(abt_ds_bico),
          KORVANE_CAMPO(abt_cd_referencia),
          KORVANE_CAMPO(abt_cd_dtype_eztech),
          KORVANE_CAMPO(abt_cd_state_eztech),
          Campo<Self>("Bico", &Self::FBico),
          KORVANE_CAMPO(QuantidadeSaltoEncerrante),
          KORVANE_CAMPO(abt_cd_bomba),
          KORVANE_CAMPO(abt_fl_tipo_combustivel),
          KORVANE_CAMPO(abt_ds_placa, FieldName("abt_ds_placa")),
          KORVANE_CAMPO(abt_bl_sou_tag, FieldName("abt_bl_sou_tag")),
          KORVANE_CAMPO(Integridade),
          KORVANE_CAMPO(tipoInconsistencia),
          KORVANE_CAMPO(abt_cd_leitura_placa, FieldName("abt_cd_leitura_placa")),
          KORVANE_CAMPO(abt_cd_km, FieldName("abt_cd_km")),
          KORVANE_CAMPO(abt_ds_observacao, FieldName("abt_ds_observacao")),
      });
  return mapa;
}

}  // namespace korvane
