// The generic data-access object against a real PostgreSQL database.
#include "data/generic_dao.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "data/tests/entidades_teste.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane::teste {
namespace {

using korvane::testing::PgDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Stands for a DAO of the application: it inherits the constructors and the generic operations and
// adds one query of its own, built on readList.
class TVeiculoTesteDao : public TGenericDAO<TVeiculoTeste> {
 public:
  using TGenericDAO::TGenericDAO;

  std::vector<std::unique_ptr<TVeiculoTeste>> ListaAtivos() {
    // The first true asks for class names to be translated, so TVeiculoTeste becomes the table
    // veiculo_teste; queries that already use the table name pass false. The value in braces is
    // bound to $1.
    return readList("SELECT * FROM TVeiculoTeste  WHERE TVeiculoTeste.vei_bl_ativo = $1 ORDER BY vei_cd_veiculo",
                    true, {true});
  }
};


std::vector<std::string> LinesStartingWith(const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& l : testing::MensagensDoLog()) {
    // rfind from position 0 can match only at the very start, so a prefix found later in the
    // message does not count.
    if (l.rfind(prefix, 0) == 0) found.push_back(l);
  }
  return found;
}

class GenericDaoTest : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // After a skip in the base class there may be no database to connect to.
    if (IsSkipped()) return;
    conexao_ = db().Connect();
    // The default of vei_ds_origem differs from the value the tests insert, so a column missing
    // from the INSERT would show up as MIGRACAO. The serial key provides the sequence that incluir
    // draws from.
    conexao_->Execute(
        "CREATE TABLE veiculo_teste (vei_cd_veiculo serial PRIMARY KEY, vei_ds_placa varchar(10), "
        "vei_cd_cliente integer, vei_vl_limite numeric(12,4), vei_ds_origem varchar(20) DEFAULT 'MIGRACAO', "
        "vei_bl_ativo boolean, vei_ts_cadastro timestamp, vei_dt_licenca date, vei_tm_inicio time, "
        "vei_cd_odometro bigint)");
    conexao_->Execute(
        "CREATE TABLE turno_teste (dtmov date, codpdv integer, turno integer, operador char(10), "
        "PRIMARY KEY (dtmov, codpdv, turno))");
    // This table has no primary key, to match a class whose mapping has none.
    conexao_->Execute("CREATE TABLE parametro_teste (par_ds_nome text, par_cd_valor integer)");
    dao_ = std::make_unique<TVeiculoTesteDao>(*conexao_);
  }

  // The key is left at its initial value because incluir assigns it. Client 0 and the four
  // decimals are there to trigger the foreign key and Truncar rules on insert.
  TVeiculoTeste Veiculo(const std::string& placa) {
    TVeiculoTeste v;
    v.vei_ds_placa = placa;
    v.vei_cd_cliente = 0;
    v.vei_vl_limite = 12.3456;
    v.vei_ds_origem = "PISTA";
    v.vei_bl_ativo = true;
    v.vei_ts_cadastro = TDateTime::De(2024, 3, 25, 14, 5, 9);
    v.vei_dt_licenca = TDate(TDateTime::De(2024, 12, 31));
    v.vei_tm_inicio = TTime(TDateTime::De(1899, 12, 30, 6, 30, 15));
    v.vei_cd_odometro = 1234;
    return v;
  }

  std::string Campo(const std::string& sql) {
    const pg::Result r = conexao_->Execute(sql);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
  // Declared after conexao_, so it is destroyed first; the DAO is built on that connection.
  std::unique_ptr<TVeiculoTesteDao> dao_;
};

TEST_F(GenericDaoTest, InsertTakesTheGeneratedKeyUnlessTheListKeepsTheObjectsOwn) {
  TVeiculoTeste v = Veiculo("ABC1D23");
  v.vei_cd_veiculo = 99;
  ASSERT_TRUE(dao_->incluir(v));
  EXPECT_EQ(v.vei_cd_veiculo, 1);
  EXPECT_EQ(Campo("SELECT vei_ds_placa FROM veiculo_teste WHERE vei_cd_veiculo = 1"), "ABC1D23");
  // ForeingKey 0 is stored as null, Truncar cuts on insert.
  EXPECT_EQ(Campo("SELECT vei_cd_cliente FROM veiculo_teste WHERE vei_cd_veiculo = 1"), "<null>");
  // The value was cut to 12.34 before it was sent; the two zeros come from the column's scale of
  // four.
  EXPECT_EQ(Campo("SELECT vei_vl_limite FROM veiculo_teste WHERE vei_cd_veiculo = 1"), "12.3400");

  TVeiculoTeste propria = Veiculo("XYZ9K88");
  propria.vei_cd_veiculo = 50;
  // The list names the key in mixed case with a closing semicolon, which is enough to keep 50.
  ASSERT_TRUE(dao_->incluir(propria, false, "Vei_Cd_Veiculo;"));
  EXPECT_EQ(propria.vei_cd_veiculo, 50);
  EXPECT_EQ(Campo("SELECT count(*) FROM veiculo_teste WHERE vei_cd_veiculo = 50"), "1");

  // The generator ran for the second insert too.
  TVeiculoTeste terceiro = Veiculo("TRC3A33");
  ASSERT_TRUE(dao_->incluir(terceiro));
  // The first row took 1, and 2 was drawn for the row that kept its own key 50, so the third row
  // gets 3.
  EXPECT_EQ(terceiro.vei_cd_veiculo, 3);

  const auto linhas = LinesStartingWith("SQL-INSERT: INSERT INTO veiculo_teste ( vei_cd_veiculo,vei_ds_placa,");
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_NE(linhas[0].find("VALUES ( 1,'ABC1D23',null,12.34,'PISTA',true,'2024-03-25 14:05:09'"),
            std::string::npos)
      << linhas[0];
}

TEST_F(GenericDaoTest, ZeroAsNullComesFromTheArgumentOrTheObject) {
  TVeiculoTeste v = Veiculo("ZER0000");
  v.vei_cd_odometro = 0;
  ASSERT_TRUE(dao_->incluir(v));
  EXPECT_EQ(Campo("SELECT vei_cd_odometro FROM veiculo_teste"), "0");
  // From here the switch comes from the DAO and not from an argument. The same object, odometer
  // still 0, was stored as 0 by the insert and becomes null with the update.
  dao_->ValorZeradoComoNull(true);
  ASSERT_TRUE(dao_->alterar(v));
  EXPECT_EQ(Campo("SELECT vei_cd_odometro FROM veiculo_teste"), "<null>");
}

TEST_F(GenericDaoTest, UpdateLeavesTheReadOnlyColumnAndDoesNotTruncate) {
  TVeiculoTeste v = Veiculo("ABC1D23");
  ASSERT_TRUE(dao_->incluir(v));
  v.vei_ds_placa = "NOV4A00";
  v.vei_ds_origem = "OUTRA";
  v.vei_cd_cliente = 8;
  v.vei_vl_limite = 7.8912;
  ASSERT_TRUE(dao_->alterar(v));
  // In SQL, || with a null gives null for the whole text, so this comparison works only because
  // the client is 8 by now. PISTA is the value from the insert; the changed OUTRA must not arrive.
  EXPECT_EQ(Campo("SELECT vei_ds_placa || '|' || vei_ds_origem || '|' || vei_cd_cliente || '|' || vei_vl_limite "
                  "FROM veiculo_teste"),
            "NOV4A00|PISTA|8|7.8912");
  EXPECT_EQ(LinesStartingWith("SQL-UPDATE: UPDATE veiculo_teste SET  vei_ds_placa = 'NOV4A00'").size(), 1u);

  TVeiculoTeste inexistente = Veiculo("QQQ");
  inexistente.vei_cd_veiculo = 777;
  // An update that matches no row is reported as false, not as an exception.
  EXPECT_FALSE(dao_->alterar(inexistente));
}

TEST_F(GenericDaoTest, ReadByKeyByReferenceAndNotFound) {
  TVeiculoTeste v = Veiculo("ABC1D23");
  ASSERT_TRUE(dao_->incluir(v));

  const auto porChave = dao_->Read(v.vei_cd_veiculo);
  EXPECT_EQ(porChave->vei_cd_veiculo, v.vei_cd_veiculo);
  EXPECT_EQ(porChave->vei_ds_placa, "ABC1D23");
  EXPECT_EQ(dao_->Read("1")->vei_ds_placa, "ABC1D23");  // the value goes as text either way

  // Here the plate is the search value, not the key.
  const auto porReferencia = dao_->ReadReference("ABC1D23");
  EXPECT_EQ(porReferencia->vei_cd_veiculo, v.vei_cd_veiculo);

  // A miss gives a new object with its initial values, never a null pointer, so callers tell it by
  // the key being 0.
  for (const Variante& chave : {Variante(404), Variante("0")}) {
    const auto ausente = dao_->Read(chave);
    ASSERT_NE(ausente, nullptr);
    EXPECT_EQ(ausente->vei_cd_veiculo, 0);
    EXPECT_EQ(ausente->vei_ds_placa, "");
    EXPECT_FALSE(ausente->vei_bl_ativo);
    EXPECT_TRUE(ausente->vei_ts_cadastro.Zero());
  }
  EXPECT_EQ(dao_->ReadReference("NADA")->vei_cd_veiculo, 0);
}

TEST_F(GenericDaoTest, ClassWithoutKeyReadsTheFirstRowAndRefusesUpdateAndDelete) {
  TGenericDAO<TParametroTeste> dao(*conexao_);
  // Without a key there is no WHERE, so the argument has no effect. On the empty table the result
  // is an empty object.
  EXPECT_EQ(dao.Read(0)->par_ds_nome, "");
  conexao_->Execute("INSERT INTO parametro_teste VALUES ('EMPRESA', 3)");
  // With no ORDER BY the first row is certain only because the table holds just this one.
  const auto primeiro = dao.Read(0);
  EXPECT_EQ(primeiro->par_ds_nome, "EMPRESA");
  EXPECT_EQ(primeiro->par_cd_valor, 3);
  EXPECT_EQ(dao.ReadReference(12)->par_ds_nome, "EMPRESA");

  EXPECT_THROW(dao.alterar(*primeiro), ErroSemChave);
  EXPECT_THROW(dao.excluir(*primeiro), ErroSemChave);
  EXPECT_THROW(TGenericDAO<TParametroTeste>::AlterarDados(*primeiro, "", "", false, *conexao_), ErroSemChave);
  EXPECT_EQ(Campo("SELECT count(*) FROM parametro_teste"), "1");
}

TEST_F(GenericDaoTest, ReadListAtualizaObjAndDelete) {
  EXPECT_TRUE(dao_->readList("SELECT * FROM veiculo_teste", false).empty());
  EXPECT_TRUE(dao_->ListaAtivos().empty());

  for (const char* placa : {"AAA1111", "BBB2222", "CCC3333"}) {
    TVeiculoTeste v = Veiculo(placa);
    v.vei_bl_ativo = std::string(placa) != "BBB2222";
    ASSERT_TRUE(dao_->incluir(v));
  }
  const auto ativos = dao_->ListaAtivos();
  ASSERT_EQ(ativos.size(), 2u);
  EXPECT_EQ(ativos[0]->vei_ds_placa, "AAA1111");
  EXPECT_EQ(ativos[1]->vei_ds_placa, "CCC3333");

  conexao_->Execute("UPDATE veiculo_teste SET vei_ds_placa = '  PAD1  ' WHERE vei_cd_veiculo = 2");
  TVeiculoTeste alvo;
  alvo.vei_cd_veiculo = 2;
  alvo.vei_ds_origem = "antes";
  // Fills the object passed in instead of creating one. "antes" is replaced by the stored PISTA,
  // and the blanks around PAD1 are trimmed.
  dao_->atualizaObj("SELECT * FROM TVeiculoTeste  WHERE TVeiculoTeste.vei_cd_veiculo = $1", alvo, {2});
  EXPECT_EQ(alvo.vei_ds_placa, "PAD1");
  EXPECT_EQ(alvo.vei_ds_origem, "PISTA");
  EXPECT_FALSE(alvo.vei_bl_ativo);

  ASSERT_TRUE(dao_->excluir(alvo));
  EXPECT_EQ(LinesStartingWith("SQL-DELETE: DELETE  FROM veiculo_teste WHERE vei_cd_veiculo = 2").size(), 1u);
  EXPECT_EQ(dao_->Read(2)->vei_cd_veiculo, 0);
  // The row is already gone, so the second delete affects none and returns false.
  EXPECT_FALSE(dao_->excluir(alvo));
  EXPECT_EQ(Campo("SELECT count(*) FROM veiculo_teste"), "2");
}

TEST_F(GenericDaoTest, TextColumnIntoAnIntegerPropertyLogsTwiceAndFails) {
  EXPECT_THROW(dao_->ReadObject("SELECT 'abc'::text AS vei_cd_cliente", false), ErroConversao);
  const auto erros = LinesStartingWith("ERRO->");
  // One failed conversion leaves two identical entries in the log. The count matters again below,
  // where it must still be 2 after atualizaObj.
  ASSERT_EQ(erros.size(), 2u);
  for (const auto& linha : erros) {
    EXPECT_EQ(linha.rfind("ERRO->ErroConversao - ConversaoField: vei_cd_cliente Erro: ", 0), 0u) << linha;
  }

  // atualizaObj does not log, and fails the same way.
  TVeiculoTeste v;
  EXPECT_THROW(dao_->atualizaObj("SELECT 'abc'::text AS vei_cd_cliente", v), ErroConversao);
  EXPECT_EQ(LinesStartingWith("ERRO->").size(), 2u);

  // A text that holds a number is taken.
  EXPECT_EQ(dao_->ReadObject("SELECT ' 42 '::text AS vei_cd_cliente", false)->vei_cd_cliente, 42);
}

TEST_F(GenericDaoTest, ColumnTypesOutsideTheCategoriesLeaveThePropertyAlone) {
  TVeiculoTeste v;
  v.vei_cd_cliente = 1;
  v.vei_cd_odometro = 2;
  v.vei_ds_placa = "KEEP";
  dao_->atualizaObj(
      "SELECT 7::int2 AS vei_cd_cliente, 9::int8 AS vei_cd_odometro, 3.75::numeric AS vei_vl_limite, "
      "'X'::\"char\" AS vei_ds_placa, 'bpchar  '::char(8) AS vei_ds_origem",
      v);
  // int2, int8 and "char" are not among the types that are read, so 1, 2 and KEEP stay where 7, 9
  // and X were selected. numeric and char(8) are read, the latter without its padding.
  EXPECT_EQ(v.vei_cd_cliente, 1);
  EXPECT_EQ(v.vei_cd_odometro, 2);
  EXPECT_EQ(v.vei_ds_placa, "KEEP");
  EXPECT_DOUBLE_EQ(v.vei_vl_limite, 3.75);
  EXPECT_EQ(v.vei_ds_origem, "bpchar");

  // Nulls give the empty value of their category.
  dao_->atualizaObj(
      "SELECT null::integer AS vei_cd_veiculo, null::text AS vei_ds_placa, null::boolean AS vei_bl_ativo, "
      "null::float8 AS vei_vl_limite, null::timestamp AS vei_ts_cadastro",
      v);
  // A null in a type that is read does overwrite: KEEP becomes empty and 3.75 becomes 0.
  EXPECT_EQ(v.vei_cd_veiculo, 0);
  EXPECT_EQ(v.vei_ds_placa, "");
  EXPECT_DOUBLE_EQ(v.vei_vl_limite, 0);
  EXPECT_TRUE(v.vei_ts_cadastro.Zero());
}

TEST_F(GenericDaoTest, DatesTimesAndBooleansRoundTrip) {
  TVeiculoTeste v = Veiculo("DAT0001");
  v.vei_ts_cadastro = TDateTime::De(2023, 1, 2, 23, 59, 58);
  v.vei_bl_ativo = false;
  ASSERT_TRUE(dao_->incluir(v));
  const auto lido = dao_->Read(v.vei_cd_veiculo);
  EXPECT_EQ(lido->vei_ts_cadastro.TextoIso(), "2023-01-02 23:59:58");
  EXPECT_EQ(lido->vei_dt_licenca.DataHora().TextoIso(), "2024-12-31 00:00:00");
  EXPECT_EQ(lido->vei_tm_inicio.DataHora().TextoHora(), "06:30:15");
  EXPECT_FALSE(lido->vei_bl_ativo);
  // Not the 12.3456 of the object, because incluir cut it before storing.
  EXPECT_DOUBLE_EQ(lido->vei_vl_limite, 12.34);
  EXPECT_EQ(lido->vei_cd_odometro, 0);  // bigint is outside the categories

  v.vei_bl_ativo = true;
  v.vei_ts_cadastro = TDateTime();
  ASSERT_TRUE(dao_->alterar(v));
  // Without coalesce the null timestamp would turn the whole text null and hide the boolean.
  EXPECT_EQ(Campo("SELECT vei_bl_ativo::text || '|' || coalesce(vei_ts_cadastro::text, 'nulo') FROM veiculo_teste"),
            "true|nulo");

  // A timestamptz literal without an offset is taken in the session's time zone and shown in the
  // same one, so the clock time comes back unchanged. TextoIso(true) adds the milliseconds.
  const auto comFuso = dao_->ReadObject("SELECT '2024-03-25 14:05:09.5'::timestamptz AS vei_ts_cadastro", false);
  EXPECT_EQ(comFuso->vei_ts_cadastro.TextoIso(true), "2024-03-25 14:05:09.500");
}

TEST_F(GenericDaoTest, CompositeKeyUpdateAndTrimmedFixedWidthText) {
  TGenericDAO<TTurnoTeste> dao(*conexao_);
  TTurnoTeste t;
  t.tur_dt_movimento = TDate(TDateTime::De(2024, 3, 25));
  t.tur_cd_pdv = 2;
  t.tur_cd_turno = 0;
  t.tur_ds_operador = "ANA";
  ASSERT_TRUE(dao.incluir(t));
  TTurnoTeste outro = t;
  // The two rows differ only in this part of the key, so an update or delete that ignored it would
  // hit both.
  outro.tur_cd_turno = 1;
  ASSERT_TRUE(dao.incluir(outro));

  t.tur_ds_operador = "BIA";
  ASSERT_TRUE(dao.alterar(t));
  EXPECT_EQ(Campo("SELECT string_agg(turno || ':' || trim(operador), ',' ORDER BY turno) FROM turno_teste"),
            "0:BIA,1:ANA");
  const auto lidos = dao.readList("SELECT * FROM turno_teste ORDER BY turno", false);
  ASSERT_EQ(lidos.size(), 2u);
  // The column is char(10), so the server sends BIA padded with blanks, and the DAO trims them.
  EXPECT_EQ(lidos[0]->tur_ds_operador, "BIA");
  ASSERT_TRUE(dao.excluir(outro));
  EXPECT_EQ(Campo("SELECT count(*) FROM turno_teste"), "1");
}

TEST_F(GenericDaoTest, StatementHelpersAndTransactions) {
  TVeiculoTeste v = Veiculo("TRX0001");
  ASSERT_TRUE(dao_->IniciaTransacao());
  ASSERT_TRUE(dao_->incluir(v));
  ASSERT_TRUE(dao_->CancelaTransacao());
  EXPECT_EQ(Campo("SELECT count(*) FROM veiculo_teste"), "0");

  ASSERT_TRUE(dao_->IniciaTransacao());
  // A rollback does not return sequence values, so this insert gets a new key. The statements
  // below therefore use v.vei_cd_veiculo and not a fixed number.
  ASSERT_TRUE(dao_->incluir(v));
  ASSERT_TRUE(dao_->ConfirmaTransacao());
  EXPECT_EQ(Campo("SELECT count(*) FROM veiculo_teste"), "1");

  // PostgreSQL does not accept a table name before the column in SET, so the translation has to
  // drop the class prefix there as well as replace the class with its table.
  EXPECT_TRUE(dao_->executaInsertUpdate(
      "UPDATE TVeiculoTeste SET TVeiculoTeste.vei_ds_placa = $1 WHERE TVeiculoTeste.vei_cd_veiculo = $2",
      {"O'NEIL", v.vei_cd_veiculo}));
  EXPECT_EQ(dao_->GetFieldSql("SELECT vei_ds_placa FROM veiculo_teste"), "O'NEIL");
  EXPECT_FALSE(dao_->executaInsertUpdateSqlNativo("UPDATE veiculo_teste SET vei_ds_placa = 'X' WHERE false"));
  dao_->executaUpdateInsert("UPDATE TVeiculoTeste SET TVeiculoTeste.vei_cd_cliente = $1", {5});
  EXPECT_EQ(LinesStartingWith("SQL-UPDATE-INSERT: UPDATE veiculo_teste").size(), 1u);
  EXPECT_EQ(dao_->getConteudoCampo("SELECT TVeiculoTeste.vei_cd_cliente FROM TVeiculoTeste"), Variante(5));
  // No row gives a null value, not an error.
  EXPECT_TRUE(dao_->getConteudoCampo("SELECT 1 FROM veiculo_teste WHERE false").IsNull());
  EXPECT_EQ(dao_->executaSql("SELECT * FROM TVeiculoTeste", true).Rows(), 1);

  // The table-parametrised update runs on the given connection; the others run nothing.
  v.vei_ds_placa = "DADOS01";
  // Only the listed column is written: v still has client 0, yet the row keeps the 5 set above.
  // The result is false although the row was changed.
  EXPECT_FALSE(TVeiculoTesteDao::AlterarDados(v, "vei_ds_placa", "", false, *conexao_));
  EXPECT_EQ(Campo("SELECT vei_ds_placa || '|' || vei_cd_cliente FROM veiculo_teste"), "DADOS01|5");
  EXPECT_FALSE(TVeiculoTesteDao::IncluirDados(v, true, "", false, ""));
  EXPECT_FALSE(TVeiculoTesteDao::ExcluirDados(v, ""));
  EXPECT_EQ(Campo("SELECT count(*) FROM veiculo_teste"), "1");
}

}  // namespace
}  // namespace korvane::teste
