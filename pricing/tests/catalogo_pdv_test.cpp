// The point of sale's product lists on one small station: each list's rows
// from the same fixture, the search's case rule, the sub-group parameter,
// and parameters that cannot reach the statement as SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "pricing/produto_dao.hpp"
#include "pricing/tests/linhas_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;
using Textos = std::vector<std::string>;

// Holds one small station whose rows decide every expected list below. Adding or changing a
// product, balance or sale here shifts several cases at once, including the count of 8 products in
// the last test.
class CatalogoPdvTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so without this check the
    // next lines would use a connection that may not exist.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TProdutoDao>(*conexao_);
    Estacao();
  }

  // Inserts one product with the same text in both description columns, so a search on either
  // finds it. A touch of 0 keeps the product off the touch screen. The extra columns are taken by
  // value because the fixed ones are appended to them.
  void Produto(const std::string& codpro, const std::string& resumida, double preco, int touch, const char* grupo,
               Colunas extras = {}) {
    extras.push_back({"descricao_resumida", resumida});
    extras.push_back({"nompro", resumida});
    extras.push_back({"valvenda", preco});
    extras.push_back({"posicaotouch", touch});
    // A null group is stored as SQL NULL, not as an empty code. Product 00006 uses this and is
    // left out of the list of products with a group.
    extras.push_back({"codgru", grupo == nullptr ? pg::Value() : pg::Value(grupo)});
    bool temTipo = false;
    // The default type is added just when the caller gave none, so that tpprod is not given twice.
    // 00005 passes KIT and keeps it.
    for (const auto& c : extras) temTipo = temTipo || c.first == "tpprod";
    if (!temTipo) extras.push_back({"tpprod", "PRODUTO"});
    InsereProduto(*conexao_, codpro, extras);
  }

  // Reads back the numeric id by product code, since the stock balances and the plain product list
  // go by idq and not by codpro. The product must be inserted first.
  int Idq(const std::string& codpro) {
    return std::stoi(Valor(*conexao_, "SELECT idq FROM produtos WHERE codpro = $1", {codpro}));
  }

  // Groups 010 and 020 on the touch screen, 030 holding only an inactive
  // product; sub-groups under group 7 and under sub-group 7; two stock
  // locations, bar codes, cost centres, sales and order items.
  void Estacao() {
    // The image numbers of 010 and 020 run against their ids, so the expected touch order, 020
    // before 010, cannot come from the id. Group 030 has image numbers too, but its one product is
    // inactive and the group is not listed.
    conexao_->Execute(
        "INSERT INTO grupos (idq, codi, grupo, imagemtouch, pgr_cd_imagem) VALUES "
        "(1, '010', 'BEBIDAS', 2, 20), (2, '020', 'DOCES', 1, 10), (3, '030', 'INATIVOS', 3, 30)");
    // The three sub-group columns are spread over 00001, 00002 and 00003, one each, so a search
    // that looked at the first column alone would miss two of them. A discount of 0 must read as
    // N, and the 10 of 00003 as S.
    Produto("00001", "AGUA MINERAL", 2.5, 1, "010", {{"pro_cd_produto_sub_grupo", 70}, {"perdesconto", 0.0}});
    // The one description in mixed case, and off the touch screen. It is there for the search's
    // case rule.
    Produto("00002", "Agua com gas", 3, 0, "010", {{"pro_cd_produto_sub_grupo_b", 73}});
    // The third decimal makes rounding visible: 5.555 is expected as 5,56 in the price lookup and
    // as 5.56 in the touch list.
    Produto("00003", "CHOCOLATE", 5.555, 2, "020", {{"pro_cd_produto_sub_grupo_c", 71}, {"perdesconto", 10.0}});
    // Inactive, yet with a touch position, a matching description and, further down, the largest
    // quantity sold. A list that forgot the active flag would show it.
    Produto("00004", "AGUA INATIVA", 4, 3, "030", {{"ativo", "N"}});
    // The kit separates the lists: the search leaves it out, while the product table and the touch
    // list keep it.
    Produto("00005", "KIT LANCHE", 10, 4, "020", {{"tpprod", "KIT"}});
    Produto("00006", "SEM GRUPO", 1, 5, nullptr);
    // A price of 0 keeps this product out of the search, the table and the touch list, though it
    // has a touch position. The plain list of products with a group still has it.
    Produto("00007", "AGUA GRATIS", 0, 6, "010");
    Produto("00008", "AGUA DE COCO", 4, 0, "010");
    // The number 7 is both a group and a sub-group, so g7 and 7 must give different rows: 70 for
    // the group, 71 for the sub-group. Sub-group 72 has no product and 73 has just 00002, which is
    // off the touch screen; neither is expected.
    conexao_->Execute(
        "INSERT INTO produto_sub_grupo (psg_cd_produto_sub_grupo, psg_ds_produto_sub_grupo, psg_cd_imagem, "
        "psg_cd_produto_sub_grupo_pai, psg_cd_produto_grupo) VALUES "
        "(70, 'AGUAS', 700, 0, 7), (72, 'VAZIO', 720, 0, 7), (7, 'BASE', 7, 0, 8), "
        "(71, 'BOMBONS', 710, 7, NULL), (73, 'COM GAS', 730, 7, NULL)");
    // Both codes of 00001 begin with 78910001001, so a search by that prefix matches two bar code
    // rows and must still give the product once. The price lookup does the opposite and gives a
    // row for each code.
    conexao_->Execute(
        "INSERT INTO produto_cbarra (codproduto, cbarra) VALUES ('00001', '7891000100103'), "
        "('00001', '7891000100110'), ('00003', '7896000000001'), ('00006', '123')");
    conexao_->Execute("INSERT INTO estoque (est_cd_estoque) VALUES (1), (2)");
    // At location 1 there are 10 of a standard 15, so 5 are to be restocked. The 4 at location 2
    // count in the total, 14, but not in the local balance of 10.
    InsereLinha(*conexao_, "saldo_estoque",
                {{"sle_cd_produto", Idq("00001")}, {"sle_cd_estoque", 1}, {"sle_vl_estoque", 10.0}, {"sle_vl_padrao", 15.0}});
    InsereLinha(*conexao_, "saldo_estoque", {{"sle_cd_produto", Idq("00001")}, {"sle_cd_estoque", 2}, {"sle_vl_estoque", 4.0}});
    // A balance row without a quantity. It counts as nothing in stock when restocking, 5 of 5,
    // while the total is null in the table and 0.0000 in the touch list.
    InsereLinha(*conexao_, "saldo_estoque", {{"sle_cd_produto", Idq("00003")}, {"sle_cd_estoque", 1}, {"sle_vl_padrao", 5.0}});
    conexao_->Execute("INSERT INTO centrocusto (idq, codcc) VALUES (1, 'LOJA01'), (2, 'PISTA')");
    // Each centre has one product, so a filter on it leaves a single row. The search passes LOJA
    // for LOJA01, which shows that part of the code is enough.
    conexao_->Execute(
        "INSERT INTO centro_custo_produto (ccp_cd_centro_custo, pro_ds_referencia) VALUES (1, '00001'), (2, '00003')");
    conexao_->Execute("INSERT INTO venda (ven_ds_referencia) VALUES ('V1'), ('V2')");
    // Quantities add up over sales: 00003 has 5 + 1 = 6, 00001 has 2 and 00008 has 1. The 10 of
    // 00004 would lead the ranking if inactive products counted.
    conexao_->Execute(
        "INSERT INTO venda_item (ven_ds_referencia, pro_ds_referencia, vei_vl_quantidade) VALUES "
        "('V1', '00001', 2), ('V1', '00003', 5), ('V2', '00003', 1), ('V2', '00008', 1), ('V2', '00004', 10)");
    // Two order lines of one product, which the touch list must add up to 5.
    conexao_->Execute("INSERT INTO itemped (codpec, quant) VALUES ('00001', 2), ('00001', 3)");
    // Keeps the key that the database gave the fueling. Its price has three decimals, so a price
    // taken from it can be told from a product price rounded to two.
    abastecimento_ = std::stoi(InsereLinha(*conexao_, "abastecimentos", {{"pu", 6.499}}, "controle"));
  }

  // The static Sql builders just give a statement and its values; this runs them together, so a
  // test checks real rows and not SQL text.
  pg::Result Executa(const ComandoSql& comando) { return dao_->executaSql(comando.sql, false, comando.params); }

  // Gives one column in row order. NULL becomes a visible mark, because several cases tell a
  // missing balance from a zero or an empty text.
  static Textos Coluna(const pg::Result& r, const std::string& coluna) {
    Textos valores;
    for (int i = 0; i < r.Rows(); ++i) {
      valores.push_back(r.IsNull(i, coluna) ? "<null>" : std::string(r.Text(i, coluna)));
    }
    return valores;
  }

  TempKorvaneHome home_;
  std::unique_ptr<TProdutoDao> dao_;
  int abastecimento_ = 0;
};

TEST_F(CatalogoPdvTest, CadaListaTrazAsLinhasCertas) {
  struct Caso {
    const char* nome;
    // Held as a function so that the query runs inside the loop below. The lambdas capture by
    // reference, so the table must not outlive this test's locals.
    std::function<pg::Result()> consulta;
    std::string coluna;
    Textos esperado;
    bool semOrdem = false;  // a list in the database's order
  };
  const std::string abastecimento = std::to_string(abastecimento_);
  // The empty search shows how the rules combine. By touch position it gives 00001, 00003 and
  // 00006; 00004 is inactive, 00005 is a kit, 00007 is free, and 00002 and 00008 have no position.
  // Cases that repeat a query check another column of the same rows.
  const Caso casos[] = {
      {"busca vazia: so os do touch", [&] { return dao_->ConsultarProdutos("", "", "1", ""); }, "pro_ds_referencia",
       {"00001", "00003", "00006"}},
      {"busca vazia: saldo do local", [&] { return dao_->ConsultarProdutos("", "", "1", ""); }, "pun_vl_quantidade",
       {"10.000", "<null>", "<null>"}},
      {"busca vazia: desconto", [&] { return dao_->ConsultarProdutos("", "", "1", ""); }, "desconto",
       {"N", "S", "N"}},
      {"busca por texto: no touch ou fora", [&] { return dao_->ConsultarProdutos("agua", "", "2", ""); },
       "pro_ds_referencia", {"00001", "00008"}},
      {"busca por codigo de barras: uma vez", [&] { return dao_->ConsultarProdutos("", "78910001001", "1", ""); },
       "pro_ds_referencia", {"00001"}},
      {"busca por centro de custo", [&] { return dao_->ConsultarProdutos("", "", "1", "LOJA"); },
       "pro_ds_referencia", {"00001"}},
      {"busca com centro NULL", [&] { return dao_->ConsultarProdutos("", "", "1", "NULL"); }, "pro_ds_referencia",
       {"00001", "00003", "00006"}},
      {"todos os produtos com grupo", [&] { return dao_->ConsultarProdutos(); }, "codigo",
       {std::to_string(Idq("00001")), std::to_string(Idq("00002")), std::to_string(Idq("00003")),
        std::to_string(Idq("00004")), std::to_string(Idq("00007")), std::to_string(Idq("00008"))},
       true},
      {"mais vendidos", [&] { return dao_->ConsultarProdutosVendidos("", "", "1", ""); }, "pro_ds_referencia",
       {"00003", "00001", "00008"}},
      {"mais vendidos: quantidade", [&] { return dao_->ConsultarProdutosVendidos("", "", "1", ""); }, "quantidade",
       {"6.000", "2.000", "1.000"}},
      {"mais vendidos do centro de custo", [&] { return dao_->ConsultarProdutosVendidos("", "", "1", "PISTA"); },
       "pro_ds_referencia", {"00003"}},
      {"busca preco: um por codigo", [&] { return dao_->ConsultarProdutosBuscaPreco(); }, "codbar",
       {"7891000100103", "7891000100110", "7896000000001"}},
      {"busca preco: preco em texto", [&] { return dao_->ConsultarProdutosBuscaPreco(); }, "preco",
       {"2,50", "2,50", "5,56"}},
      {"tabela", [&] { return Executa(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":1})"))); },
       "pro_ds_referencia", {"00001", "00002", "00003", "00005", "00006", "00008"}},
      {"tabela: estoque total nulo sem saldo",
       [&] { return Executa(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":1})"))); }, "estoque_total",
       {"14.0000", "<null>", "<null>", "<null>", "<null>", "<null>"}},
      {"tabela: a repor no local",
       [&] { return Executa(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":"1"})"))); }, "quantidade_repor",
       {"5.000", "0", "5.000", "0", "0", "0"}},
      {"tabela: filtro estruturado",
       [&] {
         // The filter narrows the table without changing its other rules. Group 020 holds 00003
         // and the kit 00005, and both stay.
         return Executa(TProdutoDao::SqlConsultarTabela(Variante(
             R"({"CdEstoque":1,"Filtros":[{"campo":"pro_ds_grupo","operador":"=","valor":"020"}]})")));
       },
       "pro_ds_referencia", {"00003", "00005"}},
      {"lista do touch", [&] { return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1})"))); },
       "pro_ds_referencia", {"00001", "00003", "00005", "00006"}},
      {"lista do touch: estoque total zero sem saldo",
       [&] { return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1})"))); },
       "estoque_total", {"14.0000", "0.0000", "0.0000", "0.0000"}},
      {"lista do touch: quantidade pedida",
       [&] { return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1})"))); },
       "quantidade", {"5", "0", "0", "0"}},
      {"lista do touch: preco arredondado sem abastecimento",
       [&] {
         // A well-formed code that matches no fueling falls back to each product's own price,
         // rounded to two decimals.
         return Executa(TProdutoDao::SqlConsultarListaProdutos(
             Variante(R"({"CdEstoque":1,"CodigoAbastecimento":"999999"})")));
       },
       "pun_vl_preco_venda", {"2.50", "5.56", "10.00", "1.00"}},
      {"lista do touch: preco do abastecimento",
       [&] {
         // The key goes in as a bare JSON number, where the case above passes text. The fueling's
         // price replaces that of every row and keeps its three decimals.
         return Executa(TProdutoDao::SqlConsultarListaProdutos(
             Variante(R"({"CdEstoque":1,"CodigoAbastecimento":)" + abastecimento + "}")));
       },
       "pun_vl_preco_venda", {"6.499", "6.499", "6.499", "6.499"}},
      {"lista do touch: abastecimento que nao e numero",
       [&] {
         // A fueling code that is not a number reads as 0 and the list still comes. A stock
         // location of that kind is refused instead.
         return Executa(
             TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoAbastecimento":"x1"})")));
       },
       "codigoabastecimento", {"0", "0", "0", "0"}},
      {"lista do touch: produto inativo pelo codigo",
       [&] {
         // Asking by code lifts the active rule: 00004 is missing from the plain touch list and is
         // found here.
         return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoProduto":"00004"})")));
       },
       "pro_ds_referencia", {"00004"}},
      {"lista do touch: grupo",
       [&] {
         return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoGrupo":"020"})")));
       },
       "pro_ds_referencia", {"00003", "00005"}},
      {"lista do touch: sub-grupo em qualquer coluna",
       [&] {
         // 71 sits in the third sub-group column of 00003, so a match needs all three columns
         // looked at.
         return Executa(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoSubGrupo":71})")));
       },
       "pro_ds_referencia", {"00003"}},
      {"grupos do touch", [&] { return Executa(TProdutoDao::SqlConsultarListaGrupos()); }, "gru_ds_referencia",
       {"020", "010"}},
      {"sub-grupos do grupo 7", [&] { return Executa(TProdutoDao::SqlConsultarListaSubGrupos(Variante("g7"))); },
       "gru_cd_grupo", {"70"}},
      {"filhos do sub-grupo 7", [&] { return Executa(TProdutoDao::SqlConsultarListaSubGrupos(Variante("7"))); },
       "gru_cd_grupo", {"71"}},
      {"sub-grupos: referencia em branco de 10",
       [&] { return Executa(TProdutoDao::SqlConsultarListaSubGrupos(Variante("7"))); }, "gru_ds_referencia",
       {"          "}},
      {"dados do produto por filtros",
       [&] {
         // A field may be named by its property or by its column, and the column's case does not
         // matter. The two filters are joined with AND: group 020 gives 00003 and 00005, and the
         // second filter takes 00005 away.
         return Executa(TProdutoDao::SqlConsultaDadosProduto(
             {{"pro_ds_grupo", OperadorFiltro::Igual, "020"}, {"CODPRO", OperadorFiltro::Diferente, "00005"}}));
       },
       "codpro", {"00003"}},
  };
  for (const Caso& caso : casos) {
    Textos obtido = Coluna(caso.consulta(), caso.coluna);
    Textos esperado = caso.esperado;
    // A list without a promised order is compared as a set, so both sides are sorted. The ordered
    // lists must not be, since their order is part of what is checked.
    if (caso.semOrdem) {
      std::sort(obtido.begin(), obtido.end());
      std::sort(esperado.begin(), esperado.end());
    }
    EXPECT_EQ(obtido, esperado) << caso.nome;
  }
}

TEST_F(CatalogoPdvTest, BuscaPoeOTextoEmMaiusculasEComparaComCaixa) {
  // "agua" finds the upper-case descriptions and never "Agua com gas".
  EXPECT_EQ(Coluna(dao_->ConsultarProdutos("agua", "", "1", ""), "pro_ds_referencia"), (Textos{"00001", "00008"}));
  // Typed just as it is stored and still not found: the text becomes AGUA COM, which differs in
  // case from the description.
  EXPECT_EQ(Coluna(dao_->ConsultarProdutos("Agua com", "", "1", ""), "pro_ds_referencia"), Textos{});
  // A word from the middle of the description is enough; the match is not tied to its start.
  EXPECT_EQ(Coluna(dao_->ConsultarProdutos("MINERAL", "", "1", ""), "pro_ds_referencia"), Textos{"00001"});
}

TEST_F(CatalogoPdvTest, MaisVendidosNoMaximoVinte) {
  // Sells 100 to 121 units of 22 new products. With the earlier ones more than twenty qualify, and
  // the old quantities, 6 at most, fall below the cut.
  for (int i = 0; i < 22; ++i) {
    const std::string codpro = "9" + std::to_string(1000 + i);
    Produto(codpro, "ITEM " + std::to_string(i), 1, 0, "010");
    InsereLinha(*conexao_, "venda_item",
                {{"ven_ds_referencia", "V1"}, {"pro_ds_referencia", codpro}, {"vei_vl_quantidade", 100.0 + i}});
  }
  const Textos vendidos = Coluna(dao_->ConsultarProdutosVendidos("", "", "1", ""), "pro_ds_referencia");
  ASSERT_EQ(vendidos.size(), 20u);
  // The best seller is the last one added: i = 21 gives code 91021 with 121 units.
  EXPECT_EQ(vendidos.front(), "91021");
}

TEST_F(CatalogoPdvTest, NumeroForaDoIntervaloInteiroEhRecusadoComoOTexto) {
  // The values lie just past both ends of a 32-bit integer, far outside it, or have an exponent or
  // a fraction. One is quoted, because a number and the same number as text must be refused alike.
  for (const std::string numero : {"99999999999", "\"99999999999\"", "-2147483649", "2147483648", "1e10", "1.5"}) {
    SCOPED_TRACE(numero);
    EXPECT_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":)" + numero + "}")), ErroFiltro);
    EXPECT_THROW(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoSubGrupo":)" + numero + "}")),
                 ErroFiltro);
    // A fueling code that is no whole number is no fueling.
    const auto r = Executa(
        TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CdEstoque":1,"CodigoAbastecimento":)" + numero + "}")));
    // The same values that are refused as a location or sub-group are read as code 0 here, and the
    // query still runs.
    for (const std::string& codigo : Coluna(r, "codigoabastecimento")) EXPECT_EQ(codigo, "0");
  }
  // Both ends of the range are still accepted. The statements are built and not run, so no such
  // location needs to exist.
  EXPECT_NO_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":2147483647})")));
  EXPECT_NO_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":-2147483648})")));
}

TEST_F(CatalogoPdvTest, ParametrosNuncaViramSql) {
  // Text from the user is a value: it finds nothing and drops nothing.
  EXPECT_EQ(dao_->ConsultarProdutos("'; DROP TABLE produtos; --", "' OR '1'='1", "1", "' OR '1'='1").Rows(), 0);
  // Run after the hostile search, this shows that the eight products of the fixture are still
  // there.
  EXPECT_EQ(Valor(*conexao_, "SELECT count(*) FROM produtos"), "8");
  // A stock location is a whole number.
  EXPECT_THROW(dao_->ConsultarProdutos("", "", "1 OR 1=1", ""), ErroFiltro);
  // The whole text must be a number. A leading 1 is not enough, though "1" alone is accepted as a
  // location elsewhere in these tests.
  EXPECT_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":"1; DELETE FROM produtos"})")), ErroFiltro);
  // The product table takes structured filters only, and needs its location.
  EXPECT_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"CdEstoque":1,"FiltroSQL":"1=1"})")), ErroFiltro);
  EXPECT_THROW(TProdutoDao::SqlConsultarTabela(Variante(R"({"Filtros":[]})")), ErroFiltro);
  EXPECT_THROW(TProdutoDao::SqlConsultarListaProdutos(Variante(R"({"CodigoGrupo":"010"})")), ErroFiltro);
  // A field name cannot be bound as a value, so one that is not known is refused before a
  // statement exists.
  EXPECT_THROW(TProdutoDao::SqlConsultaDadosProduto({{"codpro = codpro OR 1", OperadorFiltro::Igual, "x"}}),
               ErroFiltro);
  // A filter value is bound as it is.
  const ComandoSql comando =
      TProdutoDao::SqlConsultaDadosProduto({{"pro_ds_referencia", OperadorFiltro::Igual, "00001' OR '1'='1"}});
  // The quotes are compared as part of the code, and no product has such a code.
  EXPECT_EQ(Executa(comando).Rows(), 0);
}

}  // namespace
}  // namespace korvane::teste
