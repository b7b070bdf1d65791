/*
 * Builds the SQL for plate readings and runs it through the generic data layer: some lookups give
 * the newest reading as an object, one gives a raw list, and the existence checks give a boolean.
 * The lookups with an age window add its text and its bound value together, then the ordering, so
 * placeholders and parameters stay in step. Class-SQL, which names TLeituraPlaca, is run with a
 * true flag; SQL on the real table names is run with false. The existence checks share one helper
 * that reads a single cell.
 */
#include "forecourt/leitura_placa_dao.hpp"

namespace korvane {

namespace {

// The age window of the lookups: strictly younger than the limit, by the
// database's clock, so the integration's and this host's clocks never mix.
// The column stands alone so an index on it bounds the read.
std::string JanelaIdade(int Minutos, const std::string& coluna, pg::Params& params) {
  // With no limit nothing is bound either, so the caller's text and parameter count still agree.
  if (Minutos <= 0) return {};
  params.emplace_back(Minutos);
  // The value is pushed first, so the new size is its own placeholder: with one parameter already
  // bound, 10 minutes becomes the second and the text says $2. The trailing space separates it
  // from the ORDER BY that follows.
  return "AND " + coluna + " > localtimestamp - make_interval(mins => $" + std::to_string(params.size()) + ") ";
}

}  // namespace

std::unique_ptr<TLeituraPlaca> TLeituraPlacaDao::consultarUltimaPlacaPorBico(const std::string& Bico,
                                                                             int Minutos) {
  pg::Params params{Bico};
  // A reading belongs to the nozzle's zone; a fueling of the nozzle stored
  // after it has already taken it (or a later vehicle). A reading a stored
  // fueling took is never given again, whatever the camera's clock says.
  std::string sql =
      "SELECT l.* FROM leitura_placa l "
      "JOIN bombas b ON b.bic_cd_zona_camera = l.lpl_cd_zona_camera "
      "WHERE b.codbom = $1 "
      "AND NOT EXISTS (SELECT 1 FROM abastecimentos a "
      "WHERE a.bomba = b.codbom AND a.abt_ts_abastecimento > l.lpl_ts_leitura) "
      "AND NOT EXISTS (SELECT 1 FROM abastecimentos u WHERE u.abt_cd_leitura_placa = l.lpl_cd_leitura_placa) ";
  sql += JanelaIdade(Minutos, "l.lpl_ts_leitura", params);
  sql += "ORDER BY l.lpl_ts_leitura DESC LIMIT 1";
  return ReadObject(sql, false, params);
}

std::unique_ptr<TLeituraPlaca> TLeituraPlacaDao::consultarUltimaPlacaPorZona(int Zona, int Minutos) {
  pg::Params params{Zona};
  std::string sql = "SELECT * FROM TLeituraPlaca WHERE TLeituraPlaca.lpl_cd_zona_camera = $1 ";
  sql += JanelaIdade(Minutos, "TLeituraPlaca.lpl_ts_leitura", params);
  sql += "ORDER BY TLeituraPlaca.lpl_ts_leitura DESC LIMIT 1";
  return ReadObject(sql, true, params);
}

pg::Result TLeituraPlacaDao::consultarUltimasLeituras() {
  // The CASE takes the first match, so the text naming both GASOLINA and ALCOOL must be tested
  // before either alone. A plate with no fipe row stays in the list with produto_fip null, while
  // the inner join drops a reading whose zone is unknown.
  return executaSql(
      "SELECT l.*, z.*, f.*, "
      "(SELECT string_agg(b.codbom, ',' ORDER BY b.codbom) FROM bombas b "
      "WHERE b.bic_cd_zona_camera = l.lpl_cd_zona_camera) AS bicos, "
      "CASE "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%GASOLINA%' AND upper(f.fip_ds_combustivel) LIKE '%ALCOOL%' "
      "THEN 'G|H|A|B' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%GASOLINA%' THEN 'G|H' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%HIBRIDO%' THEN 'G|H' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%ALCOOL%' THEN 'A|B' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%DIESEL%' THEN 'D|E' "
      "END AS produto_fip, "
      "(SELECT string_agg(DISTINCT p.tpcombustivel::text, '|' ORDER BY p.tpcombustivel::text) "
      "FROM bombas b JOIN produtos p ON p.codpro = b.codpro "
      "WHERE b.bic_cd_zona_camera = l.lpl_cd_zona_camera) AS produto_cadastro, "
      "EXISTS (SELECT 1 FROM desbloqueio_placa d WHERE d.dbp_ds_placa = l.lpl_ds_placa "
      "AND d.dbp_ts_vencimento >= localtimestamp) AS tem_desbloqueio "
      "FROM leitura_placa l "
      "JOIN zona_camera z ON z.zoc_cd_zona_camera = l.lpl_cd_zona_camera "
      "LEFT JOIN fipe f ON f.fip_ds_placa = l.lpl_ds_placa "
      "WHERE l.lpl_ts_leitura >= current_date - 1 "
      "ORDER BY l.lpl_cd_leitura_placa DESC LIMIT 10",
      false);
}

bool TLeituraPlacaDao::existe(const std::string& Placa, TDateTime dataHora, int Zona) {
  return ConsultaBooleana(
      "SELECT count(*) > 0 FROM leitura_placa "
      "WHERE lpl_cd_zona_camera = $1 AND lpl_ds_placa = $2 "
      "AND lpl_ts_leitura BETWEEN $3::timestamp - interval '300 seconds' AND $3::timestamp + interval '300 seconds'",
      false, {Zona, Placa, dataHora.TextoIso(true)});
}

bool TLeituraPlacaDao::existePorBico(const std::string& Placa, TDateTime dataHora, const std::string& Bico) {
  // Compares the nozzle stored on the reading itself, not the nozzle's camera zone.
  return ConsultaBooleana(
      "SELECT count(*) > 0 FROM TLeituraPlaca "
      "WHERE TLeituraPlaca.lpl_ds_bico = $1 AND TLeituraPlaca.lpl_ds_placa = $2 "
      "AND TLeituraPlaca.lpl_ts_leitura = $3::timestamp ",
      true, {Bico, Placa, dataHora.TextoIso()});
}

bool TLeituraPlacaDao::ConsultaBooleana(std::string_view sql, bool converteClasse, const pg::Params& params) {
  const pg::Result resultado = converteClasse ? executaSql(sql, false, params) : executaNativa(sql, params);
  // PostgreSQL sends a true boolean as the text "t"; an empty result counts as false.
  return resultado.Rows() > 0 && resultado.Columns() > 0 && resultado.Text(0, 0) == "t";
}

}  // namespace korvane
