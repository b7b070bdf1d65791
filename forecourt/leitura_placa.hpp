#pragma once
// One plate read by the camera integration (table leitura_placa). That
// integration writes the rows; this system only reads them, to give a
// fueling or a nozzle the plate of the vehicle standing at it.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TLeituraPlaca : Entidade<TLeituraPlaca> {
  std::int32_t lpl_cd_leitura_placa = 0;  // 0: no reading found
  std::string lpl_ds_placa;
  TDateTime lpl_ts_leitura;
  std::string lpl_ds_bico;  // the nozzle (CODBOM), when the integration knows it
  std::int32_t lpl_cd_zona_camera = 0;
  // The camera integration's own data; never read back by the row reader.
  Bytes lpl_bt_placa;
  Bytes lpl_bt_veiculo;

  static const Mapeamento& Mapear() {
    using Self = TLeituraPlaca;
    static const Mapeamento mapa = Mapeia<Self>(
        "TLeituraPlaca",
        {TableName("leitura_placa"), KeyField("lpl_cd_leitura_placa"),
         GeneratedQry("select nextval('leitura_placa_lpl_cd_leitura_placa_seq' ) ")},
        {
            KORVANE_CAMPO(lpl_cd_leitura_placa, FieldName("lpl_cd_leitura_placa")),
            KORVANE_CAMPO(lpl_ds_placa, FieldName("lpl_ds_placa")),
            KORVANE_CAMPO(lpl_ts_leitura, FieldName("lpl_ts_leitura")),
            KORVANE_CAMPO(lpl_ds_bico, FieldName("lpl_ds_bico")),
            KORVANE_CAMPO(lpl_cd_zona_camera, FieldName("lpl_cd_zona_camera")),
            KORVANE_CAMPO(lpl_bt_placa, FieldName("lpl_bt_placa")),
            KORVANE_CAMPO(lpl_bt_veiculo, FieldName("lpl_bt_veiculo")),
        });
    return mapa;
  }
};

}  // namespace korvane
