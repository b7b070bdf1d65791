// The product lists a point of sale takes as data packets: the product table
// with its stock columns, the touch screen's products, groups and
// sub-groups, and the product rows by structured filters. The generic packet
// builder takes the statement; the statements are public so that what they
// select can be checked.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/textos.hpp"
#include "data/utils_xe.hpp"
#include "pricing/catalogo_pdv_sql.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {
namespace {

using catalogo::Parametro;

// A named value of the JSON parameter as a whole number; ErroFiltro when it
// is none or does not fit an int, as for its text form.
int InteiroDoParametro(const Variante& valor, std::string_view nome) {
  // Text follows the same rules as typed values, so a blank string gives 0 here and does not reach
  // the throw below.
  if (valor.Is<std::string>()) return catalogo::Inteiro(nome, valor.Get<std::string>());
  constexpr double kMinimo = std::numeric_limits<int>::min();
  constexpr double kMaximo = std::numeric_limits<int>::max();
  if (valor.Is<std::int32_t>() || valor.Is<std::int64_t>()) {
    const std::int64_t inteiro = valor.Inteiro();
    // The range is checked on the 64-bit value before the cast. 3000000000 fails it and falls
    // through to the throw instead of wrapping to another number.
    if (inteiro >= kMinimo && inteiro <= kMaximo) return static_cast<int>(inteiro);
  } else if (valor.Is<double>()) {
    const double numero = valor.Get<double>();
    // Comparing with trunc turns away 2.5 and also NaN, which equals nothing. The range test turns
    // away infinities and keeps the cast defined, so 7.0 gives 7.
    if (std::trunc(numero) == numero && numero >= kMinimo && numero <= kMaximo) return static_cast<int>(numero);
  }
  throw ErroFiltro("Parâmetro " + std::string(nome) + " deve ser um número inteiro: " + valor.Texto());
}

// Reads one named value of the JSON parameter. A blank parameter never reaches getCampoJson; it
// gives an empty string, which Informado reports as missing and InteiroDoParametro turns into 0.
Variante Campo(const Variante& psParametro, std::string_view nome) {
  const std::string texto = psParametro.Texto();
  if (AparaBrancos(texto).empty()) return Variante(std::string());
  return UtilsXE::getCampoJson(texto, nome);
}

// The named value of the JSON parameter as a whole number (InteiroDoParametro).
// getCampoJson gives 0 for a number beyond 32 bits: its own text is judged.
int InteiroDoCampo(const Variante& psParametro, std::string_view nome) {
  const Variante valor = Campo(psParametro, nome);
  // A 32-bit result may be a real 0 or a number that did not fit, so the token is parsed again.
  // For 4294967296 getCampoJson gives 0, but Inteiro sees all the digits and throws ErroFiltro.
  if (valor.Is<std::int32_t>()) return catalogo::Inteiro(nome, UtilsXE::getTokenCampoJson(psParametro.Texto(), nome));
  return InteiroDoParametro(valor, nome);
}

// Only a blank string counts as not given. A numeric 0 is a given value, so callers can tell "no
// filter" from "filter by 0".
bool Informado(const Variante& valor) { return !(valor.Is<std::string>() && AparaBrancos(valor.Get<std::string>()).empty()); }

int EstoqueObrigatorio(const Variante& psParametro) {
  const Variante valor = Campo(psParametro, "CdEstoque");
  // This has to come before the conversion: InteiroDoCampo turns a blank into 0, and the stock
  // columns would then be computed for location 0 without any error. An explicit 0 is accepted.
  if (!Informado(valor)) throw ErroFiltro("Parâmetro CdEstoque é obrigatório");
  return InteiroDoCampo(psParametro, "CdEstoque");
}

// Correlated with the outer row through produtos.codpro, so the outer statement must read the
// table as produtos, without an alias, and group by codpro. A product with no bar code gets null,
// not an empty text.
constexpr const char* kListaCodigosBarras =
    "(SELECT string_agg(cb.cbarra, ' / ' ORDER BY cb.cbarra) FROM produto_cbarra cb "
    "WHERE cb.codproduto = produtos.codpro) AS lista_codigo_de_barras";

}  // namespace

// One row per active, priced product. The LEFT JOIN yields a row for each balance and keeps
// products with none; the GROUP BY folds them back so that the stock columns can sum over the
// locations.
ComandoSql TProdutoDao::SqlConsultarTabela(int cdEstoque, const Filtros& filtros) {
  ComandoSql c;
  c.sql =
      "SELECT produtos.codpro AS pro_ds_referencia, produtos.nompro AS pro_ds_produto, produtos.idq AS pro_cd_produto, "
      "produtos.uni AS pro_ds_unidade_medida_venda, produtos.valvenda AS pun_vl_preco_venda, "
      "produtos.tpprod AS pro_fl_tipo, " +
      std::string(kListaCodigosBarras) + ", " + catalogo::ColunasEstoque(c.params, cdEstoque, false) +
      ", produtos.pun_ds_fabricante FROM produtos "
      "LEFT JOIN saldo_estoque s ON s.sle_cd_produto = produtos.idq "
      "WHERE produtos.valvenda > 0 AND produtos.ativo = 'S'";
  // The list already holds the location as $1, so the filters must be bound into this same list,
  // after the select columns are built. Swapping the two steps would change the numbering.
  const std::string condicao = dao::CondicaoFiltros(TProduto::MapaClasse(), filtros, c.params);
  if (!condicao.empty()) c.sql += " AND " + condicao;
  c.sql +=
      " GROUP BY produtos.codpro, produtos.nompro, produtos.idq, produtos.uni, produtos.valvenda, "
      "produtos.pun_ds_fabricante, produtos.tpprod ORDER BY produtos.codpro";
  return c;
}

ComandoSql TProdutoDao::SqlConsultarTabela(const Variante& psParametro) {
  // Read before the filters, so a missing CdEstoque is the error reported even when the filters
  // are wrong too.
  const int estoque = EstoqueObrigatorio(psParametro);
  return SqlConsultarTabela(estoque, FiltrosDoJson(psParametro.Texto()));
}

// Values are bound in the order the text is built: fueling $1, location $2, then product, group
// and sub-group, those present. With a group but no product, the group is $3. The price is the
// fueling's pu when its row is found and has one, else valvenda rounded to 2 places.
ComandoSql TProdutoDao::SqlConsultarListaProdutos(const ParametrosListaProdutos& p) {
  ComandoSql c;
  // The placeholder is kept in a variable because the text uses it twice, as the returned
  // codigoabastecimento and in the join. The value is bound once.
  const std::string abastecimento = Parametro(c.params, p.codigoAbastecimento);
  c.sql = "SELECT produtos.imagemtouch AS pro_cd_imagemtouch, g.imagemtouch AS gru_cd_imagemtouch, "
          "produtos.posicaotouch, " + abastecimento + "::integer AS codigoabastecimento, "
          "(SELECT coalesce(sum(ip.quant), 0)::float8 FROM itemped ip WHERE ip.codpec = produtos.codpro) AS quantidade, "
          "produtos.codpro AS pro_ds_referencia, produtos.nompro AS pro_ds_produto, produtos.idq AS pro_cd_produto, "
          "produtos.uni AS pro_ds_unidade_medida_venda, produtos.pro_cd_quant_compl_sem_cobr, "
          "coalesce(a.pu, round(produtos.valvenda, 2)) AS pun_vl_preco_venda, " +
          std::string(kListaCodigosBarras) + ", " + catalogo::ColunasEstoque(c.params, p.cdEstoque, true) +
          ", produtos.pro_cd_imagem FROM produtos "
          "LEFT JOIN grupos g ON g.codi = produtos.codgru "
          "LEFT JOIN abastecimentos a ON a.controle = " + abastecimento + " "
          "LEFT JOIN saldo_estoque s ON s.sle_cd_produto = produtos.idq WHERE ";
  // A product code replaces the touch-screen condition, so a product that is inactive, unpriced or
  // without a screen position is still found by its code. The group and sub-group limits below
  // apply in both cases.
  c.sql += p.codigoProduto.empty() ? catalogo::CondicaoTouch("produtos")
                                   : "produtos.codpro = " + Parametro(c.params, p.codigoProduto);
  if (!p.codigoGrupo.empty()) c.sql += " AND produtos.codgru = " + Parametro(c.params, p.codigoGrupo);
  // This is an optional, not a number with a special value: 0 is a real filter here, and only an
  // absent value leaves sub-groups unrestricted.
  if (p.codigoSubGrupo) {
    // A product has three sub-group columns, and a match in one of them is enough. The value
    // stands on the left of IN so that it is bound once.
    c.sql += " AND " + Parametro(c.params, *p.codigoSubGrupo) +
             " IN (produtos.pro_cd_produto_sub_grupo, produtos.pro_cd_produto_sub_grupo_b, "
             "produtos.pro_cd_produto_sub_grupo_c)";
  }
  c.sql +=
      " GROUP BY produtos.codpro, produtos.nompro, produtos.idq, produtos.uni, a.pu, produtos.valvenda, "
      "produtos.posicaotouch, produtos.imagemtouch, g.imagemtouch, produtos.pro_cd_imagem "
      "ORDER BY produtos.posicaotouch, produtos.codpro";
  return c;
}

ComandoSql TProdutoDao::SqlConsultarListaProdutos(const Variante& psParametro) {
  ParametrosListaProdutos p;
  p.cdEstoque = EstoqueObrigatorio(psParametro);
  if (const Variante v = Campo(psParametro, "CodigoGrupo"); Informado(v)) p.codigoGrupo = AparaBrancos(v.Texto());
  if (const Variante v = Campo(psParametro, "CodigoProduto"); Informado(v)) p.codigoProduto = AparaBrancos(v.Texto());
  // Without this test a blank CodigoSubGrupo would convert to 0 and limit the list to sub-group 0
  // instead of leaving it open.
  if (const Variante v = Campo(psParametro, "CodigoSubGrupo"); Informado(v)) {
    p.codigoSubGrupo = InteiroDoCampo(psParametro, "CodigoSubGrupo");
  }
  // Unlike the other numbers, a bad fueling code does not stop the list: "abc" or 2.5 ends as 0,
  // the same as a blank one. Only ErroFiltro is absorbed; other exceptions pass through.
  try {
    p.codigoAbastecimento = InteiroDoCampo(psParametro, "CodigoAbastecimento");
  } catch (const ErroFiltro&) {
    p.codigoAbastecimento = 0;
  }
  return SqlConsultarListaProdutos(p);
}

// EXISTS lists a group once however many touch products it has, and leaves out groups with none.
// The constant 0 as parent gives the rows the same psg_cd_produto_sub_grupo_pai column as the
// sub-group list.
ComandoSql TProdutoDao::SqlConsultarListaGrupos() {
  return {"SELECT g.imagemtouch AS gru_cd_imagemtouch, g.codi AS gru_ds_referencia, g.grupo AS gru_ds_grupo, "
          "g.idq AS gru_cd_grupo, g.pgr_cd_imagem, 0 AS psg_cd_produto_sub_grupo_pai FROM grupos g "
          "WHERE EXISTS (SELECT 1 FROM produtos p WHERE p.codgru = g.codi AND " +
              catalogo::CondicaoTouch("p") + ") ORDER BY g.imagemtouch, g.grupo",
          {}};
}

// The parameter is a plain text, not JSON, and a lowercase 'g' in it changes what its number
// means. "g12" asks for the top-level sub-groups of group 12, while "12" asks for the children of
// sub-group 12.
ComandoSql TProdutoDao::SqlConsultarListaSubGrupos(const Variante& psParametro) {
  const std::string texto = psParametro.Texto();
  // A text with no digits gives 0. Without a 'g' that selects the sub-groups whose parent is 0,
  // those at the top level of every group.
  const int numero = catalogo::Inteiro("do sub-grupo", SomenteNumeros(texto));
  ComandoSql c;
  const std::string n = Parametro(c.params, numero);
  c.sql =
      "SELECT CAST('' AS char(10)) AS gru_ds_referencia, sg.psg_ds_produto_sub_grupo AS gru_ds_grupo, "
      "sg.psg_cd_produto_sub_grupo AS gru_cd_grupo, sg.psg_cd_imagem AS pgr_cd_imagem, "
      "sg.psg_cd_produto_sub_grupo_pai FROM produto_sub_grupo sg WHERE ";
  c.sql += texto.find('g') != std::string::npos
               ? "sg.psg_cd_produto_sub_grupo_pai = 0 AND sg.psg_cd_produto_grupo = " + n
               : "sg.psg_cd_produto_sub_grupo_pai = " + n;
  // The sub-group's own number must appear on a touch product. One whose products name only its
  // children is not listed.
  c.sql +=
      " AND EXISTS (SELECT 1 FROM produtos p WHERE sg.psg_cd_produto_sub_grupo IN (p.pro_cd_produto_sub_grupo, "
      "p.pro_cd_produto_sub_grupo_b, p.pro_cd_produto_sub_grupo_c) AND " +
      catalogo::CondicaoTouch("p") + ") ORDER BY sg.psg_ds_produto_sub_grupo";
  return c;
}

// Without filters this reads the whole table, inactive and unpriced products included, since no
// fixed condition is added here.
ComandoSql TProdutoDao::SqlConsultaDadosProduto(const Filtros& filtros) {
  ComandoSql c{"SELECT * FROM produtos", {}};
  const std::string condicao = dao::CondicaoFiltros(TProduto::MapaClasse(), filtros, c.params);
  if (!condicao.empty()) c.sql += " WHERE " + condicao;
  return c;
}

// The generic packet builders take the statement alone and, in this system,
// build no data set; the statements above are what they would run.

Variante TProdutoDao::ConsultarTabela(const Variante& psParametro) {
  // The statement is built first, so a missing CdEstoque still throws ErroFiltro before
  // ConsultarSql is called.
  return ConsultarSql(SqlConsultarTabela(psParametro).sql, false, false);
}

Variante TProdutoDao::ConsultarListaProdutos(const Variante& psParametro) {
  return ConsultarSql(SqlConsultarListaProdutos(psParametro).sql, false, false);
}

// The parameter is ignored: the group list takes no filter and no bound value, so no input can
// make it throw ErroFiltro.
Variante TProdutoDao::ConsultarListaGrupos(const Variante& /*psParametro*/) {
  return ConsultarSql(SqlConsultarListaGrupos().sql, false, false);
}

Variante TProdutoDao::ConsultarListaSubGrupos(const Variante& psParametro) {
  return ConsultarSql(SqlConsultarListaSubGrupos(psParametro).sql, false, false);
}

Variante TProdutoDao::ConsultaDadosProduto(const Filtros& filtros) {
  return ConsultarSql(SqlConsultaDadosProduto(filtros).sql, false, false);
}

}  // namespace korvane
