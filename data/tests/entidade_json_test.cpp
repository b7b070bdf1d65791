/*
 * Exercises the JSON side of the entity layer: two small entities are written as text, loaded from
 * packets of several shapes and cleared, and the outcome is compared with exact strings or values.
 * Each entity hands its base a static mapping, so what a value becomes depends on the declared
 * type of its member. The larger tests keep their cases in a table and load a fresh entity for
 * each row, with SCOPED_TRACE telling which row failed. The mappings, built on first use, are the
 * one thing the tests share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/client_data_set.hpp"
#include "core/utils_json.hpp"
#include "data/entidade.hpp"

namespace korvane::teste {
namespace {

// Without explicit values these are 0, 1 and 2, and the tests compare those numbers: Automatico is
// written as 2 and read from 2. An enumerator added before it would shift them.
enum class TModoTeste { Nenhum, Manual, Automatico };

// One property of each declared type the JSON rules tell apart.
struct TConcentradorJson : Entidade<TConcentradorJson> {
  std::int32_t con_cd_concentrador = 0;
  std::string con_ds_protocolo;
  std::int32_t con_cd_porta_tcp = 0;
  bool con_bl_ler_status = false;
  double con_vl_preco = 0;
  double con_vl_fator = 0;
  TDateTime con_ts_ultimaleitura;
  TDate con_dt_instalacao;
  TTime con_tm_inicio;
  std::int64_t con_cd_ultimo_reg = 0;
  TModoTeste con_fl_modo = TModoTeste::Nenhum;
  // Kept out of the packets both ways: ToJson omits it even when it is set, and a packet that
  // names it leaves it null.
  std::unique_ptr<TConcentradorJson> reserva;

  static const Mapeamento& Mapear() {
    using Self = TConcentradorJson;
    // The expected texts list the properties in the order of this list, so moving an entry breaks
    // the string comparisons. con_fl_modo has no FieldName and still appears in the JSON as
    // CON_FL_MODO, so a column name is not what puts a property into the text.
    static const Mapeamento mapa = Mapeia<Self>(
        "TConcentradorJson", {TableName("concentrador"), KeyField("con_cd_concentrador")},
        {
            KORVANE_CAMPO(con_cd_concentrador, FieldName("con_cd_concentrador")),
            KORVANE_CAMPO(con_ds_protocolo, FieldName("con_ds_protocolo")),
            KORVANE_CAMPO(con_cd_porta_tcp, FieldName("con_cd_porta_tcp")),
            KORVANE_CAMPO(con_bl_ler_status, FieldName("con_bl_ler_status")),
            KORVANE_CAMPO(con_vl_preco, FieldName("con_vl_preco")),
            KORVANE_CAMPO(con_vl_fator, FieldName("con_vl_fator")),
            KORVANE_CAMPO(con_ts_ultimaleitura, FieldName("con_ts_ultimaleitura")),
            KORVANE_CAMPO(con_dt_instalacao, FieldName("con_dt_instalacao")),
            KORVANE_CAMPO(con_tm_inicio, FieldName("con_tm_inicio")),
            KORVANE_CAMPO(con_cd_ultimo_reg, FieldName("con_cd_ultimo_reg")),
            KORVANE_CAMPO(con_fl_modo),
            KORVANE_CAMPO(reserva),
        });
    return mapa;
  }
};

// A byte array, which JSON cannot hold.
struct TLeituraPlacaJson : Entidade<TLeituraPlacaJson> {
  std::int32_t lpl_cd_leitura = 0;
  Bytes lpl_by_imagem;

  static const Mapeamento& Mapear() {
    using Self = TLeituraPlacaJson;
    // lpl_by_imagem has to be mapped for the failure tests to work: ToJson and loadJSONString fail
    // when they meet its type.
    static const Mapeamento mapa = Mapeia<Self>(
        "TLeituraPlacaJson", {TableName("leitura_placa")},
        {KORVANE_CAMPO(lpl_cd_leitura, FieldName("lpl_cd_leitura")), KORVANE_CAMPO(lpl_by_imagem)});
    return mapa;
  }
};

// Turns a failure into a string that can be compared whole. Anything not derived from
// std::exception passes through and fails the test by itself.
std::string MensagemDe(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& e) {
    return e.what();
  }
  // Differs from the messages expected in this file, so an action that does not throw fails the
  // comparison instead of passing unnoticed.
  return "(sem exceção)";
}

TEST(EntidadeJson, WritesPairsByDeclaredTypeAndLeavesOutEmptyValues) {
  // Which defaults count as empty depends on the type. Integers at 0, empty text, a zero TDate and
  // a null object are left out, while Booleans, doubles, TDateTime, TTime and enumerations are
  // written even at zero. Day zero is 30/12/1899, hence that date in the text.
  const auto vazio = TConcentradorJson::create();
  EXPECT_EQ(vazio->ToJson(),
            R"({"CON_BL_LER_STATUS":false,"CON_VL_PRECO":0.0,"CON_VL_FATOR":0.0,)"
            R"("CON_TS_ULTIMALEITURA":"30/12/1899 00:00:00","CON_TM_INICIO":"00:00:00","CON_FL_MODO":0})");

  auto cheio = TConcentradorJson::create();
  cheio->con_cd_concentrador = 3;
  cheio->con_ds_protocolo = "São";
  // -1 is treated as empty just like 0: the expected text below has no CON_CD_PORTA_TCP.
  cheio->con_cd_porta_tcp = -1;
  cheio->con_bl_ler_status = true;
  cheio->con_vl_preco = 5.49;
  cheio->con_ts_ultimaleitura = TDateTime::De(2024, 3, 25, 14, 5, 9);
  cheio->con_dt_instalacao = TDate(TDateTime::De(2024, 3, 26));
  cheio->con_tm_inicio = TTime(TDateTime::De(1899, 12, 30, 6, 30, 0));
  // Beyond the 32-bit range, so the text is right only if the value stays 64-bit all the way.
  cheio->con_cd_ultimo_reg = 9000000000;
  cheio->con_fl_modo = TModoTeste::Automatico;
  // Set on purpose, to show that an owned object stays out of the text even when it exists.
  cheio->reserva = TConcentradorJson::create();
  EXPECT_EQ(cheio->ToString(),
            R"({"CON_CD_CONCENTRADOR":3,"CON_DS_PROTOCOLO":"S\u00e3o","CON_BL_LER_STATUS":true,)"
            R"("CON_VL_PRECO":5.49,"CON_VL_FATOR":0.0,"CON_TS_ULTIMALEITURA":"25/03/2024 14:05:09",)"
            R"("CON_DT_INSTALACAO":"26/03/2024","CON_TM_INICIO":"06:30:00","CON_CD_ULTIMO_REG":9000000000,)"
            R"("CON_FL_MODO":2})");
  EXPECT_EQ(cheio->StringJson(true), "{\"OBJ\":" + cheio->ToJson() + "}");
  EXPECT_EQ(cheio->StringJson(false), cheio->ToJson());

  // What it writes it reads back.
  const auto lido = TConcentradorJson::create(cheio->ToJson());
  EXPECT_EQ(lido->ToJson(), cheio->ToJson());

  // The array is empty here and ToJson still fails, so the type alone decides and not the content.
  TLeituraPlacaJson placa;
  EXPECT_EQ(MensagemDe([&] { (void)placa.ToJson(); }), "Type not Supported");
}

TEST(EntidadeJson, CreateDispatchesOnTheFirstFiveCharacters) {
  // An empty text is no error: it gives an entity with its default values.
  EXPECT_EQ(TConcentradorJson::create("")->ToJson(), TConcentradorJson().ToJson());

  const std::string pacote =
      R"(<?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>)"
      R"(<FIELD attrname="CON_DS_PROTOCOLO" fieldtype="string" WIDTH="20"/>)"
      R"(<FIELD attrname="CON_CD_PORTA_TCP" fieldtype="i4"/></FIELDS><PARAMS/></METADATA>)"
      R"(<ROWDATA><ROW CON_DS_PROTOCOLO="TCP" CON_CD_PORTA_TCP="2001"/></ROWDATA></DATAPACKET>)";
  const auto doXml = TConcentradorJson::create(pacote);
  EXPECT_EQ(doXml->con_ds_protocolo, "TCP");
  EXPECT_EQ(doXml->con_cd_porta_tcp, 2001);

  // A packet the data set cannot read fails there, not as JSON.
  EXPECT_THROW(TConcentradorJson::create("<?xml quebrado"), ErroDataSet);
  // One leading space makes the first five characters " <?xm", so a valid XML packet is taken for
  // JSON and refused with the JSON message.
  EXPECT_EQ(MensagemDe([&] { TConcentradorJson::create(" " + pacote); }),
            "O pacote JSON é inválido.  Classe: TConcentradorJson");
  // Only an XML text goes to the data set.
  TConcentradorJson entidade;
  // The text is ignored without an exception and the member keeps its default.
  entidade.loadXMLData(R"({"OBJ":{"con_ds_protocolo":"X"}})");
  EXPECT_EQ(entidade.con_ds_protocolo, "");
}

TEST(EntidadeJson, LoadsEachPacketShape) {
  struct Caso {
    const char* nome;
    const char* pacote;
    const char* protocolo;
    std::int32_t porta;
  };
  // Names match in any letter case, and quoted numbers are accepted for integers. Where OBJ or DAD
  // is itself a string, it is parsed a second time: the OBJ string becomes
  // [{"con_cd_porta_tcp":"7"}], whose text 7 ends as the integer 7. CAM and DAD pair by position,
  // so index 1 gives CON_CD_PORTA_TCP the value 2001, and index 2 is dropped because no property
  // is called desconhecido.
  const Caso casos[] = {
      {"OBJ object, names in upper case", R"({"OBJ":{"CON_DS_PROTOCOLO":"TCP","CON_CD_PORTA_TCP":2001}})", "TCP",
       2001},
      {"OBJ array of one", R"({"OBJ":[{"con_ds_protocolo":"SERIAL"}]})", "SERIAL", 99},
      {"OBJ empty array", R"({"OBJ":[]})", "ANTES", 99},
      {"OBJ array written as a string", R"({"OBJ":"[{\"con_cd_porta_tcp\":\"7\"}]"})", "ANTES", 7},
      {"bare object", R"({"con_ds_protocolo":"NU","Con_Cd_Porta_Tcp":"15"})", "NU", 15},
      {"MES and DET ignored",
       R"({"MES":{"con_ds_protocolo":"M"},"OBJ":{"con_cd_porta_tcp":1},"DET":[{"con_ds_protocolo":"D"}]})", "ANTES",
       1},
      {"CAM row", R"({"CAM":["con_ds_protocolo","CON_CD_PORTA_TCP","desconhecido"],"DAD":["TCP","2001","x"]})",
       "TCP", 2001},
      {"CAM row written as a string", R"({"CAM":["con_cd_porta_tcp"],"DAD":"[\"33\"]"})", "ANTES", 33},
      {"unknown members skipped", R"({"OBJ":{"xyz":1,"reserva":{"a":1}}})", "ANTES", 99},
      {"empty text and null keep the value", R"({"OBJ":{"con_ds_protocolo":"","con_cd_porta_tcp":null}})", "ANTES",
       99},
      {"null OBJ loads nothing", R"({"OBJ":null})", "ANTES", 99},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    TConcentradorJson entidade;
    // These two starting values are what a row expects when its packet must leave the member
    // alone, so "ANTES" and 99 in the table mean untouched.
    entidade.con_ds_protocolo = "ANTES";
    entidade.con_cd_porta_tcp = 99;
    entidade.loadJSONString(caso.pacote);
    EXPECT_EQ(entidade.con_ds_protocolo, caso.protocolo);
    EXPECT_EQ(entidade.con_cd_porta_tcp, caso.porta);
    EXPECT_EQ(entidade.reserva, nullptr);
  }
}

TEST(EntidadeJson, SetsValuesByDeclaredType) {
  using Confere = std::function<void(const TConcentradorJson&)>;
  struct Caso {
    const char* membro;
    const char* valor;
    Confere confere;
  };
  // On day zero only the fraction of the day remains: 6.5 / 24, about 0.2708. The row that uses it
  // allows 1e-9 of a day, less than a tenth of a millisecond.
  const double seisEMeia = TDateTime::De(1899, 12, 30, 6, 30, 0).Dias();
  // Only a JSON true sets a Boolean; the text "true" and the number 1 both give false. Text for a
  // double follows Brazilian notation, where the dot groups thousands and the comma marks
  // decimals: "1.234,56" gives 1234.56 and "2.5" gives 25, while the bare number 2.5 stays 2.5.
  // Unreadable text gives 0 for a double. An integer takes 12.0, since nothing is lost.
  const Caso casos[] = {
      {"con_bl_ler_status", R"("true")", [](auto& e) { EXPECT_FALSE(e.con_bl_ler_status); }},
      {"con_bl_ler_status", "1", [](auto& e) { EXPECT_FALSE(e.con_bl_ler_status); }},
      {"con_bl_ler_status", "true", [](auto& e) { EXPECT_TRUE(e.con_bl_ler_status); }},
      {"con_vl_preco", R"("1.234,56")", [](auto& e) { EXPECT_DOUBLE_EQ(e.con_vl_preco, 1234.56); }},
      {"con_vl_preco", "2.5", [](auto& e) { EXPECT_DOUBLE_EQ(e.con_vl_preco, 2.5); }},
      {"con_vl_preco", R"("abc")", [](auto& e) { EXPECT_DOUBLE_EQ(e.con_vl_preco, 0); }},
      {"con_vl_fator", "2.5", [](auto& e) { EXPECT_DOUBLE_EQ(e.con_vl_fator, 2.5); }},
      {"con_vl_fator", R"("2.5")", [](auto& e) { EXPECT_DOUBLE_EQ(e.con_vl_fator, 25); }},
      {"con_cd_porta_tcp", R"(" 8")", [](auto& e) { EXPECT_EQ(e.con_cd_porta_tcp, 8); }},
      {"con_cd_porta_tcp", "-7", [](auto& e) { EXPECT_EQ(e.con_cd_porta_tcp, -7); }},
      {"con_cd_porta_tcp", "12.0", [](auto& e) { EXPECT_EQ(e.con_cd_porta_tcp, 12); }},
      {"con_ds_protocolo", "42", [](auto& e) { EXPECT_EQ(e.con_ds_protocolo, "42"); }},
      {"con_ts_ultimaleitura", R"("25/03/2024 14:05:09")",
       [](auto& e) { EXPECT_EQ(e.con_ts_ultimaleitura, TDateTime::De(2024, 3, 25, 14, 5, 9)); }},
      {"con_ts_ultimaleitura", R"("0")", [](auto& e) { EXPECT_TRUE(e.con_ts_ultimaleitura.Zero()); }},
      {"con_ts_ultimaleitura", R"("")", [](auto& e) { EXPECT_TRUE(e.con_ts_ultimaleitura.Zero()); }},
      {"con_dt_instalacao", R"("26/03/2024")",
       [](auto& e) { EXPECT_EQ(e.con_dt_instalacao.DataHora(), TDateTime::De(2024, 3, 26)); }},
      {"con_tm_inicio", R"("06:30:00")",
       [&](auto& e) { EXPECT_NEAR(e.con_tm_inicio.Dias(), seisEMeia, 1e-9); }},
      {"con_cd_ultimo_reg", R"("9000000000")", [](auto& e) { EXPECT_EQ(e.con_cd_ultimo_reg, 9000000000); }},
      {"con_cd_ultimo_reg", "9000000001", [](auto& e) { EXPECT_EQ(e.con_cd_ultimo_reg, 9000000001); }},
      {"con_fl_modo", "2", [](auto& e) { EXPECT_EQ(e.con_fl_modo, TModoTeste::Automatico); }},
      {"con_fl_modo", R"("1")", [](auto& e) { EXPECT_EQ(e.con_fl_modo, TModoTeste::Manual); }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.membro) + " = " + caso.valor);
    TConcentradorJson entidade;
    // Start away from false and zero, so the rows that expect those values prove that loading
    // wrote them.
    entidade.con_bl_ler_status = true;
    entidade.con_ts_ultimaleitura = TDateTime(1.5);
    // valor goes in as raw JSON, so text rows carry their own quotes. The last quote of the first
    // piece opens the member name: con_vl_preco and 2.5 give {"OBJ":{"con_vl_preco":2.5}}.
    entidade.loadJSONString(std::string(R"({"OBJ":{")") + caso.membro + "\":" + caso.valor + "}}");
    caso.confere(entidade);
  }
}

TEST(EntidadeJson, FailuresNameTheClassAndTheProperty) {
  // Shared start of the messages for an OBJ or bare object, ending in a space before the quoted
  // property name. The CAM row below spells out its message because its spacing differs.
  const std::string carga =
      "Erro ao carregar JSON Não foi possivel carregar o objeto TConcentradorJson Erro ao preencher atributo ";
  struct Caso {
    const char* pacote;
    std::string mensagem;
  };
  // Valid JSON that is not an object, such as [1,2], gets the same message as broken text, and so
  // does a CAM list whose length differs from DAD. An integer fails on text, on a fraction such as
  // 2.5 and on 3000000000, which is above the 32-bit limit of 2147483647. The value is quoted back
  // without its JSON quotes, after a carriage return.
  const Caso casos[] = {
      {"não é json", "O pacote JSON é inválido.  Classe: TConcentradorJson"},
      {"[1,2]", "O pacote JSON é inválido.  Classe: TConcentradorJson"},
      {R"({"OBJ":[{"con_cd_porta_tcp":1},{"con_cd_porta_tcp":2}]})",
       "Esse pacote Json precisa ser desmontado em uma lista de TConcentradorJson"},
      {R"({"OBJ":{"con_cd_porta_tcp":"abc"}})", carga + "\"con_cd_porta_tcp\".\rValor: abc"},
      {R"({"OBJ":{"con_cd_porta_tcp":2.5}})", carga + "\"con_cd_porta_tcp\".\rValor: 2.5"},
      {R"({"OBJ":{"con_cd_porta_tcp":3000000000}})", carga + "\"con_cd_porta_tcp\".\rValor: 3000000000"},
      {R"({"OBJ":{"con_ts_ultimaleitura":"31/02/2024"}})", carga + "\"con_ts_ultimaleitura\".\rValor: 31/02/2024"},
      {R"({"OBJ":{"con_cd_ultimo_reg":"x"}})", carga + "\"con_cd_ultimo_reg\".\rValor: x"},
      {R"({"CAM":["con_ds_protocolo","con_cd_porta_tcp"],"DAD":["TCP","x"]})",
       "Erro ao carregar JSON Não foi possivel carregar o objeto TConcentradorJsonErro ao preencher atributo "
       "\"con_cd_porta_tcp\".\rValor: x"},
      {R"({"CAM":["con_ds_protocolo"],"DAD":["TCP","1"]})", "O pacote JSON é inválido.  Classe: TConcentradorJson"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.pacote);
    TConcentradorJson entidade;
    EXPECT_EQ(MensagemDe([&] { entidade.loadJSONString(caso.pacote); }), caso.mensagem);
  }

  TLeituraPlacaJson placa;
  // A byte array cannot be filled from a packet either, and the message names this entity's class,
  // not the one used above.
  EXPECT_EQ(MensagemDe([&] { placa.loadJSONString(R"({"OBJ":{"lpl_by_imagem":"AA"}})"); }),
            "Erro ao carregar JSON Não foi possivel carregar o objeto TLeituraPlacaJson Erro ao preencher atributo "
            "\"lpl_by_imagem\".\rValor: AA");
}

TEST(EntidadeJson, ClearEmptiesValuesAndKeepsOwnedObjects) {
  auto entidade = TConcentradorJson::create(
      R"({"OBJ":{"con_cd_concentrador":3,"con_ds_protocolo":"TCP","con_bl_ler_status":true,"con_vl_preco":1.5,)"
      R"("con_ts_ultimaleitura":"25/03/2024 14:05:09","con_dt_instalacao":"26/03/2024","con_cd_ultimo_reg":5}})");
  // Has to be set by hand, since a packet does not fill an owned object.
  entidade->reserva = TConcentradorJson::create();
  entidade->Clear();
  EXPECT_EQ(entidade->ToJson(), TConcentradorJson().ToJson());
  // Needs its own check: ToJson omits reserva, so the comparison above would pass even if Clear
  // had destroyed it.
  EXPECT_NE(entidade->reserva, nullptr);
  // The mapping of this class declares no ReferenceField, and the result expected here is empty.
  EXPECT_EQ(entidade->GetValueReferenceFieldTable(), "");
}

// Unlike the packets, the marshalling keeps every field, empty ones
// included, with its own type; byte arrays too.
TEST(EntidadeJson, ObjectToJsonMarshalsEveryField) {
  TConcentradorJson c;
  c.con_cd_concentrador = 3;
  c.con_ds_protocolo = "CBC06";
  c.con_bl_ler_status = true;
  c.con_vl_preco = 5.899;
  // Noon two days after day zero, 30/12/1899, so the marshalled value is the number 2.5 and not a
  // formatted date.
  c.con_ts_ultimaleitura = TDateTime::De(1900, 1, 1, 12, 0, 0);
  // This is 2^53 + 1, which a double cannot hold; the comparison fails if the value passes through
  // floating point on the way.
  c.con_cd_ultimo_reg = 9007199254740993;
  c.con_fl_modo = TModoTeste::Automatico;
  // Present in the object but expected as null in the fields: the key is kept, the owned object is
  // not marshalled.
  c.reserva = std::make_unique<TConcentradorJson>();

  const JsonOrdenado json = UtilsJson::ObjectToJSON(c);
  EXPECT_EQ(json.at("type"), c.Mapa().NomeQualificado());
  EXPECT_EQ(json.at("id"), 1);
  // Keys keep the spelling of the members, in lower case, unlike the upper-case names that ToJson
  // writes.
  const JsonOrdenado esperado = JsonOrdenado::parse(R"({
    "con_cd_concentrador": 3, "con_ds_protocolo": "CBC06", "con_cd_porta_tcp": 0, "con_bl_ler_status": true,
    "con_vl_preco": 5.899, "con_vl_fator": 0.0, "con_ts_ultimaleitura": 2.5, "con_dt_instalacao": 0.0,
    "con_tm_inicio": 0.0, "con_cd_ultimo_reg": 9007199254740993, "con_fl_modo": 2, "reserva": null})");
  EXPECT_EQ(json.at("fields"), esperado);

  TLeituraPlacaJson placa;
  // 0xFF must come out as 255 and not -1, and the zero in the middle must not end the array.
  placa.lpl_by_imagem = {0xFF, 0x00, 0x41};
  EXPECT_EQ(UtilsJson::ObjectToJSON(placa).at("fields").at("lpl_by_imagem"), JsonOrdenado::parse("[255, 0, 65]"));
}

}  // namespace
}  // namespace korvane::teste
