// What the point of sale asks before issuing fuelings, on a real station
// database, one rolled-back transaction per test.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/abastecimento_dao_ordem.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"

namespace korvane::testing {
namespace {

// Seeds fuelings, products, tills, vehicles and card prices with plain SQL, then checks what the
// TAbastecimentoDao queries answer about them. The helpers and the DAO share one connection, so
// the DAO sees rows that are never committed, and the transaction must be open before the first
// insert. A test usually creates a bare fueling with Novo, fills the columns it needs with Campo,
// calls the DAO and compares the keys read back through Controles, in row order. The ordering test
// also opens a second connection, to watch what the first one sends to the server.
class AbastecimentoEmissaoTest : public BicoDaoFixture {
 protected:
  void SetUp() override {
    BicoDaoFixture::SetUp();
    // A skip raised in the base SetUp only leaves that function, so it has to be checked again
    // here before the connection is used.
    if (IsSkipped()) return;
    conexao_->Execute("BEGIN");
    // Fixes the zone the ISO date tests count on, whatever the server's default; LOCAL makes it
    // end with the transaction.
    conexao_->Execute("SET LOCAL TimeZone = 'America/Sao_Paulo'");
    dao_ = std::make_unique<TAbastecimentoDao>(*conexao_);
  }
  void TearDown() override {
    // TearDown runs even after a skipped SetUp, when there may be no connection. The rollback
    // comes before the base teardown, while the connection is still there.
    if (conexao_) conexao_->Execute("ROLLBACK");
    BicoDaoFixture::TearDown();
  }

  // A pending fueling of the nozzle; its CONTROLE.
  int Novo(const std::string& bomba) {
    return std::stoi(std::string(
        conexao_->Execute("INSERT INTO abastecimentos (bomba) VALUES ($1) RETURNING controle", {bomba}).Text(0, 0)));
  }
  // One column of a fueling; the column name is the test's own literal.
  void Campo(int controle, const std::string& coluna, const pg::Value& valor) {
    // A column name cannot be a bound parameter, so it is joined into the text; the value is bound
    // and may be null.
    conexao_->Execute("UPDATE abastecimentos SET " + coluna + " = $2 WHERE controle = $1", {controle, valor});
  }
  std::vector<std::string> Controles(const pg::Result& r) { return ColunaDe(r, "abt_cd_abastecimento"); }

  std::unique_ptr<TAbastecimentoDao> dao_;
};

TEST_F(AbastecimentoEmissaoTest, AEmitirSelecionaJuntaEFiltra) {
  NovoProduto("P1", "GASOLINA");
  conexao_->Execute("UPDATE produtos SET perdesconto = 2 WHERE codpro = 'P1'");
  conexao_->Execute("INSERT INTO agregado (clv_cd_cliente_veiculo, agregado) VALUES (9, 'XYZ-9876')");
  const int comPlaca = Novo("01");
  Campo(comPlaca, "codprooriginal", std::string("P1"));
  Campo(comPlaca, "abt_ds_placa", std::string("ABC1234"));
  Campo(comPlaca, "total", 30.0);
  Campo(comPlaca, "regcbc", 77);
  Campo(comPlaca, "data", std::string("2024-03-05"));
  // Has no plate of its own, only vehicle 9, so its expected plate has to come from the agregado
  // row.
  const int prePago = Novo("02");
  Campo(prePago, "codprooriginal", std::string("P1"));
  Campo(prePago, "abt_cd_veiculo", 9);
  Campo(prePago, "data", std::string("2024-03-06"));
  // Two payments for one fueling: the plain list must still show it once, with the types joined
  // and the NSU of the first, while the prepaid-only list shows it once per payment.
  conexao_->Execute(
      "INSERT INTO abastecimento_pre_pago (abp_cd_abastecimento, abp_ds_nsu, abp_vl_pagamento, abp_ds_tipo_pagamento, "
      "abp_cd_integracao, abp_bl_desconto) VALUES ($1, 'NSU1', 50, 'PIX', 3, true), ($1, 'NSU2', 5, 'CARTAO', 3, "
      "false)",
      {prePago});
  Campo(Novo("01"), "codprooriginal", std::string("ZZ"));  // no product row: not listed
  // Has a valid product, so the imprimiu mark alone keeps it out, even when it is asked for by its
  // own key.
  const int vendido = Novo("01");
  Campo(vendido, "codprooriginal", std::string("P1"));
  Campo(vendido, "imprimiu", std::string("S"));
  const std::string a = std::to_string(comPlaca), p = std::to_string(prePago);

  // Date ascending by default.
  const pg::Result todos = dao_->ConsultarAbastecimentosAEmitir("", 1, 1, nullptr, 0, "", false, false, 0);
  EXPECT_EQ(Controles(todos), (std::vector<std::string>{a, p}));
  // The stored ABC1234 comes back with a hyphen after the third character; the vehicle's plate
  // already has one.
  EXPECT_EQ(ColunaDe(todos, "placa"), (std::vector<std::string>{"ABC-1234", "XYZ-9876"}));
  EXPECT_EQ(ColunaDe(todos, "desconto"), (std::vector<std::string>{"S", "S"}));
  EXPECT_EQ(ColunaDe(todos, "pro_ds_produto"), (std::vector<std::string>{"GASOLINA", "GASOLINA"}));
  EXPECT_EQ(ColunaDe(todos, "voucher"), (std::vector<std::string>{"<null>", "NSU1"}));
  EXPECT_EQ(ColunaDe(todos, "abp_ds_tipo_pagamento"), (std::vector<std::string>{"<null>", "PIX / CARTAO"}));

  struct Caso {
    std::string bico;
    int limite;
    std::string ordem;
    bool desconsiderar, apenas;
    int controle;
    std::vector<std::string> esperado;
  };
  // An empty nozzle, a limit of 0 and a key of 0 each mean no restriction. The first flag alone
  // drops prepaid fuelings; both flags together leave only those, so p appears twice for its two
  // payments. With limit 1 and descending keys the later insert, p, is the one kept.
  const std::vector<Caso> casos{
      {"01", 0, "", false, false, 0, {a}},
      {"", 0, "ORDER BY a.controle DESC", false, false, 0, {p, a}},
      {"", 1, "order by a.controle desc", false, false, 0, {p}},
      {"", 0, "", true, false, 0, {a}},
      {"", 0, "", true, true, 0, {p, p}},
      {"", 0, "", false, false, prePago, {p}},
      {"03", 0, "", false, false, 0, {}},
      {"", 0, "", false, false, vendido, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.bico + "|" + c.ordem + "|" + std::to_string(c.controle));
    EXPECT_EQ(Controles(dao_->ConsultarAbastecimentosAEmitir(c.bico, 0, 0, nullptr, c.limite, c.ordem,
                                                             c.desconsiderar, c.apenas, c.controle)),
              c.esperado);
  }

  // A partner voucher of the same value, register and date wins.
  conexao_->Execute(
      "INSERT INTO transacao_fidelidade_parceiro (tfp_vl_total, tfp_cd_reg_automacao, tfp_dt_abastecimento, "
      "tfp_ds_voucher, tfp_vl_desconto) VALUES (30, 77, '2024-03-05', 'V-1', 1.5)");
  // The voucher row repeats what comPlaca was given: total 30, regcbc 77 and data 2024-03-05. The
  // same fueling had a null voucher in the first query.
  const pg::Result parceiro = dao_->ConsultarAbastecimentosAEmitir("", 0, 0, nullptr, 0, "", false, false, comPlaca);
  EXPECT_EQ(ColunaDe(parceiro, "voucher"), (std::vector<std::string>{"V-1"}));
  EXPECT_EQ(ColunaDe(parceiro, "cd_integracao"), (std::vector<std::string>{"25"}));

  // Anything but the list's columns and directions is refused.
  EXPECT_THROW(dao_->ConsultarAbastecimentosAEmitir("", 0, 0, nullptr, 0, "ORDER BY 1; DROP TABLE abastecimentos",
                                                    false, false, 0),
               std::runtime_error);
}

// The three fuelings are valued so that key, total, hour and date each sort them differently,
// which shows the column that was really used.
TEST_F(AbastecimentoEmissaoTest, OrdemDoChamadorSoComColunasDaLista) {
  NovoProduto("P1", "GASOLINA");
  // Returns the key as text, ready to compare with Controles. Keys rise in the order of the calls,
  // so f1 < f2 < f3.
  const auto novo = [&](const std::string& bomba, const std::string& data, const std::string& hora, double total) {
    const int c = Novo(bomba);
    Campo(c, "codprooriginal", std::string("P1"));
    Campo(c, "data", data);
    Campo(c, "hora", hora);
    Campo(c, "total", total);
    return std::to_string(c);
  };
  const std::string f1 = novo("01", "2024-03-05", "10:00:00", 30);
  const std::string f2 = novo("02", "2024-03-04", "09:00:00", 10);
  const std::string f3 = novo("01", "2024-03-05", "08:00:00", 20);

  // The ORDER BY prefix is optional, case and extra blanks or tabs do not matter, and a column may
  // go by its table name or its name in the list. All rows share one product, so p.nompro ties and
  // controle decides.
  const struct {
    std::string ordem;
    std::vector<std::string> esperado;
  } aceitas[] = {
      {"", {f2, f1, f3}},  // the list's own: date, then the latest hour first
      {"ORDER BY a.controle DESC", {f3, f2, f1}},
      {"abt_vl_abastecimento", {f2, f3, f1}},
      {"ORDER BY bomba, total DESC", {f1, f3, f2}},
      {"  Order\tBy  data desc ,hora  ", {f3, f1, f2}},
      {"p.nompro, controle asc", {f1, f2, f3}},
      {"order by abt_tm_abastecimento ASC", {f3, f2, f1}},
  };
  for (const auto& c : aceitas) {
    SCOPED_TRACE("'" + c.ordem + "'");
    EXPECT_EQ(Controles(dao_->ConsultarAbastecimentosAEmitir("", 0, 0, nullptr, 0, c.ordem, false, false, 0)),
              c.esperado);
  }

  // What the server ran last for this session, as another session sees it.
  const auto observador = db().Connect();
  const std::string pid(conexao_->Execute("SELECT pg_backend_pid()").Text(0, 0));
  // Asked through the other connection, because a query on conexao_ would itself become the last
  // one run. The observer opens no transaction, so each call reads fresh activity data.
  const auto ultimaConsulta = [&] {
    return std::string(
        observador->Execute("SELECT query FROM pg_stat_activity WHERE pid = $1::integer", {pid}).Text(0, 0));
  };
  conexao_->Execute("SELECT 'marcador da ordem'");
  // Stops the test if the observer cannot see the marker, since the comparisons in the loop below
  // would then prove nothing.
  ASSERT_EQ(ultimaConsulta(), "SELECT 'marcador da ordem'");

  // Covers extra statements, subqueries, SQL comments, trailing clauses, empty terms, unknown
  // columns or qualifiers and quoted names. Blanks alone are refused too, although an empty string
  // selects the default order.
  const char* const recusadas[] = {
      "codbom; DROP TABLE x",
      "ORDER BY 1; DROP TABLE abastecimentos",
      "1,(select 1)",
      "a.controle, (SELECT pg_sleep(5))",
      "a.controle -- comentario",
      "a.controle /* comentario */",
      "a.controle desc limit 1",
      "a.controle desc nulls first",
      "a.controle desc,",
      ", a.controle",
      "a.codbom",
      "x.controle",
      "abastecimentos.controle",
      "a.\"controle\"",
      "a.controle\ndesc; DROP TABLE x",
      "ORDER BY",
      "   ",
      "ordem by a.controle",
  };
  for (const char* ordem : recusadas) {
    SCOPED_TRACE(ordem);
    EXPECT_THROW(dao_->ConsultarAbastecimentosAEmitir("", 0, 0, nullptr, 0, ordem, false, false, 0), ErroOrdenacao);
    // The marker is still the last query, so the order was refused before anything reached the
    // server.
    EXPECT_EQ(ultimaConsulta(), "SELECT 'marcador da ordem'");
  }
}

// The last argument is how many of the newest tills to leave out; 0 counts pending fuelings
// without looking at till age.
TEST_F(AbastecimentoEmissaoTest, PendentesEmCaixasAntigosEPorFrentista) {
  EXPECT_FALSE(dao_->PossuiAbastecimentosPendentes("", "001", false, 0));
  for (const auto& [caixa, data] : std::vector<std::pair<int, std::string>>{
           {10, "2024-03-01"}, {11, "2024-03-02"}, {12, "2024-03-03"}}) {
    conexao_->Execute("INSERT INTO fechacaixa (cai_cd_caixa, dtmov, turno, codpdv) VALUES ($1, $2::date, '1', '001')",
                      {caixa, data});
  }
  // Date, shift and point of sale together tie a fueling to its till. The attendant is a pg::Value
  // so that it can be null.
  const auto pendente = [&](const std::string& data, const pg::Value& frentista) {
    const int c = Novo("01");
    Campo(c, "data", data);
    Campo(c, "turno", std::string("1"));
    Campo(c, "codpdv", std::string("001"));
    Campo(c, "idfrentista", frentista);
    return c;
  };
  pendente("2024-03-02", std::string("7"));  // till 11
  pendente("2024-03-03", std::string("7"));  // till 12
  EXPECT_TRUE(dao_->PossuiAbastecimentosPendentes("", "001", false, 0));
  // Both pending fuelings belong to tills 11 and 12, the two newest, so nothing older is left.
  EXPECT_FALSE(dao_->PossuiAbastecimentosPendentes("", "001", false, 2));
  EXPECT_FALSE(dao_->PossuiAbastecimentosPendentes("", "002", false, 2));  // no till: none older
  pendente("2024-03-01", pg::Value());  // till 10, no attendant
  EXPECT_TRUE(dao_->PossuiAbastecimentosPendentes("", "001", false, 2));
  // The only fueling older than those two tills has no attendant, so asking for attendant 7 misses
  // it; the true flag in the next call lets it count.
  EXPECT_FALSE(dao_->PossuiAbastecimentosPendentes("7", "001", false, 2));
  EXPECT_TRUE(dao_->PossuiAbastecimentosPendentes("7", "001", true, 2));
  EXPECT_FALSE(dao_->PossuiAbastecimentosPendentes("8", "001", false, 0));
}

// The tenth till of a day ("10º TURNO") is wider than the fueling's shift
// column: its fuelings, stored with the shift cut, still belong to it.
TEST_F(AbastecimentoEmissaoTest, PendentesDeUmCaixaDeTurnoLargo) {
  for (const auto& [caixa, data] : std::vector<std::pair<int, std::string>>{
           {10, "2024-03-01"}, {11, "2024-03-02"}, {12, "2024-03-03"}}) {
    conexao_->Execute(
        "INSERT INTO fechacaixa (cai_cd_caixa, dtmov, turno, codpdv) VALUES ($1, $2::date, '10º TURNO', '001')",
        {caixa, data});
  }
  const int c = Novo("01");
  Campo(c, "data", std::string("2024-03-01"));
  // The first 8 characters of the till's shift, counted as characters: º takes two bytes in UTF-8
  // but counts once.
  Campo(c, "turno", std::string("10º TURN"));
  Campo(c, "codpdv", std::string("001"));
  EXPECT_TRUE(dao_->PossuiAbastecimentosPendentes("", "001", false, 2));
}

// The two methods read different columns. consultaDataHoraISO joins data and hora and keeps the
// local offset, giving 14:07:09-03:00; MenorDataHoraISO8601 takes the earliest
// abt_ts_abastecimento and converts it to UTC with milliseconds, so 10:00:00.25 becomes
// 13:00:00.250Z.
TEST_F(AbastecimentoEmissaoTest, DatasIso) {
  const int primeiro = Novo("01");
  Campo(primeiro, "data", std::string("2024-03-05"));
  Campo(primeiro, "hora", std::string("14:07:09"));
  Campo(primeiro, "abt_ts_abastecimento", std::string("2024-03-05 10:00:00.25"));
  const int segundo = Novo("01");
  Campo(segundo, "abt_ts_abastecimento", std::string("2024-03-05 11:00:00"));
  EXPECT_EQ(dao_->consultaDataHoraISO(primeiro), "2024-03-05T14:07:09-03:00");
  EXPECT_EQ(dao_->consultaDataHoraISO(primeiro + 100), "");

  const std::string p = std::to_string(primeiro), s = std::to_string(segundo);
  struct Caso {
    std::string lista, esperado;
  };
  // The first list puts the later fueling first, so the minimum cannot be just the first key. A
  // malformed list gives an empty answer as a whole, even when it starts with a valid key.
  for (const auto& c : std::vector<Caso>{{s + ", " + p, "2024-03-05T13:00:00.250Z"},
                                         {s, "2024-03-05T14:00:00.000Z"},
                                         {"", ""},
                                         {std::to_string(segundo + 100), ""},
                                         {p + ",x", ""},
                                         {p + ",", ""},
                                         {p + ";1", ""}}) {
    SCOPED_TRACE(c.lista);
    EXPECT_EQ(dao_->MenorDataHoraISO8601(c.lista), c.esperado);
  }
}

TEST_F(AbastecimentoEmissaoTest, BicoETanqueDoAbastecimento) {
  NovoBico("01", 1);
  // The nozzle's 41 and the tank's 52 differ so that swapped columns would show. The tank is
  // reached from the fueling through the nozzle's codtan.
  Define("01", "idq", 41);
  Define("01", "codtan", std::string("T1"));
  conexao_->Execute("INSERT INTO tanques (codtan, idq) VALUES ('T1', 52)");
  const int controle = Novo("01");
  const pg::Result r = dao_->GetBicoETanqueAbastecimento(controle);
  EXPECT_EQ(ColunaDe(r, "vei_cd_bico"), (std::vector<std::string>{"41"}));
  EXPECT_EQ(ColunaDe(r, "vei_cd_tanque"), (std::vector<std::string>{"52"}));
  EXPECT_EQ(dao_->GetBicoETanqueAbastecimento(controle + 100).Rows(), 0);
}

TEST_F(AbastecimentoEmissaoTest, PrecoEspecialAplicadoPorCartao) {
  struct Caso {
    pg::Value cadastro, pu, cliente;
    bool esperado;
  };
  // The first case is the only true one: a registered price, a different charged price and a
  // customer. Each later case takes away one of these conditions.
  const std::vector<Caso> casos{
      {5.5, 5.2, std::string("C1"), true},
      {5.5, 5.5, std::string("C1"), false},
      {5.5, 5.2, pg::Value(), false},
      {pg::Value(), 5.2, std::string("C1"), false},
  };
  for (std::size_t i = 0; i < casos.size(); ++i) {
    SCOPED_TRACE(i);
    const int c = Novo("01");
    Campo(c, "abt_vl_preco_cadastro", casos[i].cadastro);
    Campo(c, "pu", casos[i].pu);
    Campo(c, "idcliente", casos[i].cliente);
    EXPECT_EQ(dao_->PrecoEspecialAplicadoPorCartao(c), casos[i].esperado);
  }
  EXPECT_FALSE(dao_->PrecoEspecialAplicadoPorCartao(999999));
}

TEST_F(AbastecimentoEmissaoTest, PossuiPrecoEspecialCartao) {
  EXPECT_FALSE(dao_->PossuiPrecoEspecialCartao("C1", "P1", "", "D"));
  // C1 is limited to type D, while C2's type T must also answer for C. C3 and C4 differ from C2
  // only in an empty or null crp_ds_prazo_referencia, and that alone makes them not count.
  conexao_->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_prazo_referencia, crp_ds_produto_referencia, "
      "crp_fl_tipo_transacao, crp_vl_preco) VALUES ('C1', '001', 'P1', 'D', 5), ('C2', '001', 'P1', 'T', 5), "
      "('C3', '', 'P1', 'T', 5), ('C4', NULL, 'P1', 'T', 5)");
  struct Caso {
    std::string cartao, produto, tipo;
    bool esperado;
  };
  for (const auto& c : std::vector<Caso>{{"C1", "P1", "D", true},
                                         {"C1", "P1", "C", false},
                                         {"C1", "P2", "D", false},
                                         {"C2", "P1", "C", true},
                                         {"C3", "P1", "C", false},
                                         {"C4", "P1", "C", false}}) {
    SCOPED_TRACE(c.cartao + c.produto + c.tipo);
    // The third argument matches no stored row, yet C1 and C2 are still found, so the answer does
    // not depend on it.
    EXPECT_EQ(dao_->PossuiPrecoEspecialCartao(c.cartao, c.produto, "qualquer", c.tipo), c.esperado);
  }
}

}  // namespace
}  // namespace korvane::testing
