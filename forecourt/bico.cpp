/*
 * Applies the counted wraps to a nozzle's totalizer and ties the nozzle record to its BOMBAS
 * columns. The flag test guards the wrap arithmetic here and also decides, in the fueling's jump
 * check, whether a backwards totalizer counts as one more wrap. That check raises the counter held
 * in the record, and the mapping names the columns for both the counter and its "updated" mark.
 * Nothing here runs a statement itself.
 */
#include "forecourt/bico.hpp"

namespace korvane {

// An empty flag counts as no, so a nozzle built without a database does not wrap until the flag is
// set.
bool TBico::bic_bl_gera_multiplicador() const { return bic_fl_gera_multiplicador == "S"; }

// With 2 wraps counted the base is 2000000: a reading of 345.67 becomes 2000345.67, while
// 2000345.67 comes back unchanged, so applying this twice adds the wraps once. The input must be
// either the bare controller reading or one that already carries every counted wrap, because the
// comparison with the base is the only test made. With no wraps counted, or the flag off, the
// reading is returned as it came.
double TBico::getEncerranteComMultiplicador(double pEncerrante) const {
  if (bic_cd_multiplicador <= 0 || !bic_bl_gera_multiplicador()) return pEncerrante;
  // 64-bit product: a 32-bit one would overflow past 2147 wraps and give a
  // negative base.
  const double base = static_cast<double>(static_cast<std::int64_t>(bic_cd_multiplicador) * 1000000);
  return pEncerrante < base ? pEncerrante + base : pEncerrante;
}

// Several column names do not follow their fields, so check here before writing SQL by hand:
// ULTIMOABASTECIMENTO holds the fiscal totalizer, ILHA the pump number and CODCB the nozzle's code
// on its controller. The key is the text CODBOM, not the number in idq. The three eztech fields
// are listed without a column name because they are not stored.
const Mapeamento& TBico::Mapear() {
  using Self = TBico;
  // Built on the first call and shared by later ones; the language makes this initialization safe
  // across threads, and the returned reference stays valid until the program ends.
  static const Mapeamento mapa = Mapeia<Self>(
      "TBico", {TableName("BOMBAS"), KeyField("CODBOM")},
      {
          KORVANE_CAMPO(bic_ds_referencia, FieldName("CODBOM")),
          KORVANE_CAMPO(bic_ds_produto_referencia, FieldName("CODPRO")),
          KORVANE_CAMPO(bic_ds_produto_fiscal_referencia, FieldName("CODPROFISCAL")),
          KORVANE_CAMPO(pdv_ds_referencia, FieldName("CODPDV")),
          KORVANE_CAMPO(bic_cd_tanque, FieldName("CODTAN")),
          KORVANE_CAMPO(bic_ds_concentrador, FieldName("CODCB")),
          KORVANE_CAMPO(bic_cd_bomba, FieldName("ILHA")),
          KORVANE_CAMPO(bic_vl_encerrante_fiscal, FieldName("ULTIMOABASTECIMENTO")),
          KORVANE_CAMPO(bic_vl_encerrante_automacao, FieldName("BIC_VL_ENCERRANTE_AUTOMACAO")),
          KORVANE_CAMPO(bic_vl_ultimo_valor_abastecido, FieldName("ULTIMOVALORABASTECIDO")),
          KORVANE_CAMPO(bic_cd_casas_cbc, FieldName("CASASCBCTOTAL")),
          KORVANE_CAMPO(bic_vl_preco, FieldName("PRECO")),
          KORVANE_CAMPO(bic_fl_gera_multiplicador, FieldName("bic_fl_gera_multiplicador")),
          KORVANE_CAMPO(bic_fl_ativo, FieldName("bic_fl_ativo")),
          KORVANE_CAMPO(bic_fl_abastecimento_manual, FieldName("bic_fl_abastecimento_manual")),
          KORVANE_CAMPO(bic_cd_multiplicador, FieldName("multiplicador")),
          KORVANE_CAMPO(bic_ds_sensor_idf, FieldName("BIC_DS_SENSOR_IDF")),
          KORVANE_CAMPO(bic_fl_multiplicador_atualizado, FieldName("bic_fl_multiplicador_atualizado")),
          KORVANE_CAMPO(bom_ds_referencia, FieldName("bom_ds_referencia")),
          KORVANE_CAMPO(bic_cd_bico, FieldName("idq")),
          KORVANE_CAMPO(bic_vl_preco_automacao, FieldName("bic_vl_preco_automacao")),
          KORVANE_CAMPO(bic_bl_bloq_num_abast, FieldName("bic_bl_bloq_num_abast")),
          KORVANE_CAMPO(bic_cd_qtd_abast, FieldName("bic_cd_qtd_abast")),
          KORVANE_CAMPO(bic_cd_filial, FieldName("filial")),
          KORVANE_CAMPO(bic_vl_encerrante_cupom, FieldName("enccupom")),
          KORVANE_CAMPO(bic_vl_encerrante_inicial_dia, FieldName("encinicialdia")),
          KORVANE_CAMPO(bic_dt_encerrante_inicial, FieldName("dataencinicial")),
          KORVANE_CAMPO(formas_pgto, FieldName("formaspgto")),
          KORVANE_CAMPO(bic_cd_concentrador, FieldName("bic_cd_concentrador")),
          KORVANE_CAMPO(bic_cd_pa_eztech),
          KORVANE_CAMPO(bic_cd_hose_eztech),
          KORVANE_CAMPO(bic_cd_hose_number_eztech),
          KORVANE_CAMPO(bic_fl_status, FieldName("bic_fl_status")),
          KORVANE_CAMPO(bic_vl_valor_andamento, FieldName("bic_vl_valor_andamento")),
          KORVANE_CAMPO(bip_fl_tipo_cartao, FieldName("tipo_cartao")),
          KORVANE_CAMPO(bic_cd_impressora_disparo, FieldName("bic_cd_impressora_disparo")),
          KORVANE_CAMPO(bic_cd_fusion_bico, FieldName("bic_cd_fusion_bico")),
          KORVANE_CAMPO(bic_cd_fusion_bomba, FieldName("bic_cd_fusion_bomba")),
          KORVANE_CAMPO(bic_cd_funcionario_responsavel, FieldName("bic_cd_funcionario_responsavel")),
          KORVANE_CAMPO(bic_ds_cod_virgula, FieldName("bic_ds_cod_virgula")),
          KORVANE_CAMPO(bic_vl_preco_b, FieldName("preco_b")),
          KORVANE_CAMPO(bic_vl_preco_c, FieldName("preco_c")),
          KORVANE_CAMPO(bic_fl_tabela_preco, FieldName("bic_fl_tabela_preco")),
          KORVANE_CAMPO(bic_cd_fusion_produto, FieldName("bic_cd_fusion_produto")),
          KORVANE_CAMPO(bic_ts_ultima_falha, FieldName("bic_ts_ultima_falha")),
          KORVANE_CAMPO(bic_fl_integracaoweb, FieldName("bic_fl_integracaoweb")),
          KORVANE_CAMPO(bic_ds_ultima_placa, FieldName("bic_ds_ultima_placa")),
          KORVANE_CAMPO(bic_ds_device, FieldName("bic_ds_device")),
          KORVANE_CAMPO(bic_cd_zona_camera, FieldName("bic_cd_zona_camera")),
      });
  return mapa;
}

}  // namespace korvane
