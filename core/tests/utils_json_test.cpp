/*
 * Pins down the JSON helpers: the size limits applied to text before it is parsed, the lookup of
 * one tag, the RET/MEN/OBJ reply envelopes, and the conversion of data set rows and query results
 * to JSON. Most tests run a table of cases through one call, with SCOPED_TRACE naming the case
 * that failed. Output is largely compared as exact compact text, so member order, number form and
 * the escaping of accented letters are part of what is checked. Only the UtilsJsonBanco fixture
 * needs a database.
 */
#include "core/utils_json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/pg_test_database.hpp"

namespace korvane {
namespace {

using testing::PgDatabaseTest;

// One row of the GetValueTag table: json and tag are the inputs, esperado the text that must come
// back, and nome only labels a failure.
struct CasoTag {
  const char* nome;
  std::string json;
  std::string tag;
  std::string esperado;
};

// Depth is the number of brackets open at once, 64 being the last accepted value.
// AninhamentoExcede and Analisa are checked side by side because they answer different questions:
// the HTML text is within the limit and still does not parse.
TEST(UtilsJson, AninhamentoAlemDoLimiteERecusadoSemAnalisar) {
  struct Caso {
    const char* descricao;
    std::string texto;
    bool excede;
    bool analisa;
  };
  // The mixed case is one object around 64 lists, so 65 levels. The siblings case opens 81 lists
  // but has at most 1 + 40 = 41 open together. In the string case an escaped quote comes before
  // the last brace, so a scan that took it for the end of the string would lose its place.
  const Caso casos[] = {
      {"64 levels", std::string(64, '[') + std::string(64, ']'), false, true},
      {"65 levels", std::string(65, '[') + std::string(65, ']'), true, false},
      {"200000 levels, never closed", std::string(200000, '{'), true, false},
      {"mixed objects and arrays", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}", true, false},
      {"brackets inside strings", "[\"" + std::string(1000, '[') + "\\\"{\"]", false, true},
      {"siblings do not add up",
       "[" + std::string(40, '[') + std::string(40, ']') + "," + std::string(40, '[') + std::string(40, ']') + "]",
       false, true},
      {"not JSON at all", "<html>" + std::string(10, '[') + "</html>", false, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    EXPECT_EQ(UtilsJson::AninhamentoExcede(caso.texto), caso.excede);
    EXPECT_EQ(UtilsJson::Analisa(caso.texto).has_value(), caso.analisa);
  }
  // Every way in that parses outside text holds the limit.
  const std::string fundo = "{\"RET\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // A refused text reads like an absent tag here, as an empty string, while newJsonObject reports
  // it by returning no value.
  EXPECT_EQ(UtilsJson::getValueTag(fundo, "RET"), "");
  EXPECT_FALSE(UtilsJson::newJsonObject(fundo).has_value());
}

// Covers three separate limits: members in one object, values in the whole text, and depth.
// LimiteExcedido gives the reason as text, and Analisa must refuse exactly the cases that have
// one.
TEST(UtilsJson, ObjetoComMembrosDemaisOuValoresDemaisERecusadoSemAnalisar) {
  // Each member holds a two-element list so that its inner comma is there to mislead a member
  // count: objeto(2) gives {"k0":[1,2],"k1":[1,2]}, three commas but only one between members.
  auto objeto = [](std::size_t membros) {
    std::string texto = "{";
    for (std::size_t i = 0; i < membros; ++i) texto += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[1,2]";
    return texto + "}";
  };
  auto lista = [](std::size_t elementos, const std::string& elemento) {
    std::string texto = "[";
    for (std::size_t i = 0; i < elementos; ++i) texto += (i ? "," : "") + elemento;
    return texto + "]";
  };
  struct Caso {
    const char* descricao;
    std::string texto;
    const char* motivo;  // empty: parsed
  };
  // Members are counted per object: 500 objects of 100 members make 50000 in total and still pass.
  // Values are counted over the whole text and the outer list is itself one, so
  // kValoresMaximosJson - 1 zeros reach the limit exactly and one more zero passes it.
  const Caso casos[] = {
      {"members up to the limit", objeto(kMembrosMaximosJson), ""},
      {"one member too many", objeto(kMembrosMaximosJson + 1), "membros"},
      {"many small objects, each within the limit", lista(500, objeto(100)), ""},
      {"commas inside strings do not count", "{\"a\":\"" + std::string(100000, ',') + "\"}", ""},
      {"values up to the limit", lista(kValoresMaximosJson - 1, "0"), ""},
      {"one value too many", lista(kValoresMaximosJson, "0"), "valores"},
      {"empty objects count as values", lista(kValoresMaximosJson, "{}"), "valores"},
      {"too deep", std::string(65, '[') + std::string(65, ']'), "aninhado"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.descricao);
    const auto motivo = UtilsJson::LimiteExcedido(caso.texto);
    if (std::string(caso.motivo).empty()) {
      // The message after << is evaluated only when the expectation fails, which is when motivo
      // holds a value to dereference.
      EXPECT_FALSE(motivo.has_value()) << *motivo;
      EXPECT_TRUE(UtilsJson::Analisa(caso.texto).has_value());
    } else {
      // ASSERT rather than EXPECT: it leaves the test before the next line dereferences an empty
      // motivo.
      ASSERT_TRUE(motivo.has_value());
      EXPECT_NE(motivo->find(caso.motivo), std::string::npos) << *motivo;
      EXPECT_FALSE(UtilsJson::Analisa(caso.texto).has_value());
    }
  }
}

// Scalars come back as text, null as the word null. An object, a list, a missing tag and
// unparsable text all give an empty string, so the result alone does not tell them apart. Only
// members of the top-level object match, with exact letter case.
TEST(UtilsJson, GetValueTag) {
  const std::vector<CasoTag> casos = {
      {"texto sem aspas", R"({"MEN":"Preço inválido"})", "MEN", "Preço inválido"},
      {"RET numero 0", R"({"RET":0,"OBJ":{}})", "RET", "0"},
      {"RET texto 0", R"({"RET":"0"})", "RET", "0"},
      {"numero decimal", R"({"V":12.5})", "V", "12.5"},
      {"booleano e nulo", R"({"A":true,"B":null})", "A", "true"},
      {"nulo como palavra", R"({"A":true,"B":null})", "B", "null"},
      {"objeto da vazio", R"({"OBJ":{"RET":1}})", "OBJ", ""},
      {"lista da vazio", R"({"OBJ":[1,2]})", "OBJ", ""},
      {"tag ausente", R"({"RET":0})", "MEN", ""},
      {"tag so dentro de um valor", R"({"A":"RET"})", "RET", ""},
      {"tag so em membro aninhado", R"({"OBJ":{"RET":5}})", "RET", ""},
      {"diferenca de maiusculas", R"({"ret":0})", "RET", ""},
      {"nao e json", "RET=0", "RET", ""},
      {"lista no topo", R"([{"RET":0}])", "RET", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(UtilsJson::getValueTag(caso.json, caso.tag), caso.esperado);
  }
}

// Two kinds of failure are kept apart: text that does not parse gives no value, while valid JSON
// of the other kind, a list where an object is wanted or the reverse, throws ErroTypecast.
TEST(UtilsJson, NovosObjetosEListas) {
  EXPECT_FALSE(UtilsJson::newJsonObject("{quebrado").has_value());
  EXPECT_FALSE(UtilsJson::newJsonObject("").has_value());
  EXPECT_TRUE(UtilsJson::newJsonObject(R"({"a":1})").has_value());
  EXPECT_THROW(UtilsJson::newJsonObject("[1]"), ErroTypecast);
  EXPECT_TRUE(UtilsJson::newJsonArray("[1]").has_value());
  EXPECT_FALSE(UtilsJson::newJsonArray("[1,").has_value());
  EXPECT_THROW(UtilsJson::newJsonArray(R"({"a":1})"), ErroTypecast);

  // Member order is kept.
  EXPECT_EQ(UtilsJson::Compacto(*UtilsJson::newJsonObject(R"({"z":1,"a":2,"m":3})")), R"({"z":1,"a":2,"m":3})");
}

// Empty arguments throw with a fixed message, compared byte for byte. FAIL() after each call ends
// the test if nothing was thrown.
TEST(UtilsJson, GetJsonObjetctByTag) {
  try {
    UtilsJson::getJsonObjetctByTag("OBJ", "");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "O pacote JSON vazio.");
  }
  try {
    UtilsJson::getJsonObjetctByTag("", "{}");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Tag a ser lida no pacote JSON não foi informada.");
  }
  const auto obj = UtilsJson::getJsonObjetctByTag("OBJ", R"({"RET":0,"OBJ":{"A":1}})");
  ASSERT_TRUE(obj.has_value());
  EXPECT_EQ((*obj)["A"], 1);
  // A missing tag is an ordinary empty result; a tag that is present but holds a number, as on the
  // next line, is a type error.
  EXPECT_FALSE(UtilsJson::getJsonObjetctByTag("MEN", R"({"RET":0})").has_value());
  EXPECT_THROW(UtilsJson::getJsonObjetctByTag("RET", R"({"RET":0})"), ErroTypecast);
}

TEST(UtilsJson, EnvelopesDeRetorno) {
  EXPECT_EQ(UtilsJson::retOk(), R"({"RET":0})");
  // The JSON overload serializes its argument, so B stays before A and the accented letter is
  // escaped. The text overload on the next line pastes its argument in unchanged, which also
  // explains the blanks after its colons and comma.
  EXPECT_EQ(UtilsJson::retObj(JsonOrdenado{{"B", 2}, {"A", "ç"}}), R"({"RET":0,"OBJ":{"B":2,"A":"\u00e7"}})");
  EXPECT_EQ(UtilsJson::retObj(std::string_view(R"({"A":1})")), R"({"RET": 0, "OBJ": {"A":1}})");
  // Built as text and not checked: an empty payload is not valid JSON.
  const std::string semPacote = UtilsJson::retObj(std::string_view());
  EXPECT_EQ(semPacote, R"({"RET": 0, "OBJ": })");
  EXPECT_FALSE(UtilsJson::newJsonObject(semPacote).has_value());
  EXPECT_EQ(UtilsJson::retMen("Não autorizado \"x\""), R"({"RET":1,"MEN":"N\u00e3o autorizado \"x\""})");
  EXPECT_EQ(UtilsJson::montaOBJ(R"({"A":[1]})"), R"({"OBJ":{"A":[1]}})");
  // Unlike the text overload of retObj, montaOBJ parses what it is given, and text that is not
  // JSON becomes null.
  EXPECT_EQ(UtilsJson::montaOBJ("nada"), R"({"OBJ":null})");
  EXPECT_EQ(UtilsJson::jsonBoolean(true), JsonOrdenado(true));

  EXPECT_TRUE(UtilsJson::isRetObjOK(UtilsJson::retOk()));
  EXPECT_TRUE(UtilsJson::isRetObjOK(R"({"RET":"0"})"));
  EXPECT_FALSE(UtilsJson::isRetObjOK(UtilsJson::retMen("x")));
  // Number 0 and text "0" both mean success, but "00" does not, so RET is not compared by numeric
  // value.
  EXPECT_FALSE(UtilsJson::isRetObjOK(R"({"RET":"00"})"));
  EXPECT_EQ(UtilsJson::getMen(UtilsJson::retMen("Falhou")), "Falhou");
}

// GetJSONArray collects one column from the rows that pass a filter of the form field = value; an
// empty filter passes every row.
TEST(UtilsJson, GetJsonArrayComFiltro) {
  TClientDataSet cds;
  cds.AddFieldDef("CODIGO", TFieldType::ftInteger);
  cds.AddFieldDef("NOME", TFieldType::ftString, 20);
  cds.AddFieldDef("PRECO", TFieldType::ftFloat);
  cds.CreateDataSet();
  // With no rows yet the result is an empty list, not null.
  EXPECT_EQ(UtilsJson::GetJSONArray(cds, "NOME", ""), JsonOrdenado::array());
  const std::vector<std::tuple<int, std::string, double>> linhas = {
      {1, "GASOLINA", 6.5}, {2, "D'OESTE", 5.25}, {3, "GASOLINA", 6.75}};
  for (const auto& [codigo, nome, preco] : linhas) {
    cds.Append();
    cds.FieldByName("CODIGO").SetValue(std::int32_t{codigo});
    cds.FieldByName("NOME").SetValue(nome);
    cds.FieldByName("PRECO").SetValue(preco);
    cds.Post();
  }
  // Parks the cursor on the middle row, so that a scan which left it at either end would show in
  // the RecNo check below.
  cds.SetRecNo(2);

  // Field names match in any letter case, and a doubled quote inside a quoted value stands for
  // one: 'D''OESTE' finds D'OESTE.
  const std::vector<std::tuple<const char*, std::string, std::string, std::string>> casos = {
      {"sem filtro", "CODIGO", "", "[1,2,3]"},
      {"texto", "PRECO", "NOME = 'GASOLINA'", "[6.5,6.75]"},
      {"aspas dobradas", "codigo", "nome='D''OESTE'", "[2]"},
      {"numero", "NOME", "CODIGO = 3", R"(["GASOLINA"])"},
      {"decimal", "CODIGO", "PRECO = 5.25", "[2]"},
      {"nenhum passa", "CODIGO", "NOME = 'ETANOL'", "[]"},
  };
  for (const auto& [nome, campo, filtro, esperado] : casos) {
    SCOPED_TRACE(nome);
    EXPECT_EQ(UtilsJson::Compacto(UtilsJson::GetJSONArray(cds, campo, filtro)), esperado);
  }
  EXPECT_EQ(cds.RecNo(), 2);  // the data set itself is not moved
  // Each of these must throw rather than match nothing: another operator, unquoted text, two
  // conditions, and an unknown field.
  for (const char* filtro : {"CODIGO > 1", "NOME = GASOLINA", "NOME = 'A' AND CODIGO = 1", "OUTRO = 1"}) {
    SCOPED_TRACE(filtro);
    EXPECT_THROW(UtilsJson::GetJSONArray(cds, "CODIGO", filtro), ErroDataSet);
  }
}

class UtilsJsonBanco : public PgDatabaseTest {};

// Names come out in upper case, text is trimmed and NULL becomes an empty string. An integer zero
// becomes the text "0", whereas a numeric zero stays a number. The two rows swap roles so that
// ZERO and GRANDE are each seen both as zero and as another value.
TEST_F(UtilsJsonBanco, QryToJsonSegueOTipoDeCadaColuna) {
  auto conexao = db().Connect();
  const pg::Result r = conexao->Execute(
      "SELECT * FROM (VALUES"
      " (0, 5::bigint, 1.5::numeric, 2.25::float8, true, '  texto  '::varchar, NULL::integer, NULL::text,"
      "  'ação'::text),"
      " (7, 0::bigint, 0::numeric, 0::float8, false, '', 3, 'x', '')"
      ") AS t(zero, grande, valor, real, ativo, nome, nulo, nulotexto, acento)");
  EXPECT_EQ(UtilsJson::Compacto(UtilsJson::qryToJson(r, 0)),
            R"({"ZERO":"0","GRANDE":5,"VALOR":1.5,"REAL":2.25,"ATIVO":true,"NOME":"texto","NULO":"",)"
            R"("NULOTEXTO":"","ACENTO":"a\u00e7\u00e3o"})");
  const JsonOrdenado lista = UtilsJson::qryToJsonArray(r);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[1]["ZERO"], 7);
  EXPECT_EQ(lista[1]["GRANDE"], "0");
  EXPECT_EQ(lista[1]["VALOR"], 0.0);
  EXPECT_EQ(lista[1]["ATIVO"], false);

  // A query without rows gives an empty list, not null.
  EXPECT_EQ(UtilsJson::qryToJsonArray(conexao->Execute("SELECT 1 AS a WHERE false")), JsonOrdenado::array());
}

}  // namespace
}  // namespace korvane
