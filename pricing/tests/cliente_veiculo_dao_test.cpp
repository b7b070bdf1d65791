// Customer vehicles against the station schema on a real PostgreSQL server:
// reads by card, plate and customer, odometer, drivers, the card-limit list
// of the commitment notes and the point-of-sale packets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "pricing/cliente_veiculo_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// GoogleTest builds a new fixture for each test, so the temporary home and the DAO are not shared
// between tests. The DAO is destroyed before the base class part that provides its connection.
class ClienteVeiculoDaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before the connection is dereferenced.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TClienteVeiculoDao>(*conexao_);
  }

  // A null card is written for cartao "<null>".
  void Veiculo(int codigo, const std::string& placa, const std::string& cartao, const std::string& cliente,
               const std::string& nome = "", int km = 0) {
    // The marker lets a test store a null card as well as an empty one; the card limit test needs
    // both. An empty string is written as it is.
    conexao_->Execute(
        "INSERT INTO agregado (clv_cd_cliente_veiculo, agregado, cartao, codcf, nome, km) "
        "VALUES ($1, $2, CASE WHEN $3 = '<null>' THEN NULL ELSE $3 END, $4, $5, $6)",
        {codigo, placa, cartao, cliente, nome, km});
  }

  // Reads the column with plain SQL, so the odometer checks do not rest on the DAO under test. The
  // vehicle must exist, since row 0 is read without a look at the row count.
  std::int32_t Km(int codigo) {
    return std::stoi(std::string(
        conexao_->Execute("SELECT km FROM agregado WHERE clv_cd_cliente_veiculo = $1", {codigo}).Text(0, 0)));
  }

  TempKorvaneHome home_;
  std::unique_ptr<TClienteVeiculoDao> dao_;
};

// Vehicles 1 and 3 share a plate but not a customer, and vehicle 2 has the same plate without the
// hyphen. The cases can therefore tell a match on the plate alone from a match on plate and
// customer.
TEST_F(ClienteVeiculoDaoTest, FirstRowReadsByCardPlateAndCustomer) {
  Veiculo(1, "ABC-1234", "C100", "CLI01");
  Veiculo(2, "ABC1234", "C200", "CLI02");
  Veiculo(3, "ABC-1234", "C300", "CLI02");
  Veiculo(4, "XYZ9A88", "<null>", "CLI03");
  Veiculo(5, "QUO1234", "O'BRIEN", "CLI04");

  using Leitura = std::function<std::unique_ptr<TClienteVeiculo>(TClienteVeiculoDao&)>;
  struct Caso {
    const char* nome;
    Leitura leitura;
    int codigo;  // 0 = none
  };
  // The outer lambda's parameter is gone by the time the read runs, so the inner one captures it
  // by value.
  auto cartao = [](std::string c) { return [c](TClienteVeiculoDao& d) { return d.readPorCartao(c); }; };
  auto placa = [](std::string p) { return [p](TClienteVeiculoDao& d) { return d.ReadPorPlaca(p); }; };
  // Matches are exact: a prefix of a card, a plate in small letters or a plate without its hyphen
  // does not find the other spelling. Plate "ABC-1234" alone fits vehicles 1 and 3 and must give
  // 1; adding customer CLI02 gives 3.
  const std::vector<Caso> casos = {
      {"card", cartao("C100"), 1},
      {"card unknown", cartao("C999"), 0},
      {"card with quote", cartao("O'BRIEN"), 5},
      {"card injection", cartao("' OR '1'='1"), 0},
      {"card partial", cartao("C1"), 0},
      {"card of customer", [](TClienteVeiculoDao& d) { return d.readPorCartaoCliente("C300", "CLI02"); }, 3},
      {"card of other customer", [](TClienteVeiculoDao& d) { return d.readPorCartaoCliente("C300", "CLI01"); }, 0},
      {"plate with hyphen", placa("ABC-1234"), 1},
      {"same plate without hyphen is another", placa("ABC1234"), 2},
      {"plate in small letters", placa("abc1234"), 0},
      {"plate unknown", placa("ZZZ0000"), 0},
      {"plate of customer", [](TClienteVeiculoDao& d) { return d.ReadPorPlacaCliente("ABC-1234", "CLI02"); }, 3},
      {"plate of other customer", [](TClienteVeiculoDao& d) { return d.ReadPorPlacaCliente("ABC1234", "CLI01"); }, 0},
      {"customer", [](TClienteVeiculoDao& d) { return d.ConsultaPorCliente("CLI03"); }, 4},
      {"customer unknown", [](TClienteVeiculoDao& d) { return d.ConsultaPorCliente("CLI09"); }, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto v = caso.leitura(*dao_);
    // A read that finds nothing still returns a record, not a null pointer. Its code is 0 and its
    // plate and customer are empty, which the checks below tie to an expected code of 0.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->clv_cd_cliente_veiculo, caso.codigo);
    EXPECT_EQ(v->clv_ds_placa.empty(), caso.codigo == 0);
    EXPECT_EQ(v->clv_ds_referencia_cliente.empty(), caso.codigo == 0);
  }
}

TEST_F(ClienteVeiculoDaoTest, ReadFillsEveryColumnAndTheFlagCompanions) {
  // The INSERT names no columns, so the values follow the column order of the table. A change to
  // the schema means changing this row too.
  conexao_->Execute(
      "INSERT INTO agregado VALUES (7, 'ABC-1234', 'C777', 'Caminhao  ', 12345, 'CLI01', 20000, 250.75, -3, "
      "'S', 'N', 'S', 9, 1000.5, 80, 's', '2024-02-10', 'S', '246', 300)");
  const auto v = dao_->readPorCartao("C777");
  EXPECT_EQ(v->clv_cd_cliente_veiculo, 7);
  EXPECT_EQ(v->clv_ds_placa, "ABC-1234");
  EXPECT_EQ(v->clv_ds_cartao, "C777");
  // The name was stored with two trailing blanks, and the read drops them.
  EXPECT_EQ(v->clv_ds_cliente_veiculo, "Caminhao");
  EXPECT_EQ(v->clv_cd_km, 12345);
  EXPECT_EQ(v->clv_ds_referencia_cliente, "CLI01");
  EXPECT_EQ(v->clv_cd_km_troca_oleo, 20000);
  EXPECT_DOUBLE_EQ(v->clv_vl_limite_gasto_reais, 250.75);
  // The field keeps the negative value from the row; only the getter below raises it to 0.
  EXPECT_DOUBLE_EQ(v->clv_vl_limite_gasto_litros, -3);
  EXPECT_DOUBLE_EQ(v->getLimiteLiberadoLitro(), 0);
  EXPECT_EQ(v->clv_fl_limite_litros(), "S");
  EXPECT_TRUE(v->UsaLimiteLitros);
  EXPECT_EQ(v->clv_fl_limite_reais(), "N");
  EXPECT_FALSE(v->UsaLimiteReais);
  EXPECT_TRUE(v->ExigeMotorista);
  EXPECT_EQ(v->cvc_cd_cliente_centro_custo, 9);
  EXPECT_DOUBLE_EQ(v->clv_vl_limite_credito, 1000.5);
  EXPECT_DOUBLE_EQ(v->clv_vl_limite_litros, 80);
  // The text is kept as stored, but a small "s" does not switch on the companion flag.
  EXPECT_EQ(v->clv_fl_cartao_coringa(), "s");
  EXPECT_FALSE(v->CartaoCoringa);
  EXPECT_EQ(v->clv_dt_oleo_trocado, TDateTime::De(2024, 2, 10));
  EXPECT_TRUE(v->ValidaKm);
  EXPECT_EQ(v->clv_ds_dias_abastecimento, "246");
  EXPECT_EQ(v->clv_cd_capacidade_tanque, 300);

  // Nothing matched: a new record, every flag off.
  const auto vazio = dao_->ReadPorPlaca("ZZZ0000");
  EXPECT_EQ(vazio->clv_cd_cliente_veiculo, 0);
  EXPECT_TRUE(vazio->clv_ds_cartao.empty());
  EXPECT_FALSE(vazio->UsaLimiteLitros || vazio->ValidaKm || vazio->ExigeMotorista);
}

TEST_F(ClienteVeiculoDaoTest, OdometerUpdateReportsOnlyRefusals) {
  Veiculo(1, "ABC-1234", "C1", "CLI01", "", 10);
  Veiculo(2, "ABC-1234", "C2", "CLI02", "", 20);
  Veiculo(3, "ABC-1234", "C3", "CLI01", "", 30);

  // The update needs both plate and customer to match, and it changes every such row: vehicles 1
  // and 3 go to 555, while vehicle 2, with the same plate but another customer, stays at 20.
  EXPECT_TRUE(dao_->AlteraKm("ABC-1234", "CLI01", 555));
  EXPECT_EQ(Km(1), 555);
  EXPECT_EQ(Km(2), 20);
  EXPECT_EQ(Km(3), 555);

  EXPECT_TRUE(dao_->AlteraKm("ZZZ0000", "CLI01", 1));  // no row: still true
  // The quote in the plate is compared as data. If it became part of the SQL, the condition would
  // hold for every row and vehicle 2 would lose its 20.
  EXPECT_TRUE(dao_->AlteraKm("' OR '1'='1", "CLI02", 1));
  EXPECT_EQ(Km(2), 20);

  // The constraint gives the server a reason to refuse an update. PostgreSQL checks existing rows
  // when it is added, and the values stored so far are below the bound. The refusal must come back
  // as false, not as an exception.
  conexao_->Execute("ALTER TABLE agregado ADD CONSTRAINT km_razoavel CHECK (km < 1000000)");
  EXPECT_FALSE(dao_->AlteraKm("ABC-1234", "CLI02", 2000000));
  EXPECT_EQ(Km(2), 20);

  // A refusal inside the caller's transaction leaves it usable: the
  // caller's own work before and after it commits.
  conexao_->Begin();
  // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback. The
  // update to 700 can work only if the refused one was undone by itself, as a savepoint allows,
  // without losing the earlier 600.
  EXPECT_TRUE(dao_->AlteraKm("ABC-1234", "CLI01", 600));
  EXPECT_FALSE(dao_->AlteraKm("ABC-1234", "CLI02", 2000000));
  EXPECT_TRUE(dao_->AlteraKm("ABC-1234", "CLI02", 700));
  conexao_->Commit();
  EXPECT_EQ(Km(1), 600);
  EXPECT_EQ(Km(2), 700);
  EXPECT_FALSE(conexao_->InTransaction());
}

TEST_F(ClienteVeiculoDaoTest, LastOdometerOfAPlate) {
  // The rows are not in time order, so neither the last one inserted nor the highest odometer is
  // the answer. Sale 2 is the newest that counts and gives 300. PostgreSQL puts nulls first in a
  // descending sort, so sale 5 would win with 950 if its missing time were not dealt with.
  conexao_->Execute(
      "INSERT INTO pedido (codi, placa, km, situ, ven_ts_venda) VALUES "
      "('1', 'ABC1234', 100, NULL, '2024-03-01 10:00'),"
      "('2', 'ABC1234', 300, NULL, '2024-03-03 10:00'),"
      "('3', 'ABC1234', 200, NULL, '2024-03-02 10:00'),"
      "('4', 'ABC1234', 900, 'C', '2024-03-04 10:00'),"   // cancelled: ignored
      "('5', 'ABC1234', 950, NULL, NULL),"                 // no sale time: not the newest
      "('6', 'NUL0000', NULL, NULL, '2024-03-01 10:00'),"
      "('7', 'CAN0000', 50, 'C', '2024-03-01 10:00')");
  struct Caso {
    std::string placa;
    int km;
  };
  // Blanks around the plate are trimmed, but its case must match. A null odometer, a plate with
  // only cancelled sales and an unknown plate all give 0.
  for (const Caso& caso : std::vector<Caso>{{"ABC1234", 300}, {"  ABC1234 ", 300}, {"abc1234", 0}, {"NUL0000", 0},
                                            {"CAN0000", 0}, {"ZZZ0000", 0}, {"", 0}, {"   ", 0}}) {
    EXPECT_EQ(dao_->ConsultaUlitmoKMPorPlaca(caso.placa), caso.km) << "'" << caso.placa << "'";
  }

  // A blank plate never reaches the database.
  conexao_->Execute("DROP TABLE pedido");
  EXPECT_EQ(dao_->ConsultaUlitmoKMPorPlaca("   "), 0);
  // With the table gone, any query fails. This proves that the blank plate above ran none, and
  // that a database error reaches the caller here, whereas the odometer update turns a refusal
  // into false.
  EXPECT_THROW(dao_->ConsultaUlitmoKMPorPlaca("ABC1234"), pg::Error);
}

TEST_F(ClienteVeiculoDaoTest, DriversOfAVehicle) {
  for (int v = 1; v <= 4; ++v) Veiculo(v, "P" + std::to_string(v), "", "CLI01");
  conexao_->Execute(
      "INSERT INTO cliente_veiculo_motorista (cvm_cd_cliente_veiculo, cvm_cd_cliente_motorista) VALUES "
      "(1, 100), (2, 200), (2, 201), (3, 200)");

  struct Unico {
    int veiculo;
    int motorista;
  };
  // A driver is returned only if the vehicle has exactly one. Vehicle 2 has two and vehicle 4 has
  // none, and both give 0, as does a vehicle that does not exist.
  for (const Unico& caso : std::vector<Unico>{{1, 100}, {2, 0}, {3, 200}, {4, 0}, {99, 0}}) {
    EXPECT_EQ(dao_->ConsultaUnicoMotorista(caso.veiculo), caso.motorista) << "vehicle " << caso.veiculo;
  }

  struct Permitido {
    int veiculo;
    int motorista;
    bool permitido;
  };
  // The rule depends on the driver's links, not the vehicle's. Driver 500 has no link at all and
  // may drive any vehicle, even the unknown 99. A driver with links is held to them: 100 belongs
  // to vehicle 1 and is refused on 2 and on 99.
  const std::vector<Permitido> casos = {
      {1, 100, true},  {2, 100, false}, {2, 200, true}, {3, 200, true}, {1, 200, false},
      {3, 201, false}, {2, 201, true},  {1, 500, true}, {99, 500, true}, {99, 100, false},
  };
  for (const Permitido& caso : casos) {
    EXPECT_EQ(dao_->MotoristaPermitido(caso.veiculo, caso.motorista), caso.permitido)
        << "vehicle " << caso.veiculo << " driver " << caso.motorista;
  }
}

TEST_F(ClienteVeiculoDaoTest, CardLimitsFromTodaysCommitmentNotes) {
  EXPECT_TRUE(dao_->ConsultaCartoesLimiteEmpenho().empty());

  conexao_->Execute("INSERT INTO produtos (idq, codpro) VALUES (1, '00001'), (2, '00002')");
  conexao_->Execute("INSERT INTO clientes (cli_cod_a, idq) VALUES ('CLI01', 10), ('CLI02', 20)");
  Veiculo(1, "AAA-0001", "K1", "CLI01", "Truck");
  Veiculo(2, "AAA-0002", "", "CLI01");
  Veiculo(3, "AAA-0003", "<null>", "CLI01");
  Veiculo(4, "AAA-0004", "K4", "CLI01");  // no product row
  Veiculo(5, "AAA-0005", "K5", "CLI02");
  Veiculo(6, "AAA-0006", " K6 ", "CLI02", "Van  ");
  Veiculo(7, "AAA-0007", "K7", "CLI01");
  Veiculo(8, "AAA-0008", "K8", "CLI09");  // customer without notes
  conexao_->Execute(
      "INSERT INTO cliente_veiculo_produto (cvp_cd_cliente_veiculo, cvp_ds_produto_referencia) VALUES "
      "(1, '00001'), (2, '00001'), (3, '00001'), (5, '00001'), (6, '00002'), (7, '00002'), (8, '00001')");
  // note, start, end (days from today), customer idq, product idq, litres, money
  conexao_->Execute(
      "INSERT INTO nota_empenho (nem_cd_nota_empenho, nem_dt_inicio, nem_dt_encerramento) VALUES "
      "(1, current_date, current_date),"          // starts and ends today
      "(2, current_date - 10, current_date + 1),"
      "(3, current_date - 10, current_date - 1),"  // ended yesterday
      "(4, current_date - 1, current_date + 30),"
      "(5, current_date - 1, current_date + 30),"
      "(6, current_date + 1, current_date + 30),"  // starts tomorrow
      "(7, current_date - 1, current_date + 30)");
  // Notes point to customers and products by idq, while vehicles hold their codes. Here 10 stands
  // for CLI01 and 20 for CLI02, as product 1 does for '00001', so the query has to go through both
  // tables to match them.
  conexao_->Execute(
      "INSERT INTO nota_empenho_cliente (nec_cd_nota_empenho, nec_cd_cliente) VALUES "
      "(1, 10), (2, 10), (3, 10), (4, 20), (5, 20), (6, 10), (7, 10)");
  // Vehicle 1 adds up notes 1 and 2: 100 + 50 = 150 litres and 500 + 70.5 = 570.5 in money. Note 3
  // has ended, note 6 has not begun, and note 7 is for the other product. The first and last day
  // of a note both count, as note 1 shows.
  conexao_->Execute(
      "INSERT INTO nota_empenho_produto (nep_cd_nota_empenho, nep_cd_produto, nep_vl_saldo_quantidade, "
      "nep_vl_saldo_dinheiro) VALUES "
      "(1, 1, 100, 500), (2, 1, 50, 70.5), (3, 1, 1000, 1000), (4, 1, 16000, 200),"
      "(5, 2, -5, -3), (6, 1, 7, 7), (7, 2, 10, 15000.01)");
  // Vehicle 6 belongs to CLI02 (note 5, negative balance); vehicle 7 to CLI01 (note 7).

  auto lista = dao_->ConsultaCartoesLimiteEmpenho();
  // Sorted here so that the comparison by position does not depend on the order in which the DAO
  // returns the cards.
  std::sort(lista.begin(), lista.end(),
            [](const auto& a, const auto& b) { return a->codigoVeiculo < b->codigoVeiculo; });
  struct Esperado {
    int veiculo;
    std::string cartao, placa, nome, produto;
    double litros, reais;
  };
  // Vehicles 2 and 3 are absent because their card is empty or null. Vehicles 4 and 8 stay with
  // zero limits, one having no product and the other no notes. Each limit is capped at 15000
  // (16000 litres for vehicle 5, 15000.01 in money for vehicle 7), but negative balances pass
  // through. Card and name keep their blanks.
  const std::vector<Esperado> esperados = {
      {1, "K1", "AAA-0001", "Truck", "00001", 150, 570.5},
      {4, "K4", "AAA-0004", "", "", 0, 0},
      {5, "K5", "AAA-0005", "", "00001", 15000, 200},
      {6, " K6 ", "AAA-0006", "Van  ", "00002", -5, -3},
      {7, "K7", "AAA-0007", "", "00002", 10, 15000},
      {8, "K8", "AAA-0008", "", "00001", 0, 0},
  };
  // Fatal on purpose, since the loop indexes the list by the expected size.
  ASSERT_EQ(lista.size(), esperados.size());
  for (size_t i = 0; i < esperados.size(); ++i) {
    const Esperado& e = esperados[i];
    const TCartaoLimiteEmpenho& c = *lista[i];
    SCOPED_TRACE("vehicle " + std::to_string(e.veiculo));
    EXPECT_EQ(c.codigoVeiculo, e.veiculo);
    EXPECT_EQ(c.cartao, e.cartao);
    EXPECT_EQ(c.placa, e.placa);
    EXPECT_EQ(c.nome, e.nome);
    EXPECT_EQ(c.produto, e.produto);
    EXPECT_DOUBLE_EQ(c.limite_litros, e.litros);
    EXPECT_DOUBLE_EQ(c.limite_reais, e.reais);
  }

  // Balances recorded as null give no limit, not the cap.
  conexao_->Execute("UPDATE nota_empenho_produto SET nep_vl_saldo_dinheiro = NULL WHERE nep_cd_nota_empenho = 7");
  // PostgreSQL's LEAST ignores nulls, so a cap applied with it to a null sum would give 15000. The
  // null must count as 0 first. The litres of the same note are unaffected and stay at 10.
  lista = dao_->ConsultaCartoesLimiteEmpenho();
  const auto k7 = std::find_if(lista.begin(), lista.end(), [](const auto& c) { return c->codigoVeiculo == 7; });
  ASSERT_NE(k7, lista.end());
  EXPECT_DOUBLE_EQ((*k7)->limite_litros, 10);
  EXPECT_DOUBLE_EQ((*k7)->limite_reais, 0);
}

TEST_F(ClienteVeiculoDaoTest, VehicleTableWithTheCallersFilter) {
  Veiculo(1, "BBB-2222", "C1", "CLI01", "Z");
  Veiculo(2, "AAA-1111", "C2", "CLI02", "Y");
  Veiculo(3, "BBB-2222", "C3", "CLI02", "A");

  struct Caso {
    const char* nome;
    std::string parametro;
    // Codes in the order the rows must arrive, not just the set of them.
    std::vector<int> codigos;
  };
  // Rows come by plate and then by name: vehicle 2 (AAA), then 3 (BBB, "A"), then 1 (BBB, "Z").
  // Sorting by name alone would give 3, 2, 1, so the case with OrdemSQL shows that the key is
  // ignored. A field may be written as class and property, as a bare property or as a table
  // column, and a filter without an operator means equality.
  const std::vector<Caso> casos = {
      {"no filter", "{}", {2, 3, 1}},
      {"blank filter", R"({"FiltroSQL":"   "})", {2, 3, 1}},
      {"structured filter", R"({"Filtros":[{"campo":"TClienteVeiculo.clv_ds_referencia_cliente","valor":"CLI02"}]})",
       {2, 3}},
      {"order key leaves the order", R"({"FiltroSQL":"","OrdemSQL":"nome"})", {2, 3, 1}},
      {"two filters ANDed",
       R"({"Filtros":[{"campo":"codcf","operador":"=","valor":"CLI02"},)"
       R"({"campo":"clv_ds_placa","operador":"ILIKE","valor":"bbb%"}]})",
       {3}},
      {"a quote in the value is data", R"({"Filtros":[{"campo":"clv_ds_cartao","valor":"C1' OR '1'='1"}]})", {}},
      {"number comparison", R"({"Filtros":[{"campo":"clv_cd_cliente_veiculo","operador":">=","valor":2}]})", {2, 3}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const pg::Result r = dao_->ConsultarTabela(caso.parametro);
    ASSERT_EQ(r.Rows(), static_cast<int>(caso.codigos.size()));
    for (int i = 0; i < r.Rows(); ++i) {
      EXPECT_EQ(r.Text(i, "clv_cd_cliente_veiculo"), std::to_string(caso.codigos[static_cast<size_t>(i)]));
    }
  }

  // The same filters as values of the API, and the ones that cannot be bound.
  EXPECT_EQ(dao_->ConsultarTabela(Filtros{{"clv_ds_cliente_veiculo", OperadorFiltro::Diferente, "A"}}).Rows(), 2);
  // Three filters that must be refused with an exception: a field name carrying SQL, a field of
  // another class, and a null value.
  for (const Filtros& recusado : {Filtros{{"clv_ds_placa) OR (1 = 1", OperadorFiltro::Igual, "x"}},
                                  Filtros{{"TClienteBean.cli_codigo", OperadorFiltro::Igual, "CLI02"}},
                                  Filtros{{"clv_ds_placa", OperadorFiltro::Igual, pg::Value()}}}) {
    EXPECT_THROW(dao_->ConsultarTabela(recusado), ErroFiltro) << recusado.front().campo;
  }
  // Free SQL text is accepted only when blank, as in the table above. Even a condition on a known
  // field is refused in this form.
  EXPECT_THROW(dao_->ConsultarTabela(R"({"FiltroSQL":"TClienteVeiculo.clv_ds_referencia_cliente = 'CLI02'"})"),
               ErroFiltro);

  const pg::Result r = dao_->ConsultarTabela("{}");
  // Result columns carry the property names, not those of the table. PlacaSemMascara is the plate
  // without its hyphen, so "AAA-1111" gives "AAA1111".
  for (const char* coluna : {"clv_cd_cliente_veiculo", "clv_ds_placa", "clv_ds_cartao", "clv_ds_cliente_veiculo",
                             "clv_ds_referencia_cliente", "clv_fl_validakm", "clv_cd_capacidade_tanque",
                             "PlacaSemMascara"}) {
    EXPECT_GE(r.ColumnIndex(coluna), 0) << coluna;
  }
  EXPECT_EQ(r.Text(0, "clv_ds_placa"), "AAA-1111");
  EXPECT_EQ(r.Text(0, "PlacaSemMascara"), "AAA1111");
  EXPECT_EQ(r.Text(1, "clv_ds_cliente_veiculo"), "A");
}

TEST_F(ClienteVeiculoDaoTest, CustomersOfAPlate) {
  conexao_->Execute("INSERT INTO clientes (cli_cod_a, idq, cli_nome_a) VALUES ('CLI01', 10, 'Transportes Alfa')");
  Veiculo(1, "PPP-0001", "", "CLI01");
  Veiculo(2, "PPP-0001", "", "CLI99");  // no such customer
  Veiculo(3, "PPP0001", "", "CLI01");

  // The vehicle decides which rows are listed, not the customer. Vehicle 2 points to CLI99, which
  // has no customer row, yet it appears with empty customer fields; the code is thus read from the
  // customer table, not from the vehicle. Vehicle 3 is left out because its plate has no hyphen.
  const pg::Result r = dao_->ListaClientesPorPlaca("PPP-0001");
  ASSERT_EQ(r.Rows(), 2);
  EXPECT_EQ(r.Text(0, "clv_cd_cliente_veiculo"), "1");
  EXPECT_EQ(r.Text(0, "cli_codigo"), "CLI01");
  EXPECT_EQ(r.Text(0, "cli_ds_fantasia"), "Transportes Alfa");
  EXPECT_EQ(r.Text(1, "clv_cd_cliente_veiculo"), "2");
  EXPECT_EQ(r.Text(1, "cli_codigo"), "");
  EXPECT_EQ(r.Text(1, "cli_ds_fantasia"), "");

  EXPECT_EQ(dao_->ListaClientesPorPlaca("' OR '1'='1").Rows(), 0);
}

}  // namespace
}  // namespace korvane::teste
