// Presets on a real station database: the lookups the preset step and the
// fueling storage make, and state changes that leave every other column of
// the terminals' rows as it was.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "forecourt/preset_dao.hpp"
#include "forecourt/preset_identificado_dao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using korvane::testing::EstacaoDatabaseTest;
using korvane::testing::TempKorvaneHome;

// Gives the tests two controllers and three nozzles, with a card sensor code that occurs on both
// controllers, so a lookup that ignored the controller would find the wrong preset.
class PresetTest : public EstacaoDatabaseTest {
 protected:
  // The base set-up runs first because it provides the connection. If it skipped the test, the
  // return keeps the inserts from running without a database.
  void SetUp() override {
    EstacaoDatabaseTest::SetUp();
    if (IsSkipped()) return;
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2)");
    conexao_->Execute("INSERT INTO pdv (codpdv) VALUES ('001')");
    conexao_->Execute("INSERT INTO funcionarios (matr) VALUES ('00007')");
    // 01 and 02 on controller 1, 03 on controller 2; 01 and 03 share a card sensor.
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, bic_cd_concentrador, bic_ds_sensor_idf) VALUES "
        "('01', '1', 1, 'S1'), ('02', '2', 1, NULL), ('03', '1', 2, 'S1')");
    dao_ = std::make_unique<TPresetDao>(*conexao_, false);
  }

  // The member order matters, since tests fill it by position: {"01", "P", 30} is nozzle 01,
  // pending, 30 minutes old. Without a codabastecimento the column stays null.
  struct Preset {
    std::string codcb;
    std::string situacao = "P";
    int minutosAtras = 0;  // age by the database's clock
    std::optional<int> codabastecimento{};
  };

  // Its idpreset. Amount 50, no special price, realised value null, as a terminal writes it.
  int NovoPreset(const Preset& p) {
    // The age is counted back from the database's clock. Tests space their presets by whole
    // minutes, so the small delay between two inserts cannot change their order.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, datapreset, "
        "codabastecimento) VALUES ($1, '001', '00007', '000123', 50, $2, "
        "localtimestamp - make_interval(mins => $3), $4) RETURNING idpreset",
        {p.codcb, p.situacao, p.minutosAtras,
         p.codabastecimento ? pg::Value(*p.codabastecimento) : pg::Value()});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // The whole row as JSON, to see which columns a statement changed.
  nlohmann::json Linha(int idpreset) {
    // row_to_json writes a null column as a JSON null, so a statement that turned null into 0 or
    // an empty text shows up as a difference.
    const pg::Result r =
        conexao_->Execute("SELECT row_to_json(p)::text FROM preset_bico_bomba p WHERE idpreset = $1", {idpreset});
    return nlohmann::json::parse(std::string(r.Text(0, 0)));
  }

  TempKorvaneHome home_;
  std::unique_ptr<TPresetDao> dao_;
};

TEST_F(PresetTest, GetUltimoPresetEhOPendenteMaisNovoDosBicosDoConcentrador) {
  // Controller 1 has pending presets of 30 and 20 minutes. The newer ones on its nozzles are in
  // "E" or "R", so the 20-minute one is the answer, and "N" counts as pending just like "P".
  const int antigo = NovoPreset({"01", "P", 30});
  const int novo = NovoPreset({"02", "N", 20});
  NovoPreset({"01", "E", 10});  // running: not pending any more
  NovoPreset({"02", "R", 5});
  const int outro = NovoPreset({"03", "P", 1});  // newer, but on controller 2
  NovoPreset({"09", "P", 0});                    // names no nozzle

  auto preset = dao_->getUltimoPreset(1);
  EXPECT_EQ(preset->idpreset, novo);
  EXPECT_EQ(dao_->getUltimoPreset(2)->idpreset, outro);
  // With nothing pending the answer is still an object, with key 0.
  EXPECT_EQ(dao_->getUltimoPreset(3)->idpreset, 0);

  // The older one waits until the newer has left "P" and "N".
  ASSERT_TRUE(dao_->MarcaEmExecucao(novo));
  // Once the 20-minute preset is running, the 30-minute one is next; when that runs too, nothing
  // is left.
  EXPECT_EQ(dao_->getUltimoPreset(1)->idpreset, antigo);
  ASSERT_TRUE(dao_->MarcaEmExecucao(antigo));
  EXPECT_EQ(dao_->getUltimoPreset(1)->idpreset, 0);
}

TEST_F(PresetTest, LeTodasAsColunasComTextosAparadosENulosComoZero) {
  const int id = NovoPreset({"02", "N", 0});
  conexao_->Execute("UPDATE preset_bico_bomba SET preco_especial = -1.5, pbb_cd_tipo_preset = 0 WHERE idpreset = $1",
                    {id});

  auto preset = dao_->getUltimoPreset(1);
  EXPECT_EQ(preset->idpreset, id);
  EXPECT_EQ(preset->codcb, "02");  // char(3) comes back without its padding
  EXPECT_EQ(preset->codpdv, "001");
  EXPECT_EQ(preset->matfuncionario, "00007");
  EXPECT_EQ(preset->idqprod, "000123");
  // The column is null in the row; the object has no separate state for that, so it reads as 0, as
  // valor_realizado does below.
  EXPECT_EQ(preset->codabastecimento, 0);
  EXPECT_DOUBLE_EQ(preset->valor, 50);
  EXPECT_EQ(preset->situacao, "N");
  EXPECT_DOUBLE_EQ(preset->valor_realizado, 0);
  EXPECT_DOUBLE_EQ(preset->preco_especial, -1.5);
  EXPECT_EQ(preset->pbb_cd_tipo_preset, 0);
}

TEST_F(PresetTest, MudancasDeSituacaoEscrevemSoASituacaoEnquantoPendente) {
  using Marca = bool (TPresetDao::*)(int);
  // A member pointer lets one table drive both marking methods over the four states.
  struct Caso {
    std::string de;
    Marca marca;
    std::string para;  // empty: refused, row untouched
  };
  const std::vector<Caso> casos = {
      {"P", &TPresetDao::MarcaNaoEnviado, "N"}, {"N", &TPresetDao::MarcaNaoEnviado, "N"},
      {"E", &TPresetDao::MarcaNaoEnviado, ""},  {"R", &TPresetDao::MarcaNaoEnviado, ""},
      {"P", &TPresetDao::MarcaEmExecucao, "E"}, {"N", &TPresetDao::MarcaEmExecucao, "E"},
      {"E", &TPresetDao::MarcaEmExecucao, ""},  {"R", &TPresetDao::MarcaEmExecucao, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.de + " -> " + (caso.para.empty() ? "<recusado>" : caso.para));
    const int id = NovoPreset({"01", caso.de, 3});
    // Taken before the call and then changed by hand, so comparing the whole row also catches a
    // write to a column that should have stayed.
    nlohmann::json esperado = Linha(id);

    // The result says whether the preset was still pending, not whether the value changed: "N"
    // marked as "N" again returns true. The call goes through get() because unique_ptr has no ->*
    // operator.
    EXPECT_EQ((dao_.get()->*caso.marca)(id), !caso.para.empty());
    if (!caso.para.empty()) esperado["situacao"] = caso.para;
    // Nulls stay null, datapreset and the terminal's columns keep their values.
    EXPECT_EQ(Linha(id), esperado);
  }
}

TEST_F(PresetTest, PresetExecutandoPorBicoEPorSensor) {
  NovoPreset({"01", "E", 30});  // older run on 01
  // The expected answer for 01: newer than the 30-minute run, while the pending one a minute old
  // is passed over because it is not running.
  const int doBico = NovoPreset({"01", "E", 20});
  NovoPreset({"01", "P", 1});  // newer but not running
  NovoPreset({"02", "E", 0});  // newer run on another nozzle without the sensor
  const int doSensor = NovoPreset({"03", "E", 10});  // same sensor, other controller

  EXPECT_EQ(dao_->getPresetExecutandoPorBico("01")->idpreset, doBico);
  EXPECT_EQ(dao_->getPresetExecutandoPorBico("03")->idpreset, doSensor);
  // Nozzle 04 has no row in bombas and no preset; the lookup answers with key 0.
  EXPECT_EQ(dao_->getPresetExecutandoPorBico("04")->idpreset, 0);
  // The same sensor code on two controllers: each finds only its own.
  EXPECT_EQ(dao_->getPresetExecutandoPorSensor("S1", 1)->idpreset, doBico);
  // The run on 03 is newer than the one on 01, so a search by sensor code alone would return it
  // for controller 1 as well.
  EXPECT_EQ(dao_->getPresetExecutandoPorSensor("S1", 2)->idpreset, doSensor);
  EXPECT_EQ(dao_->getPresetExecutandoPorSensor("S1", 3)->idpreset, 0);
  EXPECT_EQ(dao_->getPresetExecutandoPorSensor("S2", 1)->idpreset, 0);
  // The quotes arrive as part of the value, so the text is compared as a nozzle code and matches
  // none.
  EXPECT_EQ(dao_->getPresetExecutandoPorBico("01' OR '1'='1")->idpreset, 0);
}

// A running preset is closed when its codabastecimento is null, 0 or negative, which all mean no
// fueling yet. A positive one such as 7 is already tied to a fueling and is refused, and so is any
// state other than "E".
TEST_F(PresetTest, FinalizaPresetEmExecucaoSoQuandoAindaExecutandoESemAbastecimento) {
  struct Caso {
    std::string situacao;
    std::optional<int> codabastecimento;
    bool finaliza;
  };
  const std::vector<Caso> casos = {
      {"E", std::nullopt, true}, {"E", 0, true},  {"E", -1, true},        {"E", 7, false},
      {"P", std::nullopt, false}, {"N", std::nullopt, false}, {"R", std::nullopt, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.situacao + " / " + (caso.codabastecimento ? std::to_string(*caso.codabastecimento) : "null"));
    const int id = NovoPreset({"01", caso.situacao, 2, caso.codabastecimento});
    nlohmann::json esperado = Linha(id);

    EXPECT_EQ(dao_->FinalizaPresetEmExecucao(id, 4321, 87.65), caso.finaliza);
    if (caso.finaliza) {
      // Just these three columns may change; on a refusal the row must be the same as before.
      esperado["situacao"] = "R";
      esperado["codabastecimento"] = 4321;
      esperado["valor_realizado"] = 87.65;
    }
    EXPECT_EQ(Linha(id), esperado);
  }
}

// The first call moves the preset to "R", so the second no longer meets the condition and returns
// false. This keeps fueling 10 from being overwritten by fueling 11.
TEST_F(PresetTest, FinalizaPresetEmExecucaoUmaVezSo) {
  const int id = NovoPreset({"01", "E", 0});
  EXPECT_TRUE(dao_->FinalizaPresetEmExecucao(id, 10, 20));
  EXPECT_FALSE(dao_->FinalizaPresetEmExecucao(id, 11, 30));
  EXPECT_EQ(Linha(id)["codabastecimento"], 10);
  EXPECT_EQ(dao_->getPresetExecutandoPorBico("01")->idpreset, 0);
}

TEST_F(PresetTest, GetProximoReferenciaAvancaASequencia) {
  const int primeiro = dao_->getProximoReferencia();
  // Exactly one more holds because no other session draws from the sequence between the two calls.
  EXPECT_EQ(dao_->getProximoReferencia(), primeiro + 1);
}

TEST_F(PresetTest, ConsultaPorIdPresetComparaAparadoELiteral) {
  TPresetIdentificadoDao dao(*conexao_, false);
  TPresetIdentificado novo;
  // Stored with blanks on both sides, so a match for "AB12" needs the column trimmed as well as
  // the argument.
  novo.pri_ds_string_preset = "  AB12 ";
  novo.pri_ds_string_funcionario = "F99";
  novo.pri_ds_cod_concentrador = "07";
  novo.pri_vl_valor = 12.345;
  // incluir writes the generated key back into the object it was given, which the comparison at
  // the end relies on.
  ASSERT_TRUE(dao.incluir(novo));
  ASSERT_GT(novo.pri_cd_preset, 0);  // key from the table's sequence
  conexao_->Execute(
      "INSERT INTO preset_identificado (pri_ds_string_preset, pri_ds_string_funcionario, pri_ds_cod_concentrador, "
      "pri_vl_valor) VALUES ('O''K', 'F1', '01', 1)");

  struct Caso {
    std::string argumento;
    std::string esperado;  // pri_ds_string_funcionario; empty: nothing found
  };
  // Outer blanks are ignored, but case and length count: "ab12" and the shorter "AB1" find
  // nothing. A quote is ordinary text, and an empty argument matches no row.
  const std::vector<Caso> casos = {
      {"AB12", "F99"}, {" AB12  ", "F99"}, {"ab12", ""}, {"AB1", ""},
      {"O'K", "F1"},   {"' OR ''='", ""},  {"", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("[" + caso.argumento + "]");
    auto achado = dao.ConsultaPorIdPreset(caso.argumento);
    // Unlike the TPresetDao lookups, this one returns a null pointer when nothing is found, so
    // callers must test it before use.
    if (caso.esperado.empty()) {
      EXPECT_EQ(achado, nullptr);
      continue;
    }
    ASSERT_NE(achado, nullptr);
    EXPECT_EQ(achado->pri_ds_string_funcionario, caso.esperado);
  }

  auto lido = dao.ConsultaPorIdPreset("AB12");
  ASSERT_NE(lido, nullptr);
  EXPECT_EQ(lido->pri_cd_preset, novo.pri_cd_preset);
  EXPECT_EQ(lido->pri_ds_string_preset, "AB12");  // the reader trims text
  EXPECT_EQ(lido->pri_ds_cod_concentrador, "07");
  // The three decimals come back, so neither the write nor the read rounds the amount to cents.
  EXPECT_DOUBLE_EQ(lido->pri_vl_valor, 12.345);
}

}  // namespace
}  // namespace korvane
