// Employee lookups by CPF, name, safe reference and tag code, the
// restaurant-table names and the active-employee lists, against the station
// schema on a real PostgreSQL server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pricing/funcionario_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Employees are told apart by their registration, matr, which the lookups return as
// fun_ds_referencia. Each test fills the table itself through Novo.
class FuncionarioConsultasTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip inside the base SetUp returns from that function alone. Without this check the next
    // line would go on to use a connection that may not have been opened.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TFuncionarioDao>(*conexao_);
  }

  // Empty cpf, cofre and tag are stored as NULL through NULLIF, while matr, nome and inativo go in
  // as given. Employees are active unless the caller passes another inativo.
  void Novo(const std::string& matr, const std::string& nome, const std::string& cpf, const std::string& cofre,
            const std::string& tag, const std::string& inativo = "N") {
    conexao_->Execute(
        "INSERT INTO funcionarios (matr, nome, cpf, fun_ds_ref_cofre, fun_ds_cod_sou_tag, inativo) "
        "VALUES ($1, $2, NULLIF($3, ''), NULLIF($4, ''), NULLIF($5, ''), $6)",
        {matr, nome, cpf, cofre, tag, inativo});
  }

  // Declared before dao_, so it exists before SetUp runs and is destroyed after the data access
  // object.
  TempKorvaneHome home_;
  std::unique_ptr<TFuncionarioDao> dao_;
};

TEST_F(FuncionarioConsultasTest, SingleEmployeeLookups) {
  // Employee 10 has a masked CPF and 11 a bare one, so both forms of the argument can be tried
  // against both stored forms. Employee 12 repeats the name of 10 in small letters, to show that
  // case separates them.
  Novo("10", "Ana Lima", "123.456.789-01", "CX-AB", "TAG01");
  Novo("11", "Bia", "98765432100", "", "TAG'2");
  Novo("12", "ana lima", "", "", "");

  using Leitura = std::function<std::unique_ptr<TFuncionario>(TFuncionarioDao&, const std::string&)>;
  // The four lookups are wrapped in one signature so that a single table of cases can drive them.
  const Leitura cpf = [](TFuncionarioDao& d, const std::string& v) { return d.ReadPorCPF(v); };
  const Leitura nome = [](TFuncionarioDao& d, const std::string& v) { return d.ReadPorNome(v); };
  const Leitura cofre = [](TFuncionarioDao& d, const std::string& v) { return d.ReadReferenciaCofre(v); };
  const Leitura tag = [](TFuncionarioDao& d, const std::string& v) { return d.ConsultarSouTag(v); };
  struct Caso {
    const char* nomeCaso;
    Leitura leitura;
    std::string argumento;
    std::string matr;  // "" = none
  };
  // The lookups differ in how they treat their argument. CPF ignores the punctuation on both
  // sides, the safe reference drops outer blanks and letter case, so "  cx-ab " finds "CX-AB", and
  // the name must match whole and in its exact case. Quotes in an argument are plain data: "TAG'2"
  // finds employee 11.
  const std::vector<Caso> casos = {
      {"cpf masked, stored masked", cpf, "123.456.789-01", "10"},
      {"cpf bare, stored masked", cpf, "12345678901", "10"},
      {"cpf masked, stored bare", cpf, "987.654.321-00", "11"},
      {"cpf bare, stored bare", cpf, "98765432100", "11"},
      {"cpf unknown", cpf, "111.111.111-11", ""},
      {"cpf blank", cpf, "  ", ""},
      {"cpf injection", cpf, "' OR '1'='1", ""},
      {"name exact", nome, "Ana Lima", "10"},
      {"name other case is another row", nome, "ana lima", "12"},
      {"name partial", nome, "Ana", ""},
      {"safe ref small letters, blanks", cofre, "  cx-ab ", "10"},
      {"safe ref unknown", cofre, "CX-ZZ", ""},
      {"safe ref blank", cofre, "", ""},
      {"tag", tag, "TAG01", "10"},
      {"tag with quote", tag, "TAG'2", "11"},
      {"tag unknown", tag, "TAG03", ""},
      {"tag blank", tag, "", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nomeCaso);
    const auto f = caso.leitura(*dao_, caso.argumento);
    // A miss gives an empty record, not a null pointer, so callers tell it by the key being 0.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->fun_ds_referencia, caso.matr);
    // Comparing two conditions checks both directions: a found employee must have a key other than
    // 0, and a miss must have 0.
    EXPECT_EQ(f->fun_cd_funcionario == 0, caso.matr.empty());
    EXPECT_EQ(f->fun_ds_funcionario.empty(), caso.matr.empty());
  }
}

TEST_F(FuncionarioConsultasTest, RestaurantTableNames) {
  Novo("20", " Carlos ", "", "", "");
  // codigo_garcom refers to matr, so table 1 belongs to Carlos. The blanks around his name and
  // around "Varanda 1" are stored on purpose, since both getters must trim them.
  conexao_->Execute(
      "INSERT INTO restaurante (mesa, codigo_garcom, referencia_mesa) VALUES "
      "(1, '20', ' Varanda 1 '), (2, '99', 'Salao 2'), (3, NULL, NULL)");
  struct Caso {
    int mesa;
    std::string garcom;
    std::string referencia;
  };
  const std::vector<Caso> casos = {
      {1, "Carlos", "Varanda 1"},
      {2, "", "Salao 2"},  // waiter without an employee row
      {3, "", ""},         // no waiter, no reference
      {4, "", ""},         // no such table
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("mesa " + std::to_string(caso.mesa));
    // The two names are independent: table 2 still gives its reference although its waiter has no
    // employee row.
    EXPECT_EQ(dao_->getNomeFuncioanrioMesa(caso.mesa), caso.garcom);
    EXPECT_EQ(dao_->getNomeMesa(caso.mesa), caso.referencia);
  }
}

TEST_F(FuncionarioConsultasTest, ActiveEmployeeListsAndTheirOrder) {
  {
    const pg::Result vazio = dao_->Consultar();
    EXPECT_EQ(vazio.Rows(), 0);
    EXPECT_EQ(dao_->ListaFuncionario().Rows(), 0);
  }
  // Insertion order, registration order and name order all differ here, so a list with the wrong
  // sort cannot pass by luck. Alice is inactive and would come first by name if she were not
  // filtered out.
  Novo("30", "Zeca", "", "", "");
  Novo("05", "Maria", "", "", "");
  Novo("40", "Alice", "", "", "", "S");
  Novo("15", "Bruno", "", "", "");

  const pg::Result c = dao_->Consultar();
  // The count is asserted first because the loop indexes the three expected entries by row number.
  ASSERT_EQ(c.Rows(), 3);
  // Consultar sorts by registration: 05, 15, 30 gives Maria, Bruno, Zeca.
  const std::vector<std::string> matrs = {"05", "15", "30"};
  const std::vector<std::string> nomes = {"Maria", "Bruno", "Zeca"};
  for (int i = 0; i < c.Rows(); ++i) {
    EXPECT_EQ(c.Text(i, "fun_ds_referencia"), matrs[static_cast<size_t>(i)]);
    EXPECT_EQ(c.Text(i, "fun_ds_funcionario"), nomes[static_cast<size_t>(i)]);
    EXPECT_NE(c.Text(i, "fun_cd_funcionario"), "");
  }

  const pg::Result l = dao_->ListaFuncionario();
  ASSERT_EQ(l.Rows(), 3);
  // ListaFuncionario returns the same three employees sorted by name instead.
  const std::vector<std::string> porNome = {"Bruno", "Maria", "Zeca"};
  for (int i = 0; i < l.Rows(); ++i) {
    EXPECT_EQ(l.Text(i, "nome"), porNome[static_cast<size_t>(i)]);
    // The key is read again by registration, which shows that each listed key belongs to the
    // employee on its own row.
    const pg::Result idq = conexao_->Execute("SELECT idq::text FROM funcionarios WHERE matr = $1",
                                             {std::string(l.Text(i, "matr"))});
    EXPECT_EQ(l.Text(i, "fun_cd_funcionario"), idq.Text(0, 0));
  }
}

}  // namespace
}  // namespace korvane::teste
