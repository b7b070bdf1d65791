/*
 * Exercises the conversions between a data set, its XML packet, JSON text and a mapped object, in
 * both directions. Tipado and Linha build the typed records for the export tests, while
 * TConfigCdsTeste is the object whose properties decide field names, types and sizes. The export
 * tests fix the exact text for each type and for nulls; the import tests fix how field types are
 * deduced from JSON and what becomes of values that do not fit. Conversions that walk a data set
 * move its current record, so the order of calls on one data set matters.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/log.hpp"
#include "core/utils_json.hpp"
#include "data/entidade.hpp"
#include "data/tests/entidades_teste.hpp"
#include "data/utils_xe.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane::teste {
namespace {

using testing::TempKorvaneHome;

// One property of each kind the field list tells apart, and a JSON text.
struct TConfigCdsTeste : Entidade<TConfigCdsTeste> {
  // The structure tests expect exactly these eight properties, in this order, so adding one here
  // means changing their lists and counts.
  std::int32_t cfg_cd_codigo = 0;
  std::string cfg_ds_nome;
  std::string cfg_js_dados;
  double cfg_vl_valor = 0;
  bool cfg_bl_ativo = false;
  TDateTime cfg_ts_alteracao;
  TDate cfg_dt_dia;
  std::int64_t cfg_cd_grande = 0;

  // Just the first two properties name a column. The others still become data set fields, because
  // the field name is the property name in upper case.
  static const Mapeamento& Mapear() {
    using Self = TConfigCdsTeste;
    static const Mapeamento mapa = Mapeia<Self>("TConfigCdsTeste", {TableName("config_cds")},
                                                {
                                                    KORVANE_CAMPO(cfg_cd_codigo, FieldName("cfg_cd_codigo")),
                                                    KORVANE_CAMPO(cfg_ds_nome, FieldName("cfg_ds_nome")),
                                                    KORVANE_CAMPO(cfg_js_dados),
                                                    KORVANE_CAMPO(cfg_vl_valor),
                                                    KORVANE_CAMPO(cfg_bl_ativo),
                                                    KORVANE_CAMPO(cfg_ts_alteracao),
                                                    KORVANE_CAMPO(cfg_dt_dia),
                                                    KORVANE_CAMPO(cfg_cd_grande),
                                                });
    return mapa;
  }
};

// Returns the message of the exception, or a fixed text when nothing was thrown, so that a missing
// failure shows up as a mismatch. Something not derived from std::exception is not caught here.
std::string Erro(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(sem exceção)";
}

// A (integer), B (string), C (float), D (Boolean), E (date-time), F (date).
TClientDataSet Tipado() {
  // The definitions come before CreateDataSet, which turns them into an open data set without
  // records.
  TClientDataSet cds;
  cds.AddFieldDef("A", TFieldType::ftInteger);
  cds.AddFieldDef("B", TFieldType::ftString, 20);
  cds.AddFieldDef("C", TFieldType::ftFloat);
  cds.AddFieldDef("D", TFieldType::ftBoolean);
  cds.AddFieldDef("E", TFieldType::ftDateTime);
  cds.AddFieldDef("F", TFieldType::ftDate);
  cds.CreateDataSet();
  return cds;
}

// Needs the fields A to F of Tipado. The same moment goes into E and F, which shows that a date
// field loses the time of day: 25/03/2024 14:05:09 in E is 25/03/2024 in F.
void Linha(TClientDataSet& cds, std::int32_t a, const std::string& b, double c, bool d, TDateTime e) {
  cds.Append();
  cds.FieldByName("A").SetValue(a);
  cds.FieldByName("B").SetValue(b);
  cds.FieldByName("C").SetValue(c);
  cds.FieldByName("D").SetValue(d);
  cds.FieldByName("E").SetValue(e);
  cds.FieldByName("F").SetValue(e);
  cds.Post();
}

TEST(UtilsXeCds, CdsToJsonDeConjuntoVazio) {
  TClientDataSet fechado;
  // A data set that was never created counts as empty and is not an error.
  EXPECT_EQ(UtilsXE::CdsToJson(fechado, "OBJ", false), R"({"OBJ":[]})");
  TClientDataSet vazio = Tipado();
  EXPECT_EQ(UtilsXE::CdsToJson(vazio, "OBJ", false), R"({"OBJ":[]})");
  // An empty name leaves out the wrapping object and yields the bare array.
  EXPECT_EQ(UtilsXE::CdsToJson(vazio, "", false), "[]");
}

TEST(UtilsXeCds, CdsToJsonEscreveCadaTipoPelaTabela) {
  TClientDataSet cds = Tipado();
  Linha(cds, 0, "Jo\"ão", 1.5, true, TDateTime::De(2024, 3, 25, 14, 5, 9));
  // At midnight the date-time field E is written without a time part, so it reads just like the
  // date field F.
  Linha(cds, -7, "", 0, false, TDateTime::De(2024, 1, 2));
  cds.Append();  // a record of nulls
  cds.Post();

  const std::string esperado =
      R"([{"A":0,"B":"Jo\"\u00e3o","C":1.5,"D":true,"E":"25/03/2024 14:05:09","F":"25/03/2024"},)"
      R"({"A":-7,"B":"","C":0.0,"D":false,"E":"02/01/2024","F":"02/01/2024"},)"
      R"({"A":0,"B":"","C":0.0,"D":false,"E":"","F":""}])";
  EXPECT_EQ(UtilsXE::CdsToJson(cds, "OBJ", false), R"({"OBJ":)" + esperado + "}");
  EXPECT_EQ(UtilsXE::CdsToJson(cds, "", false), esperado);
  // The conversion leaves the data set at its end but starts from the first record itself, which
  // is why the repeated calls here give the full array again.
  EXPECT_TRUE(cds.Eof());

  // In this form OBJ holds the array as text, so a reader has to parse twice: first the envelope,
  // then the string.
  const JsonOrdenado padrao = JsonOrdenado::parse(UtilsXE::CdsToJson(cds, "OBJ", true));
  EXPECT_EQ(padrao["RET"], 0);
  EXPECT_EQ(padrao["OBJ"], esperado);  // the array as a JSON string

  // CdsToJsonObject writes just the current record, and the calls above left the data set past the
  // last one.
  cds.First();
  EXPECT_EQ(UtilsXE::CdsToJsonObject(cds),
            R"({"A":0,"B":"Jo\"\u00e3o","C":1.5,"D":true,"E":"25/03/2024 14:05:09","F":"25/03/2024"})");
  // This writer turns each value into a string of its display text: 1.5 becomes "1,5" with a
  // decimal comma and true becomes "True". A null is "" here, so unlike above it stays distinct
  // from the "0" of a real zero.
  EXPECT_EQ(UtilsXE::CdsXmlToJsonWRITER(cds, "OBJ"),
            R"({"OBJ":[{"A":"0","B":"Jo\"\u00e3o","C":"1,5","D":"True","E":"25/03/2024 14:05:09","F":"25/03/2024"},)"
            R"({"A":"-7","B":"","C":"0","D":"False","E":"02/01/2024","F":"02/01/2024"},)"
            R"({"A":"","B":"","C":"","D":"","E":"","F":""}]})");
}

TEST(UtilsXeCds, PacoteXmlViraJsonSoQuandoEXml) {
  TClientDataSet cds = Tipado();
  Linha(cds, 3, "x", 2, false, TDateTime::De(2024, 3, 25));
  const std::string xml = cds.XMLData();

  EXPECT_TRUE(IsXml(Variante(xml)));
  // One blank in front is enough for the text not to count as XML, so callers must pass the packet
  // untrimmed of nothing but such blanks.
  EXPECT_FALSE(IsXml(Variante(" " + xml)));
  EXPECT_FALSE(IsXml(Variante(R"({"OBJ":[]})")));
  EXPECT_FALSE(IsXml(Variante()));

  const std::string json = UtilsXE::CdsXmlToJson(xml, "OBJ");
  EXPECT_EQ(json, R"({"OBJ":[{"A":3,"B":"x","C":2.0,"D":false,"E":"25/03/2024","F":"25/03/2024"}]})");
  // Text that is XML is converted; anything else comes back unchanged with its type, so the
  // integer 5 stays an integer.
  EXPECT_EQ(XmlParaJson(Variante(xml), "OBJ"), Variante(json));
  EXPECT_EQ(XmlParaJson(Variante(R"({"A":1})"), "OBJ"), Variante(R"({"A":1})"));
  EXPECT_EQ(XmlParaJson(Variante(std::int32_t{5}), "OBJ"), Variante(std::int32_t{5}));
}

TEST(UtilsXeCds, ObjetoToCdsCriaOsCamposPelaListaDaPropriedade) {
  TConfigCdsTeste objeto;
  TClientDataSet cds;
  // The third argument asks for the structure alone and the fourth for editing the current record;
  // with both false, as in the round trip below, a record is added.
  UtilsXE::ObjetoToCds(cds, objeto, true, false);
  // Text properties get 250 characters, but cfg_js_dados gets 5000. A TDate property becomes
  // ftDateTime, not ftDate, and the 64-bit integer gets ftLargeint. Types other than text have
  // size 0.
  const std::vector<std::tuple<std::string, TFieldType, int>> esperados = {
      {"CFG_CD_CODIGO", TFieldType::ftInteger, 0},     {"CFG_DS_NOME", TFieldType::ftString, 250},
      {"CFG_JS_DADOS", TFieldType::ftString, 5000},    {"CFG_VL_VALOR", TFieldType::ftFloat, 0},
      {"CFG_BL_ATIVO", TFieldType::ftBoolean, 0},      {"CFG_TS_ALTERACAO", TFieldType::ftDateTime, 0},
      {"CFG_DT_DIA", TFieldType::ftDateTime, 0},       {"CFG_CD_GRANDE", TFieldType::ftLargeint, 0},
  };
  // This must stop the test on a mismatch, because the loop indexes the field list by the expected
  // count and could read past its end.
  ASSERT_EQ(cds.FieldCount(), static_cast<int>(esperados.size()));
  for (size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(std::get<0>(esperados[i]));
    EXPECT_EQ(cds.FieldDefs()[i].Name, std::get<0>(esperados[i]));
    EXPECT_EQ(cds.FieldDefs()[i].DataType, std::get<1>(esperados[i]));
    EXPECT_EQ(cds.FieldDefs()[i].Size, std::get<2>(esperados[i]));
  }
  EXPECT_TRUE(cds.IsEmpty());  // structure only

  // An owned object is "any other kind": a text field of 250.
  TClientDataSet veiculo;
  UtilsXE::ObjetoToCds(veiculo, TVeiculoTeste(), true, false);
  EXPECT_EQ(veiculo.FieldByName("REBOQUE").DataType(), TFieldType::ftString);
  EXPECT_EQ(veiculo.FieldByName("REBOQUE").Size(), 250);
}

// The class's structure, without an object of it: the packet it returns
// gives another data set the same fields and no record.
TEST(UtilsXeCds, EstruturaCdsXmlDaClasse) {
  TClientDataSet cds;
  // One call does two things: it creates the fields in the data set passed in and returns the
  // packet that describes them.
  const Variante pacote = TConfigCdsTeste::EstruturaCdsXml(cds);
  EXPECT_EQ(cds.FieldCount(), 8);
  TClientDataSet copia;
  copia.SetXMLData(pacote.Get<std::string>());
  ASSERT_EQ(copia.FieldCount(), cds.FieldCount());
  for (int i = 0; i < cds.FieldCount(); ++i) {
    EXPECT_EQ(copia.FieldDefs()[i].Name, cds.FieldDefs()[i].Name);
    EXPECT_EQ(copia.FieldDefs()[i].DataType, cds.FieldDefs()[i].DataType);
  }
  EXPECT_TRUE(copia.IsEmpty());
}

TEST(UtilsXeCds, ObjetoIdaEVoltaPeloPacoteXml) {
  TConfigCdsTeste objeto;
  objeto.cfg_cd_codigo = 42;
  // Quotes and the ampersand are special in XML, and the dash and accents lie outside ASCII; all
  // must come back unchanged.
  objeto.cfg_ds_nome = "Posto \"Central\" & Cia — São José";
  // 4000 characters would not fit an ordinary text field of 250, but do fit the 5000 given to this
  // property.
  objeto.cfg_js_dados = std::string(4000, 'j');
  objeto.cfg_vl_valor = 6.789;
  objeto.cfg_bl_ativo = true;
  // The 250 milliseconds must survive too, as the values are compared for equality at the end.
  objeto.cfg_ts_alteracao = TDateTime::De(2024, 3, 25, 14, 5, 9, 250);
  objeto.cfg_dt_dia = TDate(TDateTime::De(2024, 2, 29));
  // This is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992. The
  // value survives only if it stays an integer all the way.
  objeto.cfg_cd_grande = 9007199254740993;

  TClientDataSet cds;
  UtilsXE::ObjetoToCds(cds, objeto, false, false);
  ASSERT_EQ(cds.RecordCount(), 1);
  const auto lido = TConfigCdsTeste::create(cds.XMLData());
  EXPECT_EQ(lido->cfg_cd_codigo, 42);
  EXPECT_EQ(lido->cfg_ds_nome, objeto.cfg_ds_nome);
  EXPECT_EQ(lido->cfg_js_dados, objeto.cfg_js_dados);
  EXPECT_DOUBLE_EQ(lido->cfg_vl_valor, 6.789);
  EXPECT_TRUE(lido->cfg_bl_ativo);
  EXPECT_EQ(lido->cfg_ts_alteracao, objeto.cfg_ts_alteracao);
  EXPECT_EQ(lido->cfg_dt_dia, objeto.cfg_dt_dia);
  EXPECT_EQ(lido->cfg_cd_grande, 9007199254740993);

  // Editing writes into the current record instead of adding one.
  objeto.cfg_cd_codigo = 43;
  UtilsXE::ObjetoToCds(cds, objeto, false, true);
  EXPECT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("CFG_CD_CODIGO").AsInteger(), 43);
}

TEST(UtilsXeCds, CdsToObjetoFalhaComAMensagemDoCarregamento) {
  TClientDataSet cds;
  // Names match a property in either letter case. The code and the date are stored as text, so
  // loading has to convert them, and the last field has no property at all.
  cds.AddFieldDef("cfg_ds_nome", TFieldType::ftString, 20);
  cds.AddFieldDef("CFG_CD_CODIGO", TFieldType::ftString, 20);
  cds.AddFieldDef("CFG_TS_ALTERACAO", TFieldType::ftString, 20);
  cds.AddFieldDef("SEM_PROPRIEDADE", TFieldType::ftInteger);
  cds.CreateDataSet();
  cds.Append();
  cds.FieldByName("cfg_ds_nome").SetValue("Ana");
  cds.FieldByName("CFG_CD_CODIGO").SetValue("doze");
  cds.FieldByName("CFG_TS_ALTERACAO").SetValue("25/03/2024 10:00:00");
  cds.Post();

  TConfigCdsTeste objeto;
  // The name loads, then "doze" cannot become an integer. The message puts the class in front of
  // the field name and gives the rejected value after a carriage return.
  EXPECT_EQ(Erro([&] { UtilsXE::CdsToObjeto(cds, objeto, true); }),
            "Erro ao carregar XMLData. Não foi possivel carregar o objeto TConfigCdsTeste Erro ao preencher "
            "atributo \"CFG_CD_CODIGO\".\rValor: doze");

  // Without "all required" the failing field is skipped and the rest is read.
  TConfigCdsTeste tolerante;
  // The 5 set beforehand shows that a skipped field keeps the value the object already had.
  tolerante.cfg_cd_codigo = 5;
  UtilsXE::CdsToObjeto(cds, tolerante, false);
  EXPECT_EQ(tolerante.cfg_ds_nome, "Ana");
  EXPECT_EQ(tolerante.cfg_cd_codigo, 5);
  EXPECT_EQ(tolerante.cfg_ts_alteracao, TDateTime::De(2024, 3, 25, 10));

  // A blank text for a date property is the zero date, not a failure.
  cds.Edit();
  cds.FieldByName("CFG_CD_CODIGO").SetValue("7");
  cds.FieldByName("CFG_TS_ALTERACAO").Clear();
  cds.Post();
  TConfigCdsTeste comData;
  // Starting from a real date shows that the blank field overwrites the property instead of
  // leaving it alone.
  comData.cfg_ts_alteracao = TDateTime::De(2020, 1, 1);
  UtilsXE::CdsXmlToObjeto(comData, cds.XMLData());
  EXPECT_EQ(comData.cfg_cd_codigo, 7);
  EXPECT_TRUE(comData.cfg_ts_alteracao.Zero());
}

TEST(UtilsXeCds, JsonToXmlTipaOsCamposPeloPrimeiroValor) {
  // Of the ten members in the first object, NADA makes no field and SUB gives way to its own
  // member Q, which leaves nine. Dates are recognised as day/month/year with a two- or four-digit
  // year; the ISO form and the impossible 32/13/2024 stay text.
  const std::string json =
      R"({"RET":0,"OBJ":[{"ID":1,"NOME":"Ana","VALOR":1.5,"ATIVO":true,"DATA":"25/03/2024 14:05:09",)"
      R"("CURTA":"25/03/24","ISO":"2024-03-25","RUIM":"32/13/2024","NADA":null,"SUB":{"Q":1}},)"
      R"({"ID":2,"NOME":"Bia","DATA":"01/01/2024"}]})";
  TClientDataSet cds;
  cds.SetXMLData(UtilsXE::JsonToXml(json, "OBJ"));

  const std::vector<std::pair<std::string, TFieldType>> tipos = {
      {"ID", TFieldType::ftInteger},     {"NOME", TFieldType::ftString},  {"VALOR", TFieldType::ftFloat},
      {"ATIVO", TFieldType::ftBoolean},  {"DATA", TFieldType::ftDateTime}, {"CURTA", TFieldType::ftDateTime},
      {"ISO", TFieldType::ftString},     {"RUIM", TFieldType::ftString},  {"Q", TFieldType::ftInteger},
  };
  ASSERT_EQ(cds.FieldCount(), static_cast<int>(tipos.size()));  // a null never makes a field
  for (const auto& [nome, tipo] : tipos) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(cds.FieldByName(nome).DataType(), tipo);
  }
  // Text fields made from JSON get 255 characters, not the 250 used for an object's properties.
  EXPECT_EQ(cds.FieldByName("NOME").Size(), 255);
  // The nested object is a record of its own, after its parent.
  ASSERT_EQ(cds.RecordCount(), 3);
  // The records stand in the order Ana, then the nested object with Q = 1, then Bia.
  cds.First();
  EXPECT_EQ(cds.FieldByName("DATA").AsString(), "25/03/2024 14:05:09");
  cds.Next();
  EXPECT_EQ(cds.FieldByName("Q").AsInteger(), 1);
  cds.Next();
  EXPECT_EQ(cds.FieldByName("NOME").AsString(), "Bia");
  // A member absent from a later element leaves its field null.
  EXPECT_TRUE(cds.FieldByName("VALOR").IsNull());
}

TEST(UtilsXeCds, JsonToCdsRegistraValorQueNaoCabe) {
  TempKorvaneHome home;
  TClientDataSet cds;
  // The first value, 1, makes ID an integer field, so "abc" cannot be stored. Its record is kept
  // with a null and the failure goes to the log, so the third element still arrives.
  UtilsXE::JsonToCds(cds, R"([{"ID":1},{"ID":"abc"},{"ID":3}])", "", true, true);
  ASSERT_EQ(cds.RecordCount(), 3);
  // Record numbers count from 1, so this is the "abc" element.
  cds.SetRecNo(2);
  EXPECT_TRUE(cds.FieldByName("ID").IsNull());
  EXPECT_NE(testing::TextoDoLog().find("ERRO->JsonToCds ID - abc: "), std::string::npos) << testing::TextoDoLog();

  // Clearing first replaces the records; the fields stay.
  UtilsXE::JsonToCds(cds, R"({"OBJ":{"ID":9}})", "OBJ", false, true);
  ASSERT_EQ(cds.RecordCount(), 1);
  EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 9);
}

TEST(UtilsXeCds, JsonArrayToCds) {
  TClientDataSet cds;
  UtilsXE::JsonArrayToCds(cds, R"({"OBJ":[{"A":1},{"A":2}]})", "OBJ", true, true, true);
  EXPECT_EQ(cds.RecordCount(), 2);
  // The fifth argument decides whether old records go first: false here, so 2 + 1 = 3. A bare
  // array is accepted even though a name is given.
  UtilsXE::JsonArrayToCds(cds, R"([{"A":3}])", "OBJ", true, false, true);
  EXPECT_EQ(cds.RecordCount(), 3);
  // Blank text brings no records, yet the clearing still takes place and the field A remains.
  UtilsXE::JsonArrayToCds(cds, "  ", "OBJ", true, true, true);
  EXPECT_TRUE(cds.IsEmpty());
  EXPECT_EQ(cds.FieldCount(), 1);
}

TEST(UtilsXeCds, CdsParaJArrayAcrescentaAosElementosDados) {
  TClientDataSet cds;
  cds.AddFieldDef("nome", TFieldType::ftString, 10);
  cds.AddFieldDef("Dia", TFieldType::ftDate);
  cds.AddFieldDef("qtd", TFieldType::ftInteger);
  cds.CreateDataSet();
  // With no records to add, the given array comes back as it was.
  EXPECT_EQ(UtilsXE::cdsParaJArray(cds, R"([{"X":1}])"), R"([{"X":1}])");
  cds.Append();
  cds.FieldByName("NOME").SetValue("Ana");
  cds.FieldByName("DIA").SetValue(TDateTime::De(2024, 3, 25));
  cds.Post();
  // Field names are written in upper case however they were defined, and a null stays null, where
  // CdsToJson would write 0 for an integer.
  EXPECT_EQ(UtilsXE::cdsParaJArray(cds, R"([{"X":1}])"), R"([{"X":1},{"NOME":"Ana","DIA":"25/03/2024","QTD":null}])");
  // Empty text starts a new array. The record appears again, so the call does not depend on where
  // the previous one left the data set.
  EXPECT_EQ(UtilsXE::cdsParaJArray(cds, ""), R"([{"NOME":"Ana","DIA":"25/03/2024","QTD":null}])");
}

}  // namespace
}  // namespace korvane::teste
