#pragma once
// The integrity seal of one fueling (table cripto): the MD5 of the fueling's
// row of ABASTECIMENTOS with the station's key, at most one row per fueling.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TCripto : Entidade<TCripto> {
  std::int32_t cri_id_cripto = 0;
  std::int32_t cri_id_registro = 0;  // CONTROLE of the sealed fueling
  std::string cri_ds_md5;            // 32 lower-case hexadecimal digits

  static const Mapeamento& Mapear();
};

}  // namespace korvane
