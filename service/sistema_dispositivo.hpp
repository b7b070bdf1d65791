/*
 * Ties the members of a plain struct to the columns of sistema_dispositivo, so that generic
 * data-access code can handle the row with almost no SQL here. The struct holds the values, Mapear
 * describes the table, its key and the fields, and the DAO only binds the generic one to this
 * type. A new column needs both a member and an entry in the map.
 */
#pragma once
// This machine as the station knows it: one row per program and machine
// (network adapter address), with its names, addresses and the back office's
// code for it.
#include <cstdint>
#include <string>

#include "core/data_hora.hpp"
#include "data/entidade.hpp"
#include "data/generic_dao.hpp"

namespace korvane {

struct TSistemaDispositivo : Entidade<TSistemaDispositivo> {
  std::int32_t sid_cd_codigo = 0;
  std::int32_t sid_cd_sistema_dispositivo = 0;  // 0 until the back office gave one
  // This member and the next stand in Mapear without a FieldName, which sets them apart from the
  // stored ones.
  std::int32_t sid_cd_rede = 0;                 // no column
  std::int32_t sid_cd_unidade_negocio = 0;      // no column
  std::string sid_ds_sistema;
  std::string sid_ds_dispositivo_mac;
  std::string sid_ds_dispositivo_nome;
  std::string sid_ds_versao;
  TDateTime sid_ts_cadastro;
  TDateTime sid_ts_interacao;
  std::string sid_ds_bd;
  std::string sid_ds_ip_dispositivo;
  std::string sid_ds_ip_bd;
  std::string sid_ds_ip_real;
  bool sid_bl_integracao = false;

  static const Mapeamento& Mapear() {
    using Self = TSistemaDispositivo;
    // Built once, at the first call, and shared by later ones. The key query gives one more than
    // the highest code: 8 when that is 7, and 1 on an empty table, where coalesce turns the null
    // maximum into 0.
    static const Mapeamento mapa = Mapeia<Self>(
        "TSistemaDispositivo",
        {TableName("sistema_dispositivo"), KeyField("sid_cd_codigo"),
         GeneratedQry("select coalesce(max(sid_cd_codigo),0)+1 from sistema_dispositivo")},
        {
            KORVANE_CAMPO(sid_cd_codigo, FieldName("sid_cd_codigo")),
            KORVANE_CAMPO(sid_cd_sistema_dispositivo, FieldName("sid_cd_sistema_dispositivo")),
            KORVANE_CAMPO(sid_cd_rede),
            KORVANE_CAMPO(sid_cd_unidade_negocio),
            KORVANE_CAMPO(sid_ds_sistema, FieldName("sid_ds_sistema")),
            KORVANE_CAMPO(sid_ds_dispositivo_mac, FieldName("sid_ds_dispositivo_mac")),
            KORVANE_CAMPO(sid_ds_dispositivo_nome, FieldName("sid_ds_dispositivo_nome")),
            KORVANE_CAMPO(sid_ds_versao, FieldName("sid_ds_versao")),
            KORVANE_CAMPO(sid_ts_cadastro, FieldName("sid_ts_cadastro")),
            KORVANE_CAMPO(sid_ts_interacao, FieldName("sid_ts_interacao")),
            KORVANE_CAMPO(sid_ds_bd, FieldName("sid_ds_bd")),
            KORVANE_CAMPO(sid_ds_ip_dispositivo, FieldName("sid_ds_ip_dispositivo")),
            KORVANE_CAMPO(sid_ds_ip_bd, FieldName("sid_ds_ip_bd")),
            KORVANE_CAMPO(sid_ds_ip_real, FieldName("sid_ds_ip_real")),
            KORVANE_CAMPO(sid_bl_integracao, FieldName("sid_bl_integracao")),
        });
    return mapa;
  }
};

// Takes over the constructors of the generic DAO, so it is created just as its base is.
class TSistemaDispositivoDao : public TGenericDAO<TSistemaDispositivo> {
 public:
  using TGenericDAO::TGenericDAO;
};

}  // namespace korvane
