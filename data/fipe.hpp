#pragma once
// One cached answer of the back office about a vehicle plate: its fuel, make
// and model and the whole JSON reply. The table holds at most one row per
// plate (unique index on fip_ds_placa).
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TFipe : Entidade<TFipe> {
  std::int32_t fip_cd_fipe = 0;  // 0 when the plate had no row
  std::string fip_ds_placa;
  std::string fip_js_dados;
  std::string fip_ds_combustivel;
  std::string fip_ds_modelo;

  static const Mapeamento& Mapear() {
    using Self = TFipe;
    static const Mapeamento mapa = Mapeia<Self>(
        "TFipe",
        {TableName("FIPE"), KeyField("fip_cd_fipe"), GeneratedQry("select nextval('fipe_fip_cd_fipe_seq' ) ")},
        {
            KORVANE_CAMPO(fip_cd_fipe, FieldName("fip_cd_fipe")),
            KORVANE_CAMPO(fip_ds_placa, FieldName("fip_ds_placa")),
            KORVANE_CAMPO(fip_js_dados, FieldName("fip_js_dados")),
            KORVANE_CAMPO(fip_ds_combustivel, FieldName("fip_ds_combustivel")),
            KORVANE_CAMPO(fip_ds_modelo, FieldName("fip_ds_modelo")),
        });
    return mapa;
  }
};

}  // namespace korvane
