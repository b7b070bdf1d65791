// Card prices of a sensor's nozzles, the normal prices that come back, the
// card price-change processes and the transaction type of a card's rules,
// against the station schema on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "pricing/cartao_preco_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// (nozzle reference, controller code, price, base letter, card) of one list entry.
using Linha = std::tuple<std::string, std::string, double, std::string, std::string>;

// Keeps the order of the list, so comparing two of these vectors checks the order too. Prices are
// compared with exact equality inside the tuple, so the DAO must deliver the same double as the
// literal in the test.
std::vector<Linha> Linhas(const ListaCartaoPreco& lista) {
  std::vector<Linha> linhas;
  for (const auto& item : lista) {
    linhas.emplace_back(item->bic_ds_referencia, item->crp_ds_codigo_concentrador, item->crp_vl_preco_calculado,
                        item->crp_fl_base_preco, item->crp_ds_cartao);
  }
  return linhas;
}

// For results whose order is not promised. A multiset still counts repeats, so a nozzle listed
// twice fails the comparison, which a plain set would not notice.
std::multiset<Linha> SemOrdem(const ListaCartaoPreco& lista) {
  const auto linhas = Linhas(lista);
  return {linhas.begin(), linhas.end()};
}

class CartaoPrecoDaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    // The nozzles and processes of the tests belong to controllers 1 and 2.
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2)");
    dao_ = std::make_unique<TCartaoPrecoDao>(*conexao_);
  }

  // Empty texts are stored as null.
  void Produto(const std::string& codpro, const std::string& valvenda, const std::string& custo,
               const std::string& tabela, const std::string& precoC, const std::string& base) {
    // The code serves as the name as well. precoC goes through no NULLIF, unlike the other prices,
    // so it must be a number in text form and not empty.
    conexao_->Execute(
        "INSERT INTO produtos (codpro, nompro, valvenda, custo, pun_vl_tabela_preco, pun_vl_preco_venda_c,"
        " pun_fl_bc_preco_venda) VALUES ($1, $1, NULLIF($2, '')::numeric, NULLIF($3, '')::numeric,"
        " NULLIF($4, '')::numeric, $5::numeric, NULLIF($6, ''))",
        {codpro, valvenda, custo, tabela, precoC, base});
  }

  void Bico(const std::string& codbom, const std::string& codcb, const std::string& codpro,
            const std::string& sensor, int concentrador, const std::string& tabela = "A") {
    // An empty sensor becomes null. tabela chooses the nozzle's normal price: A is valvenda, B the
    // table price and C the C price of its product.
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, codpro, bic_ds_sensor_idf, bic_cd_concentrador, bic_fl_tabela_preco)"
        " VALUES ($1, $2, $3, NULLIF($4, ''), $5, $6)",
        {codbom, codcb, codpro, sensor, concentrador, tabela});
  }

  void Regra(const std::string& cartao, const std::string& prazo, const std::string& produto,
             const std::string& tipo, const std::string& valor, const std::string& base,
             const std::string& transacao = "T") {
    // A rule is found by card, payment term and product. The base letter goes to a column with the
    // prefix cpp_, not crp_, which matters when a rule is read by key.
    conexao_->Execute(
        "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_prazo_referencia, crp_ds_produto_referencia,"
        " crp_fl_tipo_preco, crp_vl_preco, cpp_fl_bc_preco_venda, crp_fl_tipo_transacao)"
        " VALUES ($1, $2, $3, $4, $5::numeric, $6, NULLIF($7, ''))",
        {cartao, prazo, produto, tipo, valor, base, transacao});
  }

  void Especial(const std::string& codcli, const std::string& codpro, const std::string& tipo,
                const std::string& preco, const std::string& base) {
    // A special price hangs on the customer, not on a card; a card reaches it only through a
    // vehicle added with Veiculo.
    conexao_->Execute(
        "INSERT INTO preco_especial (codcli, codpro, tipo, preco, fl_bc_preco_venda)"
        " VALUES ($1, $2, $3, $4::numeric, $5)",
        {codcli, codpro, tipo, preco, base});
  }

  void Veiculo(const std::string& cartao, const std::string& codcf) {
    // The plate is the same for each call, so a test that needs two vehicles would have two rows
    // with one plate; the tests here add one at most.
    conexao_->Execute("INSERT INTO agregado (agregado, cartao, codcf) VALUES ('ABC1234', $1, $2)", {cartao, codcf});
  }

  // The defaults give an open process of card C1 at the current time. Calls use designated
  // initializers, which have to keep the order of these fields.
  struct Processo {
    std::string cartao = "C1";
    std::string sensor = "01";
    std::string codcb = "0A";
    int concentrador = 1;
    std::string preco = "5.000";
    bool concluido = false;
    std::string evento{};  // a timestamp, or empty for...
    int minutosAtras = 0;  // ...this many minutes before the database's now
  };

  int Insere(const Processo& p) {
    // An empty evento becomes null and COALESCE then takes the database's clock less minutosAtras,
    // so the ages do not depend on the clock of the test process. A given evento wins, and
    // minutosAtras is then ignored.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO alteracao_preco_cartao (apc_ts_evento, apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao,"
        " apc_bl_processo_concluido, apc_vl_preco_alterado, apc_cd_concentrador)"
        " VALUES (COALESCE(NULLIF($1, '')::timestamp, localtimestamp - make_interval(mins => $2::integer)),"
        " $3, $4, $5, $6, $7::numeric, $8) RETURNING apc_cd_alteracao_preco_cartao",
        {p.evento, p.minutosAtras, p.sensor, p.codcb, p.cartao, p.concluido, p.preco, p.concentrador});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Keys of the concluded processes.
  std::set<int> Concluidos() {
    // Covers the whole table, of both controllers, so a process concluded by mistake elsewhere
    // shows up in the comparison.
    const pg::Result r = conexao_->Execute(
        "SELECT apc_cd_alteracao_preco_cartao FROM alteracao_preco_cartao WHERE apc_bl_processo_concluido");
    std::set<int> chaves;
    for (int i = 0; i < r.Rows(); ++i) chaves.insert(std::stoi(std::string(r.Text(i, 0))));
    return chaves;
  }

  TempKorvaneHome home_;
  std::unique_ptr<TCartaoPrecoDao> dao_;
};

TEST_F(CartaoPrecoDaoTest, PriceOfEachRuleTypeAndBase) {
  // VALVENDA 5.899, CUSTO 4.5, table price 5.7, C price 5.6, own base "B".
  Produto("001", "5.899", "4.500", "5.700", "5.600", "B");
  Produto("002", "5.899", "4.500", "5.700", "5.600", "");  // no base letter of its own
  // Each product gets its own sensor, so the choice of sensor in a case also chooses between a
  // product with a base letter and one without.
  Bico("01", "0A", "001", "01", 1);
  Bico("02", "0B", "002", "02", 1);
  // Makes card C1 lead to customer 000100, which is how the special prices of that customer apply
  // to the card.
  Veiculo("C1", "000100");

  struct Caso {
    const char* nome;
    bool especial;  // a customer's special price instead of a card rule
    std::string sensor, tipo, valor, base;
    double preco;
    std::string baseInformada;
  };
  // Results are cut, not rounded, to three decimals. P adds a percentage to the base price: 5.899
  // x 1.10 = 6.4889 gives 6.488, and 5.600 x 1.03333 = 5.786648 gives 5.786. D does the same on
  // the cost, 4.500 x 1.03333 = 4.649985, whatever the base letter. Base P stands for the
  // product's own letter, here B, so R gives 5.700 + 0.250 = 5.950.
  const std::vector<Caso> casos = {
      {"P on A truncates 6.4889", false, "01", "P", "10", "A", 6.488, "A"},
      {"P on C", false, "01", "P", "3.333", "C", 5.786, "C"},
      {"P negative", false, "01", "P", "-3.333", "A", 5.702, "A"},
      {"V ignores the base but reports it", false, "01", "V", "4.321", "B", 4.321, "B"},
      {"V on P reports the product's base", false, "01", "V", "4.321", "P", 4.321, "B"},
      {"R on P adds to the table price", false, "01", "R", "0.250", "P", 5.950, "B"},
      {"C is the cost", false, "01", "C", "9.999", "A", 4.500, "A"},
      {"T adds to the cost", false, "01", "T", "0.125", "A", 4.625, "A"},
      {"D truncates 4.649985", false, "01", "D", "3.333", "A", 4.649, "A"},
      {"unknown type gives 0", false, "01", "X", "4.000", "A", 0, "A"},
      {"P without a valid base gives 0", false, "01", "P", "10", "Z", 0, "Z"},
      {"R on P of a product without base gives 0", false, "02", "R", "0.250", "P", 0, ""},
      {"V needs no base", false, "02", "V", "4.100", "P", 4.100, ""},
      {"special P on A", true, "01", "P", "10", "A", 6.488, "A"},
      {"special R on P", true, "01", "R", "0.250", "P", 5.950, "B"},
      {"special D", true, "01", "D", "3.333", "C", 4.649, "C"},
      {"special unknown type", true, "01", "Q", "1", "A", 0, "A"},
  };
  // Both price tables are emptied before each case so that exactly one rule or special price
  // applies and the list has one entry. Products, nozzles and the vehicle are kept.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    conexao_->Execute("DELETE FROM cartao_preco");
    conexao_->Execute("DELETE FROM preco_especial");
    const std::string produto = caso.sensor == "01" ? "001" : "002";
    if (caso.especial) {
      Especial("000100", produto, caso.tipo, caso.valor, caso.base);
    } else {
      Regra("C1", "001", produto, caso.tipo, caso.valor, caso.base);
    }
    const auto lista = dao_->getListBicoPrecoCartao("C1", caso.sensor, 1);
    ASSERT_EQ(lista.size(), 1u);
    // The DAO's price must be the double nearest to the three-decimal value, give or take a few
    // units in the last place, so an untruncated 6.4889 would fail against 6.488.
    EXPECT_DOUBLE_EQ(lista[0]->crp_vl_preco_calculado, caso.preco);
    EXPECT_EQ(lista[0]->crp_fl_base_preco, caso.baseInformada);
    EXPECT_EQ(lista[0]->crp_ds_cartao, "C1");
    EXPECT_EQ(lista[0]->crp_ds_codigo_concentrador, caso.sensor == "01" ? "0A" : "0B");
    EXPECT_EQ(lista[0]->bic_ds_referencia, caso.sensor == "01" ? "01" : "02");
    // Only the list's properties are set.
    EXPECT_EQ(lista[0]->crp_cd_cartao_preco, 0);
    EXPECT_EQ(lista[0]->crp_fl_tipo_preco, "");
  }
}

TEST_F(CartaoPrecoDaoTest, CardPriceListOfASensor) {
  // The nozzles are stored out of order and with two rows of other places, so neither the
  // insertion order nor a missing filter on sensor or controller can give the expected list.
  Produto("001", "5.000", "4.000", "4.900", "4.800", "A");
  Produto("002", "6.000", "5.000", "5.900", "5.800", "A");
  Produto("003", "7.000", "6.000", "6.900", "6.800", "A");
  Bico("03", "0C", "001", "01", 1);
  Bico("01", "0A", "002", "01", 1);
  Bico("02", "0B", "003", "01", 1);  // product without rule or special price
  Bico("04", "0D", "001", "02", 1);  // another sensor
  Bico("05", "0A", "001", "01", 2);  // another controller
  // Two terms, same price: one row; a third term with another price: a second row.
  Regra("C1", "001", "001", "V", "4.500", "A");
  Regra("C1", "002", "001", "V", "4.500", "A");
  Regra("C1", "003", "001", "V", "4.400", "A");
  // Same price on another base letter is another row.
  Regra("C1", "004", "001", "V", "4.400", "B");
  Regra("C2", "001", "002", "V", "1.000", "A");  // another card
  // The card is also the card of a customer's vehicle with special prices.
  Veiculo("C1", "000100");
  // R takes the amount from valvenda here: 6.000 - 0.100 = 5.900, the only price nozzle 01 gets
  // for this card.
  Especial("000100", "002", "R", "-0.100", "A");
  Especial("000100", "001", "V", "4.500", "A");  // same price as a rule: both parts keep it
  Especial("000200", "002", "V", "2.000", "A");  // another customer

  // The order is by nozzle, and for nozzle 03 by price and then base letter. The two rows at 4.500
  // are no mistake: one stands for the two equal rules, the other for the special price, since
  // equal rows are merged within each part but not between them. Nozzle 02 has no price for the
  // card and is absent.
  const std::vector<Linha> esperado = {
      {"01", "0A", 5.900, "A", "C1"},  // special price
      {"03", "0C", 4.400, "A", "C1"},  // rules, then special prices, for one nozzle
      {"03", "0C", 4.400, "B", "C1"},
      {"03", "0C", 4.500, "A", "C1"},
      {"03", "0C", 4.500, "A", "C1"},
  };
  EXPECT_EQ(Linhas(dao_->getListBicoPrecoCartao("C1", "01", 1)), esperado);

  // An unknown card, an unknown sensor and a card text with quotes give an empty list, not an
  // error.
  EXPECT_TRUE(dao_->getListBicoPrecoCartao("C9", "01", 1).empty());
  EXPECT_TRUE(dao_->getListBicoPrecoCartao("C1", "09", 1).empty());
  EXPECT_TRUE(dao_->getListBicoPrecoCartao("C1' OR '1'='1", "01", 1).empty());
  // Nozzle 05 shares code and sensor with nozzle 01 but belongs to controller 2 and sells product
  // 001, so it gets that product's four rows and not the 5.900 of product 002.
  EXPECT_EQ(Linhas(dao_->getListBicoPrecoCartao("C1", "01", 2)),
            (std::vector<Linha>{{"05", "0A", 4.400, "A", "C1"},
                                {"05", "0A", 4.400, "B", "C1"},
                                {"05", "0A", 4.500, "A", "C1"},
                                {"05", "0A", 4.500, "A", "C1"}}));
}

TEST_F(CartaoPrecoDaoTest, NormalPricesOfTheNozzlesOfASensor) {
  Produto("001", "5.000", "4.000", "4.900", "4.800", "A");
  Produto("002", "6.000", "5.000", "5.900", "5.800", "A");
  Produto("003", "7.000", "6.000", "6.900", "6.800", "A");
  Bico("01", "0A", "001", "01", 1, "A");
  Bico("02", "0B", "002", "01", 1, "B");
  Bico("03", "0C", "003", "01", 1, "C");  // no rule for its product
  Bico("06", "0F", "001", "01", 1, "C");
  Bico("04", "0D", "002", "02", 1, "A");  // another sensor
  Bico("05", "0A", "001", "01", 2, "A");  // another controller, same code
  Bico("07", "0G", "001", "", 1, "A");    // no sensor
  // The 1.000 in the rules and special prices must not turn up in a result: they only decide which
  // products count as having a card price, while the price returned comes from the nozzle's table.
  Regra("CX", "001", "001", "V", "1.000", "A");
  Regra("CY", "001", "002", "V", "1.000", "A");
  Veiculo("CZ", "000100");
  Especial("000100", "001", "V", "1.000", "A");  // VALVENDA, same as nozzle 01's normal price
  Especial("000100", "002", "V", "1.000", "A");  // its nozzle 02 goes back to its table price too
  Especial("000100", "003", "V", "1.000", "A");
  Especial("000300", "003", "V", "1.000", "A");  // customer without a vehicle

  struct Caso {
    const char* nome;
    std::string codigo, cliente;
    int concentrador;
    std::multiset<Linha> esperado;
  };
  // The code leads to a sensor, and the nozzles of that sensor come back if their product has a
  // rule of some card or a special price of the given customer. Nozzle 03 sells product 003, which
  // has no rule, so it appears at 6.800 only for customer 000100; customer 000300 has a special
  // price for it but no vehicle. Nozzle 01 qualifies both ways and still comes once.
  const std::vector<Caso> casos = {
      {"rules only, by price table", "0B", "", 1,
       {{"01", "0A", 5.000, "", ""}, {"02", "0B", 5.900, "", ""}, {"06", "0F", 4.800, "", ""}}},
      {"customer with a vehicle: each nozzle at its own table's price, once", "0A", "000100", 1,
       {{"01", "0A", 5.000, "", ""},
        {"02", "0B", 5.900, "", ""},
        {"03", "0C", 6.800, "", ""},
        {"06", "0F", 4.800, "", ""}}},
      {"customer without a vehicle", "0A", "000300", 1,
       {{"01", "0A", 5.000, "", ""}, {"02", "0B", 5.900, "", ""}, {"06", "0F", 4.800, "", ""}}},
      {"other controller", "0A", "", 2, {{"05", "0A", 5.000, "", ""}}},
      {"nozzle without sensor", "0G", "000100", 1, {}},
      {"unknown code", "0Z", "000100", 1, {}},
      {"quote in the code", "0A' OR '1'='1", "", 1, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Compared without order, because a call without a customer is not expected to sort its rows.
    // Base letter and card stay empty in these entries.
    EXPECT_EQ(SemOrdem(dao_->getListBicoPrecoNormal(caso.codigo, caso.cliente, caso.concentrador)),
              caso.esperado);
  }
  // With a customer the rows come by nozzle reference.
  const auto linhas = Linhas(dao_->getListBicoPrecoNormal("0A", "000100", 1));
  for (size_t i = 1; i < linhas.size(); ++i) EXPECT_LE(std::get<0>(linhas[i - 1]), std::get<0>(linhas[i]));

  // Two nozzles of the controller share a code: the nozzles of both sensors.
  Bico("08", "0D", "001", "03", 1, "A");
  // Nozzle 04 at sensor 02 sells product 002 at 6.000 and nozzle 08 at sensor 03 sells product 001
  // at 5.000; both are at table A.
  EXPECT_EQ(SemOrdem(dao_->getListBicoPrecoNormal("0D", "", 1)),
            (std::multiset<Linha>{{"04", "0D", 6.000, "", ""}, {"08", "0D", 5.000, "", ""}}));
}

TEST_F(CartaoPrecoDaoTest, ConfirmaVoltaDoPrecoConcludesTheSensorsOfTheCode) {
  Produto("001", "5.000", "4.000", "4.900", "4.800", "A");
  Bico("01", "0A", "001", "01", 1);
  Bico("02", "0B", "001", "01", 1);
  Bico("04", "0D", "001", "02", 1);
  Bico("08", "0D", "001", "03", 1);  // shares the code 0D with nozzle 04
  Bico("05", "0A", "001", "01", 2);
  // The names follow the sensors: s1a and s1b are two processes of sensor 01. outro has the same
  // sensor and code at controller 2, and antigo is concluded from the start, so it is in each
  // expected set.
  const int s1a = Insere({.sensor = "01", .codcb = "0A"});
  const int s1b = Insere({.sensor = "01", .codcb = "0B"});
  const int s2 = Insere({.sensor = "02", .codcb = "0D"});
  const int s3 = Insere({.sensor = "03", .codcb = "0D"});
  const int outro = Insere({.sensor = "01", .codcb = "0A", .concentrador = 2});
  const int antigo = Insere({.sensor = "09", .codcb = "0X", .concluido = true});

  // The calls build on each other: nothing is reopened between them, so each expected set is the
  // one before plus what the latest call concluded. Changing their order means changing the sets.
  dao_->ConfirmaVoltaDoPreco("0Z", 1);  // no such nozzle
  EXPECT_EQ(Concluidos(), (std::set<int>{antigo}));

  // Every process of the sensor, not only that nozzle's.
  dao_->ConfirmaVoltaDoPreco("0B", 1);
  EXPECT_EQ(Concluidos(), (std::set<int>{antigo, s1a, s1b}));

  // A code two nozzles share ends the processes of both sensors.
  ASSERT_NO_THROW(dao_->ConfirmaVoltaDoPreco("0D", 1));
  EXPECT_EQ(Concluidos(), (std::set<int>{antigo, s1a, s1b, s2, s3}));

  // Code 0A exists at both controllers; naming controller 2 ends the process that the calls for
  // controller 1 left open at the same sensor number.
  dao_->ConfirmaVoltaDoPreco("0A", 2);
  EXPECT_EQ(Concluidos(), (std::set<int>{antigo, s1a, s1b, s2, s3, outro}));
}

TEST_F(CartaoPrecoDaoTest, NozzlesOfInterruptedProcesses) {
  Produto("001", "5.000", "4.000", "4.900", "4.800", "A");
  Produto("002", "6.000", "5.000", "5.900", "5.800", "A");
  // No rule or special price is stored in this test: an interrupted process alone is enough to
  // bring a nozzle back to its normal price.
  Bico("01", "0A", "001", "01", 1, "B");  // each at its own table's price
  Bico("02", "0B", "002", "01", 1, "C");
  Bico("04", "0D", "001", "02", 1);
  Bico("09", "0I", "001", "03", 1);
  Bico("05", "0A", "001", "01", 2);
  Insere({.sensor = "01", .codcb = "0A", .minutosAtras = 10});
  Insere({.sensor = "01", .codcb = "0B", .minutosAtras = 10});  // two processes, one row per nozzle
  Insere({.sensor = "02", .codcb = "0D", .minutosAtras = 2});
  Insere({.sensor = "03", .codcb = "0I", .concluido = true, .minutosAtras = 60});
  Insere({.sensor = "01", .codcb = "0A", .concentrador = 2, .minutosAtras = 60});

  struct Caso {
    int minutos, concentrador;
    std::multiset<Linha> esperado;
  };
  // A process counts when it is open and older than the given minutes. With 5, the ones of 10
  // minutes count and the one of 2 does not; with 0 it joins them. With 30 nothing is left at
  // controller 1, since its process of 60 minutes is concluded. Nozzle 01 at table B gives 4.900
  // and nozzle 02 at table C gives 5.800.
  const std::vector<Caso> casos = {
      {5, 1, {{"01", "0A", 4.900, "", ""}, {"02", "0B", 5.800, "", ""}}},
      {0, 1, {{"01", "0A", 4.900, "", ""}, {"02", "0B", 5.800, "", ""}, {"04", "0D", 5.000, "", ""}}},
      {30, 1, {}},
      {5, 2, {{"05", "0A", 5.000, "", ""}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.minutos) + " min, controller " + std::to_string(caso.concentrador));
    // The ages stored lie minutes away from the limits, so the time the test itself takes does not
    // change which processes count.
    EXPECT_EQ(SemOrdem(dao_->getListBicoProcessoInterrompido(caso.minutos, caso.concentrador)), caso.esperado);
  }
}

TEST_F(CartaoPrecoDaoTest, CardOfTheProcessThatSetAPrice) {
  // CA is the open process at 5.490 and is older than the concluded CB. This lets the cases tell
  // whether the latest process or the open one was chosen.
  Insere({.cartao = "CA", .codcb = "0A", .preco = "5.490", .evento = "2024-03-09 08:00:00"});
  // The latest, concluded: read at 10:00 on the 10th.
  Insere({.cartao = "CB", .codcb = "0A", .preco = "5.490", .concluido = true, .evento = "2024-03-10 10:00:00"});
  Insere({.cartao = "CC", .codcb = "0A", .preco = "6.000"});
  Insere({.cartao = "CD", .codcb = "0B", .concentrador = 2, .preco = "5.490"});
  // Concluded only: yesterday's process at today's price.
  Insere({.cartao = "CE", .codcb = "0C", .preco = "5.490", .concluido = true, .evento = "2024-03-09 10:00:00"});

  struct Caso {
    std::string codigo;
    double preco;
    int concentrador;
    TDateTime inicio;  // when the fueling began
    std::string cartao;
  };
  const TDateTime antes = TDateTime::De(2024, 3, 10, 9, 59, 0);
  const TDateTime junto = TDateTime::De(2024, 3, 10, 10, 0, 0);
  const TDateTime depois = TDateTime::De(2024, 3, 10, 10, 0, 1);
  // An open process always qualifies; a concluded one does only if its event is not before the
  // start of the fueling, and the latest event wins. With a start at 9:59:59 or earlier, or at
  // exactly 10:00:00, that is CB; one second later CB is out and CA remains. An empty start leaves
  // concluded ones out. 5.4901 does not match 5.490, and a NaN price finds no card.
  const std::vector<Caso> casos = {
      // The concluded process was still on when the fueling began.
      {"0A", 5.49, 1, antes, "CB"},
      {"0A", 5.490, 1, junto, "CB"},
      // Over before the fueling began: the open one priced it.
      {"0A", 5.49, 1, depois, "CA"},
      {"0A", 5.49, 1, TDateTime(), "CA"},
      {"0C", 5.49, 1, depois, ""},
      {"0C", 5.49, 1, TDateTime(), ""},
      {"0A", 6, 1, depois, "CC"},
      {"0A", 5.4901, 1, antes, ""},
      {"0A", 5.49, 2, antes, ""},
      {"0B", 5.49, 2, depois, "CD"},
      {"0Z", 5.49, 1, antes, ""},
      {"0A' OR '1'='1", 5.49, 1, antes, ""},
      {"0A", std::numeric_limits<double>::quiet_NaN(), 1, antes, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo + " " + std::to_string(caso.preco) + " " + std::to_string(caso.concentrador) + " " +
                 caso.inicio.TextoIso());
    EXPECT_EQ(dao_->getCartaoPrecoProcessoAberto(caso.codigo, caso.preco, caso.concentrador, caso.inicio),
              caso.cartao);
  }
}

TEST_F(CartaoPrecoDaoTest, CardAlreadyInformed) {
  Regra("CR", "001", "001", "V", "1.000", "A");
  Veiculo("CV", "000100");
  Regra("CO", "001", "001", "V", "1.000", "A");
  // Needs a rule for card CO as well, since a card with neither rule nor vehicle already gives
  // true and would hide the effect of the open process.
  Insere({.cartao = "CO", .sensor = "01"});  // open at sensor 01 of controller 1
  Regra("CF", "001", "001", "V", "1.000", "A");
  // The event of 14:00 is stored before the one of 13:00, so the latest must be found by time and
  // not by key. The one of 18:00 is at sensor 02 and must not hold back reads at sensor 01.
  Insere({.cartao = "CF", .sensor = "01", .concluido = true, .evento = "2024-03-10 14:00:00"});
  Insere({.cartao = "CF", .sensor = "01", .concluido = true, .evento = "2024-03-10 13:00:00"});
  Insere({.cartao = "CF", .sensor = "02", .concluido = true, .evento = "2024-03-10 18:00:00"});

  const TDateTime depois = TDateTime::De(2024, 3, 10, 14, 0, 1);
  struct Caso {
    const char* nome;
    std::string cartao, sensor;
    TDateTime quando;
    int concentrador;
    bool jaInformado;
  };
  // True means that the read asks for no new price change: the card has no price at all, it has an
  // open process at this sensor and controller, or the read is not later than the last concluded
  // one there. For CF that limit is 14:00:00, so 14:00:00.900, cut to the second, is still covered
  // and 14:00:01 is new.
  const std::vector<Caso> casos = {
      {"neither rule nor vehicle", "CN", "01", depois, 1, true},
      {"rule, no process", "CR", "01", depois, 1, false},
      {"vehicle only, no process", "CV", "01", depois, 1, false},
      {"open process at the sensor", "CO", "01", depois, 1, true},
      {"open process at another sensor", "CO", "02", depois, 1, false},
      {"open process of another controller", "CO", "01", depois, 2, false},
      {"read after the last concluded", "CF", "01", depois, 1, false},
      {"read at the last concluded", "CF", "01", TDateTime::De(2024, 3, 10, 14, 0, 0), 1, true},
      {"milliseconds do not count", "CF", "01", TDateTime::De(2024, 3, 10, 14, 0, 0, 900), 1, true},
      {"read before the last concluded", "CF", "01", TDateTime::De(2024, 3, 10, 13, 30, 0), 1, true},
      {"quote in the card", "CR' OR '1'='1", "01", depois, 1, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(dao_->cartaoJaInformado(caso.cartao, caso.sensor, caso.quando, caso.concentrador), caso.jaInformado);
  }
}

TEST_F(CartaoPrecoDaoTest, TransactionTypeOfTheCardRules) {
  struct Caso {
    const char* nome;
    std::vector<std::string> tipos;  // one rule of card, term 001, product 001 each; "" = null
    std::string esperado;
  };
  // A type shared by the rules is returned as it is, with null as an empty text. No rule, or rules
  // of different types, gives T; C together with null counts as different.
  const std::vector<Caso> casos = {
      {"no rule", {}, "T"},
      {"one rule of null type", {""}, ""},
      {"one rule of type C", {"C"}, "C"},
      {"two rules of type C", {"C", "C"}, "C"},
      {"types C and null", {"C", ""}, "T"},
      {"types C and D", {"C", "D"}, "T"},
      {"null counts as T", {"T", ""}, "T"},
  };
  // Each case gets a card of its own, K1, K2 and so on, so the rules of earlier cases need not be
  // deleted.
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string cartao = "K" + std::to_string(++n);
    for (const auto& tipo : caso.tipos) Regra(cartao, "001", "001", "V", "1.000", "A", tipo);
    // The types X and Y are used nowhere else: if the term or the product were not compared, the
    // cases that expect C or an empty text would mix types and get T.
    Regra(cartao, "002", "001", "V", "1.000", "A", "X");  // another term
    Regra(cartao, "001", "002", "V", "1.000", "A", "Y");  // another product
    EXPECT_EQ(dao_->VerificaSelecionaTipoCartao(cartao, "001", "001"), caso.esperado);
  }
}

TEST_F(CartaoPrecoDaoTest, RuleReadByKey) {
  Regra("C1", "001", "001", "P", "2.500", "B", "");
  // The table holds just the rule stored above, so the first row has its key.
  const pg::Result r = conexao_->Execute("SELECT crp_cd_cartao_preco FROM cartao_preco");
  const auto regra = dao_->Read(Variante(std::stoi(std::string(r.Text(0, 0)))));
  EXPECT_EQ(regra->crp_ds_cartao, "C1");
  EXPECT_EQ(regra->crp_ds_prazo_referencia, "001");
  EXPECT_EQ(regra->crp_ds_produto_referencia, "001");
  EXPECT_EQ(regra->crp_fl_tipo_preco, "P");
  // The null stored for an empty transaction type comes back as an empty text.
  EXPECT_EQ(regra->crp_fl_tipo_transacao, "");
  EXPECT_DOUBLE_EQ(regra->crp_vl_preco, 2.5);
  // The stored letter B does not reach this property, which the price lists fill in together with
  // the calculated price. After a read by key both keep their initial values, so neither may be
  // taken for the rule's own base or price.
  EXPECT_EQ(regra->crp_fl_base_preco, "");
  EXPECT_EQ(regra->crp_vl_preco_calculado, 0);
}

}  // namespace
}  // namespace korvane::teste
