// The nozzle record: its mapping, its totalizer rule and a real row of bombas.
#include "forecourt/bico.hpp"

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

// Pins the whole mapping as text: DescreveMapa turns it into one line per property, and the list
// has to match in content and order. Adding, renaming, retyping or moving a property of TBico
// therefore means changing the list here too.
TEST(TBico, MapsEveryColumnOfBombasInDeclarationOrder) {
  const Mapeamento& mapa = TBico::MapaClasse();
  EXPECT_EQ(mapa.NomeClasse(), "TBico");
  EXPECT_EQ(mapa.Tabela(), "bombas");
  EXPECT_EQ(mapa.Chaves(), std::vector<std::string>{"codbom"});
  EXPECT_EQ(mapa.Gerador(), "");
  EXPECT_EQ(mapa.Referencia(), "");

  // Property and column names often differ, so the pair has to be read from the line: bic_cd_bomba
  // is stored in ilha, while bic_cd_bico is stored in idq. The three eztech lines end after the
  // type because those properties carry no attribute, and so name no column.
  const std::vector<std::string> esperado = {
      "bic_ds_referencia String FieldName(codbom)",
      "bic_ds_produto_referencia String FieldName(codpro)",
      "bic_ds_produto_fiscal_referencia String FieldName(codprofiscal)",
      "pdv_ds_referencia String FieldName(codpdv)",
      "bic_cd_tanque String FieldName(codtan)",
      "bic_ds_concentrador String FieldName(codcb)",
      "bic_cd_bomba Integer FieldName(ilha)",
      "bic_vl_encerrante_fiscal Real FieldName(ultimoabastecimento)",
      "bic_vl_encerrante_automacao Real FieldName(bic_vl_encerrante_automacao)",
      "bic_vl_ultimo_valor_abastecido Real FieldName(ultimovalorabastecido)",
      "bic_cd_casas_cbc Integer FieldName(casascbctotal)",
      "bic_vl_preco Real FieldName(preco)",
      "bic_fl_gera_multiplicador String FieldName(bic_fl_gera_multiplicador)",
      "bic_fl_ativo String FieldName(bic_fl_ativo)",
      "bic_fl_abastecimento_manual String FieldName(bic_fl_abastecimento_manual)",
      "bic_cd_multiplicador Integer FieldName(multiplicador)",
      "bic_ds_sensor_idf String FieldName(bic_ds_sensor_idf)",
      "bic_fl_multiplicador_atualizado String FieldName(bic_fl_multiplicador_atualizado)",
      "bom_ds_referencia String FieldName(bom_ds_referencia)",
      "bic_cd_bico Integer FieldName(idq)",
      "bic_vl_preco_automacao Real FieldName(bic_vl_preco_automacao)",
      "bic_bl_bloq_num_abast Boolean FieldName(bic_bl_bloq_num_abast)",
      "bic_cd_qtd_abast Integer FieldName(bic_cd_qtd_abast)",
      "bic_cd_filial Integer FieldName(filial)",
      "bic_vl_encerrante_cupom Real FieldName(enccupom)",
      "bic_vl_encerrante_inicial_dia Real FieldName(encinicialdia)",
      "bic_dt_encerrante_inicial DateTime FieldName(dataencinicial)",
      "formas_pgto String FieldName(formaspgto)",
      "bic_cd_concentrador Integer FieldName(bic_cd_concentrador)",
      "bic_cd_pa_eztech Integer",
      "bic_cd_hose_eztech Integer",
      "bic_cd_hose_number_eztech Integer",
      "bic_fl_status String FieldName(bic_fl_status)",
      "bic_vl_valor_andamento Real FieldName(bic_vl_valor_andamento)",
      "bip_fl_tipo_cartao String FieldName(tipo_cartao)",
      "bic_cd_impressora_disparo Integer FieldName(bic_cd_impressora_disparo)",
      "bic_cd_fusion_bico Integer FieldName(bic_cd_fusion_bico)",
      "bic_cd_fusion_bomba Integer FieldName(bic_cd_fusion_bomba)",
      "bic_cd_funcionario_responsavel Integer FieldName(bic_cd_funcionario_responsavel)",
      "bic_ds_cod_virgula String FieldName(bic_ds_cod_virgula)",
      "bic_vl_preco_b Real FieldName(preco_b)",
      "bic_vl_preco_c Real FieldName(preco_c)",
      "bic_fl_tabela_preco String FieldName(bic_fl_tabela_preco)",
      "bic_cd_fusion_produto Integer FieldName(bic_cd_fusion_produto)",
      "bic_ts_ultima_falha DateTime FieldName(bic_ts_ultima_falha)",
      "bic_fl_integracaoweb String FieldName(bic_fl_integracaoweb)",
      "bic_ds_ultima_placa String FieldName(bic_ds_ultima_placa)",
      "bic_ds_device String FieldName(bic_ds_device)",
      "bic_cd_zona_camera Integer FieldName(bic_cd_zona_camera)",
  };
  // Vector equality compares position by position, so two swapped properties fail just as a
  // missing one does.
  EXPECT_EQ(DescreveMapa(mapa), esperado);
}

TEST(TBico, ClassSqlNamesTheTableAndColumns) {
  // The conversion below is handed nothing but text, so the class name TBico has to be registered
  // before it can be resolved to a table.
  RegistraEntidadesForecourt();
  const std::string sql = UtilsSQL::ConverteClasseToSQL(
      "SELECT * FROM TBico  WHERE TBico.bic_ds_concentrador = $1  AND TBico.bic_cd_concentrador = $2");
  // Searching for fragments leaves spacing and the rest of the statement free to change. The
  // fragments cover a property whose column has another name (bic_ds_concentrador becomes codcb)
  // and one whose column has the same name, where just the class prefix is replaced.
  EXPECT_NE(sql.find("FROM bombas"), std::string::npos) << sql;
  EXPECT_NE(sql.find("bombas.codcb"), std::string::npos) << sql;
  EXPECT_NE(sql.find("bombas.bic_cd_concentrador"), std::string::npos) << sql;
}

TEST(TBico, StartsEmptyAndIsFilledWithoutADatabase) {
  ListaBicos lista;
  lista.push_back(std::make_unique<TBico>());
  // A reference into the object owned by the list, valid as long as the list keeps that element.
  // The last check reads through the list again to show that both are the same nozzle.
  TBico& bico = *lista.front();
  EXPECT_EQ(bico.bic_ds_referencia, "");
  EXPECT_EQ(bico.bic_cd_multiplicador, 0);
  EXPECT_FALSE(bico.bic_bl_bloq_num_abast);
  // A date that was never set is recognised by Zero(), the same state a null column gives when the
  // row is read further down.
  EXPECT_TRUE(bico.bic_ts_ultima_falha.Zero());
  bico.bic_ds_concentrador = "0A";
  bico.bic_fl_status = "A";
  bico.bic_vl_valor_andamento = 12.5;
  EXPECT_EQ(lista.front()->bic_ds_concentrador, "0A");
}

// The flag is compared exactly: lower case and a space on either side both count as "no". A value
// that reached the field untrimmed would therefore switch the multiplier off.
TEST(TBico, GeraMultiplicadorOnlyForExactlyS) {
  struct Caso {
    const char* flag;
    bool esperado;
  };
  for (const Caso& c : {Caso{"S", true}, Caso{"s", false}, Caso{"N", false}, Caso{"", false}, Caso{" S", false},
                        Caso{"S ", false}}) {
    TBico bico;
    bico.bic_fl_gera_multiplicador = c.flag;
    EXPECT_EQ(bico.bic_bl_gera_multiplicador(), c.esperado) << "'" << c.flag << "'";
  }
}

// The rule under test: with flag "S" and a positive multiplier, the base is multiplier times
// 1,000,000, and a reading below the base gets the base added. A reading at or above it is
// returned unchanged, so applying the rule twice does not add the base twice.
TEST(TBico, EncerranteComMultiplicador) {
  struct Caso {
    std::int32_t multiplicador;
    const char* flag;
    double encerrante;
    double esperado;
  };
  // With multiplier 2 the base is 2,000,000, so 12.5 becomes 2,000,012.5 while 2,000,001 stays as
  // it is. With multiplier 1 the base is 1,000,000, and 999,999.5 is still below it and becomes
  // 1,999,999.5.
  const Caso casos[] = {
      {2, "S", 12.5, 2000012.5},
      {2, "S", 999999.999, 2999999.999},
      {2, "S", 2000000, 2000000},       // at the base: already carries the wraps
      {2, "S", 2000001, 2000001},       // above the base
      {1, "S", 999999.5, 1999999.5},    // the base, not one million, is the limit
      {2, "s", 12.5, 12.5},
      {2, "N", 12.5, 12.5},
      {2, "", 12.5, 12.5},
      {0, "S", 12.5, 12.5},
      {-1, "S", 12.5, 12.5},
      // Past 2147 wraps the base no longer fits 32 bits; it must not turn negative.
      {3000, "S", 12.5, 3000000012.5},
  };
  for (const Caso& c : casos) {
    TBico bico;
    bico.bic_cd_multiplicador = c.multiplicador;
    bico.bic_fl_gera_multiplicador = c.flag;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the sum of a large base and a
    // decimal fraction needs.
    EXPECT_DOUBLE_EQ(bico.getEncerranteComMultiplicador(c.encerrante), c.esperado)
        << c.multiplicador << " '" << c.flag << "' " << c.encerrante;
  }
}

// Gives the database tests one controller and one nozzle "01" that refers to it. The tests depend
// on the exact values inserted here, so a change to the row has to be followed in their
// expectations.
class TBicoBancoTest : public korvane::testing::EstacaoDatabaseTest {
 protected:
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    // A skip raised in the base SetUp ends just that function, not this one. Without this return
    // the inserts below would run in a test that is already skipped.
    if (IsSkipped()) return;
    // The key is taken from RETURNING instead of being assumed, because the database assigns it
    // and the nozzle row must refer to the same number.
    concentrador_ = std::stoi(std::string(
        conexao_->Execute("INSERT INTO concentrador (con_ds_protocolo) VALUES ('CBC') RETURNING con_cd_concentrador")
            .Text(0, 0)));
    // Columns left out here matter as well: they come back as the column default or as null, and
    // the read test checks both. Of the values, just the controller key is a parameter, since it
    // is not known until run time.
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codpro, codprofiscal, codpdv, codtan, codcb, ilha, ultimoabastecimento, "
        "bic_vl_encerrante_automacao, preco, bic_fl_gera_multiplicador, multiplicador, bic_ds_sensor_idf, "
        "bic_bl_bloq_num_abast, dataencinicial, bic_cd_concentrador, bic_fl_status, bic_cd_impressora_disparo, "
        "bic_cd_zona_camera) "
        "VALUES ('01', '00001', 'G1', '1', 'T1', '0A', 3, 1234.567, 2001234.567, 5.899, 'S', 2, '1', true, "
        "'2024-03-25', $1, 'L', 4, 7)",
        {concentrador_});
  }

  korvane::testing::TempKorvaneHome home_;
  int concentrador_ = 0;
};

// Follows one row through the whole cycle: read by key, check, change three fields, write, and
// read again. It shows that the mapping works against the real column types, which the text
// comparison above cannot show.
TEST_F(TBicoBancoTest, ReadsANozzleByItsKeyAndWritesItBack) {
  TGenericDAO<TBico> dao(*conexao_);
  auto bico = dao.Read(Variante(std::string("01")));
  // ASSERT instead of EXPECT, because the lines below dereference the pointer.
  ASSERT_NE(bico, nullptr);
  EXPECT_EQ(bico->bic_ds_referencia, "01");
  EXPECT_EQ(bico->bic_ds_produto_referencia, "00001");
  EXPECT_EQ(bico->bic_ds_produto_fiscal_referencia, "G1");
  EXPECT_EQ(bico->pdv_ds_referencia, "1");  // char(3), read trimmed
  EXPECT_EQ(bico->bic_cd_tanque, "T1");
  EXPECT_EQ(bico->bic_ds_concentrador, "0A");
  EXPECT_EQ(bico->bic_cd_bomba, 3);
  EXPECT_DOUBLE_EQ(bico->bic_vl_encerrante_fiscal, 1234.567);
  EXPECT_DOUBLE_EQ(bico->bic_vl_preco, 5.899);
  EXPECT_EQ(bico->bic_fl_ativo, "S");            // column default
  EXPECT_EQ(bico->bic_ds_cod_virgula, "3A");     // column default
  EXPECT_EQ(bico->bic_fl_tabela_preco, "A");     // column default
  EXPECT_EQ(bico->bic_ds_sensor_idf, "1");       // char(2), read trimmed
  EXPECT_TRUE(bico->bic_bl_bloq_num_abast);
  EXPECT_EQ(bico->bic_dt_encerrante_inicial, TDateTime::De(2024, 3, 25));
  EXPECT_EQ(bico->bic_cd_concentrador, concentrador_);
  EXPECT_EQ(bico->bic_fl_status, "L");
  EXPECT_EQ(bico->bic_cd_impressora_disparo, 4);
  EXPECT_EQ(bico->bic_cd_zona_camera, 7);
  // A null numeric column arrives as 0, so after reading, a price that was never set cannot be
  // told from a price of zero.
  EXPECT_DOUBLE_EQ(bico->bic_vl_preco_automacao, 0);  // null until read back
  EXPECT_TRUE(bico->bic_ts_ultima_falha.Zero());
  // The flag 'S' and the multiplier 2 come from the row this time, giving 2 x 1,000,000 + 12.5.
  EXPECT_DOUBLE_EQ(bico->getEncerranteComMultiplicador(12.5), 2000012.5);

  bico->bic_fl_status = "F";
  bico->bic_ts_ultima_falha = TDateTime::De(2024, 3, 26, 8, 15, 0);
  bico->bic_vl_preco_automacao = 5.999;
  ASSERT_TRUE(dao.alterar(*bico));
  // Read into a new object, so the checks compare with what the database holds and not with the
  // values just assigned in memory.
  auto relido = dao.Read(Variante(std::string("01")));
  EXPECT_EQ(relido->bic_fl_status, "F");
  EXPECT_EQ(relido->bic_ts_ultima_falha, TDateTime::De(2024, 3, 26, 8, 15, 0));
  EXPECT_DOUBLE_EQ(relido->bic_vl_preco_automacao, 5.999);
  // This field was not changed between reading and writing, so it must survive the update with its
  // three decimals.
  EXPECT_DOUBLE_EQ(relido->bic_vl_encerrante_automacao, 2001234.567);
}

// A missing key gives an object with default values, not a null pointer. Code that needs to know
// whether the nozzle exists has to look at a field such as bic_ds_referencia, since the pointer
// does not tell.
TEST_F(TBicoBancoTest, AnUnknownCodeReadsAsAnEmptyNozzle) {
  TGenericDAO<TBico> dao(*conexao_);
  auto bico = dao.Read(Variante(std::string("99")));
  ASSERT_NE(bico, nullptr);
  EXPECT_EQ(bico->bic_ds_referencia, "");
  EXPECT_EQ(bico->bic_cd_bomba, 0);
  EXPECT_EQ(bico->bic_ds_concentrador, "");
}

}  // namespace
}  // namespace korvane::teste
