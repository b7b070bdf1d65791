/*
 * Describes the vehicle card limits by member name only, with an empty attribute list, since the
 * record has no table, key or sequence behind it.
 */
#include "pricing/cartao_limite_empenho.hpp"

namespace korvane {

const Mapeamento& TCartaoLimiteEmpenho::Mapear() {
  using Self = TCartaoLimiteEmpenho;
  // No entry carries a FieldName, as there are no columns to name. Built once and kept for the
  // program's life, so the returned reference stays valid.
  static const Mapeamento mapa = Mapeia<Self>("TCartaoLimiteEmpenho", {},
                                              {
                                                  KORVANE_CAMPO(codigoVeiculo),
                                                  KORVANE_CAMPO(cartao),
                                                  KORVANE_CAMPO(placa),
                                                  KORVANE_CAMPO(nome),
                                                  KORVANE_CAMPO(produto),
                                                  KORVANE_CAMPO(limite_litros),
                                                  KORVANE_CAMPO(limite_reais),
                                              });
  return mapa;
}

}  // namespace korvane
