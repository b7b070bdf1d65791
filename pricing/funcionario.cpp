/*
 * Maps the employee record to table FUNCIONARIOS, pairing each member with its column and naming
 * IDQ as key and MATR as reference. TFuncionarioDao selects whole rows, and this map says which
 * member a column belongs to.
 */
#include "pricing/funcionario.hpp"

namespace korvane {

const Mapeamento& TFuncionario::Mapear() {
  using Self = TFuncionario;
  // Several members differ from their column in more than case, such as fup_ds_identfid for
  // CARTAOIDENTFID and fun_fl_integracaoweb for fun_ds_integracaoweb, so check here before writing
  // native SQL. PostgreSQL folds unquoted names to lower case, which is why the DAO can write
  // f.idq for IDQ. Listing a column here does not make TFuncionarioDao::alterar save it: that
  // method updates fun_ds_md5_cartao_idf alone.
  static const Mapeamento mapa = Mapeia<Self>(
      "TFuncionario", {TableName("FUNCIONARIOS"), KeyField("IDQ"), ReferenceField("MATR")},
      {
          KORVANE_CAMPO(fun_cd_funcionario, FieldName("IDQ")),
          KORVANE_CAMPO(fun_ds_funcionario, FieldName("NOME")),
          KORVANE_CAMPO(fup_ds_identfid, FieldName("CARTAOIDENTFID")),
          KORVANE_CAMPO(fup_ds_registro_cartao_identifid, FieldName("CODIGO_EXTERNO")),
          KORVANE_CAMPO(fun_fl_inativo, FieldName("INATIVO")),
          KORVANE_CAMPO(fun_ds_referencia, FieldName("MATR")),
          KORVANE_CAMPO(fun_ds_senha, FieldName("SENHA")),
          KORVANE_CAMPO(fun_ds_cpf, FieldName("CPF")),
          KORVANE_CAMPO(fun_ds_rotinaspdv, FieldName("ROTINASPDV")),
          KORVANE_CAMPO(fun_ds_ref_cofre, FieldName("fun_ds_ref_cofre")),
          KORVANE_CAMPO(fun_fl_expira_senha, FieldName("FUN_FL_EXPIRA_SENHA")),
          KORVANE_CAMPO(fun_dt_expira_senha, FieldName("FUN_DT_EXPIRA_SENHA")),
          KORVANE_CAMPO(fun_cd_dias_expira_senha, FieldName("FUN_CD_DIAS_EXPIRA_SENHA")),
          KORVANE_CAMPO(fun_vl_desconto_maximo, FieldName("FUN_VL_DESCONTO_MAXIMO")),
          KORVANE_CAMPO(fun_ds_md5_cartao_idf, FieldName("fun_ds_md5_cartao_idf")),
          KORVANE_CAMPO(fun_ds_md5, FieldName("fun_ds_md5")),
          KORVANE_CAMPO(fun_tm_inicio_turno, FieldName("fun_tm_inicio_turno")),
          KORVANE_CAMPO(fun_tm_final_turno, FieldName("fun_tm_final_turno")),
          KORVANE_CAMPO(fun_vl_desconto_cargo, FieldName("FUN_VL_DESCONTO_CARGO")),
          KORVANE_CAMPO(fun_fl_limite_vale, FieldName("fun_fl_limite_vale")),
          KORVANE_CAMPO(fun_ds_foto, FieldName("foto")),
          KORVANE_CAMPO(fun_vl_limite_reais_disponivel, FieldName("fun_vl_limite_reais_disponivel")),
          KORVANE_CAMPO(fun_fl_integracaoweb, FieldName("fun_ds_integracaoweb")),
      });
  return mapa;
}

}  // namespace korvane
