// Blocking of nozzles with too many fuelings pending at the point of sale.
// The state "SC" also blocks a nozzle whose oldest pending fueling is more
// than four hours old.
#include "data/empresa_dao.hpp"
#include "forecourt/abastecimentos_pendentes_sql.hpp"
#include "forecourt/bico_dao.hpp"

namespace korvane {

namespace {

// Queries the company record on each call, so a caller that already knows the state saves a read
// by passing it.
bool EmpresaEmSantaCatarina(Conexao& conexao) { return TEmpresaDao(conexao).Read(Variante(0))->EmSantaCatarina(); }

}  // namespace

ConsultaSql TBicoDao::ConsultaBicosParaBloquear(int pConcentrador, bool pSantaCatarina) {
  std::string sql =
      "SELECT b.* FROM bombas b WHERE b.bic_cd_concentrador = $1 AND b.bic_cd_max_abastecimentos > 0 "
      "AND NOT b.bic_bl_bloq_num_abast AND (";
  // With a limit of 3, the third pending fueling selects the nozzle (3 >= 3). With 2 pending, only
  // the age test can select it, and only when $2 is true. A limit of 0 means no limit, so the
  // nozzle is in neither this list nor the unblocking one.
  sql += sql_pendentes::kQuantidade;
  sql += " >= b.bic_cd_max_abastecimentos OR ($2 AND ";
  sql += sql_pendentes::kPendenteHa4Horas;
  sql += ")) ORDER BY b.codbom";
  return {std::move(sql), {pConcentrador, pSantaCatarina}};
}

ListaBicos TBicoDao::getListBicosParaBloquear(int pConcentrador, std::optional<bool> pSantaCatarina) {
  // Only the chosen branch is evaluated: the company is read when the argument is absent, while a
  // given false is used as it is.
  const ConsultaSql consulta =
      ConsultaBicosParaBloquear(pConcentrador, pSantaCatarina ? *pSantaCatarina : EmpresaEmSantaCatarina(conexao));
  return readList(consulta.sql, false, consulta.params);
}

ConsultaSql TBicoDao::ConsultaBicosParaDesbloquear(int pConcentrador, bool pSantaCatarina) {
  std::string sql =
      "SELECT b.* FROM bombas b WHERE b.bic_cd_concentrador = $1 AND b.bic_cd_max_abastecimentos > 0 "
      "AND b.bic_bl_bloq_num_abast AND ";
  sql += sql_pendentes::kQuantidade;
  // Mirrors the blocking test, so the same data cannot put a nozzle in both lists: with a limit of
  // 3 it is released at 2 pending. When $2 is true, one old pending fueling holds it blocked even
  // then. Change both conditions together.
  sql += " < b.bic_cd_max_abastecimentos AND NOT ($2 AND ";
  sql += sql_pendentes::kPendenteHa4Horas;
  sql += ") ORDER BY b.codbom";
  return {std::move(sql), {pConcentrador, pSantaCatarina}};
}

ListaBicos TBicoDao::getListBicosParaDesbloquear(int pConcentrador, std::optional<bool> pSantaCatarina) {
  const ConsultaSql consulta =
      ConsultaBicosParaDesbloquear(pConcentrador, pSantaCatarina ? *pSantaCatarina : EmpresaEmSantaCatarina(conexao));
  return readList(consulta.sql, false, consulta.params);
}

// With the fueling on nozzle 01 and only 02 blocked the answer is true; once 01 is blocked as well
// it is false.
bool TBicoDao::BicoBloqueadoParaVenda(int pAbastecimento) {
  // A fueling that does not exist has no nozzle: no other nozzle can differ from it.
  return ConsultaBooleana(
      "WITH proprio AS (SELECT bomba FROM abastecimentos WHERE controle = $1) "
      "SELECT EXISTS (SELECT 1 FROM bombas o, proprio WHERE o.codbom <> proprio.bomba AND o.bic_bl_bloq_num_abast) "
      "AND NOT coalesce((SELECT b.bic_bl_bloq_num_abast FROM bombas b, proprio WHERE b.codbom = proprio.bomba), "
      "false)",
      {pAbastecimento});
}

// The two lists only select nozzles; this write is what moves a nozzle from one to the other.
void TBicoDao::AtualizaBloqueioNumAbast(const std::string& pBico, bool pBloqueado) {
  executaNativa("UPDATE bombas SET bic_bl_bloq_num_abast = $2 WHERE codbom = $1", {pBico, pBloqueado});
}

}  // namespace korvane
