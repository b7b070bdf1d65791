// The check of the vehicle's fuel, found from the plate a camera read,
// against the product of the nozzle that is delivering to it.
#include "forecourt/bico_dao.hpp"

namespace korvane {

ConsultaSql TBicoDao::ConsultaBicosPlacaProduto(int pConcentrador) {
  // The fuel letters the vehicle takes, from the back office's fuel text.
  return {
      "SELECT b.codbom AS bic_ds_referencia, b.codcb AS bic_ds_concentrador, p.nompro AS pro_ds_produto, "
      "f.fip_ds_placa, p.tpcombustivel AS pro_fl_tipo_combustivel, f.fip_ds_combustivel, "
      "CASE "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%GASOLINA%' AND upper(f.fip_ds_combustivel) LIKE '%ALCOOL%' "
      "THEN 'G|H|A|B' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%GASOLINA%' THEN 'G|H' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%HIBRIDO%' THEN 'G|H' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%ALCOOL%' THEN 'A|B' "
      "WHEN upper(f.fip_ds_combustivel) LIKE '%DIESEL%' THEN 'D|E' "
      "END AS fip_tipo_luma_dock "
      "FROM bombas b "
      "JOIN produtos p ON p.codpro = b.codpro "
      "JOIN fipe f ON f.fip_ds_placa = b.bic_ds_ultima_placa "
      "WHERE b.bic_cd_concentrador = $1 AND b.bic_bl_validar_produto AND b.bic_vl_valor_andamento > 0 "
      "ORDER BY b.codbom",
      {pConcentrador}};
}

pg::Result TBicoDao::ConsultarBicosPlacaProduto(int pConcentrador) {
  const ConsultaSql consulta = ConsultaBicosPlacaProduto(pConcentrador);
  return executaNativa(consulta.sql, consulta.params);
}

bool TBicoDao::ConsultarPlacaDesbloqueada(const std::string& Placa) {
  return ConsultaBooleana(
      "SELECT EXISTS (SELECT 1 FROM desbloqueio_placa WHERE dbp_ds_placa = $1 "
      "AND dbp_ts_vencimento >= localtimestamp)",
      {Placa});
}

}  // namespace korvane
