// The fueling record: its mapping, the nozzle it owns, the plate format and a
// real row of abastecimentos.
#include "forecourt/abastecimento.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/generic_dao.hpp"
#include "data/utils_sql.hpp"
#include "forecourt/entidades_forecourt.hpp"
#include "forecourt/tests/descricao_mapa.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::teste {
namespace {

// Checks how a fueling record maps to its table, what it takes from the nozzle it owns, and what
// survives a trip through the database. The first tests work on objects in memory. The fixture
// tests insert records through TGenericDAO, then read them back both as raw column text and as a
// new object, so an error in writing cannot hide behind a matching error in reading. Both groups
// share the Bico helper, whose literal values reappear in the expectations, so changing one there
// means changing the checks too.
TEST(TAbastecimento, MapsAbastecimentosInDeclarationOrder) {
  const Mapeamento& mapa = TAbastecimento::MapaClasse();
  EXPECT_EQ(mapa.NomeClasse(), "TAbastecimento");
  EXPECT_EQ(mapa.Tabela(), "abastecimentos");
  EXPECT_EQ(mapa.Chaves(), std::vector<std::string>{"controle"});
  // The text is compared character by character, including the space before the closing
  // parenthesis, so even tidying the SQL in the mapping fails here.
  EXPECT_EQ(mapa.Gerador(), "select nextval('abastecimentos_controle_seq' )");
  EXPECT_EQ(mapa.Referencia(), "");

  // One entry per mapped member, in declaration order. An entry without FieldName has no column
  // and lives only in memory, such as Bico or abt_cd_bomba. Truncar(2) on the total is what cuts
  // 50.129 to 50.12 in the insert test, and ForeingKey marks the vehicle key whose 0 is stored as
  // null there.
  const std::vector<std::string> esperado = {
      "abt_cd_abastecimento Integer FieldName(controle)",
      "abt_vl_abastecimento Real Truncar(2) FieldName(total)",
      "abt_vl_quantidade_cbc Real FieldName(qtdecbc)",
      "abt_vl_preco_unitario Real FieldName(pu)",
      "abt_tm_duracao String FieldName(tempo)",
      "abt_cd_bico String FieldName(bomba)",
      "pro_ds_referencia String FieldName(codpro)",
      "pro_ds_referencia_original String FieldName(codprooriginal)",
      "abt_cd_pdv String FieldName(codpdv)",
      "abt_dt_abastecimento DateTime FieldName(data)",
      "abt_dt_fiscal DateTime FieldName(datafiscal)",
      "abt_tm_abastecimento Time FieldName(hora)",
      "abt_ds_string_full String FieldName(string_full)",
      "abt_cd_reg_automacao Integer FieldName(regcbc)",
      "abt_vl_encerrante_automacao Real FieldName(encerrante_automacao)",
      "abt_ds_md5 String FieldName(md5)",
      "abt_cd_funcionario String FieldName(idfrentista)",
      "abt_cd_cliente String FieldName(idcliente)",
      "abt_vl_encerrante_inicial Real FieldName(ei)",
      "abt_vl_volume_abastecido Real FieldName(litros)",
      "abt_ds_codigo_cbc String FieldName(codcb)",
      "abt_cd_descontinuidade Integer FieldName(aba_cd_id_descontinuidade)",
      "abt_fl_imprimiu String FieldName(imprimiu)",
      "abt_ds_erro String FieldName(motivo_erro)",
      "abt_fl_tipo String FieldName(tipo)",
      "ven_ds_referencia String FieldName(docu)",
      "abt_ds_cartao_1 String FieldName(abt_ds_cartao_1)",
      "abt_ds_cartao_2 String FieldName(abt_ds_cartao_2)",
      "abt_cd_veiculo Integer ForeingKey FieldName(abt_cd_veiculo)",
      "tan_ds_referencia String FieldName(tanque)",
      "abt_ds_turno String FieldName(turno)",
      "abt_ds_cartao_preco String FieldName(abt_ds_cartao_preco)",
      "abt_vl_encerrante_final Real FieldName(encerrante)",
      "abt_cd_concentrador Integer ForeingKey FieldName(abt_cd_concentrador)",
      "abt_fl_classifica String FieldName(flagclassifica)",
      "abt_ds_tempo String FieldName(abt_ds_tempo)",
      "abt_ds_cod_virgula String FieldName(abt_ds_cod_virgula)",
      "abt_ds_cod_virgula_valor_total String FieldName(abt_ds_cod_virgula_valor_total)",
      "abt_ds_cod_virgula_valor_unitario String FieldName(abt_ds_cod_virgula_valor_unitario)",
      "abt_ts_abastecimento DateTime FieldName(abt_ts_abastecimento)",
      "abt_vl_preco_cadastro Real FieldName(abt_vl_preco_cadastro)",
      "abt_vl_preco_venda_a Real FieldName(abt_vl_preco_venda_a)",
      "abt_vl_preco_venda_b Real FieldName(abt_vl_preco_venda_b)",
      "abt_vl_preco_venda_c Real FieldName(abt_vl_preco_venda_c)",
      "abt_fl_tabela_preco String FieldName(abt_fl_tabela_preco)",
      "abt_cd_filial Integer FieldName(filial)",
      "abt_ds_referencia String FieldName(abt_ds_referencia)",
      "abt_ds_uuid String FieldName(abt_ds_uuid)",
      "abt_cd_mesa Integer FieldName(abt_cd_mesa)",
      "abt_ds_cod_virgula_bico String",
      "bic_ds_referencia String",
      "abt_ds_bico String",
      "abt_cd_referencia Integer",
      "abt_cd_dtype_eztech Integer",
      "abt_cd_state_eztech Integer",
      "Bico Objeto",
      "QuantidadeSaltoEncerrante Real",
      "abt_cd_bomba String",
      "abt_fl_tipo_combustivel String",
      "abt_ds_placa String FieldName(abt_ds_placa)",
      "abt_bl_sou_tag Boolean FieldName(abt_bl_sou_tag)",
      "Integridade Boolean",
      "tipoInconsistencia Enum",
      "abt_cd_leitura_placa Integer FieldName(abt_cd_leitura_placa)",
      "abt_cd_km Integer FieldName(abt_cd_km)",
      "abt_ds_observacao String FieldName(abt_ds_observacao)",
  };
  // Whole vectors are compared, so a missing, extra or swapped entry fails, not just a wrong one.
  // A new member of the record needs its line at the matching place in the list.
  EXPECT_EQ(DescreveMapa(mapa), esperado);
}

// The record's JSON gives the kind as its number, so a new kind inserted before an existing one
// would change the meaning of the numbers that readers of the JSON receive.
TEST(TAbastecimento, InconsistencyKindsKeepTheirPositions) {
  EXPECT_EQ(static_cast<int>(TInconsistencias::_tiNomal), 0);
  EXPECT_EQ(static_cast<int>(TInconsistencias::_tiPrecoDiferentedoCadastro), 4);
  EXPECT_EQ(static_cast<int>(TInconsistencias::_tiCodCbNaoConfigurado), 7);
  EXPECT_EQ(static_cast<int>(TInconsistencias::_tiCodVirgulaAlterado), 8);
  // The kind is never a column.
  EXPECT_FALSE(TAbastecimento::MapaClasse().Busca("tipoInconsistencia")->Mapeada());
}

TEST(TAbastecimento, StartsEmptyWithoutNozzle) {
  auto abastecimento = TAbastecimento::create();
  EXPECT_EQ(abastecimento->Bico(), nullptr);
  EXPECT_EQ(abastecimento->tipoInconsistencia, TInconsistencias::_tiNomal);
  EXPECT_FALSE(abastecimento->Integridade);
  EXPECT_FALSE(abastecimento->abt_bl_sou_tag);
  EXPECT_EQ(abastecimento->abt_cd_abastecimento, 0);
  EXPECT_EQ(abastecimento->abt_ds_string_full, "");
  EXPECT_TRUE(abastecimento->abt_ts_abastecimento.Zero());
  // Its JSON leaves the owned nozzle out and gives the kind as its position.
  const JsonOrdenado json = abastecimento->AsJsonObject();
  // JSON keys are the member names in upper case, so a search for "Bico" would find nothing
  // whether or not the nozzle was written.
  EXPECT_FALSE(json.contains("BICO"));
  EXPECT_EQ(json.at("TIPOINCONSISTENCIA"), 0);
}

// Builds a nozzle whose text fields all differ, so a value copied from the wrong one shows up. The
// caller owns the result and normally hands it to SetBico. An empty fiscal makes the fueling fall
// back on the plain product code.
std::unique_ptr<TBico> Bico(const std::string& fiscal, std::int32_t bomba) {
  auto bico = std::make_unique<TBico>();
  bico->bic_ds_referencia = "07";
  bico->bic_ds_produto_referencia = "00001";
  bico->bic_ds_produto_fiscal_referencia = fiscal;
  bico->pdv_ds_referencia = "2";
  bico->bic_cd_tanque = "T3";
  bico->bic_cd_bomba = bomba;
  bico->bic_ds_cod_virgula = "3A";
  // This matches the controller code that Lido reports, but SetBico must not copy it: a fueling
  // without a code of its own still has an empty one after receiving this nozzle.
  bico->bic_ds_concentrador = "0C";
  return bico;
}

TEST(TAbastecimento, WritingTheNozzleCopiesItsDataIntoTheFueling) {
  struct Caso {
    std::string fiscal;
    std::int32_t bomba;
    std::string produto;
    std::string bombaTexto;
  };
  // A fiscal product code wins over the plain one: "G1" gives product G1, while an empty one gives
  // 00001. The original product stays 00001 in both cases. Pump number 0 must become the text "0",
  // not an empty string.
  const Caso casos[] = {
      {"", 3, "00001", "3"},
      {"G1", 12, "G1", "12"},
      {"", 0, "00001", "0"},
  };
  for (const Caso& c : casos) {
    TAbastecimento abastecimento;
    abastecimento.SetBico(Bico(c.fiscal, c.bomba));
    ASSERT_NE(abastecimento.Bico(), nullptr);
    EXPECT_EQ(abastecimento.pro_ds_referencia, c.produto) << c.fiscal;
    EXPECT_EQ(abastecimento.pro_ds_referencia_original, "00001");
    EXPECT_EQ(abastecimento.abt_cd_bomba, c.bombaTexto);
    EXPECT_EQ(abastecimento.abt_cd_pdv, "2");
    EXPECT_EQ(abastecimento.abt_cd_bico, "07");
    EXPECT_EQ(abastecimento.tan_ds_referencia, "T3");
    // The nozzle's decimal code gets a field of its own beside the one the controller reports.
    // Validation compares the two, so copying it over the reported code would hide a difference.
    EXPECT_EQ(abastecimento.abt_ds_cod_virgula_bico, "3A");
    // The controller code stays what the controller reported.
    EXPECT_EQ(abastecimento.abt_ds_codigo_cbc, "");
  }
}

TEST(TAbastecimento, ANewNozzleReplacesAndFreesTheOldOne) {
  TAbastecimento abastecimento;
  abastecimento.SetBico(Bico("", 3));
  auto outro = Bico("", 5);
  outro->bic_ds_referencia = "08";
  // The address is taken before the move, because outro is null afterwards. It is only compared,
  // never followed.
  const TBico* novo = outro.get();
  abastecimento.SetBico(std::move(outro));
  EXPECT_EQ(abastecimento.Bico(), novo);
  EXPECT_EQ(abastecimento.abt_cd_bico, "08");
  EXPECT_EQ(abastecimento.abt_cd_bomba, "5");

  // Clearing the nozzle leaves the copied data alone.
  abastecimento.SetBico(nullptr);
  EXPECT_EQ(abastecimento.Bico(), nullptr);
  EXPECT_EQ(abastecimento.abt_cd_bico, "08");
}

TEST(TAbastecimento, PlacaFormatada) {
  struct Caso {
    const char* placa;
    const char* esperado;
  };
  // A plate of exactly seven characters gets a dash after the third, in the old pattern (ABC1234)
  // and the newer one with a letter in fifth place (ABC1D23). Plates of six, eight or no
  // characters come back unchanged.
  for (const Caso& c : {Caso{"ABC1234", "ABC-1234"}, Caso{"ABC1D23", "ABC-1D23"}, Caso{"ABC123", "ABC123"},
                        Caso{"ABC12345", "ABC12345"}, Caso{"", ""}}) {
    TAbastecimento abastecimento;
    abastecimento.abt_ds_placa = c.placa;
    EXPECT_EQ(abastecimento.abt_ds_placa_formatada(), c.esperado);
    EXPECT_EQ(abastecimento.abt_ds_placa, c.placa);  // the stored plate is never touched
  }
}

TEST(TAbastecimento, ClassSqlNamesTheTableAndColumns) {
  // Registration comes before the conversion, which has to turn the class name into abastecimentos
  // and the member abt_fl_tipo into its column tipo.
  RegistraEntidadesForecourt();
  const std::string sql =
      UtilsSQL::ConverteClasseToSQL("SELECT * FROM TAbastecimento  WHERE TAbastecimento.abt_fl_tipo = $1 ");
  EXPECT_NE(sql.find("FROM abastecimentos"), std::string::npos) << sql;
  EXPECT_NE(sql.find("abastecimentos.tipo"), std::string::npos) << sql;
}

// Gives each test a controller row to refer to and a filled record to insert, on the connection
// that the base fixture opens.
class TAbastecimentoBancoTest : public korvane::testing::EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so this one has to stop by itself
    // before it uses the connection.
    if (IsSkipped()) return;
    // The fuelings carry a controller key, so a real row is created and its generated key kept for
    // Lido and for the comparisons after reading.
    concentrador_ = std::stoi(std::string(
        conexao_->Execute("INSERT INTO concentrador (con_ds_protocolo) VALUES ('CBC') RETURNING con_cd_concentrador")
            .Text(0, 0)));
  }

  // What a driver fills, plus what completion would add for the insert.
  TAbastecimento Lido(double total) {
    TAbastecimento a;
    a.abt_ds_codigo_cbc = "0C";
    a.abt_cd_reg_automacao = 1234;
    a.abt_ds_string_full = "(0C0034290059900058301200001234)";
    a.abt_vl_abastecimento = total;
    a.abt_vl_preco_unitario = 5.899;
    a.abt_vl_quantidade_cbc = 5.813;
    a.abt_dt_abastecimento = TDateTime::De(2024, 3, 25);
    // The day is the zero date of Delphi-style date-times, which leaves 14:05:09 as the part that
    // counts.
    a.abt_tm_abastecimento = TTime(TDateTime::De(1899, 12, 30, 14, 5, 9));
    a.abt_tm_duracao = "00:01:30";
    a.abt_ds_cartao_1 = "ABCD1234";
    a.abt_vl_encerrante_automacao = 2001234.567;
    // Integrity, the state two lines below and the pump number that SetBico fills all get values
    // other than their defaults. That way, finding them empty after a read proves they were not
    // stored.
    a.Integridade = true;
    a.abt_cd_state_eztech = 2;
    a.SetBico(Bico("", 3));
    a.abt_cd_concentrador = concentrador_;
    a.abt_ts_abastecimento = TDateTime::De(2024, 3, 25, 14, 6, 0);
    a.abt_ds_uuid = "0123456789abcdef0123456789abcdef";
    return a;
  }

  // Returns the first column of the first row as the database prints it, so the query must yield a
  // row. The "<null>" marker keeps a null apart from an empty text.
  std::string Campo(const std::string& sql, const pg::Params& params) {
    const pg::Result r = conexao_->Execute(sql, params);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  korvane::testing::TempKorvaneHome home_;
  int concentrador_ = 0;
};

TEST_F(TAbastecimentoBancoTest, InsertsWithTheGeneratedKeyAndReadsBack) {
  TGenericDAO<TAbastecimento> dao(*conexao_);
  TAbastecimento primeiro = Lido(34.29);
  ASSERT_TRUE(dao.incluir(primeiro));
  // The insert writes the generated key back into the object. Expecting 1 and then 2 relies on a
  // key sequence that nothing has used yet.
  EXPECT_EQ(primeiro.abt_cd_abastecimento, 1);
  TAbastecimento segundo = Lido(50.129);
  ASSERT_TRUE(dao.incluir(segundo));
  EXPECT_EQ(segundo.abt_cd_abastecimento, 2);

  // Two-place money values stay as they are; more places are cut, not rounded.
  EXPECT_EQ(Campo("SELECT total FROM abastecimentos WHERE controle = $1", {1}), "34.29");
  // Rounding would have given 50.13 here.
  EXPECT_EQ(Campo("SELECT total FROM abastecimentos WHERE controle = $1", {2}), "50.12");
  // A vehicle key of 0 is stored as null; the controller key as given.
  EXPECT_EQ(Campo("SELECT abt_cd_veiculo FROM abastecimentos WHERE controle = $1", {1}), "<null>");
  EXPECT_EQ(Campo("SELECT abt_cd_concentrador FROM abastecimentos WHERE controle = $1", {1}),
            std::to_string(concentrador_));
  // Lido leaves this flag unset, and the column ends up null rather than holding an empty text.
  EXPECT_EQ(Campo("SELECT imprimiu FROM abastecimentos WHERE controle = $1", {1}), "<null>");

  auto lido = dao.Read(Variante(std::int32_t{1}));
  ASSERT_NE(lido, nullptr);
  EXPECT_EQ(lido->abt_cd_abastecimento, 1);
  EXPECT_DOUBLE_EQ(lido->abt_vl_abastecimento, 34.29);
  EXPECT_DOUBLE_EQ(lido->abt_vl_preco_unitario, 5.899);
  EXPECT_DOUBLE_EQ(lido->abt_vl_quantidade_cbc, 5.813);
  // Unlike the total, this field has no Truncar in the mapping, so its three decimal places must
  // survive the round trip.
  EXPECT_DOUBLE_EQ(lido->abt_vl_encerrante_automacao, 2001234.567);
  EXPECT_EQ(lido->abt_ds_codigo_cbc, "0C");
  EXPECT_EQ(lido->abt_cd_reg_automacao, 1234);
  EXPECT_EQ(lido->abt_ds_string_full, "(0C0034290059900058301200001234)");
  EXPECT_EQ(lido->abt_dt_abastecimento, TDateTime::De(2024, 3, 25));
  EXPECT_EQ(lido->abt_tm_abastecimento, TTime(TDateTime::De(1899, 12, 30, 14, 5, 9)));
  EXPECT_EQ(lido->abt_tm_duracao, "00:01:30");
  EXPECT_EQ(lido->abt_ds_cartao_1, "ABCD1234");
  EXPECT_EQ(lido->abt_cd_bico, "07");
  EXPECT_EQ(lido->pro_ds_referencia, "00001");
  EXPECT_EQ(lido->pro_ds_referencia_original, "00001");
  EXPECT_EQ(lido->abt_cd_pdv, "2");
  EXPECT_EQ(lido->tan_ds_referencia, "T3");
  EXPECT_EQ(lido->abt_cd_concentrador, concentrador_);
  EXPECT_EQ(lido->abt_cd_veiculo, 0);
  EXPECT_EQ(lido->abt_ts_abastecimento, TDateTime::De(2024, 3, 25, 14, 6, 0));
  EXPECT_EQ(lido->abt_ds_uuid, "0123456789abcdef0123456789abcdef");
  EXPECT_FALSE(lido->abt_bl_sou_tag);
  // What lives only in memory comes back empty.
  EXPECT_EQ(lido->Bico(), nullptr);
  EXPECT_FALSE(lido->Integridade);
  EXPECT_EQ(lido->abt_cd_state_eztech, 0);
  // SetBico had filled this with "3" before the insert. It has no column, and reading a fueling
  // does not load its nozzle, so nothing fills it again.
  EXPECT_EQ(lido->abt_cd_bomba, "");
  EXPECT_EQ(lido->abt_ds_cod_virgula_bico, "");
}

TEST_F(TAbastecimentoBancoTest, TheDatabaseRefusesToDeleteAFueling) {
  TGenericDAO<TAbastecimento> dao(*conexao_);
  TAbastecimento abastecimento = Lido(10);
  ASSERT_TRUE(dao.incluir(abastecimento));
  // The refusal has to reach the caller as an exception. The count below runs on the same
  // connection, so the failed delete must leave that usable as well as the row in place.
  EXPECT_ANY_THROW(dao.excluir(abastecimento));
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE controle = $1", {abastecimento.abt_cd_abastecimento}),
            "1");
}

}  // namespace
}  // namespace korvane::teste
