#pragma once
// A fuel tank (table TANQUES): its current volume and the sales of the
// current shift. Other programs of the suite change the same counters, so
// fuelings move them relative to the stored values (TTanqueDao).
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TTanque : Entidade<TTanque> {
  std::string tan_ds_referencia;   // key (CODTAN)
  double tan_vl_volume = 0;        // litres; may go below zero
  double tan_vl_vendas_turno = 0;  // money

  static const Mapeamento& Mapear() {
    using Self = TTanque;
    static const Mapeamento mapa = Mapeia<Self>("TTanque", {TableName("TANQUES"), KeyField("CODTAN")},
                                                {
                                                    KORVANE_CAMPO(tan_ds_referencia, FieldName("CODTAN")),
                                                    KORVANE_CAMPO(tan_vl_volume, FieldName("QTDEAT")),
                                                    KORVANE_CAMPO(tan_vl_vendas_turno, FieldName("VENDASTURNO")),
                                                });
    return mapa;
  }
};

}  // namespace korvane
