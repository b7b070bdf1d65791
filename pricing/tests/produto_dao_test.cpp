// The product lookups and the point of sale's single-product questions, on a
// real station database; the write-back that leaves other columns alone.
#include "pricing/produto_dao.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;
using Colunas = std::vector<std::pair<std::string, pg::Value>>;

// Helpers write rows with plain SQL through conexao_, and dao_ reads through that same connection,
// so a test states its whole starting data itself and the DAO sees it at once.
class ProdutoDaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here again before conexao_ is dereferenced.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TProdutoDao>(*conexao_);
  }

  // A product row as the back office writes it; column names are the test's own literals. Its IDQ.
  int Produto(const std::string& codpro, const Colunas& colunas = {}) {
    // Names and placeholders grow in step, with codpro fixed as $1. One extra column, {"ativo",
    // "S"}, gives "codpro, ativo" and "$1, $2".
    std::string nomes = "codpro";
    std::string valores = "$1";
    pg::Params params{codpro};
    for (const auto& [coluna, valor] : colunas) {
      // The value is pushed before the placeholder is built, because params.size() is then its
      // 1-based number: the first extra column finds size 2 and becomes $2.
      params.push_back(valor);
      nomes += ", " + coluna;
      valores += ", $" + std::to_string(params.size());
    }
    const pg::Result r =
        conexao_->Execute("INSERT INTO produtos (" + nomes + ") VALUES (" + valores + ") RETURNING idq", params);
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // An empty principal is stored as NULL, which is a third state beside true and false; the
  // lookups of the main barcode are tested against all three.
  void CodigoBarra(const std::string& codpro, const std::string& codigo, std::optional<bool> principal) {
    conexao_->Execute("INSERT INTO produto_cbarra (codproduto, cbarra, pcb_bl_principal) VALUES ($1, $2, $3)",
                      {codpro, codigo, principal ? pg::Value(*principal) : pg::Value()});
  }

  // One column of a product as text ("<null>" for null).
  std::string Coluna(int idq, const std::string& coluna) {
    // A column name cannot be a bound parameter, so it is joined into the SQL and must be a plain
    // identifier. The cast happens on the server, so a numeric keeps its stored scale: 6.49 comes
    // back as "6.490". The row must exist, since row 0 is read without a check.
    const pg::Result r = conexao_->Execute("SELECT " + coluna + "::text FROM produtos WHERE idq = $1", {idq});
    return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  // The whole row as JSON without the named column.
  std::string LinhaSem(int idq, const std::string& coluna) {
    // The jsonb minus operator drops one key from the row. Equal texts before and after a write
    // therefore show that no other column changed, without naming the columns here.
    const pg::Result r =
        conexao_->Execute("SELECT (to_jsonb(p) - $2)::text FROM produtos p WHERE idq = $1", {idq, coluna});
    return std::string(r.Text(0, 0));
  }

  // Keeps the order of the list, so a comparison with the result also checks the sorting.
  static std::vector<std::string> Referencias(const ListaProdutos& lista) {
    std::vector<std::string> refs;
    for (const auto& p : lista) refs.push_back(p->pro_ds_referencia);
    return refs;
  }

  // Gives each test a home folder of its own. dao_ is filled in SetUp and not at construction,
  // because it needs the connection that the base SetUp prepares.
  TempKorvaneHome home_;
  std::unique_ptr<TProdutoDao> dao_;
};

// Exactly 50 characters, longer than the 35 that pro_ds_produto holds. The cut falls inside a
// word, after "GASOLINA COMUM ADITIVADA DE ALTA OC", so a truncated name is easy to tell from the
// full one.
const std::string kNome50 = "GASOLINA COMUM ADITIVADA DE ALTA OCTANAGEM PREMIUM";

// Five ways of reading the same row must build the same object: by reference, by IDQ, by external
// code and through the two Variante overloads.
TEST_F(ProdutoDaoTest, LeiturasDeUmProdutoAplicamAsRegras) {
  // Two columns contradict the rest of the row on purpose: possui_lmc is "S" on a type that is not
  // fuel, and desconto is "N" beside a rate of 5. Only a reader that derives both flags gives the
  // expected "N" and "S".
  const int idq = Produto("00001", {{"nompro", kNome50},
                                    {"descricao_resumida", "GASOLINA ADITIVADA PREMIUM"},
                                    {"tpprod", "PRODUTO"},
                                    {"possui_lmc", "S"},
                                    {"desconto", "N"},
                                    {"perdesconto", 5.0},
                                    {"codlmc", "0123"},
                                    {"valvenda", 6.19},
                                    {"pun_vl_tabela_preco", 6.09},
                                    {"pun_vl_preco_venda_c", 5.99},
                                    {"tpcombustivel", "G"},
                                    {"pro_ds_codigo_externo", "EXT'1"},
                                    {"bcc_dt_data_final_br", "2031-12-30"}});
  // A quote in the reference, like the one in the external code above, must reach the query as
  // data and not end a string literal.
  const int comAspas = Produto("A'B", {{"nompro", "COM ASPAS"}});

  // Each lookup hands over a new object that the caller owns, so the five results can be kept side
  // by side and compared in one loop.
  std::vector<std::unique_ptr<TProduto>> lidos;
  lidos.push_back(dao_->ReadReferencia("00001"));
  lidos.push_back(dao_->ReadIDQ(idq));
  lidos.push_back(dao_->readPorCodigoExterno("EXT'1"));
  lidos.push_back(dao_->ReadReference(Variante("00001")));
  lidos.push_back(dao_->Read(Variante(idq)));
  for (const auto& p : lidos) {
    EXPECT_EQ(p->pro_cd_produto, idq);
    EXPECT_EQ(p->pro_ds_referencia, "00001");
    // The public field holds the first 35 characters while NomeCompleto() still gives all 50. The
    // short description is cut to 20 in the same way: "GASOLINA ADITIVADA PREMIUM" becomes
    // "GASOLINA ADITIVADA P".
    EXPECT_EQ(p->pro_ds_produto, kNome50.substr(0, 35));
    EXPECT_EQ(p->NomeCompleto(), kNome50);
    EXPECT_EQ(p->pro_ds_resumido, "GASOLINA ADITIVADA P");
    EXPECT_EQ(p->pro_fl_tipo, "PRODUTO");
    EXPECT_EQ(p->pro_fl_possui_lmc, "N");  // follows the type, not the column
    EXPECT_EQ(p->pro_fl_desconto, "S");    // follows the rate, not the column
    EXPECT_EQ(p->pro_ds_cod_lmc, "0123");
    EXPECT_EQ(p->pro_cd_produto_lmc, 0);
    EXPECT_DOUBLE_EQ(p->pun_vl_preco_venda, 6.19);
    EXPECT_DOUBLE_EQ(p->pun_vl_tabela_preco, 6.09);
    EXPECT_DOUBLE_EQ(p->pun_vl_preco_venda_c, 5.99);
    EXPECT_EQ(p->prl_fl_tipo, "G");
    EXPECT_EQ(p->bcc_dt_data_final_br.DataHora().TextoIsoData(), "2031-12-30");
    EXPECT_DOUBLE_EQ(p->pun_vl_densidade, 1);  // the table's default
    EXPECT_TRUE(p->TemValoresLidos());
  }
  EXPECT_EQ(dao_->ReadReferencia("A'B")->pro_cd_produto, comAspas);

  // A lookup that finds nothing returns an empty product and not a null pointer, so callers
  // recognise a miss by pro_cd_produto being 0. The two flags are still "N" there, while the other
  // texts are empty. The temporaries in the braces live until the loop ends, so binding by
  // reference is enough.
  for (const auto& vazio : {dao_->ReadReferencia("99999"), dao_->ReadIDQ(4242), dao_->readPorCodigoExterno("X")}) {
    EXPECT_EQ(vazio->pro_cd_produto, 0);
    EXPECT_EQ(vazio->pro_ds_referencia, "");
    EXPECT_EQ(vazio->pun_vl_preco_venda, 0);
    EXPECT_EQ(vazio->pro_fl_tipo, "");
    EXPECT_EQ(vazio->pro_fl_possui_lmc, "N");
    EXPECT_EQ(vazio->pro_fl_desconto, "N");
  }
}

// A barcode matches when the given text is contained in the stored code or in that code padded
// with zeros to 14 digits. The premmia code is an alternative condition, and when several products
// match, the lowest IDQ wins.
TEST_F(ProdutoDaoTest, LeituraPorPremmiaOuCodigoDeBarras) {
  Produto("00001", {{"codigo_premmia", "PREM1"}});
  CodigoBarra("00001", "7890000000011", true);
  Produto("00002");
  CodigoBarra("00002", "123456", false);  // "00000000123456" once padded
  Produto("00003", {{"brp_ds_ean_br", "98765"}});
  // Inserted last, so it has the highest IDQ. That makes the case where PREM4 and a barcode of
  // 00001 both match a real test of the order.
  Produto("00004", {{"codigo_premmia", "PREM4"}});

  struct Caso {
    std::string premmia, barras, esperado;
  };
  // In the first case "000123456" is not part of "123456", but it is part of "00000000123456". An
  // empty argument has to be left out of the conditions: with {"PREM4", ""} an empty barcode would
  // be contained in every code, and 00001 would come back in place of 00004.
  const std::vector<Caso> casos = {
      {"", "000123456", "00002"},  // only the padded code contains it
      {"", "3456", "00002"},       // the code itself
      {"", "00098765", "00003"},   // the padded EAN of the product
      {"PREM4", "", "00004"},
      {"PREM4", "nada", "00004"},           // either condition
      {"NADA", "000123456", "00002"},       // either condition
      {"PREM4", "7890000000011", "00001"},  // both match different products: the first by IDQ
      {"NADA", "NADA", ""},
      {"", "%", ""},      // a character, not a pattern
      {"", "", "00001"},  // no condition: any product
  };
  for (const auto& c : casos) {
    // Names the failing pair in the output, since every case runs through the same expectation.
    SCOPED_TRACE(c.premmia + "/" + c.barras);
    EXPECT_EQ(dao_->readPorCodigoPremmiaBarras(c.premmia, c.barras)->pro_ds_referencia, c.esperado);
  }
}

TEST_F(ProdutoDaoTest, ListasPorTipoEInforlub) {
  // Inserted out of code order, so the expected 00003 before 00001 shows that the list is not
  // sorted by reference. 00002 is left out because it is inactive, 00004 because of its type.
  Produto("00003", {{"tpprod", "COMBUSTIVEL"}, {"ativo", "S"}});
  Produto("00001", {{"tpprod", "COMBUSTIVEL"}, {"ativo", "S"}});
  Produto("00002", {{"tpprod", "COMBUSTIVEL"}, {"ativo", "N"}});
  Produto("00004", {{"tpprod", "PRODUTO"}, {"ativo", "S"}});
  EXPECT_EQ(Referencias(dao_->ReadListaPorTipo("COMBUSTIVEL")), (std::vector<std::string>{"00003", "00001"}));
  EXPECT_TRUE(dao_->ReadListaPorTipo("KIT").empty());

  // A product points to its group by the text in codgru, matched with codi. Only group '010'
  // carries the flag, so 00013 in '011' must not appear.
  conexao_->Execute("INSERT INTO grupos (idq, codi, pgr_fl_inforlub) VALUES (1, '010', 'S'), (2, '011', 'N')");
  // Character 50 is the space after "diesel". A cut to 50 therefore ends in a blank, and trimming
  // leaves 49 characters.
  const std::string nome60 = "oleo lubrificante sintetico para motores a diesel 15w40 20l";
  Produto("00010", {{"codgru", "010"}, {"ativo", "S"}, {"nompro", nome60}, {"uni", "UN"}, {"valvenda", 310.5}});
  Produto("00011", {{"codgru", "010"}, {"ativo", "S"}, {"nompro", "aditivo"}, {"uni", "FR"}, {"valvenda", 20.0}});
  Produto("00012", {{"codgru", "010"}, {"ativo", "N"}, {"nompro", "inativo"}});
  Produto("00013", {{"codgru", "011"}, {"ativo", "S"}, {"nompro", "outro grupo"}});
  // The list has one entry per barcode, not per product. Two codes here and one for 00011 make
  // three entries, while the codes of 00012 and 00013 are dropped with their products.
  CodigoBarra("00010", "111", true);
  CodigoBarra("00010", "222", false);
  CodigoBarra("00011", "333", false);
  CodigoBarra("00012", "444", false);
  CodigoBarra("00013", "555", false);

  const ListaProdutos lista = dao_->ConsultarProdutosInforlub();
  // An assertion that stops the test, because the lines below index the list up to 2.
  ASSERT_EQ(lista.size(), 3u);
  // Names come back in upper case and sorted, so "ADITIVO" precedes the product inserted before
  // it.
  EXPECT_EQ(lista[0]->pro_ds_produto, "ADITIVO");
  EXPECT_EQ(lista[0]->pro_ds_codigo_barra, "333");
  EXPECT_EQ(lista[0]->pro_ds_unidade_medida_venda, "FR");
  std::string maiusculas = nome60;
  // Byte-wise conversion is enough because the name is plain ASCII; accented UTF-8 letters would
  // not be converted by it.
  std::transform(maiusculas.begin(), maiusculas.end(), maiusculas.begin(), ::toupper);
  // Entries 1 and 2 are the same product and differ only in the barcode, which is checked after
  // the loop.
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(lista[i]->pro_ds_produto, maiusculas.substr(0, 35));
    EXPECT_EQ(lista[i]->NomeCompleto(), maiusculas.substr(0, 49));  // cut to 50, then trimmed
    EXPECT_DOUBLE_EQ(lista[i]->pun_vl_preco_venda, 310.5);
    EXPECT_EQ(lista[i]->pro_ds_referencia, "");  // only the four columns
  }
  EXPECT_EQ(lista[1]->pro_ds_codigo_barra, "111");
  EXPECT_EQ(lista[2]->pro_ds_codigo_barra, "222");
}

// No product row is inserted here: the barcode lookups work from produto_cbarra alone, and the
// references exist only as text in it.
TEST_F(ProdutoDaoTest, CodigosDeBarras) {
  CodigoBarra("00001", "789A", false);
  CodigoBarra("00001", "789B", true);
  CodigoBarra("00001", "789C", std::nullopt);
  CodigoBarra("00002", "222", false);
  CodigoBarra("00002", "111", false);
  CodigoBarra("00004", "444", std::nullopt);

  EXPECT_EQ(dao_->CodigoBarraReferencia("00003"), "");
  // A code whose main flag is null still counts as a barcode of the product.
  EXPECT_EQ(dao_->CodigoBarraReferencia("00004"), "444");

  struct Principal {
    // With somente set, only a code flagged as main is accepted; without it, another code of the
    // product may stand in.
    std::string ref;
    bool somente;
    std::string esperado;
  };
  // 00004 has a single code with a null flag and separates the two modes: "444" when a fallback is
  // allowed, an empty text when it is not. 00001 gives "789B" in both, although "789A" was stored
  // first and sorts lower.
  for (const auto& c : std::vector<Principal>{{"00001", false, "789B"},
                                              {"00001", true, "789B"},
                                              {"00004", false, "444"},
                                              {"00004", true, ""},
                                              {"00003", false, ""}}) {
    EXPECT_EQ(dao_->CodigoBarraReferenciaPrincipal(c.ref, c.somente), c.esperado) << c.ref << " " << c.somente;
  }

  EXPECT_EQ(dao_->readCodigoBarrasNfce("00001"), "789B");  // the main one
  EXPECT_EQ(dao_->readCodigoBarrasNfce("00002"), "111");   // none main: the smallest
  // Unlike the other lookups, which return an empty text, this one gives a fixed wording when the
  // product has no barcode.
  EXPECT_EQ(dao_->readCodigoBarrasNfce("00003"), "SEM GTIN");

  // The code must belong to the given product: "789A" exists, but under 00001, so the question for
  // 00002 is answered with false.
  EXPECT_TRUE(dao_->existeCodigoBarras("00001", "789A"));
  EXPECT_FALSE(dao_->existeCodigoBarras("00002", "789A"));

  // The codes are joined with " / " in an order that is not relied on, so the text is split and
  // sorted before comparing.
  const std::string todos = dao_->CodigoDeBarras("00001");
  std::vector<std::string> partes;
  for (size_t de = 0;;) {
    const size_t ate = todos.find(" / ", de);
    // For the last part ate is npos, and substr limits the length to what remains, so the tail is
    // taken before the loop ends. The step of 3 below is the length of the separator.
    partes.push_back(todos.substr(de, ate - de));
    if (ate == std::string::npos) break;
    de = ate + 3;
  }
  std::sort(partes.begin(), partes.end());
  EXPECT_EQ(partes, (std::vector<std::string>{"789A", "789B", "789C"}));
  EXPECT_EQ(dao_->CodigoDeBarras("00003"), "");

  // The reverse direction, from barcode to product reference, with an empty text for an unknown
  // code.
  EXPECT_EQ(dao_->LerProdutoPeloCodigoDeBarras("111"), "00002");
  EXPECT_EQ(dao_->LerProdutoPeloCodigoDeBarras("999"), "");
  EXPECT_EQ(dao_->GetCodigoBarraToCodigoProduto("789C"), "00001");
}

TEST_F(ProdutoDaoTest, PerguntasSobreUmProduto) {
  conexao_->Execute("INSERT INTO anp (anp_ds_codigo_anp, anp_ds_produto) VALUES ('320102001', 'GASOLINA C COMUM')");
  EXPECT_EQ(dao_->DescricaoANP("320102001"), "GASOLINA C COMUM");
  EXPECT_EQ(dao_->DescricaoANP("0"), "");

  // The two flags are set crosswise, true/false in group 7 and false/true in group 8. A question
  // that read the wrong column would fail for both products.
  conexao_->Execute(
      "INSERT INTO grupos (idq, codi, pgr_bl_cash_back, pgr_bl_resgatar_cash_back) "
      "VALUES (7, '007', true, false), (8, '008', false, true)");
  // The product holds the group as the text '007', while ConsultarCodigoGrupo below answers with
  // the number 7.
  const int p1 = Produto("00001", {{"codgru", "007"}, {"pro_cd_quant_compl_sem_cobr", 3}});
  Produto("00002", {{"codgru", "008"}});
  Produto("00003", {{"codgru", "999"}});

  // A null count and an unknown product both give 0, so the caller cannot tell them apart by the
  // result.
  EXPECT_EQ(dao_->RetornaQuantidadeComplementosGratuitos("00001"), 3);
  EXPECT_EQ(dao_->RetornaQuantidadeComplementosGratuitos("00002"), 0);  // null
  EXPECT_EQ(dao_->RetornaQuantidadeComplementosGratuitos("99999"), 0);

  EXPECT_TRUE(dao_->VerificaDisponibilidadeCashBackGrupo("00001"));
  EXPECT_FALSE(dao_->VerificaDisponibilidadeDescontoCashBackGrupo("00001"));
  EXPECT_FALSE(dao_->VerificaDisponibilidadeCashBackGrupo("00002"));
  EXPECT_TRUE(dao_->VerificaDisponibilidadeDescontoCashBackGrupo("00002"));
  EXPECT_FALSE(dao_->VerificaDisponibilidadeCashBackGrupo("00003"));  // no such group

  // Takes the IDQ of the product, not its reference; an IDQ without a product gives 0.
  EXPECT_EQ(dao_->ConsultarCodigoGrupo(p1), 7);
  EXPECT_EQ(dao_->ConsultarCodigoGrupo(4242), 0);

  // F2 shares the linked role with F1 but is inactive; F3 is active but has another role. Each
  // refusal below therefore has a single cause.
  conexao_->Execute(
      "INSERT INTO funcionarios (matr, nome, func, inativo) VALUES "
      "('F1', 'ATIVO', 'FRENT', 'N'), ('F2', 'INATIVO', 'FRENT', 'S'), ('F3', 'OUTRO', 'GERENTE', 'N')");
  // The link is between a role and a group, not between an employee and a group. F1 is accepted
  // for group 7 through 'FRENT' and refused for group 8, which has no link.
  conexao_->Execute(
      "INSERT INTO funcionario_cargo_grupo (fcg_cd_funcionario_cargo, fcg_cd_produto_grupo) VALUES ('FRENT', 7)");
  EXPECT_TRUE(dao_->VinculoFuncionarioCodigoGrupo("F1", 7));
  EXPECT_FALSE(dao_->VinculoFuncionarioCodigoGrupo("F1", 8));
  EXPECT_FALSE(dao_->VinculoFuncionarioCodigoGrupo("F2", 7));
  EXPECT_FALSE(dao_->VinculoFuncionarioCodigoGrupo("F3", 7));
}

TEST_F(ProdutoDaoTest, ResgateKmDentroDasDatas) {
  struct Caso {
    std::string ref;
    int km;
    // Day offsets from today, as text: "-1" is yesterday. An empty one leaves the date null.
    std::optional<std::string> ini, fim;
    bool esperado;
  };
  // Redemption needs a quantity above zero and both dates set. A null start or end does not mean
  // an open period: 00005 and 00006 are refused although the other date would allow them.
  const std::vector<Caso> casos = {
      {"00001", 100, "-1", "1", true},          {"00002", 100, "0", "0", true},  // both ends included
      {"00003", 0, "-1", "1", false},           {"00004", 100, "-3", "-1", false},
      {"00005", 100, std::nullopt, "1", false}, {"00006", 100, "-1", std::nullopt, false},
  };
  // A null offset stays null through the addition, since current_date + NULL is NULL, and so the
  // date column is left empty.
  auto data = [](const std::optional<std::string>& dias) { return dias ? pg::Value(*dias) : pg::Value(); };
  for (const auto& c : casos) {
    // The server computes the dates, so the cases stay valid whatever day the test runs. The ::int
    // casts tell PostgreSQL the parameter type, as a date can be added to more than one type.
    conexao_->Execute(
        "INSERT INTO produtos (codpro, ipp_cd_qtd_km, ipp_dt_ini, ipp_dt_fim) "
        "VALUES ($1, $2, current_date + $3::int, current_date + $4::int)",
        {c.ref, c.km, data(c.ini), data(c.fim)});
    EXPECT_EQ(dao_->LiberadoResgateKVM(c.ref), c.esperado) << c.ref;
  }
  EXPECT_FALSE(dao_->LiberadoResgateKVM("99999"));
}

TEST_F(ProdutoDaoTest, ListasDeProdutosDoClienteEDoVeiculo) {
  // C1 has one list as a customer and another for vehicle 10, with different products, so each
  // answer reveals which list decided.
  conexao_->Execute("INSERT INTO clientes_produtos (cliente, codpro) VALUES ('C1', '00001')");
  conexao_->Execute(
      "INSERT INTO cliente_veiculo_produto (cvp_ds_cliente_referencia, cvp_cd_cliente_veiculo, "
      "cvp_ds_produto_referencia) VALUES ('C1', 10, '00002')");

  struct Caso {
    std::string cliente, produto;
    int veiculo;
    bool liberado;
    // UltimoBloqueio is shared state that outlives the call and is changed only by a refusal. For
    // an allowed product this is the value left by an earlier case.
    TBloqueou bloqueio;  // UltimoBloqueio afterwards
  };
  // The order of the cases matters. The second is allowed and still expects tBloqueioVeiculo, left
  // by the first; the case of C2 depends in the same way on the refusal just before it. Moving or
  // removing a case can change what later ones must expect.
  const std::vector<Caso> casos = {
      // The vehicle's list decides, even against the customer's list.
      {"C1", "00001", 10, false, TBloqueou::tBloqueioVeiculo},
      {"C1", "00002", 10, true, TBloqueou::tBloqueioVeiculo},
      // A vehicle without a list falls back to the customer's.
      {"C1", "00002", 11, false, TBloqueou::tBloqueioCliente},
      {"C1", "00001", 11, true, TBloqueou::tBloqueioCliente},
      {"C1", "00001", 10, false, TBloqueou::tBloqueioVeiculo},
      // No list at all: allowed, the last refusal stays.
      {"C2", "00009", 0, true, TBloqueou::tBloqueioVeiculo},
      {"C1", "00002", 0, false, TBloqueou::tBloqueioCliente},
      {"C1", "0000", 0, false, TBloqueou::tBloqueioCliente},  // exact match only
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cliente + "/" + c.produto + "/" + std::to_string(c.veiculo));
    EXPECT_EQ(dao_->ProdutosLiberadoParaOCliente(c.cliente, c.produto, c.veiculo), c.liberado);
    EXPECT_EQ(UltimoBloqueio.load(), c.bloqueio);
  }
}

// The direct price update is told apart from alterar by taking only a price and a reference, with
// no product read beforehand.
TEST_F(ProdutoDaoTest, AtualizarPrecoMudaSoOValorDeVenda) {
  const int alvo = Produto("00001", {{"valvenda", 5.0}, {"custo", 4.0}, {"nompro", kNome50}});
  // Starts with the same price as the target, so an update that selected rows too widely would
  // show up here.
  const int outro = Produto("00002", {{"valvenda", 5.0}});
  // Taken before the update and without the price, to be compared with the same text afterwards.
  const std::string antes = LinhaSem(alvo, "valvenda");
  const std::string outroAntes = LinhaSem(outro, "valvenda");

  EXPECT_TRUE(dao_->atualizarPrecoProduto(6.299, "00001"));
  // The third decimal survives: 6.299 is not rounded to cents.
  EXPECT_EQ(Coluna(alvo, "valvenda"), "6.299");
  EXPECT_EQ(LinhaSem(alvo, "valvenda"), antes);
  EXPECT_EQ(Coluna(outro, "valvenda"), "5.000");
  EXPECT_EQ(LinhaSem(outro, "valvenda"), outroAntes);
  // The result tells whether a row was updated; an unknown reference gives false and no exception.
  EXPECT_FALSE(dao_->atualizarPrecoProduto(1, "99999"));
}

// The company's level letter picks the price column: A the sale price, B the table price, C the
// third one.
TEST_F(ProdutoDaoTest, PrecoProFrotasPeloNivelDaEmpresa) {
  const int idq = Produto("00001", {{"valvenda", 6.0}, {"pun_vl_tabela_preco", 5.5}, {"pun_vl_preco_venda_c", 5.0}});
  const int semTabela = Produto("00002", {{"valvenda", 6.0}});
  conexao_->Execute("INSERT INTO empresa (idq) VALUES (1)");

  // The letter is matched exactly. A blank, an unknown letter, a lower-case "b" and null all give
  // 0, not the normal sale price.
  const std::vector<std::pair<std::optional<std::string>, double>> niveis = {
      {"A", 6.0}, {"B", 5.5}, {"C", 5.0}, {" ", 0}, {"X", 0}, {"b", 0}, {std::nullopt, 0}};
  for (const auto& [nivel, esperado] : niveis) {
    conexao_->Execute("UPDATE empresa SET unn_fl_preco_pro_frotas = $1", {nivel ? pg::Value(*nivel) : pg::Value()});
    EXPECT_DOUBLE_EQ(dao_->consultarPrecoProFrotas(idq), esperado) << nivel.value_or("<null>");
  }
  // Set again because the last turn of the loop left the level null.
  conexao_->Execute("UPDATE empresa SET unn_fl_preco_pro_frotas = 'B'");
  // The product does have a sale price of 6.0, but a missing price at level B is not replaced by
  // it.
  EXPECT_DOUBLE_EQ(dao_->consultarPrecoProFrotas(semTabela), 0);  // null price at the level
  EXPECT_DOUBLE_EQ(dao_->consultarPrecoProFrotas(4242), 0);
}

// A fuel is listed when its price at the company's level differs from the stored fleet price, with
// a missing value on either side counted as 0.
TEST_F(ProdutoDaoTest, CombustiveisComPrecoProFrotasDiferente) {
  conexao_->Execute("INSERT INTO empresa (idq, unn_fl_preco_pro_frotas) VALUES (1, 'B')");
  // 5.0 against a fleet price of 5 is no difference, so this product stays out; the next one, 6.0
  // against 5, is listed.
  const int igual = Produto("00001", {{"tpprod", "COMBUSTIVEL"}, {"pun_vl_tabela_preco", 5.0}});
  const int diferente = Produto("00002", {{"tpprod", "COMBUSTIVEL"}, {"pun_vl_tabela_preco", 6.0}});
  const int semFrota =
      Produto("00003", {{"tpprod", "COMBUSTIVEL"}, {"pun_vl_tabela_preco", 7.0}, {"codigo_anp", "820101001"}});
  Produto("00004", {{"tpprod", "COMBUSTIVEL"}});  // no price, no fleet price: both 0
  // Prices of 9.0 and 1 differ, but the product is not a fuel and is left out.
  const int loja = Produto("00005", {{"tpprod", "PRODUTO"}, {"pun_vl_tabela_preco", 9.0}});
  // Only the sale price is set and the level is B, so the price counts as 0. Against a fleet price
  // of 2 the product is listed with 0, not with 4.
  const int semPrecoNoNivel = Produto("00006", {{"tpprod", "COMBUSTIVEL"}, {"valvenda", 4.0}});
  conexao_->Execute(
      "INSERT INTO preco_pro_frotas (ppf_cd_produto, ppf_vl_preco) VALUES ($1, 5), ($2, 5), ($3, 1), ($4, 2)",
      {igual, diferente, loja, semPrecoNoNivel});

  const pg::Result r = dao_->consultarProdutosProFrotasPrecosModificados();
  std::vector<std::string> linhas;
  for (int i = 0; i < r.Rows(); ++i) {
    // The price goes through a double, so the comparison does not depend on how many decimals the
    // database prints: a 6 is always written as "6.000000".
    linhas.push_back(std::string(r.Text(i, "idq")) + "|" + std::to_string(std::stod(std::string(r.Text(i, "valor")))) +
                     "|" + std::string(r.Text(i, "codigo_anp")) + "|" +
                     (r.IsNull(i, "ppf_cd_produto") ? "<null>" : std::string(r.Text(i, "ppf_cd_produto"))));
  }
  const auto id = [](int n) { return std::to_string(n); };
  // A fixed order is expected here, that of the IDQs. The second line has no fleet price row, so
  // its ppf_cd_produto is null.
  EXPECT_EQ(linhas, (std::vector<std::string>{
                        id(diferente) + "|6.000000||" + id(diferente),
                        id(semFrota) + "|7.000000|820101001|<null>",
                        id(semPrecoNoNivel) + "|0.000000||" + id(semPrecoNoNivel),
                    }));
}

TEST_F(ProdutoDaoTest, TabelaDePrecosDosCombustiveis) {
  // Inserted before 00001 and earlier by name as well, so finding 00001 first below shows that the
  // rows are sorted by product code.
  Produto("00002", {{"codgru", "001"},
                    {"ativo", "S"},
                    {"nompro", "ETANOL"},
                    {"valvenda", 4.5},
                    {"pun_vl_tabela_preco", 4.4},
                    {"pun_vl_preco_venda_c", 4.3}});
  Produto("00001", {{"codgru", "001"}, {"ativo", "S"}, {"nompro", "GASOLINA"}, {"valvenda", 6.0}});
  Produto("00003", {{"codgru", "001"}, {"ativo", "N"}, {"nompro", "INATIVO"}});
  Produto("00004", {{"codgru", "002"}, {"ativo", "S"}, {"nompro", "LOJA"}});

  // The dataset starts with a foreign field and a row of its own, to show that the call replaces
  // both structure and contents and adds to neither.
  TClientDataSet cds;
  cds.AddFieldDef("ANTIGO", TFieldType::ftInteger);
  cds.CreateDataSet();
  cds.Append();
  cds.FieldByName("ANTIGO").SetValue(Variante(std::int32_t{1}));
  cds.Post();

  dao_->consultarPrecosTabelaPreco(cds);
  std::vector<std::string> campos;
  // Field names are lowered first, so the check covers their order and spelling but not their
  // case.
  for (const auto& f : cds.FieldDefs()) campos.push_back(MinusculasAscii(f.Name));
  EXPECT_EQ(campos, (std::vector<std::string>{"selecao", "codpro", "nompro", "valvenda", "preco", "app_vl_tabela_preco",
                                              "app_vl_tabela_preco_anterior", "app_vl_preco_venda_c",
                                              "app_vl_preco_venda_anterior_c"}));
  // Only active products of group '001' come in: 00003 is inactive and 00004 belongs to another
  // group.
  ASSERT_EQ(cds.RecordCount(), 2);
  cds.First();
  EXPECT_EQ(cds.FieldByName("codpro").AsString(), "00001");
  EXPECT_EQ(cds.FieldByName("selecao").AsString(), "N");
  cds.Next();
  EXPECT_EQ(cds.FieldByName("codpro").AsString(), "00002");
  // The current prices are copied into the working columns: 4.5 also appears as preco, and 4.4 and
  // 4.3 as the previous values.
  EXPECT_DOUBLE_EQ(cds.FieldByName("preco").AsFloat(), 4.5);
  EXPECT_DOUBLE_EQ(cds.FieldByName("app_vl_tabela_preco_anterior").AsFloat(), 4.4);
  EXPECT_DOUBLE_EQ(cds.FieldByName("app_vl_preco_venda_anterior_c").AsFloat(), 4.3);
}

// The scheduled price change reads the product, sets the price and writes it
// back: only the price may reach the row.
TEST_F(ProdutoDaoTest, AlterarGravaSoAsColunasMudadas) {
  // 30 characters, of which a read product shows only 20. Writing the visible field back would
  // shorten the stored text.
  const std::string resumo30 = "GASOLINA ADITIVADA PREMIUM 20L";
  // As in the read test, the flags stored here differ from the ones the object derives, so a
  // write-back of unchanged fields would flip possui_lmc to "N" and desconto to "S".
  const int idq = Produto("00001", {{"nompro", kNome50},
                                    {"descricao_resumida", resumo30},
                                    {"tpprod", "PRODUTO"},
                                    {"possui_lmc", "S"},
                                    {"desconto", "N"},
                                    {"perdesconto", 5.0},
                                    {"valvenda", 6.0},
                                    {"custo", 4.0}});
  auto produto = dao_->ReadReferencia("00001");
  ASSERT_EQ(produto->pro_cd_produto, idq);

  // Another program edits the row after it was read.
  auto outra = db().Connect();
  // Done on a second connection. The product in memory was read with the old cost of 4.0, so
  // saving every column would undo this 4.5.
  outra->Execute("UPDATE produtos SET custo = 4.5, nompro = nompro WHERE idq = $1", {idq});

  produto->pun_vl_preco_venda = 6.49;
  // Must send only the column that differs from what was read. The checks after it cover each way
  // a full write would do damage: cut texts, derived flags and the stale cost.
  EXPECT_TRUE(dao_->alterar(*produto));
  EXPECT_EQ(Coluna(idq, "valvenda"), "6.490");
  EXPECT_EQ(Coluna(idq, "nompro"), kNome50);
  EXPECT_EQ(Coluna(idq, "descricao_resumida"), resumo30);
  EXPECT_EQ(Coluna(idq, "possui_lmc"), "S");
  EXPECT_EQ(Coluna(idq, "desconto"), "N");
  EXPECT_EQ(Coluna(idq, "custo"), "4.500");

  // Nothing changed: nothing written, and the row exists.
  auto deNovo = dao_->Read(Variante(idq));
  // The product in memory still holds 6.49. If alterar wrote it although nothing was changed, this
  // 7 would be lost.
  outra->Execute("UPDATE produtos SET valvenda = 7 WHERE idq = $1", {idq});
  EXPECT_TRUE(dao_->alterar(*deNovo));
  EXPECT_EQ(Coluna(idq, "valvenda"), "7.000");
  outra->Execute("DELETE FROM produtos WHERE idq = $1", {idq});
  // Even with nothing to write, the existence of the row is checked, so a deleted product gives
  // false.
  EXPECT_FALSE(dao_->alterar(*deNovo));
}

TEST_F(ProdutoDaoTest, ProdutoMontadoEmCodigoGravaOsTextosCompletos) {
  const int idq = Produto("00001", {{"nompro", "CURTO"}});
  TProduto produto;
  // With no read behind it, the object has to be told its IDQ by hand for the right row to be
  // found.
  produto.pro_cd_produto = idq;
  produto.SetPro_ds_referencia("00001");
  // The setter keeps the full text beside the public field, which is cut to 35. Assigning the
  // field directly would not pass through that step.
  produto.SetPro_ds_produto(kNome50);
  produto.SetPro_ds_resumido("DESCRICAO RESUMIDA DE TRINTA C");
  produto.pun_fl_tabela_preco = "N";
  produto.pro_fl_destaca_insumos = "P";
  EXPECT_EQ(produto.pro_ds_produto.size(), 35u);
  // With no values from a read to compare against, every column counts as changed, and the texts
  // are written in full: 50 and 30 characters, not 35 and 20.
  EXPECT_TRUE(dao_->alterar(produto));  // not read: the whole row
  EXPECT_EQ(Coluna(idq, "nompro"), kNome50);
  EXPECT_EQ(Coluna(idq, "descricao_resumida"), "DESCRICAO RESUMIDA DE TRINTA C");
}

// The picture folders need no database.
TEST(ProdutoDaoImagensTest, CriarPastaImagensCriaSoOQueFalta) {
  // Points the program's home to a temporary folder; it must exist before the static calls below,
  // which take no path.
  TempKorvaneHome home;
  const auto pasta = home.Path() / "IMAGENS";
  const auto reduzida = pasta / "Reduzida";

  TProdutoDao::CriarPastaImagens();
  EXPECT_TRUE(std::filesystem::is_directory(pasta));
  EXPECT_TRUE(std::filesystem::is_directory(reduzida));

  TProdutoDao::CriarPastaImagens();  // both exist: nothing to do
  home.WriteFile("IMAGENS/foto.png", "x");
  // std::filesystem::remove deletes a directory only when it is empty, which Reduzida is, since
  // the picture was written one level up.
  std::filesystem::remove(reduzida);
  TProdutoDao::CriarPastaImagens();  // only the first exists
  EXPECT_TRUE(std::filesystem::is_directory(reduzida));
  // The picture survives, so the existing folder was kept and not made anew.
  EXPECT_TRUE(std::filesystem::exists(pasta / "foto.png"));
}

// A failure to create the folders is swallowed, so the caller gets neither an exception nor a
// result to check.
TEST(ProdutoDaoImagensTest, FalhaAoCriarNaoEhRelatada) {
  TempKorvaneHome home;
  // A file where the folder should be: neither folder can be made.
  home.WriteFile("IMAGENS", "não é pasta");
  EXPECT_NO_THROW(TProdutoDao::CriarPastaImagens());
  EXPECT_NO_THROW(TProdutoDao::ConsultaImagem());
  EXPECT_FALSE(std::filesystem::is_directory(home.Path() / "IMAGENS"));
}

// The expected value is asked of the machine at run time, so the test holds both with and without
// a network: the folders appear in the first case and not in the second.
TEST(ProdutoDaoImagensTest, ConsultaImagemSoPreparaAsPastasComInternet) {
  TempKorvaneHome home;
  TProdutoDao::ConsultaImagem();
  EXPECT_EQ(std::filesystem::is_directory(home.Path() / "IMAGENS" / "Reduzida"), ConectadoInternet());
}

}  // namespace
}  // namespace korvane
