/*
 * Ties the tax-rate record to the columns of table ibpt, with one mapping built on the first call
 * and shared by every later one.
 */
#include "pricing/ibpt.hpp"

namespace korvane {

const Mapeamento& TIBPT::Mapear() {
  using Self = TIBPT;
  // The key column named here is also mapped as an ordinary field, ibpt_ds_ncm, so the two NCM
  // names must stay equal.
  static const Mapeamento mapa = Mapeia<Self>("TIBPT", {TableName("ibpt"), KeyField("NCM")},
                                              {
                                                  KORVANE_CAMPO(ibpt_ds_ncm, FieldName("NCM")),
                                                  KORVANE_CAMPO(ibpt_vl_pr_nacional, FieldName("ALIQNAC")),
                                                  KORVANE_CAMPO(ibpt_vl_pr_importacao, FieldName("ALIQIMP")),
                                                  KORVANE_CAMPO(ibpt_vl_pr_estadual, FieldName("ALIQESTADUAL")),
                                                  KORVANE_CAMPO(ibpt_vl_pr_municipal, FieldName("ALIQMUNICIPAL")),
                                              });
  return mapa;
}

}  // namespace korvane
