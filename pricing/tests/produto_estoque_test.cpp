// Stock of products and kits on a real station database: what the point of
// sale may still sell, the stock a sale lowers (kits through their
// components, all or nothing) and the components of a kit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "pricing/produto_dao.hpp"
#include "pricing/tests/linhas_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Each test builds products, balances and kits with the helpers, calls dao_ and then reads the
// rows back with SQL. Stock is kept in two places, qtdeat on the product and one balance per
// location in saldo_estoque, so both are checked.
class ProdutoEstoqueTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    dao_ = std::make_unique<TProdutoDao>(*conexao_);
    // Locations 1 and 3 may be sold from by the point of sale, 2 may not. The balances of the
    // tests refer to these numbers.
    conexao_->Execute("INSERT INTO estoque (est_cd_estoque, est_bl_venda_pdv) VALUES (1, true), (2, false), (3, true)");
  }

  // extras is taken by value because two columns are appended to it. It must not contain qtdeat or
  // tpprod itself, as PostgreSQL refuses an INSERT that names a column twice.
  int Produto(const std::string& codpro, double qtdeat, const std::string& tipo = "PRODUTO", Colunas extras = {}) {
    extras.push_back({"qtdeat", qtdeat});
    extras.push_back({"tpprod", tipo});
    return InsereProduto(*conexao_, codpro, extras);
  }

  // Takes a pg::Value and not a double, so that a balance row can exist with a null amount, which
  // is treated differently from having no row.
  void Saldo(int idq, int estoque, const pg::Value& valor) {
    InsereLinha(*conexao_, "saldo_estoque", {{"sle_cd_produto", idq}, {"sle_cd_estoque", estoque},
                                             {"sle_vl_estoque", valor}});
  }

  // The quantity is per single kit and is multiplied by the number of kits sold.
  void Insumo(const std::string& kit, const std::string& componente, double quantidade) {
    InsereLinha(*conexao_, "produtos_insumos",
                {{"codpro_composto", kit}, {"codpro_insumo", componente}, {"quantidade", quantidade}});
  }

  // The cast to float8 removes trailing zeros, so the expected texts can be written as "94" or
  // "8.5" whatever the scale of the column.
  std::string Qtdeat(const std::string& codpro) {
    return Valor(*conexao_, "SELECT qtdeat::float8::text FROM produtos WHERE codpro = $1", {codpro});
  }

  std::string SaldoDe(int idq, int estoque) {
    return Valor(*conexao_,
                 "SELECT sle_vl_estoque::float8::text FROM saldo_estoque WHERE sle_cd_produto = $1 AND sle_cd_estoque = $2",
                 {idq, estoque});
  }

  // A kit K of 3 A and 1 B, with balances at location 1.
  void KitAB() {
    a_ = Produto("A", 100);
    b_ = Produto("B", 50);
    // The kit has a stock figure of its own, 10, which a sale must leave alone.
    Produto("K", 10, "KIT");
    Insumo("K", "A", 3);
    Insumo("K", "B", 1);
    Saldo(a_, 1, 20.0);
    Saldo(b_, 1, 10.0);
  }

  // The stock of A and B, for "nothing changed".
  std::vector<std::string> EstoqueAB() { return {Qtdeat("A"), SaldoDe(a_, 1), Qtdeat("B"), SaldoDe(b_, 1)}; }

  TempKorvaneHome home_;
  std::unique_ptr<TProdutoDao> dao_;
  // Filled by KitAB(); before that call both are 0 and match no product.
  int a_ = 0;
  int b_ = 0;
};

// The balances of the sellable locations that satisfy the comparison are added up. For P that is 5
// at location 1 plus 100 at location 3, where the null balance is replaced by QTDEAT; the 7 at
// location 2 is not counted.
TEST_F(ProdutoEstoqueTest, QuantidadeDisponivelSomaOsLocaisQueOPdvVende) {
  const int p = Produto("P", 100, "PRODUTO", {{"cstsai", "000"}, {"vendeestoquenegativo", "N"}});
  Saldo(p, 1, 5.0);
  Saldo(p, 2, 7.0);            // a location the point of sale does not sell from
  Saldo(p, 3, pg::Value());    // a null balance counts the product's QTDEAT
  const int combustivel = Produto("F", 40, "COMBUSTIVEL", {{"codgru", "001"}});
  Saldo(combustivel, 1, 8.0);
  const int kit = Produto("K", 3, "KIT");
  const int livre = Produto("L", 3, "PRODUTO", {{"vendeestoquenegativo", "S"}});
  Saldo(livre, 1, 2.0);

  struct Caso {
    const char* nome;
    int idq;
    int estoque;
    // When true, fuels and products that may go negative are counted like the others and lose
    // their unlimited stock; kits stay unlimited.
    bool configuracao;
    ComparadorEstoque comparador;
    double esperado;
  };
  // The comparison is applied to the location number, not to the amount. "menor" with 3 leaves
  // locations 1 and 2, of which only 1 is sellable, so it gives 5; "menor ou igual" adds location
  // 3 and gives 105. Location 0 with Igual stands for all locations.
  const Caso casos[] = {
      {"todos os locais", p, 0, false, ComparadorEstoque::Igual, 105},
      {"igual", p, 1, false, ComparadorEstoque::Igual, 5},
      {"diferente", p, 1, false, ComparadorEstoque::Diferente, 100},
      {"menor", p, 3, false, ComparadorEstoque::Menor, 5},
      {"menor ou igual", p, 3, false, ComparadorEstoque::MenorOuIgual, 105},
      {"maior", p, 1, false, ComparadorEstoque::Maior, 100},
      {"maior ou igual", p, 3, false, ComparadorEstoque::MaiorOuIgual, 100},
      {"local que o pdv nao vende", p, 2, false, ComparadorEstoque::Igual, 0},
      {"combustivel sem a configuracao", combustivel, 1, false, ComparadorEstoque::Igual, kEstoqueSemLimite},
      {"combustivel com a configuracao", combustivel, 1, true, ComparadorEstoque::Igual, 8},
      {"kit", kit, 0, true, ComparadorEstoque::Igual, kEstoqueSemLimite},
      {"vende negativo", livre, 1, false, ComparadorEstoque::Igual, kEstoqueSemLimite},
      {"vende negativo com a configuracao", livre, 1, true, ComparadorEstoque::Igual, 2},
      {"produto inexistente", 9999, 0, true, ComparadorEstoque::Igual, 0},
  };
  for (const Caso& caso : casos) {
    EXPECT_DOUBLE_EQ(dao_->QuantidadeDisponivelEmEstoque(caso.idq, caso.estoque, caso.configuracao, caso.comparador),
                     caso.esperado)
        << caso.nome;
  }
}

TEST_F(ProdutoEstoqueTest, DoisKitsBaixamOsInsumosENaoOKit) {
  KitAB();
  // Two kits take 2 x 3 = 6 of A and 2 x 1 = 2 of B, from the product and from location 1 alike:
  // 100 to 94 and 20 to 14, then 50 to 48 and 10 to 8.
  dao_->atualizaEstoque("K", 0, 1, 2, false);
  EXPECT_EQ(EstoqueAB(), (std::vector<std::string>{"94", "14", "48", "8"}));
  EXPECT_EQ(Qtdeat("K"), "10");
  // The call ends the transaction it opened, so the connection is free for the next statement.
  EXPECT_FALSE(conexao_->InTransaction());
}

TEST_F(ProdutoEstoqueTest, KitDentroDeKitBaixaOsInsumosDoKitInterno) {
  KitAB();
  const int c = Produto("C", 5);
  Saldo(c, 1, 5.0);
  Produto("N", 1, "KIT");
  // Quantities multiply through the levels: one N holds two K, so A falls by 2 x 3 = 6 and B by 2,
  // the same as selling two K directly. C falls by 1.
  Insumo("N", "K", 2);
  Insumo("N", "C", 1);
  dao_->atualizaEstoque("N", 0, 1, 1, false);
  EXPECT_EQ(EstoqueAB(), (std::vector<std::string>{"94", "14", "48", "8"}));
  EXPECT_EQ(Qtdeat("C"), "4");
  EXPECT_EQ(SaldoDe(c, 1), "4");
  EXPECT_EQ(Qtdeat("K"), "10");
  EXPECT_EQ(Qtdeat("N"), "1");
}

TEST_F(ProdutoEstoqueTest, KitDeEstoqueVariavelNaoBaixaNada) {
  KitAB();
  const auto antes = EstoqueAB();
  // The last argument marks a kit of variable stock, for which the call returns without lowering
  // its components.
  dao_->atualizaEstoque("K", 0, 1, 2, true);
  EXPECT_EQ(EstoqueAB(), antes);
}

// The product row can be found by either key, but the balance row is found only by IDQ, so the
// arguments passed decide whether one or both figures fall.
TEST_F(ProdutoEstoqueTest, ProdutoPorReferenciaOuPorIdq) {
  const int p = Produto("P", 10);
  Saldo(p, 1, 6.0);
  // By reference with IDQ 0: the balance row of id 0 does not exist.
  dao_->atualizaEstoque("P", 0, 1, 1, false);
  EXPECT_EQ(Qtdeat("P"), "9");
  EXPECT_EQ(SaldoDe(p, 1), "6");
  // By IDQ: both.
  dao_->atualizaEstoque("", p, 1, 2, false);
  // Continues from the state above: 9 - 2 = 7 on the product and 6 - 2 = 4 at the location.
  EXPECT_EQ(Qtdeat("P"), "7");
  EXPECT_EQ(SaldoDe(p, 1), "4");
  // No balance row at the location: none is made.
  dao_->atualizaEstoque("", p, 3, 1, false);
  EXPECT_EQ(SaldoDe(p, 3), "<none>");
  EXPECT_EQ(Qtdeat("P"), "6");
}

TEST_F(ProdutoEstoqueTest, QuantidadeQueNaoEhNumeroFinitoEhRecusadaSemBaixarNada) {
  KitAB();
  const std::vector<std::string> antes = EstoqueAB();
  // PostgreSQL numerics can store NaN, and any later subtraction from it gives NaN again, so one
  // such sale would spoil the stock for good. Hence the refusal comes before any update.
  for (const double quantidade : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(dao_->atualizaEstoque("A", a_, 1, quantidade, false), std::invalid_argument) << quantidade;
    // The kit path is checked as well, since its quantity is multiplied and passed on to the
    // components.
    EXPECT_THROW(dao_->atualizaEstoque("K", 0, 1, quantidade, false), std::invalid_argument) << quantidade;
  }
  EXPECT_EQ(EstoqueAB(), antes);
  // PostgreSQL treats NaN as equal to itself, unlike C++, so this comparison does find such rows.
  EXPECT_EQ(Valor(*conexao_, "SELECT count(*) FROM produtos WHERE qtdeat = 'NaN'"), "0");
}

TEST_F(ProdutoEstoqueTest, SaldoNuloContinuaNuloEOProdutoBaixa) {
  const int p = Produto("P", 10, "PRODUTO", {{"cstsai", "000"}});
  Saldo(p, 1, pg::Value());
  // NULL - 4 is NULL in SQL, so the balance stays null while the product falls from 10 to 6.
  dao_->atualizaEstoque("", p, 1, 4, false);
  EXPECT_EQ(SaldoDe(p, 1), "<null>");
  EXPECT_EQ(Qtdeat("P"), "6");
  // What the point of sale may sell follows: the null balance counts QTDEAT.
  EXPECT_DOUBLE_EQ(dao_->QuantidadeDisponivelEmEstoque(p, 1, true, ComparadorEstoque::Igual), 6);
}

// One number takes two forms: the database must receive 1.5, giving 10 - 1.5 = 8.5 and 3 - 1.5 =
// 1.5, while the log shows it as "1,5".
TEST_F(ProdutoEstoqueTest, UmEMeioChegaComoUmPontoCincoEOLogMostraVirgula) {
  const int p = Produto("P", 10);
  Saldo(p, 1, 3.0);
  dao_->atualizaEstoque("", p, 1, 1.5, false);
  EXPECT_EQ(Qtdeat("P"), "8.5");
  EXPECT_EQ(SaldoDe(p, 1), "1.5");
  // The log is read right after the call, so its lines must already have reached the file by then.
  std::ifstream arquivo(CaminhoArquivoLog());
  const std::string log((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("Atualizacao saldo estoque -> Produto:  - piCdProduto: " + std::to_string(p) +
                     " - piCdEstoque: 1 - pdQuantidade: 1,5"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Atualizacao saldo_estoque -> Produto: P - Saldo anterior: 3 - Quantidade Vendida: 1,5 - "
                     "Saldo calculado: 1,5"),
            std::string::npos)
      << log;
}

// Adds a trigger that makes one update in the middle of a kit fail, in order to observe what is
// rolled back.
class ProdutoEstoqueFalhaTest : public ProdutoEstoqueTest {
 protected:
  // The balance update of B fails, after A and B's product row were lowered.
  void FalhaNoSaldoDeB() {
    conexao_->Execute(
        "CREATE FUNCTION falha_b() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'saldo de B recusado'; END $$");
    // A trigger condition cannot take bound parameters, so the id is joined into the text. KitAB()
    // must have run before, or b_ would still be 0 and the trigger would never fire.
    conexao_->Execute("CREATE TRIGGER falha_b BEFORE UPDATE ON saldo_estoque FOR EACH ROW WHEN (OLD.sle_cd_produto = " +
                      std::to_string(b_) + ") EXECUTE FUNCTION falha_b()");
  }
};

TEST_F(ProdutoEstoqueFalhaTest, FalhaNoMeioDoKitNaoDeixaNenhumInsumoBaixado) {
  KitAB();
  FalhaNoSaldoDeB();
  const auto antes = EstoqueAB();
  // The database error reaches the caller unchanged in type, after the updates already made have
  // been undone.
  EXPECT_THROW(dao_->atualizaEstoque("K", 0, 1, 2, false), pg::Error);
  EXPECT_EQ(EstoqueAB(), antes);
  EXPECT_FALSE(conexao_->InTransaction());
}

// After an error PostgreSQL refuses further statements in a transaction until it is rolled back,
// fully or to a savepoint. Going back only to a savepoint undoes the kit and keeps the caller's
// earlier update.
TEST_F(ProdutoEstoqueFalhaTest, DentroDaTransacaoDoChamadorUsaUmSavepoint) {
  KitAB();
  FalhaNoSaldoDeB();
  const auto antes = EstoqueAB();
  const int outro = Produto("O", 1);
  {
    pg::Transaction transacao(*conexao_);
    // The caller's own work, done before the failing call; it must be there after the commit.
    conexao_->Execute("UPDATE produtos SET qtdeat = 0 WHERE idq = $1", {outro});
    EXPECT_THROW(dao_->atualizaEstoque("K", 0, 1, 2, false), pg::Error);
    // The caller's transaction is still usable and keeps its own work.
    EXPECT_TRUE(conexao_->InTransaction());
    transacao.Commit();
  }
  EXPECT_EQ(EstoqueAB(), antes);
  EXPECT_EQ(Qtdeat("O"), "0");
}

// Inside a caller's transaction a successful call does not commit: the lowered values are visible
// on this connection, but become final only with the caller's commit.
TEST_F(ProdutoEstoqueTest, DentroDaTransacaoDoChamadorOSucessoSegueODesfazer) {
  KitAB();
  const auto antes = EstoqueAB();
  {
    pg::Transaction transacao(*conexao_);
    dao_->atualizaEstoque("K", 0, 1, 2, false);
    EXPECT_EQ(EstoqueAB(), (std::vector<std::string>{"94", "14", "48", "8"}));
    // No commit: the caller gives up, and the stock goes back with its work.
  }
  EXPECT_EQ(EstoqueAB(), antes);
}

TEST_F(ProdutoEstoqueTest, KitQueContemASiMesmoEhRecusadoSemBaixarNada) {
  KitAB();
  // The kit now lists itself as a component, so following the components would not end. The call
  // throws instead, and whatever was lowered for A and B is undone.
  Insumo("K", "K", 1);
  const auto antes = EstoqueAB();
  EXPECT_THROW(dao_->atualizaEstoque("K", 0, 1, 1, false), std::runtime_error);
  EXPECT_EQ(EstoqueAB(), antes);
}

TEST_F(ProdutoEstoqueTest, InsumosDoKitFixosAntesDosVariaveis) {
  const int v = Produto("V", 0, "PRODUTO", {{"brp_ds_ean_br", "7890000000017"}});
  Produto("A", 0, "PRODUTO", {{"nompro", "COMPONENTE A"}, {"brp_ds_ean_br", "7890000000024"}});
  Produto("K", 0, "KIT", {{"brp_ds_posicao_livre", "P1"}});
  // A variable component is a row without codpro_insumo whose choices are held in a JSON array.
  // The product id appears once as a number and once as text, and both forms must be accepted.
  InsereLinha(*conexao_, "produtos_insumos",
              {{"codpro_composto", "K"}, {"codpro_insumo", pg::Value()}, {"quantidade", 0.0},
               {"itens_variavel",
                "[{\"PRK_CD_PRODUTO_INSUMO\":" + std::to_string(v) +
                    ",\"PRO_DS_PRODUTO\":\"VARIAVEL V\",\"PRK_DS_PRODUTO_INSUMO_REFERENCIA\":\"V\"},"
                    "{\"PRK_CD_PRODUTO_INSUMO\":\"99999\",\"PRO_DS_PRODUTO\":\"SEM CADASTRO\","
                    "\"PRK_DS_PRODUTO_INSUMO_REFERENCIA\":\"Z\"}]"}});
  // Inserted after the variable row, so finding it first in the result is due to the sorting and
  // not to the order of insertion.
  Insumo("K", "A", 2);
  Produto("S", 0, "KIT", {{"brp_ds_posicao_livre", "P2"}});
  Produto("P", 0);

  const ListaVinculoInsumo insumos = dao_->ConsultarVinculoInsumo("K");
  ASSERT_EQ(insumos.size(), 3u);
  EXPECT_EQ(insumos[0].TipoInsumo, "fixo");
  EXPECT_EQ(insumos[0].NomeInsumo, "COMPONENTE A");
  EXPECT_EQ(insumos[0].CodigoInsumo, "A");
  EXPECT_EQ(insumos[0].VinculoInsumoFixo, "7890000000024");
  EXPECT_EQ(insumos[0].VinculoInsumoVariavel, "");
  EXPECT_EQ(insumos[0].PosicaoLivre, "P1");
  // The order among the variable components is not relied on, so they are gathered and sorted. Z
  // has no product row: its name comes from the JSON and its barcode stays empty, but it is still
  // listed.
  std::vector<std::string> variaveis;
  for (size_t i = 1; i < insumos.size(); ++i) {
    EXPECT_EQ(insumos[i].TipoInsumo, "variavel");
    variaveis.push_back(insumos[i].CodigoInsumo + "|" + insumos[i].NomeInsumo + "|" + insumos[i].VinculoInsumoVariavel);
  }
  std::sort(variaveis.begin(), variaveis.end());
  EXPECT_EQ(variaveis, (std::vector<std::string>{"V|VARIAVEL V|7890000000017", "Z|SEM CADASTRO|"}));

  // A kit without components still gives one entry, which carries only the kit's PosicaoLivre; a
  // product that is not a kit gives an empty list.
  const ListaVinculoInsumo semInsumos = dao_->ConsultarVinculoInsumo("S");
  ASSERT_EQ(semInsumos.size(), 1u);
  EXPECT_EQ(semInsumos[0].TipoInsumo, "");
  EXPECT_EQ(semInsumos[0].PosicaoLivre, "P2");
  EXPECT_TRUE(dao_->ConsultarVinculoInsumo("P").empty());
}

}  // namespace
}  // namespace korvane::teste
