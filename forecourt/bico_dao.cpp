/*
 * Builds the SELECTs on bombas that list nozzles or find one, and has the base class read them
 * into TBico records. A filter's value and its condition are added in one step, so the placeholder
 * numbers follow the parameter list. ConsultaListBicos only builds text and values, and
 * getListBicos runs them; ConsultaBooleana serves the class's yes/no queries.
 */
#include "forecourt/bico_dao.hpp"

namespace korvane {

namespace {

// Appends the optional filters shared by the nozzle lists.
void FiltroAtivoConcentrador(std::string& sql, pg::Params& params, const std::string& pBicFlAtivo,
                             int pConcentrador) {
  // The value is added first, so size() is already its placeholder number. In the product list,
  // where $1 is taken, the active filter becomes $2 and the controller $3; with the active filter
  // empty, the controller becomes $2.
  if (!pBicFlAtivo.empty()) {
    params.emplace_back(pBicFlAtivo);
    sql += "AND b.bic_fl_ativo = $" + std::to_string(params.size()) + " ";
  }
  if (pConcentrador > 0) {
    params.emplace_back(pConcentrador);
    sql += "AND b.bic_cd_concentrador = $" + std::to_string(params.size()) + " ";
  }
}

}  // namespace

ConsultaSql TBicoDao::ConsultaListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera) {
  // WHERE 1 = 1 lets every optional filter start with AND, whichever of them apply.
  std::string sql = "SELECT b.* FROM bombas b WHERE 1 = 1 ";
  pg::Params params;
  FiltroAtivoConcentrador(sql, params, pBicFlAtivo, pConcentrador);
  if (pTemZonaCamera) sql += "AND b.bic_cd_zona_camera > 0 ";
  sql += "ORDER BY b.codbom";
  return {std::move(sql), std::move(params)};
}

ListaBicos TBicoDao::getListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera) {
  const ConsultaSql consulta = ConsultaListBicos(pBicFlAtivo, pConcentrador, pTemZonaCamera);
  return readList(consulta.sql, false, consulta.params);
}

ListaBicos TBicoDao::getListBicosPorProduto(const std::string& pProDsReferencia, int pConcentrador,
                                            const std::string& pBicFlAtivo) {
  std::string sql = "SELECT b.* FROM bombas b WHERE b.codpro = $1 ";
  pg::Params params{pProDsReferencia};
  FiltroAtivoConcentrador(sql, params, pBicFlAtivo, pConcentrador);
  sql += "ORDER BY b.codbom";
  return readList(sql, false, params);
}

ListaBicos TBicoDao::getListBicosPorSensor(const std::string& pBicDsSensorIdf, int pConcentrador) {
  return readList(
      "SELECT b.* FROM bombas b WHERE b.bic_ds_sensor_idf = $1 AND b.bic_cd_concentrador = $2 ORDER BY b.codbom",
      false, {pBicDsSensorIdf, pConcentrador});
}

std::unique_ptr<TBico> TBicoDao::ReadCodCb(const std::string& pCodCb, int pConcentrador) {
  // Ordered so that a controller code given twice by mistake always finds the same nozzle.
  return ReadObject(
      "SELECT b.* FROM bombas b WHERE b.codcb = $1 AND b.bic_cd_concentrador = $2 ORDER BY b.codbom LIMIT 1",
      false, {pCodCb, pConcentrador});
}

bool TBicoDao::ConsultaBooleana(std::string_view sql, const pg::Params& params) {
  const pg::Result resultado = executaNativa(sql, params);
  // PostgreSQL writes a true boolean as "t" in text form; other text counts as false.
  return resultado.Rows() > 0 && resultado.Columns() > 0 && resultado.Text(0, 0) == "t";
}

}  // namespace korvane
