// The JSON client data set without the wire: loading replies, writing rows,
// rows and positions, copies, the end-of-table guard and the helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/clock.hpp"
#include "remote/json_client_data_set.hpp"
#include "remote/tests/tabela_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::Erro;
using testing::Linhas;

// A fixed time with different values in each part, so that a swapped day and month or a lost
// second shows up in the comparisons.
const TDateTime kAgora = TDateTime::De(2024, 5, 6, 7, 8, 9);

// Keeps null apart from an empty text or a zero, which AsString alone would not show.
std::string Texto(TField campo) { return campo.IsNull() ? "<nulo>" : campo.AsString(); }

// One field of each kind the value rules tell apart.
void DefineCampos(TClientDataSet& t) {
  // The order of these definitions is also the order of members and columns in the JSON the tests
  // compare, so moving or adding a field changes the expected texts below.
  t.AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
  t.AddFieldDef("cli_ds_nome", TFieldType::ftString, 40);
  t.AddFieldDef("cli_vl_saldo", TFieldType::ftFloat);
  t.AddFieldDef("cli_fl_ativo", TFieldType::ftBoolean);
  t.AddFieldDef("cli_dt_nascimento", TFieldType::ftDate);
  t.AddFieldDef("cli_ts_alteracao", TFieldType::ftDateTime);
  t.AddFieldDef("cli_hr_abertura", TFieldType::ftTime);
  t.AddFieldDef("cli_js_dados", TFieldType::ftWideMemo);
  t.AddFieldDef("cli_cd_grande", TFieldType::ftLargeint);
  t.AddFieldDef("cli_bl_anexo", TFieldType::ftBlob);
}

class JsonClientDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineCampos(tabela);
    // Initial dates and times are taken from this replaced clock, which makes them exact values to
    // compare.
    platform::SetNowForTests([] { return kAgora.Instante(); });
  }
  // The replacement is global, so it is taken away after each test. Otherwise the next test in the
  // process would still read the fixed time.
  void TearDown() override { platform::SetNowForTests({}); }

  // Initial values are on by default in this fixture, so the fields not set here are filled and
  // not null. EscritaTest turns them off for that reason.
  void AdicionaLinha(int codigo, const std::string& nome) {
    tabela.Append();
    tabela.FieldByName("cli_cd_cliente").SetValue(codigo);
    tabela.FieldByName("cli_ds_nome").SetValue(nome);
    tabela.Post();
  }

  testing::TempKorvaneHome home;
  TJsonClientDataSet tabela{"Clientes"};
};

// --- loading replies ---

struct CasoValor {
  const char* membro;
  // Raw JSON text put into the reply as it stands, so a text value needs its own quotes: 42 is a
  // number and "43" a text.
  const char* json;
  const char* esperado;  // AsString of the field, "<nulo>" for null
};

class RegraValorTest : public JsonClientDataSetTest, public ::testing::WithParamInterface<CasoValor> {};

// Wraps the single member in a MES envelope and reads the field back through CampoDoMembro,
// because the member may be in camel case, as cliDsNome is, while the field is not.
TEST_P(RegraValorTest, MembroGravadoConformeTipoDoCampo) {
  const CasoValor& caso = GetParam();
  tabela.LoadFromJson(std::string(R"({"MES":{")") + caso.membro + "\":" + caso.json + "}}");
  ASSERT_EQ(tabela.RecordCount(), 1);
  EXPECT_EQ(Texto(*tabela.CampoDoMembro(caso.membro)), caso.esperado);
}

// A number given as text is read in the Brazilian form: "1.234,56" loses its dot and becomes
// 1234,56, and unreadable text becomes 0. Only a JSON true sets a boolean; the text "true" and the
// number 1 give False. 9007199254740993 is one more than a double can hold exactly, so it proves
// that large integers do not pass through one. In a text field a list loses its outer brackets,
// and an empty text becomes null.
INSTANTIATE_TEST_SUITE_P(
    Tipos, RegraValorTest,
    ::testing::Values(CasoValor{"cli_vl_saldo", "12.5", "12,5"}, CasoValor{"cli_vl_saldo", R"("1.234,56")", "1234,56"},
                      // every "." goes, so a dot-decimal text reads ten times larger
                      CasoValor{"cli_vl_saldo", R"("12.5")", "125"}, CasoValor{"cli_vl_saldo", R"("abc")", "0"},
                      CasoValor{"cli_cd_cliente", "42", "42"}, CasoValor{"cli_cd_cliente", R"("43")", "43"},
                      CasoValor{"cli_cd_grande", "9007199254740993", "9007199254740993"},
                      CasoValor{"cli_fl_ativo", "true", "True"}, CasoValor{"cli_fl_ativo", R"("true")", "False"},
                      CasoValor{"cli_fl_ativo", "1", "False"}, CasoValor{"cli_fl_ativo", "null", "<nulo>"},
                      CasoValor{"cli_ts_alteracao", R"("2024-03-25T14:05:09.123")", "25/03/2024 14:05:09"},
                      CasoValor{"cli_ts_alteracao", R"("25/03/2024 14:05")", "25/03/2024 14:05:00"},
                      CasoValor{"cli_dt_nascimento", R"("2024-03-25")", "25/03/2024"},
                      CasoValor{"cli_dt_nascimento", R"("25/03/2024")", "25/03/2024"},
                      CasoValor{"cli_hr_abertura", R"("14:05:09")", "14:05:09"},
                      CasoValor{"cli_js_dados", R"({"a":[1,"é"]})", R"({"a":[1,"\u00e9"]})"},
                      CasoValor{"cli_js_dados", R"("texto")", "texto"},
                      CasoValor{"cli_ds_nome", R"([1,"b",[2]])", R"(1,"b",[2])"},
                      CasoValor{"cli_ds_nome", R"("")", "<nulo>"}, CasoValor{"cli_ds_nome", "12.5", "12.5"},
                      CasoValor{"cli_bl_anexo", "[1,2]", "[1,2]"}, CasoValor{"cliDsNome", R"("camelo")", "camelo"}));

// Dates, times and integers that cannot be read throw, unlike numbers in a float field, which fall
// back to 0. The half-filled row is dropped, but the rows posted before it stay: in the OBJ reply
// row 1 survives the failure of "dois". The table must be back in browse state with its controls
// enabled, although the load was cut short.
TEST_F(JsonClientDataSetTest, ValorQueNaoConverteFalhaSemDeixarLinhaPelaMetade) {
  for (const char* resposta : {R"({"MES":{"cli_cd_cliente":1,"cli_dt_nascimento":"2024-13-25"}})",
                               R"({"MES":{"cli_cd_cliente":1,"cli_hr_abertura":"meio-dia"}})",
                               R"({"OBJ":[{"cli_cd_cliente":1},{"cli_cd_cliente":"dois"}]})"}) {
    SCOPED_TRACE(resposta);
    // Clears what the previous reply left, so the rows counted below come from this reply alone.
    tabela.Close();
    EXPECT_NE(Erro([&] { tabela.LoadFromJson(resposta); }), "(sem exceção)");
    EXPECT_EQ(tabela.State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(tabela.ControlsDisabled());
    EXPECT_EQ(Linhas(tabela), std::string(resposta).starts_with(R"({"OBJ")") ? "1:" : "");
  }
}

struct CasoEnvelope {
  const char* nome;
  const char* resposta;
  const char* linhas;
};

class EnvelopeTest : public JsonClientDataSetTest, public ::testing::WithParamInterface<CasoEnvelope> {};

// Loads one reply into an empty table and compares all the rows, so an ignored part of the
// envelope shows as a missing entry.
TEST_P(EnvelopeTest, LinhasDeCadaForma) {
  tabela.LoadFromJson(GetParam().resposta);
  EXPECT_EQ(Linhas(tabela), GetParam().linhas);
}

// MES is loaded before OBJ when both are present. A list item that is not an object, such as the 7
// in OBJlista, is skipped. In CAM and DAD the values are matched by position: the unknown column
// "outro" and the fourth value, which has no column, are dropped, and the short row [6] leaves the
// name null. With one column a bare 7 is as good as [8]. DAD without CAM names no fields and loads
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Formas, EnvelopeTest,
    ::testing::Values(
        CasoEnvelope{"MES", R"({"MES":{"cli_cd_cliente":1,"cliDsNome":"Ana"}})", "1:Ana"},
        CasoEnvelope{"OBJobjeto", R"({"RET":0,"OBJ":{"CLI_CD_CLIENTE":2,"CLI_DS_NOME":"Bia"}})", "2:Bia"},
        CasoEnvelope{"OBJlista", R"({"OBJ":[{"cliCdCliente":3},7,{"cliCdCliente":4,"cliDsNome":"Caio"}]})",
                     "3:;4:Caio"},
        CasoEnvelope{"CAMDAD", R"({"CAM":["cliCdCliente","CLI_DS_NOME","outro"],"DAD":[[5,"Duda","x","além"],[6]]})",
                     "5:Duda;6:"},
        CasoEnvelope{"CAMumaColuna", R"({"CAM":["cli_cd_cliente"],"DAD":[7,[8]]})", "7:;8:"},
        CasoEnvelope{"MESeOBJ", R"({"MES":{"cli_cd_cliente":1},"OBJ":[{"cli_cd_cliente":2}]})", "1:;2:"},
        CasoEnvelope{"DADsemCAM", R"({"DAD":[[1,"x"]]})", ""}, CasoEnvelope{"semDados", R"({"RET":0})", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// Valid JSON that is not an object is refused just like text that cannot be parsed. The controls
// are checked each time, because a load that fails early must not leave them disabled.
TEST_F(JsonClientDataSetTest, PacoteQueNaoEObjetoJsonEInvalido) {
  for (const char* texto : {"[1,2]", "nada", "12", R"("texto")"}) {
    EXPECT_EQ(Erro([&] { tabela.LoadFromJson(texto); }), "O pacote JSON é inválido.") << texto;
    EXPECT_FALSE(tabela.ControlsDisabled());
  }
}

TEST_F(JsonClientDataSetTest, DetalheEsvaziadoERecarregadoPelaListaDET) {
  TJsonClientDataSet detalhe("Itens");
  DefineCampos(detalhe);
  TJsonDataSource fonte;
  fonte.DataSet = &detalhe;
  tabela.DetailSource = &fonte;
  // This row must be gone after the first load, which shows that a filled DET replaces the detail
  // rows. The master table, in contrast, keeps its earlier rows when a new reply arrives.
  detalhe.LoadFromJson(R"({"OBJ":[{"cli_cd_cliente":99}]})");

  tabela.LoadFromJson(R"({"MES":{"cli_cd_cliente":1},"DET":[{"cliCdCliente":10},{"cliCdCliente":11}]})");
  EXPECT_EQ(Linhas(tabela), "1:");
  EXPECT_EQ(Linhas(detalhe), "10:;11:");

  // An empty DET leaves the detail table as it was.
  tabela.LoadFromJson(R"({"MES":{"cli_cd_cliente":2},"DET":[]})");
  EXPECT_EQ(Linhas(detalhe), "10:;11:");
}

// OnDadosCarregados receives First by reference: it arrives as false, and setting it to true sends
// the table to its first row. The second load adds row 3 to the two already there, so the position
// 1 comes from the flag alone. The list primeiros has one entry because the second handler no
// longer writes to it.
TEST_F(JsonClientDataSetTest, EventosDaCargaEPosicaoFinal) {
  int antes = 0;
  std::vector<bool> primeiros;
  tabela.OnAntesCarregarDados = [&] { ++antes; };
  tabela.OnDadosCarregados = [&](bool& First) { primeiros.push_back(First); };
  tabela.LoadFromJson(R"({"OBJ":[{"cli_cd_cliente":1},{"cli_cd_cliente":2}]})");
  EXPECT_EQ(tabela.RecNo(), 2);  // a load that is not a read stays on its last row

  tabela.OnDadosCarregados = [&](bool& First) { First = true; };
  tabela.LoadFromJson(R"({"OBJ":[{"cli_cd_cliente":3}]})");
  EXPECT_EQ(tabela.RecNo(), 1);
  EXPECT_EQ(antes, 2);
  EXPECT_EQ(primeiros, std::vector<bool>{false});
}

// Fields the reply does not mention get the same defaults as an appended row: false, zero and the
// current time. Texts and times of day have no default and stay null.
TEST_F(JsonClientDataSetTest, CamposAusentesDaRespostaRecebemValoresIniciais) {
  tabela.LoadFromJson(R"({"MES":{"cli_cd_cliente":1}})");
  EXPECT_EQ(Texto(tabela.FieldByName("cli_fl_ativo")), "False");
  EXPECT_EQ(Texto(tabela.FieldByName("cli_vl_saldo")), "0");
  EXPECT_EQ(tabela.FieldByName("cli_ts_alteracao").AsDateTime(), kAgora);
  EXPECT_EQ(Texto(tabela.FieldByName("cli_ds_nome")), "<nulo>");
  EXPECT_EQ(Texto(tabela.FieldByName("cli_hr_abertura")), "<nulo>");
}

// LoadFromDataJson takes the rows without an envelope, and LoadFromJSONByTag looks for the
// envelope inside a named member. In all the loads a final true empties the table first, while
// leaving it out adds to the rows. A missing tag changes nothing and raises no error, so rows "5:"
// remain, but an empty text or an empty tag name does raise one.
TEST_F(JsonClientDataSetTest, CargasPorTextoEtiquetaEDados) {
  AdicionaLinha(1, "Velho");
  tabela.LoadFromDataJson(R"([{"cli_cd_cliente":2},{"cliCdCliente":3}])");
  EXPECT_EQ(Linhas(tabela), "1:Velho;2:;3:");
  tabela.LoadFromDataJson(R"({"cli_cd_cliente":4})", true);
  EXPECT_EQ(Linhas(tabela), "4:");
  tabela.LoadFromJSONByTag(R"({"DADOS":{"OBJ":[{"cli_cd_cliente":5}]}})", "DADOS", true);
  EXPECT_EQ(Linhas(tabela), "5:");
  tabela.LoadFromJSONByTag(R"({"OUTRO":{"OBJ":[{"cli_cd_cliente":6}]}})", "DADOS");
  EXPECT_EQ(Linhas(tabela), "5:");
  tabela.LoadFromJson(R"({"OBJ":{"cli_cd_cliente":7}})", true);
  EXPECT_EQ(Linhas(tabela), "7:");

  // The messages for an empty packet differ between the entry points, down to the final dot, and
  // are compared exactly.
  EXPECT_EQ(Erro([&] { tabela.LoadFromJson(""); }), "Pacote JSON vazio");
  EXPECT_EQ(Erro([&] { tabela.LoadFromDataJson(""); }), "Pacote JSON vazio.");
  EXPECT_EQ(Erro([&] { tabela.LoadFromDataJson("não é json"); }), "O pacote JSON é inválido.");
  EXPECT_EQ(Erro([&] { tabela.LoadFromJSONByTag("", "DADOS"); }), "O pacote JSON vazio.");
  EXPECT_EQ(Erro([&] { tabela.LoadFromJSONByTag("{}", ""); }), "Tag a ser lida no pacote JSON não foi informada.");
}

// Conversion drops empty pieces between underscores, so "a__b_" gives "aB", and lowers a name that
// is wholly upper case. Looking up a member ignores case and tries the name as given before
// converting it.
TEST(NomesJsonTest, RegraDeNomesNosDoisSentidos) {
  EXPECT_EQ(TJsonClientDataSet::NomeConvertido("cli_cd_cliente"), "cliCdCliente");
  EXPECT_EQ(TJsonClientDataSet::NomeConvertido("CLI_CD_CLIENTE"), "cliCdCliente");
  EXPECT_EQ(TJsonClientDataSet::NomeConvertido("CODIGO"), "codigo");
  EXPECT_EQ(TJsonClientDataSet::NomeConvertido("a__b_"), "aB");
  EXPECT_EQ(TJsonClientDataSet::NomeSnake("cliCdCliente"), "cli_cd_cliente");

  TJsonClientDataSet t;
  t.AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
  t.AddFieldDef("nomeCamelo", TFieldType::ftString);
  t.CreateDataSet();
  for (const auto& [membro, campo] : std::vector<std::pair<const char*, const char*>>{
           {"cliCdCliente", "cli_cd_cliente"},
           {"CLI_CD_CLIENTE", "cli_cd_cliente"},
           {"nomeCamelo", "nomeCamelo"},  // the exact name wins over the conversion
           {"cli_CdCliente", ""},         // a name with "_" is not converted
           {"outro", ""}}) {
    // No match gives an empty result and not an error, which is how a load can pass over members
    // it does not know.
    const auto achado = t.CampoDoMembro(membro);
    EXPECT_EQ(achado ? achado->FieldName() : "", campo) << membro;
  }
}

// --- writing rows ---

class EscritaTest : public JsonClientDataSetTest {
 protected:
  // Builds two opposite rows, one with every field filled and one with every field null, and ends
  // on the first. The tests below use their numbers, 1 and 2, directly.
  void SetUp() override {
    JsonClientDataSetTest::SetUp();
    // Must come before the appends: with initial values on, the second row would hold false, zero
    // and the current time in place of nulls.
    tabela.InicializarCampos = false;
    tabela.Append();
    tabela.FieldByName("cli_cd_cliente").SetValue(7);
    tabela.FieldByName("cli_ds_nome").SetValue("Ana");
    tabela.FieldByName("cli_vl_saldo").SetValue(12.5);
    tabela.FieldByName("cli_fl_ativo").SetValue(true);
    tabela.FieldByName("cli_dt_nascimento").SetValue(TDateTime::De(2024, 3, 25));
    tabela.FieldByName("cli_ts_alteracao").SetValue(TDateTime::De(2024, 3, 25, 14, 5, 9));
    // 30 December 1899 is day zero of TDateTime, so the value holds a time of day and no date.
    tabela.FieldByName("cli_hr_abertura").SetValue(TDateTime::De(1899, 12, 30, 8, 30, 0));
    tabela.FieldByName("cli_js_dados").SetValue(R"({"a":1})");
    // A zero that is not null, used to compare large integers with ordinary ones: the object form
    // writes this zero but leaves out a zero in an ftInteger field.
    tabela.FieldByName("cli_cd_grande").SetValue(std::int64_t{0});
    tabela.FieldByName("cli_bl_anexo").SetValue("[1]");
    tabela.Post();
    tabela.Append();  // every field null
    tabela.Post();
    tabela.First();
  }
};

struct CasoLinha {
  int linha;
  bool converter;
  // Whether nulls are written. Without it the object form leaves out most null fields, so the
  // reader cannot tell a null from a field that does not exist.
  bool enviarNull;
  const char* json;
};

class LinhaJsonTest : public EscritaTest, public ::testing::WithParamInterface<CasoLinha> {};

// Writes the row alone, with no object to add to, so the expected text holds every member produced
// and their order.
TEST_P(LinhaJsonTest, ObjetoDaLinha) {
  tabela.SetRecNo(GetParam().linha);
  tabela.EnviarNull = GetParam().enviarNull;
  EXPECT_EQ(UtilsJson::Compacto(tabela.getDataJSON(std::nullopt, GetParam().converter)), GetParam().json);
}

// The converter flag changes names and dates together: CLI_DT_NASCIMENTO with 25/03/2024 becomes
// cliDtNascimento with 2024-03-25. Times of day look the same in both. The memo is written as real
// JSON, {"a":1}, while the blob stays a quoted text even though "[1]" could be parsed.
INSTANTIATE_TEST_SUITE_P(
    Formas, LinhaJsonTest,
    ::testing::Values(
        CasoLinha{1, false, false,
                  R"({"CLI_CD_CLIENTE":7,"CLI_DS_NOME":"Ana","CLI_VL_SALDO":12.5,"CLI_FL_ATIVO":true,)"
                  R"("CLI_DT_NASCIMENTO":"25/03/2024","CLI_TS_ALTERACAO":"25/03/2024 14:05:09",)"
                  R"("CLI_HR_ABERTURA":"08:30:00","CLI_JS_DADOS":{"a":1},"CLI_CD_GRANDE":0,"CLI_BL_ANEXO":"[1]"})"},
        CasoLinha{1, true, false,
                  R"({"cliCdCliente":7,"cliDsNome":"Ana","cliVlSaldo":12.5,"cliFlAtivo":true,)"
                  R"("cliDtNascimento":"2024-03-25","cliTsAlteracao":"2024-03-25T14:05:09.000",)"
                  R"("cliHrAbertura":"08:30:00","cliJsDados":{"a":1},"cliCdGrande":0,"cliBlAnexo":"[1]"})"},
        // null integers, dates, memos and texts are left out; the rest reads as zero or empty
        CasoLinha{2, false, false,
                  R"({"CLI_VL_SALDO":0.0,"CLI_FL_ATIVO":false,"CLI_HR_ABERTURA":"","CLI_CD_GRANDE":0})"},
        CasoLinha{2, true, true,
                  R"({"cliCdCliente":null,"cliDsNome":null,"cliVlSaldo":null,"cliFlAtivo":null,)"
                  R"("cliDtNascimento":null,"cliTsAlteracao":null,"cliHrAbertura":null,"cliJsDados":null,)"
                  R"("cliCdGrande":null,"cliBlAnexo":null})"}));

// A zero in an ordinary integer field is treated as missing and is written only when EnviarNull is
// on. A tag of 1 on the blob field changes its text "[1]" into a JSON list; without the tag it
// stays a text, as the row cases above show.
TEST_F(EscritaTest, ZeroInteiroSoComEnviarNullEBlobJsonPelaEtiqueta) {
  tabela.Edit();
  tabela.FieldByName("cli_cd_cliente").SetValue(0);
  tabela.Post();
  EXPECT_FALSE(tabela.getDataJSON().contains("CLI_CD_CLIENTE"));
  tabela.EnviarNull = true;
  EXPECT_EQ(tabela.getDataJSON()["CLI_CD_CLIENTE"], 0);

  tabela.SetTagCampo("cli_bl_anexo", 1);
  EXPECT_EQ(tabela.getDataJSON()["CLI_BL_ANEXO"], JsonOrdenado::array({1}));
}

// The result starts with the elements of the given list, then has one object for each row, and
// ends with the detail rows as one nested list: "antes", two rows and the detail make four.
// ApplyUpdates differs here, since it puts the detail rows directly beside the master row. Walking
// the rows moves the position, so the return to row 2 and the enabled controls are checked as
// well.
TEST_F(EscritaTest, TodasAsLinhasComODetalheNoFimEPosicaoMantida) {
  TJsonClientDataSet detalhe("Itens");
  detalhe.AddFieldDef("ite_cd_item", TFieldType::ftInteger);
  detalhe.LoadFromJson(R"({"OBJ":[{"ite_cd_item":10}]})");
  TJsonDataSource fonte;
  fonte.DataSet = &detalhe;
  tabela.DetailSource = &fonte;
  tabela.SetRecNo(2);

  const JsonOrdenado lista = tabela.getJSON(JsonOrdenado::array({"antes"}), true);
  ASSERT_EQ(lista.size(), 4u);
  EXPECT_EQ(lista[0], "antes");
  EXPECT_EQ(lista[1]["cliCdCliente"], 7);
  EXPECT_FALSE(lista[2].contains("cliCdCliente"));
  EXPECT_EQ(UtilsJson::Compacto(lista[3]), R"([{"iteCdItem":10}])");
  EXPECT_EQ(tabela.RecNo(), 2);
  EXPECT_FALSE(tabela.ControlsDisabled());
}

// Adds one object for each row to the list it is given, so 0 and two rows make three elements. A
// base that is not a list gives an empty result instead of an error, and a table that was never
// opened gives an empty list.
TEST_F(EscritaTest, JCDSparaJArrayComNomesEmMaiusculas) {
  tabela.SetRecNo(2);
  const auto lista = JCDSparaJArray(tabela, JsonOrdenado::array({0}));
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->size(), 3u);
  EXPECT_EQ((*lista)[1]["CLI_DS_NOME"], "Ana");
  EXPECT_EQ(tabela.RecNo(), 2);
  EXPECT_FALSE(tabela.ControlsDisabled());

  EXPECT_FALSE(JCDSparaJArray(tabela, JsonOrdenado::object()));
  TJsonClientDataSet vazia;
  vazia.AddFieldDef("a", TFieldType::ftInteger);
  EXPECT_EQ(UtilsJson::Compacto(*JCDSparaJArray(vazia)), "[]");
}

// In DAD a value is known only by its position, so no null can be left out as in the object form.
// The row of nulls becomes 0, "", 0.0 and false, with "" for dates and times, and only the memo
// stays null.
TEST_F(EscritaTest, GetRetornoComTodasAsLinhas) {
  tabela.SetRecNo(2);
  EXPECT_EQ(UtilsJson::Compacto(tabela.GetRetorno()),
            R"({"RET":0,"CAM":["CLI_CD_CLIENTE","CLI_DS_NOME","CLI_VL_SALDO","CLI_FL_ATIVO","CLI_DT_NASCIMENTO",)"
            R"("CLI_TS_ALTERACAO","CLI_HR_ABERTURA","CLI_JS_DADOS","CLI_CD_GRANDE","CLI_BL_ANEXO"],"DAD":[)"
            R"([7,"Ana",12.5,true,"25/03/2024","25/03/2024 14:05:09","08:30:00",{"a":1},0,"[1]"],)"
            R"([0,"",0.0,false,"","","",null,0,""]]})");
  EXPECT_EQ(tabela.RecNo(), 2);
}

TEST_F(EscritaTest, CamDadFiltradoOuDaLinhaAtual) {
  // This third row is now the current one, which decides the cases that set getData.
  AdicionaLinha(8, "Bia");
  const std::vector<std::string> campos{"cli_ds_nome", "cli_cd_grande"};
  struct Caso {
    const char* filtro;
    // True limits the result to the current row, and the filter still applies to it: with Bia
    // current, a filter for Ana gives an empty list although Ana is in the table.
    bool getData;
    const char* dad;
  };
  // The filter compares one field for equality and ignores the case of the field name. The large
  // integer of Ana's row is 0 and not null, yet this form writes null for it, whereas GetRetorno
  // writes 0.
  for (const Caso& caso :
       {Caso{"", false, R"([["Ana",null],["",null],["Bia",null]])"},
        Caso{"cli_ds_nome = 'Bia'", false, R"([["Bia",null]])"}, Caso{"CLI_CD_CLIENTE = 7", false, R"([["Ana",null]])"},
        Caso{"", true, R"([["Bia",null]])"}, Caso{"cli_ds_nome = 'Ana'", true, "[]"}}) {
    SCOPED_TRACE(caso.filtro);
    const JsonOrdenado r = tabela.getCAMDAD(std::nullopt, campos, caso.filtro, caso.getData);
    EXPECT_EQ(UtilsJson::Compacto(r["CAM"]), R"(["cli_ds_nome","cli_cd_grande"])");
    EXPECT_EQ(UtilsJson::Compacto(r["DAD"]), caso.dad);
  }
  // Without a field list all ten columns are used, and the members of the object passed in are
  // kept beside CAM and DAD.
  const JsonOrdenado todos = tabela.getCAMDAD(JsonOrdenado{{"RET", 0}}, std::nullopt, "", true);
  EXPECT_EQ(todos["RET"], 0);
  EXPECT_EQ(todos["CAM"].size(), 10u);
  EXPECT_EQ(todos["DAD"][0][0], 8);
  // An operator the filter does not know throws. Ignoring it would return all the rows as if they
  // had matched.
  EXPECT_NE(Erro([&] { tabela.getCAMDAD(std::nullopt, campos, "cli_ds_nome > 'A'", false); }), "(sem exceção)");
}

// A missing member and a text that is not JSON both give an empty result, so the caller cannot
// tell the two apart.
TEST(GetJsonValueTest, CopiaDeUmMembro) {
  EXPECT_EQ(UtilsJson::Compacto(*TJsonClientDataSet::GetJsonValue("OBJ", R"({"RET":0,"OBJ":[1]})")), "[1]");
  EXPECT_FALSE(TJsonClientDataSet::GetJsonValue("MEN", R"({"RET":0})"));
  EXPECT_FALSE(TJsonClientDataSet::GetJsonValue("OBJ", "não é json"));
}

// --- rows and positions ---

TEST_F(JsonClientDataSetTest, ValoresIniciaisDeAppendEInsert) {
  TJsonClientDataSet detalhe;
  DefineCampos(detalhe);
  detalhe.LoadFromJson(R"({"OBJ":[{"cli_cd_cliente":1}]})");
  TJsonDataSource fonte;
  fonte.DataSet = &detalhe;
  tabela.DetailSource = &fonte;

  struct Caso {
    bool inserir;
    bool inicializar;
    const char* valores;  // ativo|saldo|nascimento|hora|nome
    const char* detalhe;
  };
  for (const Caso& caso : {Caso{false, true, "False|0|06/05/2024|<nulo>|<nulo>", "1:"},
                           Caso{true, true, "False|<nulo>|06/05/2024|<nulo>|<nulo>", ""},
                           Caso{false, false, "<nulo>|<nulo>|<nulo>|<nulo>|<nulo>", ""}}) {
    // Starts each case with a closed table, which also shows that Append and Insert open it when
    // needed.
    tabela.Close();
    tabela.InicializarCampos = caso.inicializar;
    caso.inserir ? tabela.Insert() : tabela.Append();
    std::string valores;
    for (const char* campo : {"cli_fl_ativo", "cli_vl_saldo", "cli_dt_nascimento", "cli_hr_abertura", "cli_ds_nome"}) {
      valores += (valores.empty() ? "" : "|") + Texto(tabela.FieldByName(campo));
    }
    EXPECT_EQ(valores, caso.valores);
    EXPECT_EQ(tabela.FieldByName("cli_ts_alteracao").IsNull(), !caso.inicializar);
    EXPECT_EQ(Linhas(detalhe), caso.detalhe);
    // The row was never posted. Cancelling it ends the insert state before the next case closes
    // the table.
    tabela.Cancel();
  }
}

// Append with a JSON list posts its rows at once, and Edit with a JSON object posts too, so the
// table is in browse state without a call to Post. Members without a field are ignored, and values
// follow the same rules as a load: an empty text becomes null and "1,5" becomes 1.5. Append takes
// only a list, so a single object throws.
TEST_F(JsonClientDataSetTest, AppendEEditComJson) {
  tabela.Append(R"([{"cli_cd_cliente":1,"CLI_DS_NOME":"Ana","desconhecido":1},{"cli_cd_cliente":2,"cli_ds_nome":""}])");
  EXPECT_EQ(Linhas(tabela), "1:Ana;2:");
  EXPECT_EQ(Texto(tabela.FieldByName("cli_ds_nome")), "<nulo>");

  tabela.First();
  tabela.Edit(R"({"cliDsNome":"Ana Maria","cli_vl_saldo":"1,5"})");
  EXPECT_EQ(tabela.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Linhas(tabela), "1:Ana Maria;2:");
  EXPECT_EQ(tabela.FieldByName("cli_vl_saldo").AsFloat(), 1.5);
  EXPECT_THROW(tabela.Append(R"({"cli_cd_cliente":3})"), ErroTypecast);
}

// The key value may be just the beginning of the field's text: "Cai" finds Caio. On an empty table
// the call returns false before it looks at its arguments, which is why the first line can pass
// none of them. Once there are rows, each missing argument has its own error, and a value that
// matches nothing returns false and changes nothing.
TEST_F(JsonClientDataSetTest, EditPorChaveParcial) {
  EXPECT_FALSE(tabela.Edit("", "", std::nullopt));  // an empty table: nothing to check or edit
  AdicionaLinha(1, "Ana");
  AdicionaLinha(12, "Bia");
  AdicionaLinha(2, "Caio");
  const JsonOrdenado novo = {{"cli_ds_nome", "Bianca"}};

  EXPECT_EQ(Erro([&] { tabela.Edit("", "12", novo); }), "A Chave de pesquisa não foi informada.");
  EXPECT_EQ(Erro([&] { tabela.Edit("cli_cd_cliente", "", novo); }), "O valor da chave de pesquisa não foi informaodo.");
  EXPECT_EQ(Erro([&] { tabela.Edit("cli_cd_cliente", "12", std::nullopt); }),
            "JSONObject com os campos e informações a serem editadas não foi informado.");

  EXPECT_TRUE(tabela.Edit("cli_cd_cliente", "12", novo));
  EXPECT_TRUE(tabela.Edit("cli_ds_nome", "Cai", JsonOrdenado{{"cli_cd_cliente", 3}}));
  EXPECT_FALSE(tabela.Edit("cli_cd_cliente", "99", novo));
  EXPECT_EQ(Linhas(tabela), "1:Ana;12:Bianca;3:Caio");
}

// The first option ignores case and the second accepts the beginning of a text: "bea" needs both
// to find Beatriz, and "Bia" finds no Bianca without the second. Values are converted to the
// field's type, so the text "2" matches the number 2, and the first of the two rows with that code
// wins. A text that cannot be converted is simply not found.
TEST_F(JsonClientDataSetTest, LocateComOpcoes) {
  EXPECT_FALSE(tabela.Locate("cli_cd_cliente", {Variante(1)}));
  AdicionaLinha(1, "Ana");
  AdicionaLinha(2, "Bianca");
  AdicionaLinha(2, "Beatriz");
  struct Caso {
    const char* campos;
    std::vector<Variante> valores;
    TLocateOptions opcoes;
    int recNo;  // 0: not found, position unchanged
  };
  for (const Caso& caso :
       {Caso{"cli_cd_cliente", {Variante("2")}, {}, 2},
        Caso{"cli_cd_cliente;cli_ds_nome", {Variante(2), Variante("Beatriz")}, {}, 3},
        Caso{"cli_ds_nome", {Variante("bea")}, {true, true}, 3},
        Caso{"cli_ds_nome", {Variante("Bea")}, {false, true}, 3},
        Caso{"cli_ds_nome", {Variante("bea")}, {false, true}, 0}, Caso{"cli_ds_nome", {Variante("Bia")}, {}, 0},
        Caso{"cli_cd_cliente", {Variante("dois")}, {}, 0}}) {
    // Puts the position back on row 1, so that a failed search can be seen to leave it there.
    tabela.SetRecNo(1);
    const bool achou = tabela.Locate(caso.campos, caso.valores, caso.opcoes);
    EXPECT_EQ(achou, caso.recNo != 0) << caso.campos;
    EXPECT_EQ(tabela.RecNo(), achou ? caso.recNo : 1) << caso.campos;
  }
  // Each field in the list needs its own value. Two fields with one value is a calling error and
  // throws, unlike a search that finds nothing.
  EXPECT_THROW(tabela.Locate("cli_cd_cliente;cli_ds_nome", {Variante(1)}), ErroDataSet);
}

// The table has its fields defined but was never opened. The calls must do nothing in that state,
// so callers need no check of their own before them.
TEST_F(JsonClientDataSetTest, OperacoesDeTabelaVaziaOuFechadaNaoFalham) {
  EXPECT_NO_THROW(tabela.Delete());
  EXPECT_NO_THROW(tabela.First());
  EXPECT_NO_THROW(tabela.EmptyDataSet());
  tabela.Versao97();
  EXPECT_FALSE(tabela.Active());
}

// Loop saves the row number, disables the controls and goes to the first row. SetLoop undoes this,
// so each Loop needs its SetLoop, or the controls stay disabled. In the second round two of the
// three rows are deleted, so the saved number 2 no longer exists: the table stays on the one row
// left and the controls are still enabled.
TEST_F(JsonClientDataSetTest, LoopGuardaERestauraAPosicao) {
  for (int i = 1; i <= 3; ++i) AdicionaLinha(i, "");
  tabela.SetRecNo(2);
  const auto posicao = tabela.Loop();
  EXPECT_EQ(tabela.RecNo(), 1);
  EXPECT_TRUE(tabela.ControlsDisabled());
  tabela.Last();
  tabela.SetLoop(posicao);
  EXPECT_EQ(tabela.RecNo(), 2);
  EXPECT_FALSE(tabela.ControlsDisabled());

  const auto outra = tabela.Loop();
  tabela.Delete();
  tabela.Delete();  // the saved row number no longer exists
  tabela.SetLoop(outra);
  EXPECT_EQ(tabela.RecNo(), 1);
  EXPECT_FALSE(tabela.ControlsDisabled());
}

// Makes the guard's counter public, so the test can set it close to the limit instead of calling
// Eof that many times.
class TabelaComGuarda : public TJsonClientDataSet {
 public:
  using TJsonClientDataSet::DefineQtdInteracaoEof;
  using TJsonClientDataSet::QtdInteracaoEof;
  using TJsonClientDataSet::TJsonClientDataSet;
};

// Each Eof that answers false adds one to the counter, which catches a loop that never moves to
// the next row. Starting at the limit minus one, the next call reaches the limit and still passes,
// and the one after it throws. The throw sets the counter back to 0, so the table can be used
// again.
TEST(GuardaEofTest, LimiteDeTestesSemChegarAoFim) {
  TabelaComGuarda t("Abastecimentos");
  t.AddFieldDef("id", TFieldType::ftInteger);
  t.Append(R"([{"id":1},{"id":2}])");
  t.First();

  EXPECT_FALSE(t.Eof());
  EXPECT_EQ(t.QtdInteracaoEof(), 1);
  t.DefineQtdInteracaoEof(TJsonClientDataSet::kLimiteInteracaoEof - 1);
  EXPECT_FALSE(t.Eof());  // reaches the limit, does not exceed it
  EXPECT_EQ(Erro([&] { t.Eof(); }), "Loop infinito detectado em Abastecimentos. Entre em contato com o suporte.");
  EXPECT_EQ(t.QtdInteracaoEof(), 0);

  // With the counter already at the limit, a further false would throw. The table is at its end,
  // though, so Eof answers true and resets the count.
  t.DefineQtdInteracaoEof(TJsonClientDataSet::kLimiteInteracaoEof);
  t.Last();
  EXPECT_TRUE(t.Eof());  // the end resets the count
  EXPECT_EQ(t.QtdInteracaoEof(), 0);
}

// --- copies ---

TEST_F(JsonClientDataSetTest, CopiasETransferencias) {
  AdicionaLinha(1, "Ana");
  AdicionaLinha(2, "Bia");
  AdicionaLinha(3, "Caio");
  TJsonClientDataSet destino;
  // The fields differ from the source in case and order, and one is extra, so a correct copy must
  // match them by name and not by position.
  destino.AddFieldDef("CLI_DS_NOME", TFieldType::ftString);
  destino.AddFieldDef("cli_cd_cliente", TFieldType::ftInteger);
  destino.AddFieldDef("extra", TFieldType::ftBoolean);

  tabela.SetRecNo(2);
  tabela.CopyRow(destino);
  EXPECT_EQ(Linhas(destino), "2:Bia");
  EXPECT_EQ(Texto(destino.FieldByName("extra")), "False");  // the destination's own initial values
  // With false, against a destination in browse state, the copy throws. The destination must keep
  // its rows and state, with no partly copied row left behind.
  EXPECT_THROW(tabela.CopyRow(destino, false), ErroDataSet);
  EXPECT_EQ(destino.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(Linhas(destino), "2:Bia");

  // Without flags the rows are added to those already there, so Bia appears twice. With both flags
  // set, below, the destination is emptied first. The source returns to row 2 after being read
  // through.
  tabela.CopyRows(destino);
  EXPECT_EQ(Linhas(destino), "2:Bia;1:Ana;2:Bia;3:Caio");
  EXPECT_EQ(tabela.RecNo(), 2);
  tabela.CopyRows(destino, true, true);
  EXPECT_EQ(Linhas(destino), "1:Ana;2:Bia;3:Caio");

  destino.EmptyDataSet();
  // A transfer is a copy followed by a removal from the source: row 2 moves alone, then
  // TransferRows moves the other two and leaves the source empty.
  tabela.TransferRow(destino);
  EXPECT_EQ(Linhas(tabela), "1:Ana;3:Caio");
  tabela.TransferRows(destino);
  EXPECT_TRUE(tabela.IsEmpty());
  EXPECT_EQ(Linhas(destino), "2:Bia;1:Ana;3:Caio");
}

// The settings are copied whether or not the rows are. The connection and the detail source are
// compared by address: the copy shares them with the original, so they have to outlive both
// tables.
TEST_F(JsonClientDataSetTest, CloneComOuSemDados) {
  TJsonConnection conexao;
  TJsonDataSource fonte;
  AdicionaLinha(1, "Ana");
  tabela.JsonConnection = &conexao;
  tabela.Funcao = "lista";
  tabela.Rotina = "cliente";
  tabela.EnviarArray = true;
  tabela.DetailSource = &fonte;
  tabela.Pacote = R"({"a":1})";
  tabela.RESTful = true;
  tabela.InicializarCampos = false;
  // Set in upper case and read back from the copy in lower case, so code that compares this
  // property must expect the lower-case form.
  tabela.ChavePrimaria = "CLI_CD_CLIENTE";
  tabela.SetTagCampo("cli_bl_anexo", 1);

  for (const bool dados : {false, true}) {
    const auto copia = tabela.Clone(dados);
    EXPECT_EQ(copia->FieldDefs().size(), tabela.FieldDefs().size());
    EXPECT_EQ(Linhas(*copia), dados ? "1:Ana" : "");
    EXPECT_EQ(copia->JsonConnection, &conexao);
    EXPECT_EQ(copia->Funcao, "lista");
    EXPECT_EQ(copia->Rotina, "cliente");
    EXPECT_TRUE(copia->EnviarArray);
    EXPECT_EQ(copia->DetailSource, &fonte);
    EXPECT_EQ(copia->Pacote, tabela.Pacote);
    EXPECT_TRUE(copia->RESTful);
    EXPECT_FALSE(copia->InicializarCampos);
    EXPECT_EQ(copia->ChavePrimaria, "cli_cd_cliente");
    EXPECT_EQ(copia->TagCampo("cli_bl_anexo"), 1);
  }
}

// --- helpers ---

TEST(JsonValueFieldTest, TextoJsonDoCampo) {
  // The helper works on a field of a plain TClientDataSet. It accepts the memo and throws for an
  // ordinary text field.
  TClientDataSet t;
  t.AddFieldDef("dados", TFieldType::ftWideMemo, 100);
  t.AddFieldDef("nome", TFieldType::ftString);
  t.CreateDataSet();
  EXPECT_THROW(TJSONValueField(t, "nome"), ErroDataSet);
  TJSONValueField campo(t, "dados");
  EXPECT_EQ(campo.Clone().Name, "dados");
  EXPECT_EQ(campo.Clone().Size, 100);

  t.Append();
  // Text that is not JSON is refused when it is set, so a later read can rely on parsing it.
  EXPECT_EQ(Erro([&] { campo.SetAsString("{sem aspas}"); }), "Valor informado não é um JSON válido.");
  // Valid text is kept exactly as given, including the space after the comma, while a value passed
  // as JSON is written in compact form.
  campo.SetAsString(R"([1, 2])");
  EXPECT_EQ(campo.AsString(), "[1, 2]");
  int chamadas = 0;
  // Each form calls its function only when the content has the right shape. The list of two adds
  // 2, the object form stays silent, and the general form adds 10: 12 in all. Had the object form
  // been called, the total would be 112.
  campo.UseAsJSONArray([&](const JsonOrdenado& v) { chamadas += static_cast<int>(v.size()); });
  campo.UseAsJSONObject([&](const JsonOrdenado&) { chamadas += 100; });
  campo.UseAsJSONValue([&](const JsonOrdenado&) { chamadas += 10; });
  EXPECT_EQ(chamadas, 12);

  campo.AsJSONValueAndFree(JsonOrdenado{{"nome", "José"}});
  EXPECT_EQ(campo.AsString(), R"({"nome":"Jos\u00e9"})");
  campo.UseAsJSONObject([&](const JsonOrdenado& v) { EXPECT_EQ(v["nome"], "José"); });
  // An empty text is stored as null and not refused as bad JSON. For a null field the function
  // below must not be called.
  campo.SetAsString("");
  EXPECT_TRUE(t.FieldByName("dados").IsNull());
  campo.UseAsJSONValue([&](const JsonOrdenado&) { ADD_FAILURE() << "campo vazio não é JSON"; });
}

// Dots are always removed from a text and the comma becomes the decimal mark: "1.234.567,89" gives
// 1234567.89, and "2.5" gives 25. JSON numbers are taken as they are. Whatever cannot be read,
// booleans included, gives 0 and not an error, so a zero does not prove that the input was a
// number.
TEST(ConverteStrToNumeroTest, NumerosETextos) {
  struct Caso {
    JsonOrdenado valor;
    double esperado;
  };
  for (const Caso& caso : {Caso{2.5, 2.5}, Caso{-3, -3}, Caso{"1.234.567,89", 1234567.89}, Caso{"7,5", 7.5},
                           Caso{"2.5", 25}, Caso{"", 0}, Caso{"x", 0}, Caso{true, 0}}) {
    EXPECT_DOUBLE_EQ(TJsonClientDataSet::ConverteStrToNumero(caso.valor), caso.esperado) << caso.valor.dump();
  }
}

TEST(Iso8601Test, LeituraEEscrita) {
  // A time without a zone is local. It must come back equal after writing and reading,
  // milliseconds included.
  const TDateTime local = TDateTime::De(2024, 3, 25, 14, 5, 9, 123);
  EXPECT_EQ(TJsonClientDataSet::TextoIso8601(local), "2024-03-25T14:05:09.123");
  EXPECT_EQ(TJsonClientDataSet::LeIso8601("2024-03-25T14:05:09.123"), local);
  EXPECT_EQ(TJsonClientDataSet::LeIso8601("2024-03-25"), TDateTime::De(2024, 3, 25));

  // A stamp with a zone names an instant, shown in local time.
  const auto instante = std::chrono::sys_days(std::chrono::year(2024) / 3 / 25) + std::chrono::hours(17) +
                        std::chrono::minutes(5) + std::chrono::seconds(9);
  // The expected value is made from the instant through the same conversion to local time, so the
  // test holds in whatever time zone it runs. All four texts name 17:05:09 UTC: 14:05:09 plus 3
  // hours, and 19:35:09 minus 2 hours 30 minutes.
  const TDateTime esperado = TDateTime::DeInstante(instante);
  for (const char* texto : {"2024-03-25T17:05:09Z", "2024-03-25T14:05:09-03:00", "2024-03-25T14:05:09-0300",
                            "2024-03-25T19:35:09.000+02:30"}) {
    EXPECT_EQ(TJsonClientDataSet::LeIso8601(texto), esperado) << texto;
  }
  // The reader is strict: day-first order, a month of one digit, hour 25, a zone of one digit and
  // 30 February all give an empty result. A load can then try its other date form.
  for (const char* texto : {"25/03/2024", "2024-3-25", "2024-03-25T25:00", "2024-03-25T14:05:09-3", "2024-02-30"}) {
    EXPECT_FALSE(TJsonClientDataSet::LeIso8601(texto)) << texto;
  }
}

TEST(Base64Test, IdaEVoltaPorArquivo) {
  testing::TempKorvaneHome home;
  const std::filesystem::path pasta = home.Path();
  std::string todos;
  // All 256 byte values, including zero and line breaks, show that both directions treat the file
  // as binary.
  for (int i = 0; i < 256; ++i) todos += static_cast<char>(i);
  // Lengths 0 to 3 cover each padding case: one byte gives two "=", two bytes give one, and three
  // give none.
  for (const std::string& conteudo : {std::string(), std::string("a"), std::string("ab"), std::string("abc"), todos}) {
    const auto origem = (pasta / "origem.bin").string();
    const auto destino = (pasta / "destino.bin").string();
    // The unnamed stream is closed at the end of this statement, so the content is on disk before
    // the encoder opens the file.
    std::ofstream(origem, std::ios::binary) << conteudo;
    const std::string texto = TJsonClientDataSet::EncodeStreamToBase64(origem);
    EXPECT_EQ(texto.size() % 4, 0u);
    TJsonClientDataSet::Decode64StringToStream(texto, destino);
    std::ifstream lido(destino, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), conteudo);
  }
  // The source file still holds the last content of the loop, so it starts with the bytes 0 to 5,
  // which encode to AAECAwQF. This fixes the alphabet, which a round trip alone would not check.
  EXPECT_EQ(TJsonClientDataSet::EncodeStreamToBase64((pasta / "origem.bin").string()).substr(0, 8), "AAECAwQF");

  const auto quebrado = (pasta / "quebrado.bin").string();
  // Line breaks inside the text are skipped: "SG9s" gives "Hol" and "YQ==" gives "a". Other
  // characters outside the alphabet, such as the "*" below, throw.
  TJsonClientDataSet::Decode64StringToStream("SG9s\r\nYQ==", quebrado);
  std::ifstream lido(quebrado, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lido), {}), "Hola");
  EXPECT_THROW(TJsonClientDataSet::Decode64StringToStream("SG9s*", quebrado), std::runtime_error);
  EXPECT_THROW(TJsonClientDataSet::EncodeStreamToBase64((pasta / "nao-existe").string()), std::runtime_error);
}

}  // namespace
}  // namespace korvane
