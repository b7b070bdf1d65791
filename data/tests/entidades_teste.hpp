/*
 * Declares three entities mapped to tables, which differ in their key: one generated column, three
 * columns together, or none. In each, Mapear builds a static mapping on the first call and returns
 * the same one afterwards, tying members to column names. Tests can thus create entities freely
 * while the mapping of a class stays shared and constant.
 */
#pragma once
// Small entities that show each mapping rule, for the data layer's tests.
#include <cstdint>
#include <memory>
#include <string>

#include "data/entidade.hpp"

namespace korvane::teste {

// A generated key, a foreign key, a read-only column, a truncated value,
// dates of the three kinds, a Boolean and an owned object outside SQL.
struct TVeiculoTeste : Entidade<TVeiculoTeste> {
  std::int32_t vei_cd_veiculo = 0;
  std::string vei_ds_placa;
  std::int32_t vei_cd_cliente = 0;
  double vei_vl_limite = 0;
  std::string vei_ds_origem;
  bool vei_bl_ativo = false;
  TDateTime vei_ts_cadastro;
  TDate vei_dt_licenca;
  TTime vei_tm_inicio;
  std::int64_t vei_cd_odometro = 0;
  // Mapped without a FieldName, so it is a known property with no column of its own.
  std::unique_ptr<TVeiculoTeste> reboque;

  static const Mapeamento& Mapear() {
    using Self = TVeiculoTeste;
    // KeyField and ReferenceField name columns, not members, so their text must match the
    // FieldName given in the list below. The key query takes the next value of a PostgreSQL
    // sequence, which must exist under that name wherever the query is run.
    static const Mapeamento mapa = Mapeia<Self>(
        "TVeiculoTeste",
        {TableName("VEICULO_TESTE"), KeyField("VEI_CD_VEICULO"),
         GeneratedQry("select nextval('veiculo_teste_vei_cd_veiculo_seq' )"), ReferenceField("VEI_DS_PLACA")},
        {
            KORVANE_CAMPO(vei_cd_veiculo, FieldName("VEI_CD_VEICULO")),
            KORVANE_CAMPO(vei_ds_placa, FieldName("VEI_DS_PLACA")),
            KORVANE_CAMPO(vei_cd_cliente, ForeingKey(), FieldName("VEI_CD_CLIENTE")),
            KORVANE_CAMPO(vei_vl_limite, Truncar(2), FieldName("VEI_VL_LIMITE")),
            KORVANE_CAMPO(vei_ds_origem, ReadOnly(), FieldName("VEI_DS_ORIGEM")),
            KORVANE_CAMPO(vei_bl_ativo, FieldName("VEI_BL_ATIVO")),
            KORVANE_CAMPO(vei_ts_cadastro, FieldName("VEI_TS_CADASTRO")),
            KORVANE_CAMPO(vei_dt_licenca, FieldName("VEI_DT_LICENCA")),
            KORVANE_CAMPO(vei_tm_inicio, FieldName("VEI_TM_INICIO")),
            KORVANE_CAMPO(vei_cd_odometro, FieldName("VEI_CD_ODOMETRO")),
            KORVANE_CAMPO(reboque),
        });
    return mapa;
  }
};

// A composite key and no generator.
struct TTurnoTeste : Entidade<TTurnoTeste> {
  TDate tur_dt_movimento;
  std::int32_t tur_cd_pdv = 0;
  std::int32_t tur_cd_turno = 0;
  std::string tur_ds_operador;

  static const Mapeamento& Mapear() {
    using Self = TTurnoTeste;
    // The columns are named unlike the members, tur_cd_pdv being CODPDV, so code that used a
    // member name as a column would show up here. The three KeyField entries form one key: a
    // single one of them does not identify a row.
    static const Mapeamento mapa = Mapeia<Self>(
        "TTurnoTeste", {TableName("turno_teste"), KeyField("DTMOV"), KeyField("CODPDV"), KeyField("TURNO")},
        {
            KORVANE_CAMPO(tur_dt_movimento, FieldName("DTMOV")),
            KORVANE_CAMPO(tur_cd_pdv, FieldName("CODPDV")),
            KORVANE_CAMPO(tur_cd_turno, FieldName("TURNO")),
            KORVANE_CAMPO(tur_ds_operador, FieldName("OPERADOR")),
        });
    return mapa;
  }
};

// No key at all: reads the first row.
struct TParametroTeste : Entidade<TParametroTeste> {
  std::string par_ds_nome;
  std::int32_t par_cd_valor = 0;

  static const Mapeamento& Mapear() {
    using Self = TParametroTeste;
    // Leaves out KeyField on purpose; adding one would take away the only entity here without a
    // key.
    static const Mapeamento mapa = Mapeia<Self>("TParametroTeste", {TableName("parametro_teste")},
                                                {
                                                    KORVANE_CAMPO(par_ds_nome, FieldName("par_ds_nome")),
                                                    KORVANE_CAMPO(par_cd_valor, FieldName("par_cd_valor")),
                                                });
    return mapa;
  }
};

}  // namespace korvane::teste
