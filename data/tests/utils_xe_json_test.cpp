/*
 * Fixes the behaviour of the JSON helpers: reading single members, unwrapping and wrapping
 * envelopes, escaping text, and moving objects and lists to and from JSON. Most tests are tables
 * of input and exact expected text, since callers depend on details such as quoting and letter
 * case. The readers differ in how they treat bad input: some return an empty text, one also logs
 * it, others throw. The last test joins these steps, judging a reply, loading its data into an
 * object and checking which messages were shown or logged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/log.hpp"
#include "data/tests/entidades_teste.hpp"
#include "data/utils_xe.hpp"
#include "testsupport/notificador_gravador.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

// A file that cannot be opened gives an empty string, so a log that was never written fails the
// searches below instead of raising an error.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream arquivo(caminho);
  std::stringstream conteudo;
  conteudo << arquivo.rdbuf();
  return conteudo.str();
}

TEST(UtilsXEJson, GetCampoJsonStringReadsOneMemberOfAReply) {
  struct Caso {
    const char* json;
    const char* campo;
    const char* esperado;
  };
  // The value under OBJ may be an object, an array or a string that itself holds JSON; all three
  // give "A". Names match in either letter case but must match whole, so OUT does not find OUTRO.
  // In text that is not JSON, the cut finds "abc" when a brace closes it and gives nothing when
  // none follows.
  const Caso casos[] = {
      {R"({"OBJ":{"NOME":"A"}})", "nome", "A"},
      {R"({"OBJ":[{"NOME":"A"}]})", "nome", "A"},
      {R"({"OBJ":"[{\"NOME\":\"A\"}]"})", "nome", "A"},
      {R"({"RET":0,"OBJ":{"VALOR":2.5,"ATIVO":true,"NOME":null}})", "VALOR", "2.5"},
      {R"({"OBJ":{"VALOR":2.5,"ATIVO":true}})", "ativo", "true"},
      {R"({"OBJ":{"NOME":null}})", "NOME", ""},
      {R"({"OBJ":{"DADOS":{"A":1}}})", "DADOS", R"({"A":1})"},
      // Names are compared without surrounding blanks; the last match wins.
      {R"({" NOME ":"x","nome":"y"})", "NOME", "y"},
      {R"({"OBJ":{"OUTRO":1}})", "nome", ""},
      {R"({"OBJ":{"OUTRO":1}})", "OUT", ""},
      {"", "nome", ""},
      {"   ", "nome", ""},
      // Not mentioned at all: empty, whatever the text.
      {"isto nem é JSON", "nome", ""},
      // JSON that is not an object has no members.
      {R"([{"nome":"A"},{"nome":"B"}])", "nome", ""},
      // Not JSON: cut from the text.
      {R"(lixo "nome":"abc"} mais)", "nome", "abc"},
      {R"(lixo "nome":"abc" sem fim)", "nome", ""},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(UtilsXE::getCampoJsonString(caso.json, caso.campo, "OBJ"), caso.esperado) << caso.json;
  }
}

TEST(UtilsXEJson, GetCampoJsonFindsTheFirstMemberDepthFirst) {
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"a":{"x":[1,{"b":5}]}})", "b"), Variante(std::int32_t{5}));
  // A member that is null gives the text "(empty)", while a member not found gives an empty
  // string, so callers can tell the two apart.
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"a":{"b":null}})", "b"), Variante("(empty)"));
  // The nested b comes first because the search goes into a before moving on to the outer b.
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"a":{"b":1},"b":2})", "b"), Variante(std::int32_t{1}));
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"b":1.5})", "b"), Variante(1.5));
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"b":"texto"})", "b"), Variante("texto"));
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"b":true})", "b"), Variante(true));
  // 9000000000 is above the 32-bit limit of 2147483647, and the result is 0 rather than a cut-off
  // value or an exception.
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"b":9000000000})", "b"), Variante(std::int32_t{0}));
  // Unlike getCampoJsonString, this search respects letter case.
  EXPECT_EQ(UtilsXE::getCampoJson(R"({"B":1})", "b"), Variante(std::string()));
  EXPECT_THROW(UtilsXE::getCampoJson("{quebrado", "b"), std::runtime_error);
}

TEST(UtilsXEJson, GetStringJsonExtractsTheProperty) {
  struct Caso {
    const char* json;
    bool array, somenteSeExistir, removeAspas;
    const char* esperado;
  };
  // With array false the brackets around a single element are removed; with true they stay. When
  // the name is absent the whole text comes back, unless somenteSeExistir is set, which gives an
  // empty result. Removing quotes turns {"A":"x"} into {A:x}, which is no longer JSON.
  const Caso casos[] = {
      {R"({"OBJ":{"A":1}})", false, false, false, R"({"A":1})"},
      {R"({"OBJ":[{"A":1}]})", false, false, false, R"({"A":1})"},
      {R"({"OBJ":[{"A":1}]})", true, false, false, R"([{"A":1}])"},
      {R"({"OBJ":"[{\"A\":1}]"})", false, false, false, R"({"A":1})"},
      {R"({"OBJ":"texto"})", false, false, false, "texto"},
      {R"({"OBJ":{"A":"x"}})", false, false, true, "{A:x}"},
      // Only a nested member of that name: the whole object.
      {R"({"X":{"OBJ":1}})", false, false, false, R"({"X":{"OBJ":1}})"},
      {R"({"X":1})", false, false, false, R"({"X":1})"},
      {R"({"X":1})", false, true, false, ""},
      {"  ", false, false, false, ""},
      // Not JSON as a whole: the value is cut by position and wrapped again.
      {R"(xx "OBJ":"[{"A":1}]" yy)", true, false, false, R"({"OBJ":[{"A":1}]})"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(UtilsXE::getStringJson(caso.json, "OBJ", caso.array, caso.somenteSeExistir, false, caso.removeAspas),
              caso.esperado)
        << caso.json;
  }
}

TEST(UtilsXEJson, StandardEnvelopeWrapsOnlyWhatIsNotWrapped) {
  struct Caso {
    const char* json;
    bool padrao;
    const char* esperado;
  };
  // An envelope is recognised by how the text begins, not by parsing: the form with escaped quotes
  // counts as wrapped, but a single blank after the brace makes { "OBJ":1} get wrapped a second
  // time.
  const Caso casos[] = {
      {R"({"CAM":["a"],"DAD":[1]})", true, R"({"CAM":["a"],"DAD":[1]})"},
      {R"({"OBJ":{"a":1}})", true, R"({"OBJ":{"a":1}})"},
      {R"({\"OBJ\":{}})", true, R"({\"OBJ\":{}})"},
      {R"({"a":1})", true, R"({"OBJ":{"a":1}})"},
      {R"({ "OBJ":1})", true, R"({"OBJ":{ "OBJ":1}})"},
      {R"({"a":1})", false, R"({"a":1})"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(UtilsXE::JsonToJsonPadraoOBJ(caso.json, caso.padrao), caso.esperado) << caso.json;
  }
  // The array is embedded as a string, hence the escaped quotes, next to a RET of 0.
  EXPECT_EQ(UtilsXE::RetornaObjeto(R"([{"A":1}])", "OBJ"), R"({"RET":0,"OBJ":"[{\"A\":1}]"})");
}

TEST(UtilsXEJson, EscapesControlCharactersButNotQuotes) {
  struct Caso {
    const char* texto;
    bool naoAscii;
    const char* esperado;
  };
  const Caso casos[] = {
      {"a\tb\nc\rd\be\ff", false, R"(a\tb\nc\rd\be\ff)"},
      {R"({"a":"x/y\z"})", false, R"({"a":"x\/y\\z"})"},
      {"São", false, "São"},
      {"São", true, R"(S\u00E3o)"},
      {"\x01", true, R"(\u0001)"},
      {"\x01", false, "\x01"},
      {"😀", true, R"(\uD83D\uDE00)"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(UtilsXE::EscaparStringJson(caso.texto, caso.naoAscii), caso.esperado) << caso.texto;
  }
}

TEST(UtilsXEJson, JsonToObjetoFillsByMemberNameAndRetriesEscaped) {
  TParametroTeste parametro;
  // Member names match in either letter case, the text "12" is converted to the integer 12, and a
  // member without a property is ignored.
  UtilsXE::JsonToObjeto(parametro, R"({"OBJ":{"PAR_DS_NOME":"limite","Par_Cd_Valor":"12","outro":1}})", "OBJ");
  EXPECT_EQ(parametro.par_ds_nome, "limite");
  EXPECT_EQ(parametro.par_cd_valor, 12);

  // A raw line break inside a string keeps the text from parsing until escaped.
  UtilsXE::JsonToObjeto(parametro, "{\"OBJ\":{\"par_ds_nome\":\"linha1\nlinha2\"}}", "OBJ");
  EXPECT_EQ(parametro.par_ds_nome, "linha1\nlinha2");

  // Escaping cannot repair a missing brace, and a value that does not convert is an error as well,
  // so both reach the caller as exceptions.
  EXPECT_THROW(UtilsXE::JsonToObjeto(parametro, "{\"OBJ\":[1,2]", "OBJ"), std::runtime_error);
  EXPECT_THROW(UtilsXE::JsonToObjeto(parametro, R"({"OBJ":{"par_cd_valor":"x"}})", "OBJ"), std::runtime_error);
}

TEST(UtilsXEJson, ObjectsAndListsAsJson) {
  TParametroTeste parametro;
  parametro.par_ds_nome = "a";
  parametro.par_cd_valor = 2;
  EXPECT_EQ(UtilsXE::ObjetoToJson(parametro, false), R"({"PAR_DS_NOME":"a","PAR_CD_VALOR":2})");
  EXPECT_EQ(UtilsXE::ObjetoToJson(parametro, true), R"({"OBJ":{"PAR_DS_NOME":"a","PAR_CD_VALOR":2}})");
  // Each object goes into the array as a string of JSON, not as a nested object, so a reader must
  // parse each element again.
  EXPECT_EQ(UtilsXE::ListaObjetoToJson({&parametro, &parametro}, true),
            R"({"OBJ":["{\"PAR_DS_NOME\":\"a\",\"PAR_CD_VALOR\":2}","{\"PAR_DS_NOME\":\"a\",\"PAR_CD_VALOR\":2}"]})");

  // Here each element gets a new object, so the second one does not inherit the name "x" from the
  // first.
  const auto lista = UtilsXE::JsonListObjeto(R"([{"par_ds_nome":"x"},{"par_cd_valor":3}])",
                                             TParametroTeste::MapaClasse());
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*lista[0]).par_ds_nome, "x");
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*lista[1]).par_cd_valor, 3);
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*lista[1]).par_ds_nome, "");

  // One object filled in turn: each entry holds what it held at that moment.
  const auto definida = UtilsXE::JsonListObjetoDefinido(R"([{"par_ds_nome":"x"},{"par_cd_valor":3}])", parametro);
  ASSERT_EQ(definida.size(), 2u);
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*definida[0]).par_cd_valor, 2);
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*definida[1]).par_ds_nome, "x");
  EXPECT_EQ(dynamic_cast<TParametroTeste&>(*definida[1]).par_cd_valor, 3);
  EXPECT_TRUE(UtilsXE::JsonToListaObjeto().empty());
}

// A byte array: its JSON form fails, the fields are written instead.
struct TImagemTeste : Entidade<TImagemTeste> {
  // The fallback writes the property names as they are spelled here, where the ordinary form
  // writes them in upper case.
  std::int32_t img_cd_imagem = 0;
  Bytes img_by_dados;
  static const Mapeamento& Mapear() {
    using Self = TImagemTeste;
    static const Mapeamento mapa = Mapeia<Self>(
        "TImagemTeste", {TableName("imagem")},
        {KORVANE_CAMPO(img_cd_imagem, FieldName("img_cd_imagem")), KORVANE_CAMPO(img_by_dados)});
    return mapa;
  }
};

TEST(UtilsXEJson, EntityWithBytesFallsBackToItsFields) {
  TImagemTeste imagem;
  imagem.img_cd_imagem = 4;
  // Bytes are written as unsigned numbers, so 255 must not turn into -1.
  imagem.img_by_dados = {1, 255};
  EXPECT_EQ(UtilsXE::ObjetoToJson(imagem, false), R"({"img_cd_imagem":4,"img_by_dados":[1,255]})");
}

TEST(UtilsXEJson, ReplyEnvelopesStayValidJson) {
  // With no message the default wins and the data "d" is dropped. AvisoRetorno differs below:
  // without a warning it returns the data, and the default only when there is none.
  EXPECT_EQ(UtilsXE::MensagemRetorno("", "padrao", "d"), "padrao");
  EXPECT_EQ(UtilsXE::MensagemRetorno("diz \"não\"", "", ""), R"({"SERVIDOR_MENSAGEM":"diz \"não\""})");
  EXPECT_EQ(UtilsXE::MensagemRetorno("m", "", "d"), R"({"SERVIDOR_MENSAGEM":"m","SERVIDOR_DADOS":"d"})");
  EXPECT_EQ(UtilsXE::AvisoRetorno("", "padrao", ""), "padrao");
  EXPECT_EQ(UtilsXE::AvisoRetorno("", "padrao", "d"), "d");
  EXPECT_EQ(UtilsXE::AvisoRetorno("a", "", ""), R"({"SERVIDOR_AVISO":"a"})");
  // The arguments are pairs of name and value. A pair with an empty name is skipped along with its
  // value, so "x" does not appear.
  EXPECT_EQ(UtilsXE::MontaConteudoJsonParametros("A", "1", "", "x", "B", "2", "", "", "", ""),
            R"({"A":"1","B":"2"})");
  // Positions count from 0. A negative one gives the first element, and one past the end gives an
  // empty text.
  EXPECT_EQ(UtilsXE::getCampoJsonArrayString(R"([{"A":"1"},{"A":"2"}])", "A", 1, "OBJ"), "2");
  EXPECT_EQ(UtilsXE::getCampoJsonArrayString(R"([{"A":"1"},{"A":"2"}])", "A", -1, "OBJ"), "1");
  EXPECT_EQ(UtilsXE::getCampoJsonArrayString(R"([{"A":"1"}])", "A", 5, "OBJ"), "");
}

TEST(UtilsXEJson, TryGetCampoJsonLogsWhatItCannotRead) {
  testing::TempKorvaneHome home;
  EXPECT_EQ(UtilsXE::TryGetCampoJson(R"({"A":{"B":"x"}})", "A", "B"), "x");
  // An empty second name asks for the outer member itself.
  EXPECT_EQ(UtilsXE::TryGetCampoJson(R"({"A":"y"})", "A", ""), "y");
  EXPECT_EQ(UtilsXE::TryGetCampoJson(R"({"A":"y"})", "Z", ""), "");
  // Text that does not parse gives an empty result plus a log entry with both names, where
  // getCampoJson would throw.
  EXPECT_EQ(UtilsXE::TryGetCampoJson("quebrado", "A", "B"), "");
  EXPECT_NE(LeArquivo(CaminhoArquivoLog()).find("ERRO->Falha TryGetCampoJson json: quebrado Campo: A SubCampo: B - falha: "),
            std::string::npos);
}

TEST(UtilsXEJson, RetornoOkJudgesTheReply) {
  testing::TempKorvaneHome home;
  struct Caso {
    const char* retorno;
    bool ok;
    std::vector<std::string> mostradas;
  };
  // TRUE and FALSE decide the result silently. Another message means failure and is shown, except
  // CONTINGENCIA, which is just logged. A warning is shown but the reply still counts as good, as
  // does one with neither member.
  const Caso casos[] = {
      {R"({"SERVIDOR_MENSAGEM":"TRUE"})", true, {}},
      {R"({"OBJ":{"SERVIDOR_MENSAGEM":"FALSE"}})", false, {}},
      {R"({"SERVIDOR_MENSAGEM":"Placa não encontrada"})", false, {"Placa não encontrada"}},
      {R"({"SERVIDOR_MENSAGEM":"CONTINGENCIA"})", false, {}},
      {R"({"SERVIDOR_AVISO":"Atenção"})", true, {"Atenção"}},
      {R"({"OBJ":{"par_ds_nome":"n"}})", true, {}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.retorno);
    // Created anew for each row, so the texts compared are those of that reply alone.
    testing::GravadorInstalado gravador;
    EXPECT_EQ(UtilsXE::RetornoOk(caso.retorno, nullptr), caso.ok);
    EXPECT_EQ(gravador->TextosMostrados(), caso.mostradas);
  }
  EXPECT_NE(LeArquivo(CaminhoArquivoLog()).find("Mensagem-Retorno: CONTINGENCIA - "), std::string::npos);

  TParametroTeste parametro;
  // A good reply also fills the object, from SERVIDOR_DADOS when the reply has it and otherwise,
  // as in the next call, from the reply itself.
  EXPECT_TRUE(UtilsXE::RetornoOk(R"({"SERVIDOR_MENSAGEM":"TRUE","SERVIDOR_DADOS":{"OBJ":{"par_cd_valor":7}}})",
                                 &parametro));
  EXPECT_EQ(parametro.par_cd_valor, 7);
  EXPECT_TRUE(UtilsXE::RetornoOk(R"({"OBJ":{"par_ds_nome":"n"}})", &parametro));
  EXPECT_EQ(parametro.par_ds_nome, "n");
  // An empty reply counts as failure and also resets the object: the "n" loaded just before is
  // gone.
  EXPECT_FALSE(UtilsXE::RetornoOk("", &parametro));
  EXPECT_EQ(parametro.par_ds_nome, "");
  EXPECT_EQ(parametro.par_cd_valor, 0);
}

}  // namespace
}  // namespace korvane::teste
