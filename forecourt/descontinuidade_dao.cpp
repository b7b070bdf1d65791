/*
 * Looks up a nozzle's discontinuities: the highest number, and whether one of situation "I"
 * exists.
 */
#include "forecourt/descontinuidade_dao.hpp"

namespace korvane {

std::int32_t TDescontinuidadeDao::GetMaxDescontinuidadeBico(const std::string& pBico) {
  // MAX over no rows is null; COALESCE turns it into 0, the number for no discontinuity.
  const pg::Result resultado = executaNativa(
      "SELECT COALESCE(MAX(id_descontinuidade), 0) AS id FROM descontinuidade_encerrante WHERE numero_bico = $1",
      {pBico});
  return static_cast<std::int32_t>(dao::ValorCampo(resultado, 0, 0).Inteiro());
}

bool TDescontinuidadeDao::temDescontinuidade(const std::string& pBico) {
  return executaNativa(
             "SELECT 1 FROM descontinuidade_encerrante WHERE numero_bico = $1 AND situ = 'I' LIMIT 1", {pBico})
             .Rows() > 0;
}

}  // namespace korvane
