// What the reading cycle and validation ask about stored fuelings.
#include <string>
#include <vector>

#include "core/log.hpp"
#include "forecourt/abastecimento_dao.hpp"

namespace korvane {

// Gives the lowest-numbered fueling whose string_full matches on this controller, or null. trim on
// both sides lets a text padded with blanks match its unpadded copy.
std::unique_ptr<TAbastecimento> TAbastecimentoDao::ConsultaAbastecimentoPorString(const std::string& pStringFull,
                                                                                std::int32_t pConcentrador) {
  // Ordered so that a record stored twice by mistake always gives the same answer.
  auto abastecimento = ReadObject(
      "SELECT a.* FROM abastecimentos a WHERE trim(a.string_full) = trim($1) AND a.abt_cd_concentrador = $2 "
      "ORDER BY a.controle LIMIT 1",
      false, {pStringFull, pConcentrador});
  // The object is read without a null check, so this relies on ReadObject returning one even when
  // no row matches. Key 0 marks that case and becomes nullptr here.
  if (abastecimento->abt_cd_abastecimento == 0) return nullptr;
  return abastecimento;
}

std::int32_t TAbastecimentoDao::ConsultaMaxRegCBC(std::int32_t pConCdConcentrador) {
  // MAX skips null records, and COALESCE turns a controller with no fuelings into 0 rather than
  // null.
  const Variante maximo = getConteudoCampo(
      "SELECT COALESCE(MAX(a.regcbc), 0) FROM abastecimentos a WHERE a.abt_cd_concentrador = $1",
      {pConCdConcentrador});
  return static_cast<std::int32_t>(maximo.Inteiro());
}

std::vector<std::int32_t> TAbastecimentoDao::ConsultaRegistrosMaisAltos(std::int32_t pConCdConcentrador,
                                                                       std::int32_t quantos) {
  // Highest first and without repeats: records 7, 9, 9 and null with quantos 2 give 9, 7. Nulls
  // must stay filtered out, since std::stol below throws on text without digits.
  const pg::Result r = executaNativa(
      "SELECT DISTINCT a.regcbc FROM abastecimentos a WHERE a.abt_cd_concentrador = $1 AND a.regcbc IS NOT NULL "
      "ORDER BY a.regcbc DESC LIMIT $2",
      {pConCdConcentrador, quantos});
  std::vector<std::int32_t> registros;
  for (int linha = 0; linha < r.Rows(); ++linha)
    registros.push_back(static_cast<std::int32_t>(std::stol(std::string(r.Text(linha, 0)))));
  return registros;
}

bool TAbastecimentoDao::ExisteAbastecimentoAnterior(const std::string& pBico, const TDateTime& pDataHora) {
  const std::string sql =
      "SELECT EXISTS (SELECT 1 FROM abastecimentos a WHERE a.bomba = $1 "
      "AND a.abt_ts_abastecimento > $2::timestamp) AS existe";
  const pg::Params params{pBico, pDataHora.TextoIso()};
  EscreveLog(pg::RenderForLog(sql, params));
  const pg::Result resultado = executaNativa(sql, params);
  // EXISTS yields one row either way, so the value decides and not the row count; "t" is
  // PostgreSQL's text for true.
  return resultado.Rows() > 0 && resultado.Text(0, "existe") == "t";
}

}  // namespace korvane
