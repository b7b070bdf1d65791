// Stock of the products: what the point of sale may still sell, lowering the
// stock after a sale (a kit through its components) and a kit's components.
#include "pricing/produto_estoque.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/valor_coluna_pg.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {
namespace {

// The operator is joined into the SQL text because it cannot be bound as a parameter, so it must
// come from this fixed table. A new comparator needs an entry here and a larger array size.
constexpr std::array<std::pair<ComparadorEstoque, std::string_view>, 6> kComparadores{{
    {ComparadorEstoque::Igual, "="},
    {ComparadorEstoque::Diferente, "<>"},
    {ComparadorEstoque::Menor, "<"},
    {ComparadorEstoque::MenorOuIgual, "<="},
    {ComparadorEstoque::Maior, ">"},
    {ComparadorEstoque::MaiorOuIgual, ">="},
}};

// ConsultarVinculoInsumo spells the same word inside its SQL, so the two must change together.
constexpr std::string_view kTipoKit = "KIT";

// Serves log lines and error texts; quantities reach the database as bound doubles, not through
// this text.
std::string Numero(double valor) { return Texto15Digitos(valor, kFormatoSistema); }

// Makes null and stored empty text the same for the callers.
std::string Texto(const pg::Result& r, int linha, int coluna) {
  return r.IsNull(linha, coluna) ? std::string() : std::string(r.Text(linha, coluna));
}

// Sort rank for ConsultarVinculoInsumo; an empty type falls through to the last place.
int OrdemTipo(const std::string& tipo) {
  if (tipo == "fixo") return 0;
  if (tipo == "variavel") return 1;
  return 2;
}

}  // namespace

std::string_view TextoComparadorEstoque(ComparadorEstoque comparador) {
  for (const auto& [c, texto] : kComparadores) {
    if (c == comparador) return texto;
  }
  // Reached by an enum value absent from the table, before a statement with a missing operator
  // could be built.
  throw std::invalid_argument("Comparador de estoque desconhecido");
}

double TProdutoDao::QuantidadeDisponivelEmEstoque(int piIdqProduto, int piCdEstoque,
                                                  bool ConfigPDVBloqueiaEstoqueNegativo,
                                                  ComparadorEstoque pComparador) {
  const auto produto = Read(piIdqProduto);
  if (!ConfigPDVBloqueiaEstoqueNegativo && !produto->BloqueiaEstoqueNegativo()) return kEstoqueSemLimite;
  // A sale lowers a kit's components and not the kit itself, so the kit's own balance would say
  // nothing about what can be sold.
  if (produto->pro_fl_tipo == kTipoKit) return kEstoqueSemLimite;
  pg::Params params{piIdqProduto};
  // The inner coalesce replaces a null balance by the product's qtdeat, the outer one turns the
  // null sum of no rows into 0. Balances of 5 and null with a qtdeat of 3 give 8.
  std::string sql =
      "SELECT coalesce(sum(coalesce(s.sle_vl_estoque, p.qtdeat)), 0)::float8 FROM saldo_estoque s "
      "JOIN estoque e ON e.est_cd_estoque = s.sle_cd_estoque "
      "JOIN produtos p ON p.idq = s.sle_cd_produto "
      "WHERE s.sle_cd_produto = $1 AND e.est_bl_venda_pdv";
  // The product is $1, so the location is $2 whenever it is given: MenorOuIgual with location 3
  // adds "AND s.sle_cd_estoque <= $2". With 0 the comparator is not looked at.
  if (piCdEstoque != 0) {
    params.emplace_back(piCdEstoque);
    sql += " AND s.sle_cd_estoque " + std::string(TextoComparadorEstoque(pComparador)) + " $2";
  }
  return ConsultaNumero(sql, params);
}

void TProdutoDao::atualizaEstoque(const std::string& psReferenciaProduto, int piCdProduto, int piCdEstoque,
                                  double pdQuantidade, bool pbEstoqueVariavel) {
  // A numeric column stores NaN as it is: no quantity that is no number reaches it.
  if (!std::isfinite(pdQuantidade))
    throw std::invalid_argument("Quantidade inválida na atualização do estoque do produto " + psReferenciaProduto +
                                " (" + std::to_string(piCdProduto) + "): " + Numero(pdQuantidade));
  // One stock update is all or nothing, also inside a caller's transaction.
  pg::NestedTransaction escopo(conexao);
  // Starts empty for each sale and is shared by the whole recursion below.
  std::vector<std::string> kitsAcima;
  BaixaEstoque(psReferenciaProduto, piCdProduto, piCdEstoque, pdQuantidade, pbEstoqueVariavel, kitsAcima);
  // Reached when the product and all nested components went through; an exception skips it and the
  // scope undoes the work.
  escopo.Commit();
}

void TProdutoDao::BaixaEstoque(const std::string& psReferenciaProduto, int piCdProduto, int piCdEstoque,
                               double pdQuantidade, bool pbEstoqueVariavel, std::vector<std::string>& kitsAcima) {
  EscreveLog("Atualização saldo estoque -> Produto: " + psReferenciaProduto +
             " - piCdProduto: " + std::to_string(piCdProduto) + " - piCdEstoque: " + std::to_string(piCdEstoque) +
             " - pdQuantidade: " + Numero(pdQuantidade));
  std::string referencia = psReferenciaProduto;
  std::unique_ptr<TProduto> produto;
  // The reference takes precedence over the number. When just the number is given, the reference
  // is filled from the product read, because the component query and the quantity update below
  // look it up by reference.
  if (!referencia.empty()) {
    produto = ReadReferencia(referencia);
  } else if (piCdProduto > 0) {
    produto = ReadIDQ(piCdProduto);
    referencia = produto->ReferenciaCompleta();
  } else {
    // An empty product instead of null lets the kit test below read the type without a further
    // check.
    produto = CreateInstance();
  }

  if (produto->pro_fl_tipo == kTipoKit) {
    if (pbEstoqueVariavel) return;
    // The list holds the kits on the current path, not every kit met so far. A holding B holding A
    // throws at the second A, while two components that both contain kit C are accepted.
    if (std::find(kitsAcima.begin(), kitsAcima.end(), referencia) != kitsAcima.end()) {
      throw std::runtime_error("Kit " + referencia + " contém a si mesmo entre os insumos");
    }
    kitsAcima.push_back(referencia);
    const pg::Result insumos = executaNativa(
        "SELECT i.codpro_insumo, p.idq, i.quantidade FROM produtos_insumos i "
        "JOIN produtos p ON p.codpro = i.codpro_insumo WHERE i.codpro_composto = $1",
        {referencia});
    for (int linha = 0; linha < insumos.Rows(); ++linha) {
      // Quantities multiply down the levels: 2 kits with 3 of a component lower it by 6, and if
      // that component is a kit holding 0.5 of another, that one goes down by 3.
      const double porKit = ValorColuna(insumos, linha, 2).Numero();
      // Passes false for variable stock, so nested kits are broken down too; the flag matters just
      // for the product sold.
      BaixaEstoque(Texto(insumos, linha, 0), static_cast<int>(ValorColuna(insumos, linha, 1).Inteiro()), piCdEstoque,
                   pdQuantidade * porKit, false, kitsAcima);
    }
    // Removing the kit on the way out is what lets it appear again in a sibling branch.
    kitsAcima.pop_back();
    return;
  }

  // Written with class and property names, unlike the plain table names in the statements around
  // it, and so sent through executaInsertUpdate instead of executaNativa.
  executaInsertUpdate(
      "UPDATE TProduto SET TProduto.pun_vl_quantidade = TProduto.pun_vl_quantidade - $1 "
      "WHERE TProduto.pro_ds_referencia = $2",
      {pdQuantidade, referencia});
  const pg::Result saldo = executaNativa(
      "SELECT sle_vl_estoque FROM saldo_estoque WHERE sle_cd_produto = $1 AND sle_cd_estoque = $2",
      {piCdProduto, piCdEstoque});
  // No balance row is created for a location that has none; the product's general quantity has
  // already been lowered by then.
  if (saldo.Rows() == 0) return;
  const double anterior = ValorColuna(saldo, 0, 0).Numero();
  EscreveLog("Atualização saldo_estoque -> Produto: " + referencia + " - Saldo anterior: " + Numero(anterior) +
             " - Quantidade Vendida: " + Numero(pdQuantidade) + " - Saldo calculado: " +
             Numero(anterior - pdQuantidade));
  // Subtracts in the database instead of writing the value read above, which serves the log alone.
  // If 10 was read, 4 are sold and another sale of 1 commits in between, the default isolation
  // level leaves 5, not 6.
  executaNativa(
      "UPDATE saldo_estoque SET sle_vl_estoque = sle_vl_estoque - $1 "
      "WHERE sle_cd_produto = $2 AND sle_cd_estoque = $3",
      {pdQuantidade, piCdProduto, piCdEstoque});
}

// The LEFT JOINs keep a kit that has no components as one row. A row with codpro_insumo counts as
// fixed even when it also carries a variable list. The idq is cast to text for the comparison with
// the JSON value, so a value that is not a number finds no product instead of raising an error.
ListaVinculoInsumo TProdutoDao::ConsultarVinculoInsumo(const std::string& ReferenciaProduto) {
  // A variable-component list that is not a JSON array counts as none.
  const pg::Result r = executaNativa(
      "SELECT k.codpro AS cod_kit, "
      "CASE WHEN i.codpro_insumo IS NOT NULL THEN 'fixo' "
      "WHEN v.elem ? 'PRK_CD_PRODUTO_INSUMO' THEN 'variavel' ELSE '' END AS tipo, "
      "CASE WHEN i.codpro_insumo IS NOT NULL THEN pf.nompro ELSE v.elem ->> 'PRO_DS_PRODUTO' END AS nome, "
      "coalesce(i.codpro_insumo, v.elem ->> 'PRK_DS_PRODUTO_INSUMO_REFERENCIA') AS codigo, "
      "pf.brp_ds_ean_br AS vinculo_fixo, pv.brp_ds_ean_br AS vinculo_variavel, "
      "k.brp_ds_posicao_livre AS posicao_livre "
      "FROM produtos k "
      "LEFT JOIN produtos_insumos i ON i.codpro_composto = k.codpro "
      "LEFT JOIN LATERAL jsonb_array_elements(CASE WHEN left(ltrim(i.itens_variavel), 1) = '[' "
      "THEN i.itens_variavel::jsonb ELSE '[]'::jsonb END) AS v(elem) ON true "
      "LEFT JOIN produtos pf ON pf.codpro = i.codpro_insumo "
      "LEFT JOIN produtos pv ON pv.idq::text = (v.elem ->> 'PRK_CD_PRODUTO_INSUMO') "
      "WHERE k.codpro = $1 AND k.tpprod = 'KIT'",
      {ReferenciaProduto});
  ListaVinculoInsumo lista;
  for (int linha = 0; linha < r.Rows(); ++linha) {
    // Columns are taken by position, and not in SELECT order: codigo, column 3, goes last and
    // cod_kit, column 0, is not used. Moving a column in the query means changing these numbers
    // too.
    lista.push_back(TVinculoInsumo{Texto(r, linha, 1), Texto(r, linha, 2), Texto(r, linha, 4), Texto(r, linha, 5),
                                   Texto(r, linha, 6), Texto(r, linha, 3)});
  }
  // The stable sort keeps the query's order within a type: variable X, fixed A, variable Y become
  // A, X, Y.
  std::stable_sort(lista.begin(), lista.end(), [](const TVinculoInsumo& a, const TVinculoInsumo& b) {
    return OrdemTipo(a.TipoInsumo) < OrdemTipo(b.TipoInsumo);
  });
  return lista;
}

}  // namespace korvane
