/*
 * Computes the seal of a fueling in the database and keeps it in the seal table. GravaSelo builds
 * on the other two methods: it takes the hash from CalculaSelo, then looks up the existing row to
 * choose between update and insert.
 */
#include "pos/cripto_dao.hpp"

#include <stdexcept>

#include "core/chave_integridade.hpp"

namespace korvane {
namespace {

// The message describes the expected form of the key and leaves out the key itself, since
// exception texts may end up in a log.
void ExigeChaveValida(std::string_view chave) {
  if (!ChaveIntegridadeValida(chave)) {
    throw std::runtime_error("Chave de integridade inválida: a chave tem " +
                             std::to_string(kTamanhoChaveIntegridade) +
                             " caracteres, só letras ASCII (A-Z, a-z) e dígitos (0-9)");
  }
}

}  // namespace

std::unique_ptr<TCripto> TCriptoDao::ConsultarPorIdRegistro(std::int32_t pId) {
  return ReadObject("select * from cripto where cri_id_registro = $1", true, {pId});
}

std::string TCriptoDao::CalculaSelo(std::int32_t pIdRegistro, std::string_view chave) {
  ExigeChaveValida(chave);
  // Because null members are dropped, adding a column that stays null in a row does not change
  // that row's seal; filling it does.
  const pg::Result resultado = executaNativa(
      "select md5(json_strip_nulls(to_json(a))::varchar || $2::varchar)::varchar(32) as md5 "
      "from abastecimentos a where a.controle = $1",
      {pIdRegistro, pg::Value::Secret(chave)});
  if (resultado.Rows() == 0 || resultado.IsNull(0, 0)) return {};
  return std::string(resultado.Text(0, 0));
}

std::string TCriptoDao::GravaSelo(std::int32_t pIdRegistro, std::string_view chave) {
  const std::string selo = CalculaSelo(pIdRegistro, chave);
  // A seal row for a fueling that is not there would vouch for nothing.
  if (selo.empty()) {
    throw std::runtime_error("Selo de integridade não gravado: abastecimento " + std::to_string(pIdRegistro) +
                             " não encontrado");
  }
  const auto cripto = ConsultarPorIdRegistro(pIdRegistro);
  cripto->cri_id_registro = pIdRegistro;
  cripto->cri_ds_md5 = selo;
  // An id of 0 marks the empty record of a fueling not sealed yet.
  if (cripto->cri_id_cripto != 0) {
    alterar(*cripto, false);
  } else {
    incluir(*cripto, false, "");
  }
  return selo;
}

}  // namespace korvane
