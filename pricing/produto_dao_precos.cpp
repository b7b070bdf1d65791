// Sale price, fleet prices and the price table of the fuels.
#include "pricing/produto_dao.hpp"

#include "core/utils_db.hpp"

namespace korvane {

namespace {

// The product's price at the company's fleet level (null for another level).
constexpr const char* kPrecoNoNivel =
    "CASE e.nivel WHEN 'A' THEN p.valvenda WHEN 'B' THEN p.pun_vl_tabela_preco "
    "WHEN 'C' THEN p.pun_vl_preco_venda_c END";

// The company's fleet price level as relation e(nivel).
constexpr const char* kNivelEmpresa =
    "(SELECT (SELECT unn_fl_preco_pro_frotas FROM empresa ORDER BY idq LIMIT 1) AS nivel) e";

}  // namespace

bool TProdutoDao::atualizarPrecoProduto(double prValor, const std::string& CodigoProduto) {
  return executaNativa("UPDATE produtos SET valvenda = $1 WHERE codpro = $2", {prValor, CodigoProduto})
             .AffectedRows() > 0;
}

double TProdutoDao::consultarPrecoProFrotas(int pProCdProduto) {
  return ConsultaNumero(std::string("SELECT ") + kPrecoNoNivel + " FROM produtos p CROSS JOIN " + kNivelEmpresa +
                            " WHERE p.idq = $1",
                        {pProCdProduto});
}

pg::Result TProdutoDao::consultarProdutosProFrotasPrecosModificados() {
  return executaNativa(std::string("SELECT p.idq, coalesce(") + kPrecoNoNivel +
                       ", 0) AS valor, p.codigo_anp, f.ppf_cd_produto "
                       "FROM produtos p CROSS JOIN " +
                       kNivelEmpresa +
                       " LEFT JOIN preco_pro_frotas f ON f.ppf_cd_produto = p.idq "
                       "WHERE p.tpprod = 'COMBUSTIVEL' AND coalesce(f.ppf_vl_preco, 0) <> coalesce(" +
                       kPrecoNoNivel + ", 0) ORDER BY p.idq");
}

void TProdutoDao::consultarPrecosTabelaPreco(TClientDataSet& pCds) {
  // The caller's data set takes the query's structure as well as its rows.
  pCds.ClearFields();
  UtilsDB::PreencheCds(
      "SELECT 'N'::varchar(1) AS selecao, codpro, nompro, valvenda, valvenda AS preco, "
      "pun_vl_tabela_preco AS app_vl_tabela_preco, pun_vl_tabela_preco AS app_vl_tabela_preco_anterior, "
      "pun_vl_preco_venda_c AS app_vl_preco_venda_c, pun_vl_preco_venda_c AS app_vl_preco_venda_anterior_c "
      "FROM produtos WHERE codgru = '001' AND ativo = 'S' ORDER BY codpro",
      pCds, conexao);
}

}  // namespace korvane
