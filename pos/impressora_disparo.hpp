#pragma once
// A trigger printer (table impressora_disparo): a receipt printer on the
// forecourt that prints the fueling tickets of the nozzles that name it
// (BOMBAS.bic_cd_impressora_disparo). This program only reads these rows.
#include <cstdint>
#include <memory>
#include <string>

#include "data/entidade.hpp"
#include "pos/impressora_escpos.hpp"

namespace korvane {

struct TImpressoraDisparo : Entidade<TImpressoraDisparo> {
  std::int32_t imd_cd_impressora = 0;
  std::string imd_ds_porta;
  std::string imd_ds_modelo;
  bool imd_bl_corta_papel = false;
  std::int32_t imd_cd_velocidade_porta = 0;
  std::int32_t imd_cd_espaco_linhas = 0;  // null reads as 0
  std::int32_t imd_cd_linha_entre_cupons = 0;
  std::string imd_ds_md5;
  bool imd_bl_pedido_cozinha = false;

  static const Mapeamento& Mapear();

  // A new, inactive printer component configured from the record: the
  // numbers as stored (no defaults), the stored logo never printed. Throws
  // the component's refusal of a speed outside 50..4000000, which is what a
  // printer id without a row (speed 0) gives.
  std::unique_ptr<ImpressoraEscPos> getDevice() const;
};

}  // namespace korvane
