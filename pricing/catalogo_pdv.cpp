// The product lists a point of sale shows: the search by text or bar code,
// the best sellers and the price-check list (open queries).
#include "pricing/catalogo_pdv_sql.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {
namespace {

using catalogo::Parametro;

// Columns of the search, without the discount flag, from products p and the
// balance s of the location.
constexpr const char* kColunasBusca =
    "p.idq AS pro_cd_produto, p.descricao_resumida AS pro_ds_produto, p.valvenda AS pun_vl_preco_venda, "
    "s.sle_vl_estoque AS pun_vl_quantidade, p.vendeestoquenegativo AS pun_fl_vende_estoque_negativo, "
    "p.codpro AS pro_ds_referencia, p.preco_minimo AS pro_vl_preco_minimo";

// The balance of the location joined to the products p, and the conditions
// shared by the search and the best sellers.
std::string SaldoECondicoes(const std::string& busca, const std::string& barras, const std::string& cdEstoque,
                            const std::string& centroCusto, pg::Params& params) {
  // The location is tested in the ON clause, so a product without a balance there stays in the
  // list with a null stock; in the WHERE it would vanish. Only the search text is upper-cased, so
  // "agua" finds "AGUA MINERAL". strpos takes % and _ literally and returns 1 for an empty text,
  // which therefore filters nothing.
  std::string sql = " LEFT JOIN saldo_estoque s ON s.sle_cd_produto = p.idq AND s.sle_cd_estoque = " +
                    Parametro(params, catalogo::Inteiro("cdEstoque", cdEstoque)) +
                    " WHERE p.tpprod = 'PRODUTO' AND p.valvenda > 0 AND p.ativo = 'S' "
                    "AND strpos(p.descricao_resumida, upper(" + Parametro(params, busca) + ")) > 0";
  // Skipped when empty, as the EXISTS would otherwise drop products that have no bar code. EXISTS
  // instead of a join keeps one row per product when several codes match, so the best sellers' sum
  // is not multiplied.
  if (!barras.empty()) {
    sql += " AND EXISTS (SELECT 1 FROM produto_cbarra cb WHERE cb.codproduto = p.codpro AND strpos(cb.cbarra, " +
           Parametro(params, barras) + ") > 0)";
  }
  // The text ends inside the WHERE, so callers can append further AND conditions or a GROUP BY.
  return sql + catalogo::CondicaoCentroCusto("p", centroCusto, params);
}

}  // namespace

pg::Result TProdutoDao::ConsultarProdutos(const std::string& pBuscaTexto, const std::string& pBarCode,
                                          const std::string& cdEstoque, const std::string& pCentroCusto) {
  pg::Params params;
  // A null or zero perdesconto gives the flag 'N', any other value 'S'.
  std::string sql = std::string("SELECT DISTINCT ") + kColunasBusca +
                    ", CASE WHEN coalesce(p.perdesconto, 0) = 0 THEN 'N' ELSE 'S' END AS desconto, "
                    "p.perdesconto AS perdesconto FROM produtos p" +
                    SaldoECondicoes(pBuscaTexto, pBarCode, cdEstoque, pCentroCusto, params);
  // With neither text nor bar code the search narrows to products that have a touch position above
  // zero, instead of listing the whole catalogue.
  if (pBuscaTexto.empty() && pBarCode.empty()) sql += " AND p.posicaotouch > 0";
  return executaNativa(sql + " ORDER BY pro_ds_referencia", params);
}

// Unlike the search, this list keeps inactive and unpriced products and takes the stock from the
// product row, not from a location. The inner join leaves out products without a group.
pg::Result TProdutoDao::ConsultarProdutos() {
  return executaNativa(
      "SELECT p.idq AS codigo, p.nompro AS nome, p.ativo, p.valvenda AS preco, p.qtdeat AS estoque, "
      "g.grupo AS grupo, p.vendeestoquenegativo AS vende_estoque_negativo "
      "FROM produtos p JOIN grupos g ON g.codi = p.codgru WHERE p.tpprod = 'PRODUTO'");
}

pg::Result TProdutoDao::ConsultarProdutosVendidos(const std::string& pBuscaTexto, const std::string& pBarCode,
                                                  const std::string& cdEstoque, const std::string& pCentroCusto) {
  pg::Params params;
  // The discount here is the stored column, not the flag the search derives. No sale date is
  // tested, so quantities add up over all stored sales.
  std::string sql = std::string("SELECT ") + kColunasBusca +
                    ", p.desconto, p.perdesconto AS perdesconto, sum(vi.vei_vl_quantidade) AS quantidade "
                    "FROM venda_item vi JOIN venda v ON v.ven_ds_referencia = vi.ven_ds_referencia "
                    "JOIN produtos p ON p.codpro = vi.pro_ds_referencia" +
                    SaldoECondicoes(pBuscaTexto, pBarCode, cdEstoque, pCentroCusto, params);
  // Every selected column outside the sum is grouped. The product code breaks ties, so equal
  // quantities do not change which 20 products are returned.
  sql +=
      " GROUP BY p.idq, p.descricao_resumida, p.valvenda, s.sle_vl_estoque, p.vendeestoquenegativo, p.codpro, "
      "p.preco_minimo, p.desconto, p.perdesconto ORDER BY quantidade DESC, p.codpro LIMIT 20";
  return executaNativa(sql, params);
}

pg::Result TProdutoDao::ConsultarProdutosBuscaPreco() {
  // One row per bar code, so a product with two codes appears twice. to_char pads on the left,
  // hence the trim: 5.9 becomes "5.90", then "5,90".
  return executaNativa(
      "SELECT cb.cbarra AS codbar, substr(upper(p.nompro), 1, 50) AS nome, "
      "trim(replace(to_char(p.valvenda, '99990.99'), '.', ',')) AS preco, p.valvenda AS preco_busca_preco, "
      "p.codpro AS cd_produto FROM produtos p JOIN produto_cbarra cb ON cb.codproduto = p.codpro "
      "WHERE p.ativo = 'S' AND p.valvenda > 0 AND EXISTS (SELECT 1 FROM grupos g WHERE g.codi = p.codgru) "
      "ORDER BY cb.cbarra");
}

}  // namespace korvane
