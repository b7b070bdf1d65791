#include "pricing/funcionario_dao.hpp"

#include "core/log.hpp"
#include "core/textos.hpp"

namespace korvane {

namespace {

// Blank-only codes count as no card, as they read back empty.
constexpr const char* kComCartao = "btrim(coalesce(f.cartaoidentfid, '')) <> '' ";

}  // namespace

ListaFuncionarios TFuncionarioDao::getFuncionariosCadastroIdentifid() {
  return readList(std::string("SELECT f.* FROM funcionarios f WHERE ") + kComCartao +
                      "AND f.codigo_externo IS NULL AND f.inativo = 'N' ORDER BY f.idq",
                  false);
}

ListaFuncionarios TFuncionarioDao::getFuncionariosParaSincronizarIDF() {
  return readList(std::string("SELECT f.* FROM funcionarios f WHERE ") + kComCartao + "ORDER BY f.idq", false);
}

std::unique_ptr<TFuncionario> TFuncionarioDao::ReadIdentifid(const std::string& pCartao) {
  // An empty code is contained in every card: it would name any attendant.
  if (Trim(pCartao).empty()) return CreateInstance();
  // strpos, not LIKE: no character of the code acts as a pattern.
  return ReadObject(
      "SELECT f.* FROM funcionarios f WHERE strpos(f.cartaoidentfid, $1) > 0 AND f.inativo = 'N' "
      "ORDER BY f.idq LIMIT 1",
      false, {pCartao});
}

std::unique_ptr<TFuncionario> TFuncionarioDao::ReadReferencia(const std::string& pMatricula) {
  return ReadReference(Variante(pMatricula));
}

bool TFuncionarioDao::temMudancaNosCartoesIdentificao() {
  // Both digests trimmed: the copy written back was read trimmed, and must
  // end the difference.
  const pg::Result r = executaNativa(std::string("SELECT EXISTS (SELECT 1 FROM funcionarios f WHERE ") + kComCartao +
                                     "AND f.fun_ds_md5 IS NOT NULL "
                                     "AND btrim(f.fun_ds_md5) <> btrim(coalesce(f.fun_ds_md5_cartao_idf, '')))");
  return r.Rows() > 0 && r.Text(0, 0) == "t";
}

bool TFuncionarioDao::alterar(const TFuncionario& Obj, bool /*pValorZeroComoNull*/) {
  if (Obj.fun_cd_funcionario == 0) {
    throw ErroSemChave(
        "Alteração não executada: o registro de TFuncionario não tem valor de chave para a tabela funcionarios");
  }
  const std::string sql = "UPDATE funcionarios SET fun_ds_md5_cartao_idf = $1 WHERE idq = $2";
  const pg::Params params{
      Obj.fun_ds_md5_cartao_idf.empty() ? pg::Value() : pg::Value(Obj.fun_ds_md5_cartao_idf),
      Obj.fun_cd_funcionario};
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  return executaInsertUpdateSqlNativo(sql, params);
}

std::int32_t TFuncionarioDao::efetuaLogin(const std::string& pMatricula, const std::string& pSenha, bool pSemSenha) {
  std::string sql = "SELECT f.idq FROM funcionarios f WHERE f.matr = $1 ";
  pg::Params params{pMatricula};
  if (!pSemSenha) {
    sql += "AND f.senha = $2 ";
    params.push_back(pg::Value::Secret(pSenha));
  }
  sql += "ORDER BY f.idq LIMIT 1";
  const pg::Result r = executaNativa(sql, params);
  return r.Rows() == 0 ? 0 : static_cast<std::int32_t>(std::stol(std::string(r.Text(0, 0))));
}

bool TFuncionarioDao::VerificaPrazo(const std::string& pMatricula, const std::string& pCodigoPrazo) {
  // Pairs whose term row is gone still count as linked terms.
  const pg::Result r = executaNativa(
      "SELECT count(*), count(*) FILTER (WHERE p.codpra = $2) "
      "FROM funcionario_prazo fp "
      "JOIN funcionarios f ON f.idq = fp.fpa_cd_funcionario "
      "LEFT JOIN prazos p ON p.idq = fp.fpa_cd_prazo "
      "WHERE f.matr = $1",
      {pMatricula, pCodigoPrazo});
  if (r.Text(0, 0) == "0") return true;
  return r.Text(0, 1) != "0";
}

}  // namespace korvane
