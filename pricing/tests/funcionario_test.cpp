// Employees against the station schema on a real PostgreSQL server: the
// attendant by card and registration, the card-synchronisation lists and
// digest, the login check and the term check.
#include "pricing/funcionario_dao.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "data/generic_dao_sql.hpp"
#include "data/utils_sql.hpp"
#include "pricing/entidades_pricing.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// One employee row as a test wants it. An unset optional becomes SQL NULL and "" stays an empty
// string, a difference several lookups depend on. Tests name just the fields that matter to them,
// and inativo defaults to "N", so a plain row is active.
struct Funcionario {
  std::string matr;
  std::optional<std::string> cartao{};
  std::optional<std::string> inativo = std::string("N");
  std::optional<std::string> codigoExterno{};
  std::optional<std::string> md5{};
  std::optional<std::string> md5CartaoIdf{};
  std::optional<std::string> senha{};
};

// A default pg::Value stands for NULL, which keeps an unset field apart from an empty text.
pg::Value Opcional(const std::optional<std::string>& v) { return v ? pg::Value(*v) : pg::Value(); }

// The helpers work on the table directly, through Novo for writing and Coluna for reading back, so
// that what the data access object does is checked against the stored row and not against its own
// reads.
class FuncionarioTest : public EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // Stops here when the base class skipped the test, since the connection may then not exist.
    if (IsSkipped()) return;
    dao_ = std::make_unique<TFuncionarioDao>(*conexao_);
  }

  // Its IDQ.
  int Novo(const Funcionario& f) {
    // The name is the second column but is bound as $8, at the end of the list, so a new parameter
    // must keep the numbers and the list in step. Registration "A1" gets the name "Func A1".
    const pg::Result r = conexao_->Execute(
        "INSERT INTO funcionarios (matr, nome, cartaoidentfid, inativo, codigo_externo, fun_ds_md5, "
        "fun_ds_md5_cartao_idf, senha) VALUES ($1, $8, $2, $3, $4, $5, $6, $7) RETURNING idq",
        {f.matr, Opcional(f.cartao), Opcional(f.inativo), Opcional(f.codigoExterno), Opcional(f.md5),
         Opcional(f.md5CartaoIdf), Opcional(f.senha), "Func " + f.matr});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // A column name cannot be a bound parameter, so it is joined into the SQL and must be a literal
  // of the test. The row has to exist, because the first row is read without a check. NULL is
  // shown as "<null>" to keep it apart from an empty text.
  std::string Coluna(int idq, const std::string& coluna) {
    const pg::Result r = conexao_->Execute("SELECT " + coluna + "::text FROM funcionarios WHERE idq = $1", {idq});
    return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  // Keeps the order of the list, so comparing the result also checks the sort.
  static std::vector<std::string> Matriculas(const ListaFuncionarios& lista) {
    std::vector<std::string> m;
    for (const auto& f : lista) m.push_back(f->fun_ds_referencia);
    return m;
  }

  TempKorvaneHome home_;
  std::unique_ptr<TFuncionarioDao> dao_;
};

TEST_F(FuncionarioTest, CardLookupFindsOnlyActiveEmployeesByLiteralSubstring) {
  Novo({.matr = "A1", .cartao = "XX1234YY"});
  // The three employees that are not active share "5678" and differ in the last letter. The short
  // code could hit any of them, and the long ones aim at one each.
  Novo({.matr = "S1", .cartao = "QQ5678S", .inativo = "S"});
  Novo({.matr = "E1", .cartao = "QQ5678E", .inativo = ""});
  Novo({.matr = "N1", .cartao = "QQ5678N", .inativo = std::nullopt});
  // Bait for wildcards: if the code were used as a LIKE pattern, "B_C" and "B%C" would both match
  // the "BXC" inside this card.
  Novo({.matr = "P1", .cartao = "ABXCD"});
  Novo({.matr = "SC"});  // no card

  struct Caso {
    std::string cartao;
    std::string matr;  // "" = no employee
  };
  // The code given must be contained in the stored card, not the other way round, so "1234" finds
  // A1 and "XX1234YYZ" does not. Blank codes need their own rule, because an empty text is
  // contained in every card.
  const std::vector<Caso> casos = {
      {"1234", "A1"},     {"XX1234YY", "A1"}, {"5678", ""},  // inactive, empty and null INATIVO never match
      {"5678S", ""},      {"5678E", ""},      {"5678N", ""},
      {"B_C", ""},        {"B%C", ""},        {"%", ""},     // pattern characters are plain characters
      {"abxcd", ""},      {"BXC", "P1"},                     // case counts
      {"", ""},           {"   ", ""},                       // no code is no attendant
      {"XX1234YYZ", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("cartao '" + caso.cartao + "'");
    const auto f = dao_->ReadIdentifid(caso.cartao);
    // A code without a match still gives an object, with key 0 and an empty registration.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->fun_ds_referencia, caso.matr);
    EXPECT_EQ(f->fun_cd_funcionario == 0, caso.matr.empty());
  }
}

TEST_F(FuncionarioTest, ReadByRegistrationAndByKeyGiveTheWholeRowTrimmed) {
  const int idq = Novo({.matr = "77", .cartao = "  C77  "});
  // Fills columns that Novo leaves out, with blanks around the name, a time without seconds and
  // values with decimals, so trimming and type conversion both show.
  conexao_->Execute(
      "UPDATE funcionarios SET nome = ' Ana  ', fun_dt_expira_senha = '2025-02-28', fun_tm_inicio_turno = '06:30', "
      "fun_tm_final_turno = '14:45:10', fun_vl_desconto_maximo = 12.34, fun_vl_limite_reais_disponivel = 5.125, "
      "fun_cd_dias_expira_senha = 30, foto = '\\x0102', fun_ds_integracaoweb = 'N' WHERE idq = $1",
      {idq});

  // Both ways of reading must load the same record, so one set of checks serves the registration
  // and the key.
  for (const auto& f : {dao_->ReadReferencia("77"), dao_->Read(Variante(idq))}) {
    EXPECT_EQ(f->fun_cd_funcionario, idq);
    EXPECT_EQ(f->fun_ds_funcionario, "Ana");
    EXPECT_EQ(f->fup_ds_identfid, "C77");
    EXPECT_EQ(f->fun_fl_inativo, "N");
    EXPECT_EQ(f->fun_fl_expira_senha, "N");
    EXPECT_EQ(f->fun_dt_expira_senha.DataHora().TextoIsoData(), "2025-02-28");
    // Stored as 06:30, the time comes back with its seconds.
    EXPECT_EQ(f->fun_tm_inicio_turno.DataHora().TextoHora(), "06:30:00");
    EXPECT_EQ(f->fun_tm_final_turno.DataHora().TextoHora(), "14:45:10");
    EXPECT_DOUBLE_EQ(f->fun_vl_desconto_maximo, 12.34);
    EXPECT_DOUBLE_EQ(f->fun_vl_limite_reais_disponivel, 5.125);
    EXPECT_EQ(f->fun_cd_dias_expira_senha, 30);
    // The row does have a two-byte photo, but these reads leave it out of the record.
    EXPECT_TRUE(f->fun_ds_foto.empty());
    EXPECT_EQ(f->fun_fl_integracaoweb, "N");
  }

  // An unknown registration gives an empty record, so the caller must look at the key.
  const auto nenhum = dao_->ReadReferencia("99");
  EXPECT_EQ(nenhum->fun_cd_funcionario, 0);
  EXPECT_EQ(nenhum->fun_ds_funcionario, "");
  EXPECT_EQ(nenhum->fup_ds_identfid, "");
}

TEST(TFuncionario, ClassSqlNamesTheEmployeeTable) {
  // The entities are registered before the conversion, which has just the class name in the text
  // to go by.
  RegistraEntidadesPricing();
  const std::string sql = UtilsSQL::ConverteClasseToSQL(
      "SELECT * FROM TFuncionario  WHERE TFuncionario.fun_ds_referencia = $1  "
      "AND TFuncionario.fun_fl_integracaoweb = $2");
  // The blank at the end of each searched text makes sure that the name ends there and is not the
  // start of a longer one.
  EXPECT_NE(sql.find("FROM funcionarios "), std::string::npos) << sql;
  EXPECT_NE(sql.find("funcionarios.matr "), std::string::npos) << sql;
  // Property and column differ here: fun_fl_integracaoweb is stored in fun_ds_integracaoweb, so
  // swapping the class name for the table name would not be enough.
  EXPECT_NE(sql.find("funcionarios.fun_ds_integracaoweb "), std::string::npos) << sql;
}

TEST_F(FuncionarioTest, SynchronisationListsSelectCardedEmployees) {
  Novo({.matr = "A1", .cartao = "C1"});
  Novo({.matr = "A2", .cartao = "C2", .codigoExterno = "R2"});
  Novo({.matr = "I1", .cartao = "C3", .inativo = "S"});
  Novo({.matr = "I2", .cartao = "C4", .inativo = std::nullopt});
  Novo({.matr = "V1", .cartao = ""});
  Novo({.matr = "V2", .cartao = "   "});
  Novo({.matr = "V3"});
  Novo({.matr = "A3", .cartao = "C5", .codigoExterno = ""});  // registered, with an empty code

  // A card that is not blank is the one condition for this list. Inactive employees I1 and I2 are
  // in it, while V1, V2 and V3, with empty, blank and NULL cards, are not.
  EXPECT_EQ(Matriculas(dao_->getFuncionariosParaSincronizarIDF()),
            (std::vector<std::string>{"A1", "A2", "I1", "I2", "A3"}));
  // This list also asks for an active employee and a NULL external code. I1 and I2 fail the first
  // condition, A2 the second, and so does A3, whose empty code counts as registered.
  EXPECT_EQ(Matriculas(dao_->getFuncionariosCadastroIdentifid()), (std::vector<std::string>{"A1"}));

  conexao_->Execute("DELETE FROM funcionarios");
  EXPECT_TRUE(dao_->getFuncionariosParaSincronizarIDF().empty());
  EXPECT_TRUE(dao_->getFuncionariosCadastroIdentifid().empty());
}

TEST_F(FuncionarioTest, CardChangeIsSeenOnlyOnCardedRowsWithANewDigest) {
  struct Caso {
    std::string nome;
    std::vector<Funcionario> linhas;
    bool mudou;
  };
  // A row counts as changed when it has a card, its fun_ds_md5 is filled and fun_ds_md5_cartao_idf
  // differs. A NULL in the second digest is a difference ("m1" against nothing gives true), but a
  // NULL or empty first digest is not. Being inactive makes no difference.
  const std::vector<Caso> casos = {
      {"empty table", {}, false},
      {"equal digests", {{.matr = "1", .cartao = "C1", .md5 = "m1", .md5CartaoIdf = "m1"}}, false},
      {"difference without card",
       {{.matr = "1", .cartao = "C1", .md5 = "m1", .md5CartaoIdf = "m1"},
        {.matr = "2", .cartao = "", .md5 = "m2", .md5CartaoIdf = "x"},
        {.matr = "3", .md5 = "m3"}},
       false},
      {"null digest", {{.matr = "1", .cartao = "C1", .md5 = std::nullopt, .md5CartaoIdf = "x"}}, false},
      {"empty digest, never synchronised", {{.matr = "1", .cartao = "C1", .md5 = ""}}, false},
      {"never synchronised", {{.matr = "1", .cartao = "C1", .md5 = "m1"}}, true},
      {"changed", {{.matr = "1", .cartao = "C1", .md5 = "m2", .md5CartaoIdf = "m1"}}, true},
      {"inactive counts", {{.matr = "1", .cartao = "C1", .inativo = "S", .md5 = "m2", .md5CartaoIdf = "m1"}}, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The answer is about the whole table, so rows left by the case before would change it.
    conexao_->Execute("DELETE FROM funcionarios");
    for (const auto& linha : caso.linhas) Novo(linha);
    EXPECT_EQ(dao_->temMudancaNosCartoesIdentificao(), caso.mudou);
  }
}

TEST_F(FuncionarioTest, SynchronisedEmployeeWritesBackOnlyItsCardDigest) {
  // The digest ends in a blank on purpose. Reading trims it, so "novo" is written back beside a
  // stored "novo ", and the two must still count as equal or the employee would be synchronised
  // again and again.
  const int idq = Novo({.matr = "10", .cartao = "C10", .md5 = "novo ", .md5CartaoIdf = "velho", .senha = "s3gr3d0"});
  ASSERT_TRUE(dao_->temMudancaNosCartoesIdentificao());
  auto lista = dao_->getFuncionariosParaSincronizarIDF();
  ASSERT_EQ(lista.size(), 1u);
  // A reference into the list, which therefore has to live as long as f is used.
  TFuncionario& f = *lista.front();

  // Another program of the suite edits the row meanwhile.
  conexao_->Execute("UPDATE funcionarios SET nome = 'Renomeado', senha = 'trocada', cpf = '123' WHERE idq = $1",
                    {idq});

  f.fun_ds_md5_cartao_idf = f.fun_ds_md5;
  // f still holds the name and password from before the other program's edit. Writing the whole
  // row would undo that edit, so alterar must send just the field that changed since the read.
  EXPECT_TRUE(dao_->alterar(f));
  EXPECT_FALSE(dao_->temMudancaNosCartoesIdentificao());
  EXPECT_EQ(Coluna(idq, "fun_ds_md5_cartao_idf"), "novo");
  EXPECT_EQ(Coluna(idq, "nome"), "Renomeado");
  EXPECT_EQ(Coluna(idq, "senha"), "trocada");
  EXPECT_EQ(Coluna(idq, "cpf"), "123");
  EXPECT_EQ(Coluna(idq, "fun_ds_md5"), "novo ");

  const std::string log = testing::TextoDoLog();
  // The logged statement has a single column in its SET, which confirms that the other fields were
  // not sent at all.
  EXPECT_NE(log.find("SQL-UPDATE: UPDATE funcionarios SET fun_ds_md5_cartao_idf = 'novo' WHERE idq = " +
                     std::to_string(idq)),
            std::string::npos)
      << log;
  // Neither the password that was loaded nor the one that replaced it may reach the log.
  EXPECT_EQ(log.find("s3gr3d0"), std::string::npos);
  EXPECT_EQ(log.find("trocada"), std::string::npos);

  // A record that was not read has no key to put in the WHERE, and alterar throws instead of
  // running the update.
  TFuncionario semChave;
  EXPECT_THROW(dao_->alterar(semChave), ErroSemChave);
}

TEST_F(FuncionarioTest, WholeRowStatementsBindThePasswordAsASecret) {
  TFuncionario f;
  f.fun_cd_funcionario = 5;
  f.fun_ds_referencia = "5";
  // The quote matters: a value written into SQL text would appear with it doubled, so both
  // spellings are searched for below.
  f.fun_ds_senha = "pa'ss";
  // The statements are built and not executed, so no row is needed.
  for (const ComandoSql& comando : {dao::MontaUpdate(TFuncionario::MapaClasse(), f, false),
                                    dao::MontaInsert(TFuncionario::MapaClasse(), f, "", false, "")}) {
    SCOPED_TRACE(comando.sql);
    EXPECT_EQ(comando.ParaLog().find("pa'ss"), std::string::npos);
    EXPECT_EQ(comando.ParaLog().find("pa''ss"), std::string::npos);
    EXPECT_EQ(comando.sql.find("pa'ss"), std::string::npos);
    // The expiry columns' names hold "senha" too, so more than one value is masked.
    int comSenha = 0;
    for (const auto& valor : comando.params) {
      // NULL is ruled out before the text is read.
      if (valor.IsNull() || valor.Text() != "pa'ss") continue;
      ++comSenha;
      EXPECT_TRUE(valor.IsSecret());
    }
    // Exactly one parameter carries the password. A count of 0 would mean that the loop above had
    // checked nothing.
    EXPECT_EQ(comSenha, 1);
  }
}

TEST_F(FuncionarioTest, LoginComparesThePasswordExactlyAndNeverLogsIt) {
  const int ana = Novo({.matr = "1", .senha = "abc"});
  const int bia = Novo({.matr = "2", .senha = "o'neil"});
  // This password contains a name that the class SQL conversion would replace. If the password
  // were part of the text being converted, it would turn into "x funcionarios.senha", which the
  // cases below expect to be refused.
  const int caio = Novo({.matr = "3", .senha = "x TFuncionario.fun_ds_senha"});
  const int davi = Novo({.matr = "4", .senha = "' OR '1'='1"});
  Novo({.matr = "5"});  // no password

  struct Caso {
    std::string matr;
    std::string senha;
    bool semSenha;
    int idq;
  };
  // The result is the employee's key, or 0 for a refusal. With semSenha the password is ignored,
  // but the employee must exist: "1" passes with any text and "9" still gives 0. Employee 5 has a
  // NULL password, which an empty one does not match.
  const std::vector<Caso> casos = {
      {"1", "abc", false, ana},
      {"1", "ABC", false, 0},
      {"1", "abc ", false, 0},
      {"1", "errada", false, 0},
      {"1", "o'neil", false, 0},  // another employee's password
      {"1", "qualquer", true, ana},
      {"2", "o'neil", false, bia},
      {"2", "o''neil", false, 0},
      {"3", "x TFuncionario.fun_ds_senha", false, caio},
      {"3", "x funcionarios.senha", false, 0},
      {"4", "' OR '1'='1", false, davi},
      {"4", "x' OR '1'='1", false, 0},
      {"1' OR '1'='1", "abc", false, 0},
      {"5", "", false, 0},
      {"9", "abc", false, 0},
      {"9", "", true, 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.matr + " / " + caso.senha);
    EXPECT_EQ(dao_->efetuaLogin(caso.matr, caso.senha, caso.semSenha), caso.idq);
  }

  EscreveLog("fim do teste");  // the log exists, so the search below looks at a real file
  const std::string log = testing::TextoDoLog();
  ASSERT_NE(log.find("fim do teste"), std::string::npos);
  // Accepted and refused passwords are both searched for, some by a fragment, so that a partly
  // logged value is found too.
  for (const std::string senha : {"abc", "o'neil", "errada", "qualquer", "TFuncionario.fun_ds_senha", "'1'='1"}) {
    EXPECT_EQ(log.find(senha), std::string::npos) << senha;
  }
}

TEST_F(FuncionarioTest, TermCheckAllowsEveryTermUntilTermsAreLinked) {
  const int ligado = Novo({.matr = "L"});
  const int livre = Novo({.matr = "F"});
  const int orfao = Novo({.matr = "O"});
  (void)livre;
  conexao_->Execute("INSERT INTO prazos (idq, codpra, nompra) VALUES (1, '001', 'A vista'), (2, '030', '30 dias'), "
                    "(3, '060', '60 dias')");
  // Links store the key of the term, while VerificaPrazo receives its code, so "030" has to be
  // resolved to key 2 first. Key 99 has no term behind it.
  conexao_->Execute("INSERT INTO funcionario_prazo (fpa_cd_funcionario, fpa_cd_prazo) VALUES ($1, 1), ($1, 2), "
                    "($2, 99)",
                    {ligado, orfao});

  struct Caso {
    std::string matr;
    std::string prazo;
    bool permitido;
  };
  // Without links everything is permitted, even the unknown code "XYZ" or an unknown employee. A
  // single link turns the check on: L is held to 001 and 030, and O is refused 001 because its
  // dead link still counts as a link.
  const std::vector<Caso> casos = {
      {"F", "001", true}, {"F", "060", true},  {"F", "XYZ", true},  {"F", "", true},
      {"L", "001", true}, {"L", "030", true},  {"L", "060", false}, {"L", "XYZ", false},
      {"L", "", false},   {"O", "001", false},  // linked only to a term that is gone
      {"?", "001", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.matr + " / " + caso.prazo);
    EXPECT_EQ(dao_->VerificaPrazo(caso.matr, caso.prazo), caso.permitido);
  }
}

}  // namespace
}  // namespace korvane::teste
