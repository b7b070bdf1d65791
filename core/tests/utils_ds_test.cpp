/*
 * Checks the UtilsDS helpers that reshape, copy and read in-memory data sets, and the filling of
 * such sets from query results. Adiciona, Clientes and Coluna build small sets and read one column
 * back, so that many expectations are plain lists of text. Records are reached through a cursor
 * that these helpers move; where a result depends on the current record, the test sets the
 * position first. The UtilsDSBanco cases need a PostgreSQL database, and the others run in memory
 * alone.
 */
#include "core/utils_ds.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utils_db.hpp"
#include "testsupport/notificador_gravador.hpp"
#include "testsupport/pg_test_database.hpp"

namespace korvane {
namespace {

using testing::GravadorInstalado;
using testing::PgDatabaseTest;

// Append opens a new record and Post stores it; fields not named in valores are left as Append
// made them, as with the single CODBOM in the database test.
void Adiciona(TClientDataSet& cds, const std::vector<std::pair<std::string, Variante>>& valores) {
  cds.Append();
  for (const auto& [nome, valor] : valores) cds.FieldByName(nome).SetValue(valor);
  cds.Post();
}

// Walks from the first record until Eof and leaves the cursor there, so set the position again
// before a call that depends on it. An empty set gives an empty list.
std::vector<std::string> Coluna(TClientDataSet& cds, const std::string& nome) {
  std::vector<std::string> valores;
  for (cds.First(); !cds.Eof(); cds.Next()) valores.push_back(cds.FieldByName(nome).AsString());
  return valores;
}

// CODIGO (integer) and NOME (string 10) with the rows given.
TClientDataSet Clientes(const std::vector<std::pair<int, std::string>>& linhas) {
  // The fields must be defined before CreateDataSet opens the set. With no linhas the result is
  // open and empty, which is not the same as a default-built set without fields.
  TClientDataSet cds;
  cds.AddFieldDef("CODIGO", TFieldType::ftInteger);
  cds.AddFieldDef("NOME", TFieldType::ftString, 10);
  cds.CreateDataSet();
  for (const auto& [codigo, nome] : linhas) Adiciona(cds, {{"CODIGO", std::int32_t{codigo}}, {"NOME", nome}});
  return cds;
}

TEST(UtilsDS, CriarEDestruir) {
  std::unique_ptr<TClientDataSet> cds;
  CriaClientDataSet(cds);
  ASSERT_NE(cds, nullptr);
  TClientDataSet* primeiro = cds.get();
  UtilsDS::Criar(cds);
  EXPECT_EQ(cds.get(), primeiro);  // an existing one is kept
  UtilsDS::Destruir(cds);
  EXPECT_EQ(cds, nullptr);
  UtilsDS::Destruir(cds);  // nothing to free
}

TEST(UtilsDS, CampoExisteIgnoraMaiusculas) {
  TClientDataSet vazio;
  EXPECT_FALSE(UtilsDS::Campo_Existe(vazio, "nome"));
  TClientDataSet cds = Clientes({});
  EXPECT_TRUE(UtilsDS::Campo_Existe(cds, "nome"));
  EXPECT_TRUE(UtilsDS::Campo_Existe(cds, "Codigo"));
  EXPECT_FALSE(UtilsDS::Campo_Existe(cds, "nom"));
}

TEST(UtilsDS, CampoInsereEmConjuntoFechadoEVazioDaUmRegistro) {
  TClientDataSet cds;
  UtilsDS::Campo_Insere(cds, "SERVIDOR_MENSAGEM", "Falha no servidor", TFieldType::ftString);
  ASSERT_TRUE(cds.Active());
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("SERVIDOR_MENSAGEM").AsString(), "Falha no servidor");
  EXPECT_EQ(cds.FieldDefs()[0].Size, 17);  // the value's length beats the default 10
}

TEST(UtilsDS, CampoInsereLevaOValorATodosOsRegistrosEMantemOsDados) {
  TClientDataSet cds = Clientes({{1, "Ana"}, {2, "Bia"}, {3, ""}});
  // Size 3 is too small for ATIVO, so the field gets its 5 characters rather than a cut value.
  UtilsDS::Campo_Insere(cds, "SITUACAO", "ATIVO", TFieldType::ftString, 3, nullptr);
  EXPECT_EQ(Coluna(cds, "SITUACAO"), (std::vector<std::string>{"ATIVO", "ATIVO", "ATIVO"}));
  EXPECT_EQ(Coluna(cds, "NOME"), (std::vector<std::string>{"Ana", "Bia", ""}));
  EXPECT_EQ(Coluna(cds, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(cds.FieldByName("SITUACAO").Size(), 5);

  UtilsDS::Campo_Insere(cds, "LIMITE", 150.5, TFieldType::ftBCD, 0, nullptr);
  EXPECT_EQ(cds.FieldByName("LIMITE").DataType(), TFieldType::ftFloat);

  // A repeated name fails before anything is cleared.
  EXPECT_THROW(UtilsDS::Campo_Insere(cds, "nome", "X", TFieldType::ftString), ErroDataSet);
  EXPECT_EQ(Coluna(cds, "NOME"), (std::vector<std::string>{"Ana", "Bia", ""}));
}

TEST(UtilsDS, CampoInsereDeConjuntoAninhadoGuardaOPacote) {
  TClientDataSet filho = Clientes({{9, "Filho"}});
  TClientDataSet pai;
  // The value is null because the content comes from filho, whose packet ends up in the field as
  // text.
  UtilsDS::Campo_Insere(pai, "ITENS", Variante(), TFieldType::ftDataSet, 0, &filho);
  // Writing pai out and reading it back shows that the inner packet survives inside the outer one.
  pai.SetXMLData(pai.XMLData());
  TClientDataSet lido;
  lido.SetXMLData(pai.FieldByName("ITENS").AsString());
  EXPECT_EQ(Coluna(lido, "NOME"), (std::vector<std::string>{"Filho"}));
}

TEST(UtilsDS, CampoRemoverMantemTodosOsRegistros) {
  // Taking out one field keeps both records and the other column. Taking out the last one leaves
  // no structure, and the set closes.
  TClientDataSet cds = Clientes({{1, "Ana"}, {2, "Bia"}});
  UtilsDS::Campo_Remover(cds, "codigo");
  EXPECT_EQ(cds.FieldCount(), 1);
  EXPECT_EQ(Coluna(cds, "NOME"), (std::vector<std::string>{"Ana", "Bia"}));
  UtilsDS::Campo_Remover(cds, "NOME");
  EXPECT_EQ(cds.FieldCount(), 0);
  EXPECT_FALSE(cds.Active());
}

TEST(UtilsDS, CampoAdicionaListaCriaOsCamposDaLista) {
  TClientDataSet cds;
  UtilsDS::Campo_AdicionaLista("NOME,ftString", cds);
  ASSERT_EQ(cds.FieldCount(), 1);
  EXPECT_EQ(cds.FieldDefs()[0].DataType, TFieldType::ftString);
  EXPECT_EQ(cds.FieldDefs()[0].Size, 10);
  EXPECT_TRUE(cds.Active());

  TClientDataSet outro;
  // Entries are separated by semicolons and their parts by commas: name, type and an optional
  // size.
  UtilsDS::Campo_AdicionaLista("CODIGO,ftInteger;NOME,ftString,250;DATA,ftDateTime;VALOR,ftFloat,7;X,ftString,abc",
                               outro);
  const std::vector<std::tuple<std::string, TFieldType, int>> esperados = {
      {"CODIGO", TFieldType::ftInteger, 0},
      {"NOME", TFieldType::ftString, 250},
      {"DATA", TFieldType::ftDateTime, 0},
      {"VALOR", TFieldType::ftFloat, 0},  // a size counts only for strings
      {"X", TFieldType::ftString, 10},    // not a number: 0, then the default
  };
  ASSERT_EQ(outro.FieldCount(), static_cast<int>(esperados.size()));
  for (size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(std::get<0>(esperados[i]));
    EXPECT_EQ(outro.FieldDefs()[i].Name, std::get<0>(esperados[i]));
    EXPECT_EQ(outro.FieldDefs()[i].DataType, std::get<1>(esperados[i]));
    EXPECT_EQ(outro.FieldDefs()[i].Size, std::get<2>(esperados[i]));
  }
}

TEST(UtilsDS, CampoAdicionaListaMantemRegistrosEFalhaSemPerderDados) {
  TClientDataSet cds = Clientes({{1, "Ana"}, {2, "Bia"}});
  // ATIVO is new and nome is taken as the existing NOME, so 2 fields become 3. The new field
  // starts out null.
  UtilsDS::Campo_AdicionaLista("ATIVO,ftBoolean;nome,ftString,99", cds);
  EXPECT_EQ(cds.FieldCount(), 3);  // NOME was there already
  EXPECT_EQ(cds.RecordCount(), 2);
  EXPECT_EQ(cds.State(), TDataSetState::dsBrowse);  // every record posted
  EXPECT_EQ(Coluna(cds, "NOME"), (std::vector<std::string>{"Ana", "Bia"}));
  EXPECT_TRUE(cds.FieldByName("ATIVO").IsNull());

  EXPECT_THROW(UtilsDS::Campo_AdicionaLista("Y,ftNada", cds), ErroDataSet);
  EXPECT_EQ(Coluna(cds, "NOME"), (std::vector<std::string>{"Ana", "Bia"}));
}

TEST(UtilsDS, RetornaTipoDadosCampo) {
  // Names match whatever their case. One that is not recognised gives ftUnknown, not an exception,
  // and ftWideString is among those although the type exists.
  const std::vector<std::pair<std::string, TFieldType>> casos = {
      {"ftinteger", TFieldType::ftInteger},   {"FTSTRING", TFieldType::ftString},
      {"ftSmallint", TFieldType::ftSmallint}, {"ftWord", TFieldType::ftWord},
      {"ftBoolean", TFieldType::ftBoolean},   {"ftFloat", TFieldType::ftFloat},
      {"ftCurrency", TFieldType::ftCurrency}, {"ftBCD", TFieldType::ftBCD},
      {"ftDate", TFieldType::ftDate},         {"ftTime", TFieldType::ftTime},
      {"ftDateTime", TFieldType::ftDateTime}, {"ftBytes", TFieldType::ftBytes},
      {"ftVarBytes", TFieldType::ftVarBytes}, {"ftAutoInc", TFieldType::ftAutoInc},
      {"ftBlob", TFieldType::ftBlob},         {"ftMemo", TFieldType::ftMemo},
      {"ftGraphic", TFieldType::ftGraphic},   {"ftVariant", TFieldType::ftVariant},
      {"ftArray", TFieldType::ftArray},       {"ftLargeint", TFieldType::ftLargeint},
      {"ftWideString", TFieldType::ftUnknown}, {"inteiro", TFieldType::ftUnknown},
      {"", TFieldType::ftUnknown},
  };
  for (const auto& [nome, tipo] : casos) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(UtilsDS::Retorna_Tipo_Dados_Campo(nome), tipo);
  }
}

TEST(UtilsDS, RetornoOkMostraSoAMensagemDoServidor) {
  GravadorInstalado gravador;
  TClientDataSet semCampo = Clientes({{1, "Ana"}});
  EXPECT_TRUE(UtilsDS::RetornoOk(semCampo));

  // An empty message counts like a missing field: the answer is true and nothing is shown. With
  // text the answer is false and the user gets it once, as information.
  TClientDataSet vazia;
  UtilsDS::Campo_Insere(vazia, "SERVIDOR_MENSAGEM", "", TFieldType::ftString);
  EXPECT_TRUE(UtilsDS::RetornoOk(vazia));
  EXPECT_TRUE(gravador->Mensagens().empty());

  TClientDataSet comMensagem;
  UtilsDS::MensagemRetorno(comMensagem, "Cliente bloqueado", false);
  EXPECT_FALSE(UtilsDS::RetornoOk(comMensagem));
  ASSERT_EQ(gravador->Mensagens().size(), 1u);
  EXPECT_EQ(gravador->Mensagens()[0].texto, "Cliente bloqueado");
  EXPECT_EQ(gravador->Mensagens()[0].icone, IconeMensagem::Informacao);
}

TEST(UtilsDS, MensagemRetornoComoJsonEComoPacote) {
  EXPECT_EQ(UtilsDS::MensagemRetorno("Preço \"novo\"").Texto(), "{\"SERVIDOR_MENSAGEM\":\"Preço \\\"novo\\\"\"}");

  TClientDataSet cds = Clientes({{1, "Ana"}});
  // The last argument false starts afresh: CODIGO and NOME go and the message field alone remains.
  const std::string primeira = UtilsDS::MensagemRetorno(cds, "primeira", false).Texto();
  EXPECT_EQ(cds.FieldCount(), 1);  // the structure was cleared
  TClientDataSet lida;
  lida.SetXMLData(primeira);
  EXPECT_EQ(lida.FieldByName("SERVIDOR_MENSAGEM").AsString(), "primeira");

  const std::string longa(40, 'x');
  // With true the new text is added after a carriage return: 8 + 1 + 40 = 49 characters, so the
  // field sized for the first message has to grow.
  const std::string acumulado = UtilsDS::MensagemRetorno(cds, longa, true).Texto();
  lida.SetXMLData(acumulado);
  EXPECT_EQ(lida.FieldByName("SERVIDOR_MENSAGEM").AsString(), "primeira\r" + longa);  // not cut to the old width
}

TEST(UtilsDS, PossuiDadosIgnoraPacoteDeMensagem) {
  TClientDataSet mensagem;
  // This set holds one record and still counts as having no data, because its field is a message.
  UtilsDS::Campo_Insere(mensagem, "Mensagem", "x", TFieldType::ftString);
  EXPECT_FALSE(UtilsDS::Possui_Dados(mensagem));
  TClientDataSet vazio = Clientes({});
  EXPECT_FALSE(UtilsDS::Possui_Dados(vazio));
  TClientDataSet cheio = Clientes({{1, "Ana"}});
  EXPECT_TRUE(UtilsDS::Possui_Dados(cheio));
}

TEST(UtilsDS, LimparEsvaziaEOpcionalmenteRemoveAEstrutura) {
  TClientDataSet cds = Clientes({{1, "Ana"}});
  // The second argument decides: false removes the records and keeps the set open with both
  // fields, true removes the fields as well and closes it.
  UtilsDS::Limpar(cds, false, false);
  EXPECT_TRUE(cds.Active());
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_EQ(cds.FieldCount(), 2);
  UtilsDS::Limpar(cds, true, false);
  EXPECT_EQ(cds.FieldCount(), 0);
  EXPECT_FALSE(cds.Active());
}

TEST(UtilsDS, ConteudoCampoDevolveOPadraoParaNuloAusenteOuFechado) {
  TClientDataSet cds = Clientes({{1, ""}});
  // Clear makes the field null, which differs from the empty string it was built with; Edit must
  // come before it and Post after it to store the change.
  cds.Edit();
  cds.FieldByName("NOME").Clear();
  cds.Post();
  EXPECT_EQ(UtilsDS::Conteudo_Campo(cds, "CODIGO", "p"), Variante(std::int32_t{1}));
  EXPECT_EQ(UtilsDS::Conteudo_Campo(cds, "NOME", "p"), Variante("p"));
  EXPECT_EQ(UtilsDS::Conteudo_Campo(cds, "OUTRO", "p"), Variante("p"));
  cds.Close();
  EXPECT_EQ(UtilsDS::Conteudo_Campo(cds, "CODIGO", "p"), Variante("p"));
}

TEST(UtilsDS, FormataCampoMonetarioPorCasas) {
  TClientDataSet cds;
  cds.AddFieldDef("V", TFieldType::ftFloat);
  cds.AddFieldDef("N", TFieldType::ftInteger);
  cds.CreateDataSet();
  // The order matters: -1 and 0 fall back to two places, 1 to 6 give that many, and 7 leaves the
  // format of the call before, so it passes only right after 6.
  const std::vector<std::pair<int, std::string>> casos = {
      {-1, "#,###,##0.00"},    {0, "#,###,##0.00"},    {1, "#,###,##0.0"},
      {2, "#,###,##0.00"},     {3, "#,###,##0.000"},   {4, "#,###,##0.0000"},
      {5, "#,###,##0.00000"},  {6, "#,###,##0.000000"}, {7, "#,###,##0.000000"},  // more than 6 keeps it
  };
  for (const auto& [casas, formato] : casos) {
    SCOPED_TRACE(casas);
    UtilsDS::Formata_Campo_Monetario(cds, "V", casas);
    EXPECT_EQ(cds.FieldByName("V").DisplayFormat(), formato);
    EXPECT_EQ(cds.FieldByName("V").EditFormat(), formato);
  }
  UtilsDS::Formata_Campo_Monetario(cds, "AUSENTE", 2);
  EXPECT_THROW(UtilsDS::Formata_Campo_Monetario(cds, "N", 2), ErroDataSet);
}

TEST(UtilsDS, TransferenciasEntreConjuntos) {
  TClientDataSet origem = Clientes({{1, "Ana"}, {2, "Bia"}, {3, "Cid"}});

  TClientDataSet todos;
  origem.First();
  UtilsDS::TranfereDadosCDS(origem, todos, true, false, true);
  EXPECT_EQ(Coluna(todos, "NOME"), (std::vector<std::string>{"Ana", "Bia", "Cid"}));

  // Without cloning, fields the destination lacks are skipped.
  TClientDataSet soNome;
  soNome.AddFieldDef("NOME", TFieldType::ftString, 10);
  soNome.CreateDataSet();
  // With the flags below one record is copied, the current one, so from record 2 only Bia arrives.
  origem.SetRecNo(2);
  UtilsDS::TranfereDadosCDS(origem, soNome, false, true, false);
  EXPECT_EQ(Coluna(soNome, "NOME"), (std::vector<std::string>{"Bia"}));

  TClientDataSet ente;
  UtilsDS::TransferirDadosEnteCDS(origem, ente, true, true, false);
  EXPECT_EQ(Coluna(ente, "CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
  // Both positions count: the source's record 3 overwrites the destination's record 1, Ana becomes
  // Cid and the number of records stays 3.
  origem.SetRecNo(3);
  ente.SetRecNo(1);
  UtilsDS::TransferirDadosEnteCDS(origem, ente, false, false, true);
  EXPECT_EQ(Coluna(ente, "NOME"), (std::vector<std::string>{"Cid", "Bia", "Cid"}));

  auto clone = UtilsDS::Clone(origem, true);
  EXPECT_EQ(Coluna(*clone, "NOME"), (std::vector<std::string>{"Ana", "Bia", "Cid"}));
  auto estrutura = UtilsDS::Clone(origem, false);
  EXPECT_EQ(estrutura->FieldCount(), 2);
  EXPECT_TRUE(estrutura->IsEmpty());
}

TEST(UtilsDS, SomaEAlteraConteudoCampo) {
  TClientDataSet cds = Clientes({{1, "a"}, {2, "b"}, {4, "c"}});
  cds.SetRecNo(2);
  // 1 + 2 + 4 = 7 takes in the record before the cursor, so the sum covers the whole set wherever
  // it stands.
  EXPECT_DOUBLE_EQ(UtilsDS::SomaConteudoCampo(cds, "CODIGO"), 7);
  EXPECT_EQ(cds.RecNo(), 2);  // position untouched
  // Writes from the current record to the end: record 1 keeps its 1, records 2 and 3 become 9. It
  // relies on the position kept by the sum.
  UtilsDS::AlteraConteudoCampo(cds, "CODIGO", 9);
  EXPECT_EQ(Coluna(cds, "CODIGO"), (std::vector<std::string>{"1", "9", "9"}));
  EXPECT_THROW(UtilsDS::SomaConteudoCampo(cds, "X"), ErroDataSet);
}

class UtilsDSBanco : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the code
    // would go on to a database that is not there.
    if (IsSkipped()) return;
    conexao = db().Connect();
    conexao->Execute(
        "CREATE TABLE bico_grade (codbom integer, codcb char(6), descricao varchar(30), apelido varchar(30),"
        " preco numeric(10,3), ativo boolean, criado timestamp, dia date, pequeno integer)");
    // Row 1 has blanks around its texts and half a second in its time, row 2 has nulls and 70000,
    // beyond the 32767 of a 16-bit field, and row 3 has zero and false, which must not be taken
    // for null.
    conexao->Execute(
        "INSERT INTO bico_grade VALUES"
        " (1, '01', '  Gasolina comum  ', '  apelido  ', 6.789, true, '2024-03-25 14:05:09.5', '2024-03-25', 5),"
        " (2, '02', NULL, NULL, NULL, NULL, NULL, NULL, 70000),"
        " (3, '03', 'Diesel', 'd', 0, false, '1999-12-31 23:59:59', '1999-12-31', 0)");
  }

  // The configurator's grid: fields it declares, some columns left out.
  static TClientDataSet Grade() {
    // The columns are matched by name and the table's dia has no field here, so it must be passed
    // over.
    TClientDataSet cds;
    cds.AddFieldDef("CODBOM", TFieldType::ftInteger);
    cds.AddFieldDef("CODCB", TFieldType::ftString, 6);
    cds.AddFieldDef("DESCRICAO", TFieldType::ftString, 30);
    cds.AddFieldDef("APELIDO", TFieldType::ftWideString, 30);
    cds.AddFieldDef("PRECO", TFieldType::ftFloat);
    cds.AddFieldDef("ATIVO", TFieldType::ftBoolean);
    cds.AddFieldDef("CRIADO", TFieldType::ftDateTime);
    cds.AddFieldDef("PEQUENO", TFieldType::ftSmallint);
    cds.CreateDataSet();
    return cds;
  }

  std::unique_ptr<pg::Connection> conexao;
};

TEST_F(UtilsDSBanco, PreencheCdsCopiaAsLinhasPorNome) {
  TClientDataSet cds = Grade();
  Adiciona(cds, {{"CODBOM", std::int32_t{99}}});  // replaced, not kept
  // The bound 0 excludes none of the three rows, so a missing one was lost while copying.
  UtilsDB::PreencheCds("SELECT * FROM bico_grade WHERE codbom <> $1 ORDER BY codbom", cds, *conexao, {0});

  // Row 2 does not fit the small integer field and is left out.
  ASSERT_EQ(cds.RecordCount(), 2);
  EXPECT_EQ(cds.RecNo(), 1);
  EXPECT_EQ(cds.FieldByName("CODBOM").AsInteger(), 1);
  // char(6) arrives padded with blanks, which the plain string field drops.
  EXPECT_EQ(cds.FieldByName("CODCB").AsString(), "01");
  EXPECT_EQ(cds.FieldByName("DESCRICAO").AsString(), "Gasolina comum");  // plain string: trimmed
  EXPECT_EQ(cds.FieldByName("APELIDO").AsString(), "  apelido  ");      // wide string: as is
  EXPECT_DOUBLE_EQ(cds.FieldByName("PRECO").AsFloat(), 6.789);
  EXPECT_TRUE(cds.FieldByName("ATIVO").AsBoolean());
  EXPECT_EQ(cds.FieldByName("CRIADO").AsDateTime().Partes().milissegundo, 500);
  EXPECT_EQ(cds.FieldByName("CRIADO").AsString(), "25/03/2024 14:05:09");
  EXPECT_EQ(cds.FieldByName("PEQUENO").AsInteger(), 5);
  cds.Next();
  EXPECT_EQ(cds.FieldByName("CODBOM").AsInteger(), 3);
  EXPECT_FALSE(cds.FieldByName("ATIVO").AsBoolean());
  EXPECT_FALSE(cds.FieldByName("ATIVO").IsNull());

  EXPECT_THROW(UtilsDB::PreencheCds("SELECT * FROM tabela_que_nao_existe", cds, *conexao), pg::Error);
}

TEST_F(UtilsDSBanco, TranfereDadosParaCdsSemCamposCriaUmPorColuna) {
  const pg::Result resultado = conexao->Execute("SELECT codbom, descricao, dia FROM bico_grade ORDER BY codbom");
  // With no fields defined, the set takes one per column, with the type derived from the column's
  // own: integer gives ftInteger, date gives ftDate.
  TClientDataSet cds;
  UtilsDS::TranfereDadosParaCDS(resultado, cds);
  ASSERT_EQ(cds.RecordCount(), 3);
  EXPECT_EQ(cds.FieldByName("codbom").DataType(), TFieldType::ftInteger);
  EXPECT_EQ(cds.FieldByName("dia").DataType(), TFieldType::ftDate);
  // The cursor stands on the first row after filling, so this reaches row 2, whose description is
  // null.
  cds.Next();
  EXPECT_TRUE(cds.FieldByName("DESCRICAO").IsNull());
  cds.Last();
  EXPECT_EQ(cds.FieldByName("DIA").AsString(), "31/12/1999");
}

}  // namespace
}  // namespace korvane
