#pragma once
// An identified preset (table preset_identificado): a preset identification
// string with the attendant's identification string, the code at the
// controller and the amount.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TPresetIdentificado : Entidade<TPresetIdentificado> {
  std::int32_t pri_cd_preset = 0;  // 0 when no row was found
  std::string pri_ds_string_preset;
  std::string pri_ds_string_funcionario;
  std::string pri_ds_cod_concentrador;
  double pri_vl_valor = 0;

  static const Mapeamento& Mapear() {
    using Self = TPresetIdentificado;
    static const Mapeamento mapa = Mapeia<Self>(
        "TPresetIdentificado",
        {TableName("preset_identificado"), KeyField("pri_cd_preset"),
         GeneratedQry("select nextval('preset_identificado_pri_cd_preset_seq' ) ")},
        {
            KORVANE_CAMPO(pri_cd_preset, FieldName("pri_cd_preset")),
            KORVANE_CAMPO(pri_ds_string_preset, FieldName("pri_ds_string_preset")),
            KORVANE_CAMPO(pri_ds_string_funcionario, FieldName("pri_ds_string_funcionario")),
            KORVANE_CAMPO(pri_ds_cod_concentrador, FieldName("pri_ds_cod_concentrador")),
            KORVANE_CAMPO(pri_vl_valor, FieldName("pri_vl_valor")),
        });
    return mapa;
  }
};

}  // namespace korvane
