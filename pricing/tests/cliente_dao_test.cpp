// Customers against the station schema on a real PostgreSQL server: the
// lookups of one customer, the open queries and the listings' statements.
#include "pricing/cliente_dao.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "pricing/entidades_pricing.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;
using Colunas = std::vector<std::pair<std::string, pg::Value>>;

// Gives the tests a DAO on the station schema and helpers that insert single rows. It seeds no
// customers itself, so each test states its own data, and ClienteListagemTest adds a shared set on
// top.
class ClienteDaoTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // The skip ends just the base SetUp, so it has to be asked for again before the connection is
    // used.
    if (IsSkipped()) return;
    RegistraEntidadesPricing();
    dao_ = std::make_unique<TClienteBeanDao>(*conexao_);
  }

  // A customer row with the code and IDQ plus the given columns; the trade
  // name is "Cliente <code>" unless given.
  void Cliente(const std::string& codigo, int idq, Colunas extras = {}) {
    // The name is added only when the caller gave none, since PostgreSQL refuses an INSERT that
    // names a column twice.
    if (std::none_of(extras.begin(), extras.end(), [](const auto& c) { return c.first == "cli_nome_a"; })) {
      extras.emplace_back("cli_nome_a", "Cliente " + codigo);
    }
    std::string nomes = "cli_cod_a, idq";
    std::string valores = "$1, $2";
    pg::Params params = {codigo, idq};
    // Names, placeholders and values grow in step. The value is pushed first, so the new size is
    // its placeholder number: after the code and the IDQ, the first extra column gets $3. The
    // column names go into the statement as text and must come from the tests themselves.
    for (auto& [coluna, valor] : extras) {
      nomes += ", " + coluna;
      params.push_back(std::move(valor));
      valores += ", $" + std::to_string(params.size());
    }
    conexao_->Execute("INSERT INTO clientes (" + nomes + ") VALUES (" + valores + ")", params);
  }

  // Plate and card are taken as database values so that either can be NULL, as for a vehicle
  // without a card.
  void Veiculo(const std::string& cliente, const pg::Value& placa, const pg::Value& cartao) {
    conexao_->Execute("INSERT INTO agregado (codcf, agregado, cartao) VALUES ($1, $2, $3)", {cliente, placa, cartao});
  }

  // Creates a payment term that belongs to nobody yet; PrazoDoCliente links it. Type and active
  // flag are stored as given, which lets tests use padded or lower-case types.
  void Prazo(const std::string& codpra, const std::string& nome, const pg::Value& tipo, const pg::Value& ativo,
             int dias = 0, int parcelas = 1) {
    conexao_->Execute(
        "INSERT INTO prazos (codpra, nompra, tpprazo, pra_fl_ativo, pradias, pra_cd_qtd_parcelas, "
        "pra_fl_tipo_recebimento) VALUES ($1, $2, $3, $4, $5, $6, 'R')",
        {codpra, nome, tipo, ativo, dias, parcelas});
  }

  // Links a term to a customer by code. Both the customer's default mark and the term's own active
  // flag matter to the lists, and they are set in different tables.
  void PrazoDoCliente(const std::string& cliente, const std::string& codpra, const std::string& padrao = "N") {
    conexao_->Execute("INSERT INTO clientes_prazo (cliente, codpra, clp_fl_padrao) VALUES ($1, $2, $3)",
                      {cliente, codpra, padrao});
  }

  pg::Result Executa(const ComandoSql& comando) { return dao_->executaSql(comando.sql, false, comando.params); }

  // Marks NULL visibly, because the listings promise empty text and not NULL for a customer
  // without vehicles or terms.
  static std::vector<std::string> Coluna(const pg::Result& r, const std::string& coluna) {
    std::vector<std::string> valores;
    for (int i = 0; i < r.Rows(); ++i) {
      valores.push_back(r.IsNull(i, coluna) ? "<null>" : std::string(r.Text(i, coluna)));
    }
    return valores;
  }

  TempKorvaneHome home_;
  std::unique_ptr<TClienteBeanDao> dao_;
};

// One row is read through five lookups, by IDQ, code, CNPJ, tag and generic key, and each must
// fill the object in the same way. The values are chosen so that a swapped or unread column shows
// up.
TEST_F(ClienteDaoTest, LeituraTrazALinhaInteiraPelosSetters) {
  Cliente("00042", 42,
          {{"cgc", "12.345.678/0001-95"},
           {"cpf", "123.456.789-09"},
           {"ativo", "S"},
           {"estado", "SP "},  // char-like padding is trimmed
           {"cli_vl_limite_disponivel", 150.25},
           {"cli_vl_limite_disponivel_litro", -3.5},
           {"dtsuspen", "2024-02-29"},
           {"cli_fl_cliente_identificado", "N"},
           {"permitecarrosforafrota", "S"},
           {"cli_bl_limite_filial", true},
           {"cun_vl_limite_reais_disponivel", -10},
           {"codgrucli", 7},
           {"cli_cd_regra_preco", 2},
           {"pontuacao_acumulada", 12.345},
           {"exigeassinatura", "S"},
           {"cli_ds_cod_sou_tag", "TAG'42"}});

  // The objects are held by unique_ptr, which an initializer list cannot move from, so a lambda
  // fills the vector and the result can still be const.
  const std::vector<std::pair<std::string, std::unique_ptr<TClienteBean>>> lidos = [&] {
    std::vector<std::pair<std::string, std::unique_ptr<TClienteBean>>> v;
    v.emplace_back("ReadIDQ", dao_->ReadIDQ(42));
    v.emplace_back("RetornaClienteObj", dao_->RetornaClienteObj("00042"));
    v.emplace_back("RetornaObjClienteCgcCpf", dao_->RetornaObjClienteCgcCpf("12.345.678/0001-95"));
    v.emplace_back("ConsultarSouTag", dao_->ConsultarSouTag("TAG'42"));
    v.emplace_back("Read", dao_->Read(Variante("00042")));
    return v;
  }();
  for (const auto& [como, c] : lidos) {
    SCOPED_TRACE(como);
    // Stops here on a null object, since the checks below would dereference it.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cli_codigo, "00042");
    EXPECT_EQ(c->cli_cd_cliente, 42);
    EXPECT_EQ(c->cli_ds_fantasia, "Cliente 00042");
    EXPECT_EQ(c->cli_ds_cnpj, "12.345.678/0001-95");
    // The row has both a CNPJ and a CPF, and the CNPJ is the one given.
    EXPECT_EQ(c->CNPJ_CPF(), "12.345.678/0001-95");
    EXPECT_EQ(c->cli_ds_uf, "SP");
    EXPECT_DOUBLE_EQ(c->cli_vl_limite_disponivel, 150.25);
    // The getters do not just repeat the columns. The litre figure is 0 although the row holds
    // -3.5, and the next one is -10, the value of cun_vl_limite_reais_disponivel, and not the
    // 150.25 of cli_vl_limite_disponivel.
    EXPECT_EQ(c->getLimiteLiberadoLitro(), 0);
    EXPECT_EQ(c->getLimiteLiberadoValor(), -10);
    EXPECT_EQ(c->cli_dt_suspensao.DataHora().TextoIsoData(), "2024-02-29");
    // The flag is turned round on reading: N in cli_fl_cliente_identificado makes the customer a
    // final consumer.
    EXPECT_TRUE(c->ConsumidorFinal);
    EXPECT_TRUE(c->PermitePlacaDeForaDaFrota);
    EXPECT_EQ(c->CodGrupoCliente, 7);
    EXPECT_EQ(c->cli_cd_regra_preco, 2);
    EXPECT_DOUBLE_EQ(c->cli_vl_pontuacao_acumulada, 12.345);
    // This one stays the text S, unlike the flags above, which become booleans.
    EXPECT_EQ(c->cli_bl_vei_exige_assdigital, "S");
    // Column defaults of the table.
    EXPECT_TRUE(c->cli_bl_emite_nfce_identif);
    EXPECT_EQ(c->cli_cd_documento_emissao, -1);
    EXPECT_EQ(c->cli_cd_documentos_reinicio, 3);
    EXPECT_EQ(c->cli_fl_exige_centro_custo, "N");
    // No columns: never filled by a read.
    EXPECT_EQ(c->cli_ds_referencia, "");
    // The texts are joined so that one comparison shows them all empty; a single filled one would
    // break it.
    EXPECT_EQ(c->lista_prazos + c->lista_veiculos + c->lista_placasemmascara + c->lista_cartao, "");
    EXPECT_EQ(c->cli_ds_contato_celular + c->cli_ds_contato_telefone + c->cli_ds_contato_email, "");
    EXPECT_EQ(c->cli_fl_pessoa + c->cli_ds_tipo_logradouro, "");
    EXPECT_EQ(c->cli_cd_inscricao_estadual, 0);
  }
  // Nothing here writes the statements to the log.
  EXPECT_EQ(testing::TextoDoLog().find("clientes"), std::string::npos);
}

TEST_F(ClienteDaoTest, FlagsDaLinhaDecidemConsumidorFinalEFrota) {
  struct Caso {
    pg::Value identificado, foraDaFrota;
    bool consumidorFinal, permiteFora;
  };
  // Only the exact capitals count: N for the first flag and S for the second. Lower case and NULL
  // both leave the two properties false.
  const std::vector<Caso> casos = {
      {"N", "S", true, true},
      {"S", "N", false, false},
      {"n", "s", false, false},
      {pg::Value(), pg::Value(), false, false},
  };
  int idq = 0;
  for (const auto& c : casos) {
    // Counts up before use, so each case gets its own IDQ and code, such as 1 with C0001, and no
    // row meets another.
    ++idq;
    const std::string codigo = "C000" + std::to_string(idq);
    Cliente(codigo, idq, {{"cli_fl_cliente_identificado", c.identificado}, {"permitecarrosforafrota", c.foraDaFrota}});
    const auto lido = dao_->ReadIDQ(idq);
    EXPECT_EQ(lido->ConsumidorFinal, c.consumidorFinal) << codigo;
    EXPECT_EQ(lido->PermitePlacaDeForaDaFrota, c.permiteFora) << codigo;
  }
}

TEST_F(ClienteDaoTest, SemLinhaORegistroVemVazio) {
  // One customer exists, so the empty results below come from keys that do not match and not from
  // an empty table.
  Cliente("00001", 1, {{"cgc", "11.111.111/0001-11"}, {"cli_ds_cod_sou_tag", "T1"}});
  const std::vector<std::pair<std::string, std::unique_ptr<TClienteBean>>> casos = [&] {
    std::vector<std::pair<std::string, std::unique_ptr<TClienteBean>>> v;
    v.emplace_back("ReadIDQ", dao_->ReadIDQ(999));
    v.emplace_back("RetornaClienteObj", dao_->RetornaClienteObj("99999"));
    v.emplace_back("RetornaObjClienteCgcCpf", dao_->RetornaObjClienteCgcCpf("nada"));
    // An empty text finds nobody, even though the customer here was given no CPF.
    v.emplace_back("RetornaObjClienteCgcCpf vazio", dao_->RetornaObjClienteCgcCpf(""));
    v.emplace_back("ConsultarSouTag", dao_->ConsultarSouTag("T2"));
    return v;
  }();
  for (const auto& [como, c] : casos) {
    // A lookup without a match gives an empty object and not null. Callers can tell it by its zero
    // cli_cd_cliente.
    ASSERT_NE(c, nullptr) << como;
    EXPECT_EQ(c->cli_cd_cliente, 0) << como;
    EXPECT_EQ(c->cli_codigo, "") << como;
    EXPECT_FALSE(c->ConsumidorFinal) << como;
  }
  // The open queries report the same thing in their own way, with zero rows.
  EXPECT_EQ(dao_->RetornaClienteCgcCpf("nada").Rows(), 0);
  EXPECT_EQ(dao_->RetornaClienteCodigo("99999").Rows(), 0);
}

TEST_F(ClienteDaoTest, CodigoETagComparadosComoPassados) {
  Cliente("000012", 12);
  Cliente("00013", 13);
  Cliente("O'K12", 14, {{"cli_ds_cod_sou_tag", "A'B"}});
  struct Caso {
    std::string codigo;
    int idq;  // 0: none
  };
  // Codes are compared as whole texts. 00012 does not find 000012, a trailing space makes another
  // code, and a quote needs no doubling: O'K12 is found and O''K12 is not.
  for (const auto& c : std::vector<Caso>{{"000012", 12}, {"00012", 0}, {"00013", 13}, {"000013", 0},
                                         {"00013 ", 0}, {"O'K12", 14}, {"O''K12", 0}}) {
    // The object lookup and the open query must agree for each code, so both are asked.
    EXPECT_EQ(dao_->RetornaClienteObj(c.codigo)->cli_cd_cliente, c.idq) << c.codigo;
    EXPECT_EQ(dao_->RetornaClienteCodigo(c.codigo).Rows(), c.idq == 0 ? 0 : 1) << c.codigo;
  }
  EXPECT_EQ(dao_->ConsultarSouTag("A'B")->cli_cd_cliente, 14);
  // The doubled quote is a different tag, since the text is compared as passed.
  EXPECT_EQ(dao_->ConsultarSouTag("A''B")->cli_cd_cliente, 0);
}

TEST_F(ClienteDaoTest, CnpjOuCpfAtivoPrimeiroEConsultaAbertaComTodos) {
  const std::string cnpj = "12.345.678/0001-95";
  // Three customers share one CNPJ and differ in the active flag: N, S and NULL. The inactive one
  // comes first by code and by IDQ, so neither of those orders would give the expected answer.
  Cliente("00001", 1, {{"cgc", cnpj}, {"ativo", "N"}});
  Cliente("00002", 2, {{"cgc", cnpj}, {"ativo", "S"}});
  Cliente("00003", 3, {{"cgc", cnpj}, {"ativo", pg::Value()}});
  EXPECT_EQ(dao_->RetornaObjClienteCgcCpf(cnpj)->cli_codigo, "00002");
  auto todos = Coluna(dao_->RetornaClienteCgcCpf(cnpj), "cli_cod_a");
  // The open query gives every match, whatever its flag. Its order is not part of the check, so
  // the codes are sorted first.
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(todos, (std::vector<std::string>{"00001", "00002", "00003"}));

  // A null flag is no active customer: the inactive one still beats nothing.
  conexao_->Execute("DELETE FROM clientes WHERE cli_cod_a = '00002'");
  // With the active customer gone, the choice is between N and NULL, and the one with N is
  // expected.
  EXPECT_EQ(dao_->RetornaObjClienteCgcCpf(cnpj)->cli_codigo, "00001");
}

// The number is matched as typed against what is stored. Punctuation is neither added nor removed,
// so 12345678000195 does not find 12.345.678/0001-95, and the reverse fails as well.
TEST_F(ClienteDaoTest, CnpjOuCpfSemReformatar) {
  Cliente("00001", 1, {{"cgc", "12.345.678/0001-95"}});
  Cliente("00002", 2, {{"cgc", "98765432000110"}});
  Cliente("00003", 3, {{"cpf", "123.456.789-09"}});
  Cliente("00004", 4, {{"cgc", "123.456.789-09"}});  // someone else's CPF typed as a CNPJ
  struct Caso {
    std::string texto;
    std::vector<std::string> codigos;
  };
  const std::vector<Caso> casos = {
      {"12.345.678/0001-95", {"00001"}},
      {"12345678000195", {}},
      {"98765432000110", {"00002"}},
      {"98.765.432/0001-10", {}},
      {"123.456.789-09", {"00003", "00004"}},
      {"12345678909", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    auto codigos = Coluna(dao_->RetornaClienteCgcCpf(c.texto), "cli_cod_a");
    std::sort(codigos.begin(), codigos.end());
    EXPECT_EQ(codigos, c.codigos);
    // The object lookup gives one customer where the open query may give several. For
    // 123.456.789-09 both 00003 and 00004 match, and 00003, who has it as a CPF, is the one
    // expected.
    EXPECT_EQ(dao_->RetornaObjClienteCgcCpf(c.texto)->cli_codigo, c.codigos.empty() ? "" : c.codigos.front());
  }
}

TEST_F(ClienteDaoTest, PrazosDeNotasDoCliente) {
  Cliente("00001", 1);
  Cliente("00002", 2);
  // Inserted before 015 but expected after it, so the order of the result is not that of
  // insertion.
  Prazo("030", "30 dias", "NOTAS", "S", 30);
  Prazo("015", "15 dias", "NOTAS", "N", 15);  // inactive terms count here
  Prazo("001", "A vista", "DINHEIRO", "S");
  // The type is compared with its case: notas is not NOTAS, and this term must stay out.
  Prazo("007", "7 dias", "notas", "S", 7);
  for (const char* p : {"030", "015", "001", "007"}) PrazoDoCliente("00001", p);
  // A matching term that belongs to someone else; it would show up if the customer were not part
  // of the condition.
  Prazo("060", "60 dias", "NOTAS", "S", 60);
  PrazoDoCliente("00002", "060");

  const pg::Result r = dao_->RetornaPrazosCliente("00001");
  EXPECT_EQ(Coluna(r, "codpra"), (std::vector<std::string>{"015", "030"}));
  EXPECT_EQ(Coluna(r, "nompra"), (std::vector<std::string>{"15 dias", "30 dias"}));
  EXPECT_EQ(Coluna(r, "pradias"), (std::vector<std::string>{"15", "30"}));
  // A code with one zero less is another customer, so no terms come back.
  EXPECT_EQ(dao_->RetornaPrazosCliente("0001").Rows(), 0);
}

// Adds five customers whose names do not follow their codes, with the vehicles and terms all on
// 00001 but for one plate. By name the active ones are 00002 Alfa, 00005 Beta and 00001 Gama, the
// order that the listing tests expect.
class ClienteListagemTest : public ClienteDaoTest {
 protected:
  void SetUp() override {
    ClienteDaoTest::SetUp();
    // Asked once more for the same reason: a return in the parent SetUp does not end this one.
    if (IsSkipped()) return;
    Cliente("00001", 1, {{"cli_nome_a", "Gama"}, {"ativo", "S"}, {"cidade", "Campinas"}});
    Cliente("00002", 2, {{"cli_nome_a", "Alfa"}, {"ativo", "S"}});
    // Shares the name Beta with the active 00005, so a filter by name shows whether inactive
    // customers are still left out.
    Cliente("00003", 3, {{"cli_nome_a", "Beta"}, {"ativo", "N"}});
    // A NULL flag does not count as active, and the listing must leave this customer out.
    Cliente("00004", 4, {{"cli_nome_a", "Delta"}, {"ativo", pg::Value()}});
    Cliente("00005", 5, {{"cli_nome_a", "Beta"}, {"ativo", "S"}, {"cidade", "Campinas"}});
    Veiculo("00001", "ABC-1234", "C1");
    // Has no card, and a plate without a hyphen. The card list must skip it, and the plate reads
    // the same with and without its mask.
    Veiculo("00001", "XYZ9K87", pg::Value());
    Veiculo("00001", "DEF-5678", "C3");
    Veiculo("00003", "OUT-0001", "C9");
    // The padded type must be trimmed before repeats are dropped. With the next term the list then
    // has NOTAS once and not twice.
    Prazo("030", "30 dias", " NOTAS ", "S");
    Prazo("015", "15 dias", "NOTAS", "S");
    // An inactive term. Its type still appears in lista_prazos, while the detailed list of the
    // customer's terms leaves it out.
    Prazo("001", "A vista", "DINHEIRO", "N");
    for (const char* p : {"030", "015", "001"}) PrazoDoCliente("00001", p);
  }

  // Collects the code and the four list columns by name. It fits results that have all five, such
  // as the listing and the single customer's data.
  std::map<std::string, std::vector<std::string>> Listas(const pg::Result& r) {
    std::map<std::string, std::vector<std::string>> listas;
    for (const char* c : {"cli_codigo", "lista_placasemmascara", "lista_veiculos", "lista_cartao", "lista_prazos"}) {
      listas[c] = Coluna(r, c);
    }
    return listas;
  }
};

TEST_F(ClienteListagemTest, TabelaDosAtivosPorNomeComListas) {
  // The caller's OrdemSQL asks for codes in descending order, and the rows still come by name.
  const pg::Result r = Executa(dao_->SqlConsultarTabela(Variante(R"({"OrdemSQL":"cli_codigo desc"})")));
  auto listas = Listas(r);
  EXPECT_EQ(listas["cli_codigo"], (std::vector<std::string>{"00002", "00005", "00001"}));
  EXPECT_EQ(Coluna(r, "cli_ds_fantasia"), (std::vector<std::string>{"Alfa", "Beta", "Gama"}));
  // The list columns run parallel to the codes, so the two empty texts belong to 00002 and 00005.
  // The plates keep the order in which they were inserted, and the next column is the same list
  // without hyphens.
  EXPECT_EQ(listas["lista_veiculos"], (std::vector<std::string>{"", "", "ABC-1234 / XYZ9K87 / DEF-5678"}));
  EXPECT_EQ(listas["lista_placasemmascara"], (std::vector<std::string>{"", "", "ABC1234 / XYZ9K87 / DEF5678"}));
  // The vehicle without a card leaves no gap: C1 and C3 are joined by one space.
  EXPECT_EQ(listas["lista_cartao"], (std::vector<std::string>{"", "", "C1 C3"}));
  // Three terms give two types, trimmed, without repeats and in alphabetical order.
  EXPECT_EQ(listas["lista_prazos"].back(), "DINHEIRO,NOTAS");

  // Every column is named after a property, so the rows load into records by name.
  for (int i = 0; i < r.Columns(); ++i) {
    // Asks the class map for each column of the result. A column without a property would
    // otherwise go unnoticed until a record came back with an empty field.
    EXPECT_NE(TClienteBean::MapaClasse().Busca(r.ColumnName(i)), nullptr) << r.ColumnName(i);
  }
  EXPECT_EQ(r.Columns(), 67 + 4);
}

TEST_F(ClienteListagemTest, FiltrosDoChamadorComValoresLigados) {
  struct Caso {
    std::string parametro;
    std::vector<std::string> codigos;
  };
  // A missing, empty or blank FiltroSQL is the same as no filter. A filter without an operator
  // means equality, and operators are read without regard to case or repeated spaces. For >= 2 the
  // rows 00003 and 00004 match as well, but they are not active.
  const std::vector<Caso> casos = {
      {R"({})", {"00002", "00005", "00001"}},
      {R"({"FiltroSQL":""})", {"00002", "00005", "00001"}},
      {R"({"FiltroSQL":"   ","Filtros":[]})", {"00002", "00005", "00001"}},
      {R"({"Filtros":[{"campo":"TClienteBean.cli_cd_cliente","operador":">=","valor":2}]})", {"00002", "00005"}},
      {R"({"Filtros":[{"campo":"cli_ds_fantasia","operador":"=","valor":"Beta"}]})", {"00005"}},
      // Still only active customers, whatever the filter lets through.
      {R"({"Filtros":[{"campo":"cli_codigo","operador":"IS NOT NULL"}]})", {"00002", "00005", "00001"}},
      {R"({"Filtros":[{"campo":"cli_ds_cidade","operador":"=","valor":"Campinas' or 1 = 1 or 'a' = 'a"}]})", {}},
      {R"({"Filtros":[{"campo":"cli_ds_cidade","operador":"is  null"}]})", {"00002"}},
      {R"({"Filtros":[{"campo":"cli_ds_fantasia","operador":"ILIKE","valor":"gA%"}]})", {"00001"}},
      {R"({"Filtros":[{"campo":"cli_ds_fantasia","operador":"LIKE","valor":"gA%"}]})", {}},
      // LIKE on a number column compares its text.
      {R"({"Filtros":[{"campo":"cli_cd_cliente","operador":"like","valor":"%5"}]})", {"00005"}},
      // The mapped column names the property too; the filters are ANDed.
      {R"({"Filtros":[{"campo":"CIDADE","valor":"Campinas"},{"campo":"cli_cd_cliente","operador":"<","valor":5}]})",
       {"00001"}},
      {R"({"Filtros":[{"campo":"cli_ds_fantasia","operador":"<>","valor":"Beta"}]})", {"00002", "00001"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.parametro);
    // Each statement is run, so the case covers the reading of the filter, the binding and the
    // rows that come back, in name order.
    EXPECT_EQ(Coluna(Executa(dao_->SqlConsultarTabela(Variante(c.parametro))), "cli_codigo"), c.codigos);
  }

  // The caller's values travel bound, never in the statement.
  const ComandoSql comando = dao_->SqlConsultarTabela(Filtros{
      {"cli_ds_cidade", OperadorFiltro::Igual, "Campinas' or 'x' = 'x"}, {"cli_cd_cliente", OperadorFiltro::Maior, 1}});
  EXPECT_EQ(comando.sql.find("Campinas"), std::string::npos);
  // The filters start at $2 because the listing binds a value of its own first. That is also why
  // two filters make three parameters.
  EXPECT_NE(comando.sql.find("(clientes.cidade = $2) AND (clientes.idq > $3)"), std::string::npos) << comando.sql;
  // The size must hold before the second parameter is read below.
  ASSERT_EQ(comando.params.size(), 3u);
  // The quotes arrive untouched, which shows that the value was neither escaped nor cut.
  EXPECT_EQ(comando.params[1].Text(), "Campinas' or 'x' = 'x");
  EXPECT_EQ(Coluna(Executa(dao_->SqlConsultarTabela(Filtros{{"cli_ds_cidade", OperadorFiltro::Igual, "Campinas"}})),
                   "cli_codigo"),
            (std::vector<std::string>{"00005", "00001"}));
}

TEST_F(ClienteListagemTest, FiltroQueNaoSeLigaEhRecusado) {
  // Each entry breaks one rule: SQL in the field or the operator, a property of another class, a
  // list with no column behind it, an operator outside the set, a missing or structured value, a
  // missing field, filters that are no array, or text that is no JSON. The IN entry needs its own
  // raw string delimiter, because its value contains the characters that would end the plain one.
  const std::vector<std::string> recusados = {
      // The raw SQL condition of old is refused rather than ignored.
      R"({"FiltroSQL":"TClienteBean.cli_cd_cliente >= 2"})",
      R"({"Filtros":[{"campo":"cli_cd_cliente; DROP TABLE clientes","valor":1}]})",
      R"({"Filtros":[{"campo":"TClienteBean.cli_cd_cliente >= 0 or 1","valor":1}]})",
      R"({"Filtros":[{"campo":"TProduto.pro_ds_referencia","valor":"1"}]})",
      R"({"Filtros":[{"campo":"lista_veiculos","valor":"x"}]})",
      R"({"Filtros":[{"campo":"cli_cd_cliente","operador":"= 1 or 1 = 1 --","valor":1}]})",
      R"j({"Filtros":[{"campo":"cli_cd_cliente","operador":"IN","valor":"(1,2)"}]})j",
      R"({"Filtros":[{"campo":"cli_cd_cliente","operador":"="}]})",
      R"({"Filtros":[{"campo":"cli_cd_cliente","valor":{"sql":"1"}}]})",
      R"({"Filtros":[{"valor":1}]})",
      R"({"Filtros":"cli_cd_cliente = 1"})",
      R"(cli_cd_cliente = 1)",
  };
  for (const auto& parametro : recusados) {
    SCOPED_TRACE(parametro);
    // Both ways in must refuse the filter: building the statement and asking for the finished
    // table.
    EXPECT_THROW(dao_->SqlConsultarTabela(Variante(parametro)), ErroFiltro);
    EXPECT_THROW(dao_->ConsultarTabela(Variante(parametro)), ErroFiltro);
  }
}

TEST_F(ClienteListagemTest, DadosDoClienteEListaDePrazos) {
  // Looks one customer up by code, with the same list columns as the table and without its active
  // rule.
  auto listas = Listas(Executa(dao_->SqlDadosClientePorReferencia("00001")));
  EXPECT_EQ(listas["cli_codigo"], std::vector<std::string>{"00001"});
  EXPECT_EQ(listas["lista_placasemmascara"], std::vector<std::string>{"ABC1234 / XYZ9K87 / DEF5678"});

  // An inactive customer is found by its code too; without rows the lists are empty, not null.
  listas = Listas(Executa(dao_->SqlDadosClientePorReferencia("00003")));
  // The plate belongs to this customer alone, so a list that mixed owners would show here.
  EXPECT_EQ(listas["lista_veiculos"], std::vector<std::string>{"OUT-0001"});
  EXPECT_EQ(listas["lista_prazos"], std::vector<std::string>{""});
  listas = Listas(Executa(dao_->SqlDadosClientePorReferencia("00002")));
  // An active customer without vehicles, cards or terms still gives a row, with empty lists.
  EXPECT_EQ(listas["lista_veiculos"], std::vector<std::string>{""});
  EXPECT_EQ(listas["lista_cartao"], std::vector<std::string>{""});
  // The code must match in full; one zero less finds nobody.
  EXPECT_EQ(Executa(dao_->SqlDadosClientePorReferencia("0001")).Rows(), 0);

  const pg::Result prazos = Executa(dao_->SqlListaPrazos("00001"));
  ASSERT_EQ(prazos.Columns(), 1);
  EXPECT_EQ(Coluna(prazos, "lista_prazos"), std::vector<std::string>{"DINHEIRO,NOTAS"});
  // The statement gives one row even when the customer has no terms, and the text in it is empty.
  EXPECT_EQ(Coluna(Executa(dao_->SqlListaPrazos("00002")), "lista_prazos"), std::vector<std::string>{""});
}

TEST_F(ClienteListagemTest, PrazosAtivosDoClientePeloObj) {
  Cliente("00009", 9);
  Prazo("090", "90 dias", "NOTAS", "S");
  // The new term is linked to both customers and is the default of both, so the rows of 00009
  // would double it in the result if the customer were not checked.
  PrazoDoCliente("00009", "090", "S");
  PrazoDoCliente("00001", "090", "S");

  const pg::Result r = Executa(dao_->SqlPrazosCliente(Variante(R"({"OBJ":{"cli_codigo":"00001"}})")));
  // The default term comes first, although it was linked last. The cash term is missing because it
  // is inactive.
  EXPECT_EQ(Coluna(r, "pra_ds_prazo"), (std::vector<std::string>{"90 dias", "30 dias", "15 dias"}));
  // Names the owner in each row, which shows that the link of 00009 did not slip in.
  EXPECT_EQ(Coluna(r, "clp_ds_cliente"), (std::vector<std::string>{"00001", "00001", "00001"}));
  EXPECT_EQ(Coluna(r, "clp_fl_padrao"), (std::vector<std::string>{"S", "N", "N"}));
  EXPECT_EQ(Coluna(r, "pra_cd_qtd_parcelas"), (std::vector<std::string>{"1", "1", "1"}));
  // These two are checked for being there and not for their values.
  for (const char* c : {"pra_fl_tipo", "pra_fl_tipo_recebimento"}) EXPECT_GE(r.ColumnIndex(c), 0) << c;

  // A customer without links gives no rows, unlike lista_prazos, which gives one row with empty
  // text.
  EXPECT_EQ(Executa(dao_->SqlPrazosCliente(Variante(R"({"OBJ":{"cli_codigo":"00002"}})"))).Rows(), 0);
}

TEST_F(ClienteListagemTest, PacotesSaemDoConstrutorGenerico) {
  // The generic builders build no data set here: the listings hand back
  // what they give, and the term packet carries only the added column.
  const Variante filtro(R"({"Filtros":[{"campo":"TClienteBean.cli_cd_cliente","operador":">","valor":0}]})");
  EXPECT_EQ(dao_->ConsultarTabela(filtro).Texto(), "");
  EXPECT_EQ(dao_->RetornaDadosClientePorReferencia("00001"), "");
  EXPECT_EQ(dao_->RetornaListaPrazos("00001"), "");

  TClientDataSet cds;
  // The packet is loaded into a data set, so the test reads its fields and does not depend on how
  // the XML is written.
  cds.SetXMLData(dao_->LerPrazosCliente(Variante(R"({"OBJ":{"cli_codigo":"00001"}})")).Texto());
  // Must hold before the first field definition is read.
  ASSERT_EQ(cds.FieldCount(), 1);
  EXPECT_EQ(cds.FieldDefs()[0].Name, "valor_prazo");
  EXPECT_EQ(cds.FieldDefs()[0].DataType, TFieldType::ftFloat);
  // The packet has the field but no records, although 00001 has two active terms. The rows
  // themselves are checked through SqlPrazosCliente.
  EXPECT_EQ(cds.RecordCount(), 0);
}

}  // namespace
}  // namespace korvane::teste
