/*
 * Queries the POS table in two styles. Text given to executaSql, ReadObject and readList names the
 * entity TPdv and its members, while text given to executaNativa names the real table and columns.
 * Search values travel as numbered parameters, not as part of the SQL.
 */
#include "pos/pdv_dao.hpp"

#include <string>

namespace korvane {

pg::Result TPdvDao::ConsultaPDVMobile() {
  return executaSql(
      "select TPdv.pdv_cd_pdv as pdv_cd_pdv, TPdv.pdv_ds_pdv as pdv_ds_pdv, "
      "TPdv.pdv_ds_referencia as pdv_ds_referencia FROM TPdv WHERE TPdv.pdv_fl_tipo = $1 "
      "ORDER BY TPdv.pdv_ds_referencia ",
      false, {std::string("M")});
}

std::unique_ptr<TPdv> TPdvDao::ReadReferencia(std::string_view pPdvDsReferencia) {
  return ReadObject("SELECT * FROM TPdv WHERE TPdv.pdv_ds_referencia = $1 ", true, {pPdvDsReferencia});
}

std::vector<std::unique_ptr<TPdv>> TPdvDao::Consultar() {
  return readList("select * from TPdv ORDER BY TPdv.pdv_ds_referencia ", true);
}

// The join uses codpdv because configpista names its POS by reference, not by id.
std::int32_t TPdvDao::getPdvCdPdvPorNumeroTerminal(std::string_view pNumeroTerminal) {
  return InteiroPrimeiraLinha(
      "select pdv.idq from pdv, configpista where pdv.codpdv = configpista.codpdv "
      "and configpista.chave_configuracao = $1 and configpista.valor_configuracao = $2",
      {std::string("TEF_NUMERO_TERMINAL"), pNumeroTerminal});
}

std::int32_t TPdvDao::getConta(std::string_view pPdvDsReferencia) {
  return InteiroPrimeiraLinha("select pdv.pdv_cd_conta from pdv where pdv.codpdv = $1", {pPdvDsReferencia});
}

bool TPdvDao::BrVibraAtivo(std::string_view CodigoReferencia) {
  // The null test runs in the database, so an empty but non-null code counts as active; an unknown
  // reference yields no row and gives false.
  const pg::Result resultado =
      executaNativa("select pdv_ds_br_vibra is not null as ativo from pdv where pdv.codpdv = $1", {CodigoReferencia});
  return resultado.Rows() > 0 && dao::ValorCampo(resultado, 0, 0).Booleano();
}

// Reads only the first column of the first row. No row gives 0, which callers cannot tell from a
// stored 0.
std::int32_t TPdvDao::InteiroPrimeiraLinha(std::string_view sql, const pg::Params& params) {
  const pg::Result resultado = executaNativa(sql, params);
  if (resultado.Rows() == 0) return 0;
  return static_cast<std::int32_t>(dao::ValorCampo(resultado, 0, 0).Inteiro());
}

}  // namespace korvane
