#pragma once
// A preset (table PRESET_BICO_BOMBA): an amount a point-of-sale terminal asks
// one nozzle to deliver for one attendant. The terminals insert the rows; this
// service only moves their state: "P" pending, "N" not sent (nozzle not
// available, still pending), "E" sent to the controller, "R" linked to a fueling.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TPreset : Entidade<TPreset> {
  std::int32_t idpreset = 0;  // 0 when no preset was found
  std::string codcb;          // the nozzle's CODBOM, not its code at the controller
  std::string codpdv;
  std::string matfuncionario;         // attendant's MATR
  std::string idqprod;                // product as the terminal wrote it
  std::int32_t codabastecimento = 0;  // linked fueling's CONTROLE; 0 or less while not linked
  double valor = 0;                   // money, or litres for a volume preset
  std::string situacao;
  double valor_realizado = 0;
  double preco_especial = 0;  // unit price to set first; 0 means none
  std::int32_t pbb_cd_tipo_preset = 0;  // 0 volume, anything else money

  static const Mapeamento& Mapear() {
    using Self = TPreset;
    static const Mapeamento mapa = Mapeia<Self>(
        "TPreset",
        {TableName("PRESET_BICO_BOMBA"), KeyField("IDPRESET"),
         GeneratedQry("select nextval('preset_bico_bomba_idpreset_seq' ) ")},
        {
            KORVANE_CAMPO(idpreset, FieldName("IDPRESET")),
            KORVANE_CAMPO(codcb, FieldName("CODCB")),
            KORVANE_CAMPO(codpdv, FieldName("CODPDV")),
            KORVANE_CAMPO(matfuncionario, FieldName("MATFUNCIONARIO")),
            KORVANE_CAMPO(idqprod, FieldName("IDQPROD")),
            KORVANE_CAMPO(codabastecimento, FieldName("CODABASTECIMENTO")),
            KORVANE_CAMPO(valor, FieldName("VALOR")),
            KORVANE_CAMPO(situacao, FieldName("SITUACAO")),
            KORVANE_CAMPO(valor_realizado, FieldName("VALOR_REALIZADO")),
            KORVANE_CAMPO(preco_especial, FieldName("PRECO_ESPECIAL")),
            KORVANE_CAMPO(pbb_cd_tipo_preset, FieldName("pbb_cd_tipo_preset")),
        });
    return mapa;
  }
};

}  // namespace korvane
