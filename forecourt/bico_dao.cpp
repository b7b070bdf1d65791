#include "forecourt/bico_dao.hpp"

namespace korvane {

ListaBicos TBicoDao::getListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera) {
  std::string sql = "SELECT * FROM TBico  WHERE 1 = 1 ";
  pg::Params params;
  if (!pBicFlAtivo.empty()) {
    params.emplace_back(pBicFlAtivo);
    sql += "AND TBico.bic_fl_ativo = $" + std::to_string(params.size()) + " ";
  }
  if (pConcentrador > 0) {
    params.emplace_back(pConcentrador);
    sql += "AND TBico.bic_cd_concentrador = $" + std::to_string(params.size()) + " ";
  }
  if (pTemZonaCamera) sql += "AND TBico.bic_cd_zona_camera > 0 ";
  sql += "ORDER BY TBico.bic_ds_referencia ";
  return readList(sql, true, params);
}

}  // namespace korvane
