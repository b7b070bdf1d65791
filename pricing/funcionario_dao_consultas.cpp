/*
 * Finds one employee by CPF, name, safe reference or tag, reads the texts of a restaurant table
 * and lists the active employees. The single-employee lookups bind their argument and go through
 * ReadObject, taking the lowest idq when several rows match. Where a blank argument is refused,
 * CreateInstance answers before any SQL runs. The table texts and the lists use executaNativa
 * instead, and the texts pass through PrimeiroTexto.
 */
#include "pricing/funcionario_dao.hpp"

#include "core/textos.hpp"

namespace korvane {

namespace {

// First column of the first row, trimmed; empty for no row or a null.
std::string PrimeiroTexto(const pg::Result& r) {
  if (r.Rows() == 0 || r.IsNull(0, 0)) return {};
  return Trim(std::string(r.Text(0, 0)));
}

}  // namespace

std::unique_ptr<TFuncionario> TFuncionarioDao::ReadPorCPF(const std::string& pCpf) {
  // A blank CPF would match every employee stored without one.
  const std::string semMascara = RetiraMascara(pCpf);
  if (semMascara.empty()) return CreateInstance();
  return ReadObject("SELECT f.* FROM funcionarios f WHERE f.cpf = $1 OR f.cpf = $2 ORDER BY f.idq LIMIT 1", false,
                    {FormataCpfCnpj(pCpf), semMascara});
}

std::unique_ptr<TFuncionario> TFuncionarioDao::ReadPorNome(const std::string& pNome) {
  return ReadObject("SELECT * FROM funcionarios WHERE nome = $1 ORDER BY idq LIMIT 1", false, {pNome});
}

// Both sides are normalised inside the SQL, so the argument is bound as it came: " ab1 " finds a
// stored "AB1". The blank check keeps an empty reference from matching rows that store only
// spaces.
std::unique_ptr<TFuncionario> TFuncionarioDao::ReadReferenciaCofre(const std::string& pRefCofre) {
  if (Trim(pRefCofre).empty()) return CreateInstance();
  return ReadObject(
      "SELECT f.* FROM funcionarios f WHERE upper(btrim(f.fun_ds_ref_cofre)) = upper(btrim($1)) "
      "ORDER BY f.idq LIMIT 1",
      false, {pRefCofre});
}

std::unique_ptr<TFuncionario> TFuncionarioDao::ConsultarSouTag(const std::string& pCodigo) {
  if (Trim(pCodigo).empty()) return CreateInstance();
  return ReadObject("SELECT * FROM funcionarios WHERE fun_ds_cod_sou_tag = $1 ORDER BY idq LIMIT 1", false,
                    {pCodigo});
}

// The inner join gives no row when codigo_garcom matches no matr, and PrimeiroTexto turns that
// into an empty text.
std::string TFuncionarioDao::getNomeFuncioanrioMesa(std::int32_t pMesa) {
  return PrimeiroTexto(executaNativa(
      "SELECT f.nome FROM restaurante r JOIN funcionarios f ON f.matr = r.codigo_garcom "
      "WHERE r.mesa = $1 ORDER BY f.idq LIMIT 1",
      {pMesa}));
}

std::string TFuncionarioDao::getNomeMesa(std::int32_t pMesa) {
  return PrimeiroTexto(executaNativa("SELECT referencia_mesa FROM restaurante WHERE mesa = $1 LIMIT 1", {pMesa}));
}

// A row whose inativo is null fails the comparison with 'N' and is left out.
pg::Result TFuncionarioDao::Consultar() {
  return executaNativa(
      "SELECT f.idq AS fun_cd_funcionario, f.matr AS fun_ds_referencia, f.nome AS fun_ds_funcionario "
      "FROM funcionarios f WHERE f.inativo = 'N' ORDER BY f.matr");
}

pg::Result TFuncionarioDao::ListaFuncionario() {
  return executaNativa(
      "SELECT nome, matr, idq AS fun_cd_funcionario FROM funcionarios WHERE inativo = 'N' ORDER BY nome");
}

}  // namespace korvane
