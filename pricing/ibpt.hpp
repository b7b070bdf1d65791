#pragma once
// The tax-burden rates of one NCM code of goods (table ibpt): national,
// imported, state and municipal. Shared with the point of sale, which fills
// and reads the table; the key is the NCM code itself, set before an insert.
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TIBPT : Entidade<TIBPT> {
  std::string ibpt_ds_ncm;  // key; empty is written as null, which the table refuses
  double ibpt_vl_pr_nacional = 0;
  double ibpt_vl_pr_importacao = 0;
  double ibpt_vl_pr_estadual = 0;
  double ibpt_vl_pr_municipal = 0;

  static const Mapeamento& Mapear();
};

}  // namespace korvane
