#include "core/client_data_set.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/numeros.hpp"

namespace korvane {
namespace {

// A data set with one field of each kind the packet writes differently.
TClientDataSet ConjuntoVariado() {
  TClientDataSet cds;
  cds.AddFieldDef("NOME", TFieldType::ftString, 40);
  cds.AddFieldDef("UNI", TFieldType::ftWideString, 40);
  cds.AddFieldDef("CODIGO", TFieldType::ftInteger);
  cds.AddFieldDef("PEQUENO", TFieldType::ftSmallint);
  cds.AddFieldDef("GRANDE", TFieldType::ftLargeint);
  cds.AddFieldDef("ATIVO", TFieldType::ftBoolean);
  cds.AddFieldDef("PRECO", TFieldType::ftFloat);
  cds.AddFieldDef("TOTAL", TFieldType::ftCurrency);
  cds.AddFieldDef("DIA", TFieldType::ftDate);
  cds.AddFieldDef("HORA", TFieldType::ftTime);
  cds.AddFieldDef("MOMENTO", TFieldType::ftDateTime);
  cds.AddFieldDef("FOTO", TFieldType::ftBlob);
  cds.AddFieldDef("OBS", TFieldType::ftMemo);
  cds.CreateDataSet();
  return cds;
}

void Preenche(TClientDataSet& cds, const std::vector<std::pair<std::string, Variante>>& valores) {
  cds.Append();
  for (const auto& [nome, valor] : valores) cds.FieldByName(nome).SetValue(valor);
  cds.Post();
}

TEST(ClientDataSetXml, PacoteIdaEVoltaMantemTiposTamanhosEValores) {
  TClientDataSet origem = ConjuntoVariado();
  Preenche(origem, {{"NOME", "João \"Zé\" <d'Ávila> & Cia"},
                    {"UNI", "ação\r\nlinha 2\ttab"},
                    {"CODIGO", std::int32_t{-2147483647}},
                    {"PEQUENO", std::int32_t{-32768}},
                    {"GRANDE", std::int64_t{9007199254740993}},
                    {"ATIVO", true},
                    {"PRECO", 6.789},
                    {"TOTAL", 0.1},
                    {"DIA", TDateTime::De(2024, 2, 29)},
                    {"HORA", TDateTime::De(1899, 12, 30, 23, 59, 58, 7)},
                    {"MOMENTO", TDateTime::De(2024, 3, 25, 14, 5, 9, 123)},
                    {"FOTO", Bytes{0x00, 0xFF, 0x10, 0x7F}},
                    {"OBS", "memo com acentuação\nquebra"}});
  // Null and empty text are different things and both survive.
  Preenche(origem, {{"NOME", ""}, {"ATIVO", false}, {"PRECO", -0.5}});

  const std::string xml = origem.XMLData();
  TClientDataSet copia;
  copia.SetXMLData(xml);

  ASSERT_EQ(copia.FieldCount(), origem.FieldCount());
  for (int i = 0; i < origem.FieldCount(); ++i) {
    SCOPED_TRACE(origem.FieldDefs()[i].Name);
    EXPECT_EQ(copia.FieldDefs()[i].Name, origem.FieldDefs()[i].Name);
    EXPECT_EQ(copia.FieldDefs()[i].DataType, origem.FieldDefs()[i].DataType);
    EXPECT_EQ(copia.FieldDefs()[i].Size, origem.FieldDefs()[i].Size);
  }
  ASSERT_EQ(copia.RecordCount(), 2);
  origem.First();
  for (copia.First(); !copia.Eof(); copia.Next(), origem.Next()) {
    for (int i = 0; i < origem.FieldCount(); ++i) {
      SCOPED_TRACE(origem.FieldDefs()[i].Name + " no registro " + std::to_string(copia.RecNo()));
      EXPECT_EQ(copia.Fields(i).Value(), origem.Fields(i).Value());
    }
  }
  copia.First();
  EXPECT_EQ(copia.FieldByName("MOMENTO").AsDateTime().Partes().milissegundo, 123);
  EXPECT_EQ(copia.FieldByName("HORA").AsString(), "23:59:58");
  copia.Next();
  EXPECT_TRUE(copia.FieldByName("NOME").Value().Is<std::string>());
  EXPECT_TRUE(copia.FieldByName("UNI").IsNull());
}

TEST(ClientDataSetXml, FormatoDoPacoteEscrito) {
  TClientDataSet cds;
  cds.AddFieldDef("NOME", TFieldType::ftString, 20);
  cds.AddFieldDef("QTD", TFieldType::ftInteger);
  cds.AddFieldDef("VALOR", TFieldType::ftFloat);
  cds.AddFieldDef("OK", TFieldType::ftBoolean);
  cds.AddFieldDef("DIA", TFieldType::ftDate);
  cds.AddFieldDef("QUANDO", TFieldType::ftDateTime);
  cds.CreateDataSet();
  Preenche(cds, {{"NOME", "a\"b&c"},
                 {"VALOR", 12.5},
                 {"OK", true},
                 {"DIA", TDateTime::De(2024, 3, 5)},
                 {"QUANDO", TDateTime::De(2024, 3, 25, 14, 5, 9, 30)}});
  EXPECT_EQ(cds.XMLData(),
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
            "<FIELD attrname=\"NOME\" fieldtype=\"string\" WIDTH=\"20\"/>"
            "<FIELD attrname=\"QTD\" fieldtype=\"i4\"/>"
            "<FIELD attrname=\"VALOR\" fieldtype=\"r8\"/>"
            "<FIELD attrname=\"OK\" fieldtype=\"boolean\"/>"
            "<FIELD attrname=\"DIA\" fieldtype=\"date\"/>"
            "<FIELD attrname=\"QUANDO\" fieldtype=\"dateTime\"/>"
            "</FIELDS><PARAMS/></METADATA><ROWDATA>"
            "<ROW NOME=\"a&quot;b&amp;c\" VALOR=\"12.5\" OK=\"TRUE\" DIA=\"20240305\" QUANDO=\"20240325T14:05:09030\"/>"
            "</ROWDATA></DATAPACKET>");
}

TEST(ClientDataSetXml, LePacoteEscritoPorOutroPrograma) {
  const std::string xml =
      "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">\r\n"
      "<METADATA><FIELDS>\n"
      "  <FIELD attrname=\"ID\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>\n"
      "  <FIELD attrname=\"nome\" fieldtype=\"string\" WIDTH=\"30\"/>\n"
      "  <FIELD attrname=\"VALOR\" fieldtype=\"r8\" SUBTYPE=\"Money\"/>\n"
      "  <FIELD attrname=\"DATA\" fieldtype=\"dateTime\"/>\n"
      "  <FIELD attrname=\"BIN\" fieldtype=\"bin.hex\"/>\n"
      "</FIELDS><PARAMS CHANGE_LOG=\"1 0 4\"/></METADATA>\n"
      "<ROWDATA><ROW RowState=\"4\" ID=\"7\" nome=\"Posto S&#227;o Jos&#233;&#13;fim\" VALOR=\"1.5E3\" "
      "DATA=\"20231231T23:59:59\"/></ROWDATA></DATAPACKET>";
  TClientDataSet cds;
  cds.SetXMLData(xml);
  ASSERT_TRUE(cds.Active());
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("ID").DataType(), TFieldType::ftAutoInc);
  EXPECT_EQ(cds.FieldByName("VALOR").DataType(), TFieldType::ftCurrency);
  EXPECT_EQ(cds.FieldByName("BIN").DataType(), TFieldType::ftBlob);
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 7);
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Posto São José\rfim");
  EXPECT_DOUBLE_EQ(cds.FieldByName("VALOR").AsFloat(), 1500);
  EXPECT_EQ(cds.FieldByName("DATA").AsString(), "31/12/2023 23:59:59");
  EXPECT_TRUE(cds.FieldByName("BIN").IsNull());
}

TEST(ClientDataSetXml, PacotesInvalidosFalhamSemAbrir) {
  const std::vector<std::pair<const char*, std::string>> casos = {
      {"vazio", ""},
      {"nao e xml", "{\"OBJ\":[]}"},
      {"sem DATAPACKET", "<?xml version=\"1.0\"?><OUTRO/>"},
      {"xml quebrado", "<?xml version=\"1.0\"?><DATAPACKET><METADATA>"},
      {"tipo desconhecido",
       "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"xyz\"/>"
       "</FIELDS></METADATA><ROWDATA/></DATAPACKET>"},
      {"inteiro invalido",
       "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/>"
       "</FIELDS></METADATA><ROWDATA><ROW A=\"1x\"/></ROWDATA></DATAPACKET>"},
      {"data invalida",
       "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"date\"/>"
       "</FIELDS></METADATA><ROWDATA><ROW A=\"2024-13-01\"/></ROWDATA></DATAPACKET>"},
  };
  for (const auto& [nome, xml] : casos) {
    SCOPED_TRACE(nome);
    TClientDataSet cds;
    EXPECT_THROW(cds.SetXMLData(xml), ErroDataSet);
    EXPECT_FALSE(cds.Active());
  }
}

TEST(ClientDataSet, NavegacaoEEdicaoSeguemOCursor) {
  TClientDataSet cds;
  cds.AddFieldDef("N", TFieldType::ftInteger);
  EXPECT_THROW(cds.Append(), ErroDataSet);  // closed
  cds.CreateDataSet();
  EXPECT_TRUE(cds.Eof());
  EXPECT_TRUE(cds.Bof());
  EXPECT_EQ(cds.RecNo(), 0);
  EXPECT_THROW(cds.FieldByName("N").SetValue(std::int32_t{1}), ErroDataSet);  // browse state

  // Edit of an empty data set inserts.
  cds.Edit();
  EXPECT_EQ(cds.State(), TDataSetState::dsInsert);
  cds.FieldByName("n").SetValue(std::int32_t{1});
  cds.Post();
  for (int n : {3, 4}) Preenche(cds, {{"N", std::int32_t{n}}});
  cds.SetRecNo(2);
  cds.Insert();
  cds.FieldByName("N").SetValue(std::int32_t{2});
  cds.Post();
  EXPECT_EQ(cds.RecNo(), 2);

  std::vector<int> lidos;
  for (cds.First(); !cds.Eof(); cds.Next()) lidos.push_back(cds.FieldByName("N").AsInteger());
  EXPECT_EQ(lidos, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(cds.RecNo(), 4);  // stays on the last record

  cds.First();
  cds.Edit();
  cds.FieldByName("N").SetValue(std::int32_t{10});
  EXPECT_EQ(cds.FieldByName("N").AsInteger(), 10);
  cds.Cancel();
  EXPECT_EQ(cds.FieldByName("N").AsInteger(), 1);

  cds.Append();
  cds.FieldByName("N").SetValue(std::int32_t{5});
  cds.Next();  // moving posts the pending record
  EXPECT_EQ(cds.RecordCount(), 5);

  cds.First();
  cds.Delete();
  EXPECT_EQ(cds.FieldByName("N").AsInteger(), 2);
  cds.Last();
  EXPECT_TRUE(cds.Eof());
  EXPECT_EQ(cds.FieldByName("N").AsInteger(), 5);

  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_TRUE(cds.Active());
  Preenche(cds, {{"N", std::int32_t{1}}});
  cds.Close();
  EXPECT_FALSE(cds.Active());
  EXPECT_EQ(cds.RecordCount(), 0);
  EXPECT_EQ(cds.FieldCount(), 1);
}

TEST(ClientDataSet, CamposPorNomeIgnoramMaiusculas) {
  TClientDataSet cds;
  cds.AddFieldDef("Nome_Cliente", TFieldType::ftString, 10);
  cds.CreateDataSet();
  EXPECT_EQ(cds.IndiceCampo("NOME_CLIENTE"), 0);
  EXPECT_TRUE(cds.FindField("nome_cliente").has_value());
  EXPECT_FALSE(cds.FindField("nome").has_value());
  try {
    cds.FieldByName("OUTRO");
    FAIL() << "FieldByName de um campo que não existe";
  } catch (const ErroDataSet& e) {
    EXPECT_STREQ(e.what(), "Campo 'OUTRO' não encontrado");
  }
  cds.AddFieldDef("nome_cliente", TFieldType::ftString, 10);
  EXPECT_THROW(cds.CreateDataSet(), ErroDataSet);  // duplicate name
}

TEST(ClientDataSetXml, NomeQueNaoServeDeAtributoFalhaAoEscrever) {
  for (const char* nome : {"DUAS PALAVRAS", "1CAMPO", "A\"B"}) {
    SCOPED_TRACE(nome);
    TClientDataSet cds;
    cds.AddFieldDef(nome, TFieldType::ftInteger);
    cds.CreateDataSet();
    EXPECT_THROW(cds.XMLData(), ErroDataSet);
  }
  TClientDataSet acentuado;
  acentuado.AddFieldDef("DESCRIÇÃO_1.A-B", TFieldType::ftString, 5);
  acentuado.CreateDataSet();
  TClientDataSet lido;
  lido.SetXMLData(acentuado.XMLData());
  EXPECT_EQ(lido.FieldDefs()[0].Name, "DESCRIÇÃO_1.A-B");
}

struct CasoConversao {
  const char* nome;
  TFieldType tipo;
  int tamanho;
  Variante entrada;
  Variante esperado;
};

TEST(ClientDataSet, ValoresSaoConvertidosParaOTipoDoCampo) {
  const std::vector<CasoConversao> casos = {
      {"texto cortado no tamanho, em caracteres", TFieldType::ftString, 4, "çãõéx", "çãõé"},
      {"texto sem tamanho nao e cortado", TFieldType::ftWideString, 0, "abcdef", "abcdef"},
      {"numero vira texto com virgula", TFieldType::ftString, 10, 1.5, "1,5"},
      {"texto em branco em inteiro vira nulo", TFieldType::ftInteger, 0, "  ", Variante()},
      {"texto numerico em inteiro", TFieldType::ftInteger, 0, " 42 ", std::int32_t{42}},
      {"decimal com virgula", TFieldType::ftFloat, 0, "1,25", 1.25},
      {"booleano de texto", TFieldType::ftBoolean, 0, "True", true},
      {"data perde a hora", TFieldType::ftDate, 0, TDateTime::De(2024, 1, 2, 10, 30), TDateTime::De(2024, 1, 2)},
      {"hora perde a data", TFieldType::ftTime, 0, TDateTime::De(2024, 1, 2, 10, 30),
       TDateTime::De(1899, 12, 30, 10, 30)},
      {"data de texto", TFieldType::ftDateTime, 0, "25/03/2024 14:05:09", TDateTime::De(2024, 3, 25, 14, 5, 9)},
      {"bytes de texto", TFieldType::ftBlob, 0, "AB", Bytes{'A', 'B'}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const Variante obtido = ConverteParaCampo(caso.tipo, caso.tamanho, caso.entrada);
    if (caso.esperado.Is<TDateTime>()) {
      ASSERT_TRUE(obtido.Is<TDateTime>());
      EXPECT_NEAR(obtido.Get<TDateTime>().Dias(), caso.esperado.Get<TDateTime>().Dias(), 1e-9);
    } else {
      EXPECT_EQ(obtido, caso.esperado);
    }
  }
  EXPECT_THROW(ConverteParaCampo(TFieldType::ftInteger, 0, std::int64_t{1} << 40), ErroConversao);
  EXPECT_THROW(ConverteParaCampo(TFieldType::ftSmallint, 0, std::int32_t{40000}), ErroConversao);
  EXPECT_THROW(ConverteParaCampo(TFieldType::ftInteger, 0, "doze"), ErroConversao);
}

}  // namespace
}  // namespace korvane
