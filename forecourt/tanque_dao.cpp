/*
 * Moves a tank's stock and shift sales, sums its pending litres and finds a product's description
 * through the nozzles that sell it. The movement is a single relative UPDATE whose row count tells
 * whether the tank exists, while the pending sum goes through class-SQL.
 */
#include "forecourt/tanque_dao.hpp"

#include "core/log.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {

TTanqueDao::TTanqueDao(Conexao& pConexao, bool pValorZeroComoNull) : TGenericDAO(pConexao, pValorZeroComoNull) {
  // getAbastecimentosAbertos names the fueling class in its class-SQL.
  RegistraEntidade<TAbastecimento>();
}

bool TTanqueDao::AtualizaEstoqueVendas(const std::string& pTanDsReferencia, double pLitros, double pValor) {
  // A null counter counts as 0, as it did when the values were read first.
  const pg::Params params{pLitros, pValor, pTanDsReferencia};
  // With 1000 litres and 50 in sales stored, a fueling of 8.5 litres for 50.12 leaves 991.5 and
  // 100.12.
  const std::string sql =
      "UPDATE TANQUES SET QTDEAT = COALESCE(QTDEAT, 0) - $1, VENDASTURNO = COALESCE(VENDASTURNO, 0) + $2 "
      "WHERE CODTAN = $3";
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  if (executaInsertUpdateSqlNativo(sql, params)) return true;
  EscreveLogErro("Tanque '" + pTanDsReferencia + "' não encontrado: estoque e vendas do turno não atualizados");
  return false;
}

double TTanqueDao::getAbastecimentosAbertos(const std::string& pTanDsReferencia, int idAbastecimento) {
  pg::Params params{pTanDsReferencia};
  std::string sql =
      "SELECT COALESCE( SUM( TAbastecimento.abt_vl_volume_abastecido ) , 0) FROM TAbastecimento "
      "WHERE TAbastecimento.tan_ds_referencia = $1 AND TAbastecimento.abt_fl_imprimiu IS NULL ";
  if (idAbastecimento > 0) {
    params.emplace_back(idAbastecimento);
    // The tank code is the one parameter bound before this, so the key is $2.
    sql += "AND TAbastecimento.abt_cd_abastecimento <= $2 ";
  }
  return getConteudoCampo(sql, params).Numero();
}

std::string TTanqueDao::getDescricaoProdutoLMC(const std::string& CodPro) {
  // Ordered so that a product on several tanks always gives the same answer.
  const pg::Result resultado = executaNativa(
      "SELECT t.prl_ds_produto_lmc FROM produtos p "
      "JOIN bombas b ON b.codpro = p.codpro "
      "JOIN tanques t ON t.codtan = b.codtan "
      "WHERE p.codpro = $1 ORDER BY b.codbom LIMIT 1",
      {CodPro});
  // No nozzle and a null description give the same empty answer.
  if (resultado.Rows() == 0 || resultado.IsNull(0, 0)) return {};
  return std::string(resultado.Text(0, 0));
}

}  // namespace korvane
