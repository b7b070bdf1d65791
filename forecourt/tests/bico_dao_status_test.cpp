// The nozzle state the reading cycle writes after each status read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"

namespace korvane {
namespace {

// Checks the writes that keep a nozzle's live state in its row: the failure letter for a whole
// controller, the status and totals step, the recount of all nozzles, and the plate. In most tests
// ReadCodCb loads a record, the test changes its state fields as a reading cycle would, and
// AtualizaTotaisStatus stores them. The pending count and last value come from the fuelings table,
// not from the record. Two rules run through the tests: a row is written only when a value really
// changes, and columns that other programs edit keep their values.
class BicoDaoStatusTest : public testing::BicoDaoFixture {};

TEST_F(BicoDaoStatusTest, FalhaMarcaTodosOsBicosDoConcentradorEMaisNada) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 2);
  // A nozzle without a controller must not be caught by any controller's failure.
  NovoBico("04", std::nullopt);
  Define("02", "bic_fl_ativo", "N");
  for (const char* codbom : {"01", "02", "03", "04"}) Define(codbom, "bic_fl_status", "L");
  Define("01", "bic_ds_ultima_placa", "ABC1D23");

  TBicoDao dao(*conexao_);
  dao.AlteraStatusParaFalha(1);
  EXPECT_EQ(Coluna("01", "bic_fl_status"), "F");
  EXPECT_EQ(Coluna("02", "bic_fl_status"), "F");  // inactive ones too
  EXPECT_EQ(Coluna("03", "bic_fl_status"), "L");
  EXPECT_EQ(Coluna("04", "bic_fl_status"), "L");
  // Only the letter: the plate and the failure time are the status step's.
  EXPECT_EQ(Coluna("01", "bic_ds_ultima_placa"), "ABC1D23");
  EXPECT_TRUE(ColunaNula("01", "bic_ts_ultima_falha"));

  dao.AlteraStatusParaFalha(9);  // no nozzle: not an error
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusContaPendentesEGuardaOUltimoValor) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoAbastecimento({.bomba = "01", .total = 30});
  // The number is kept so that this fueling, the middle one, can be sold below. That leaves 30 and
  // 50.25 pending: a count of 2 and a last value of 50.25, although the rejected 60 and the sold
  // 70 are newer.
  const int vendido = NovoAbastecimento({.bomba = "01", .total = 40});
  NovoAbastecimento({.bomba = "01", .total = 50.25});
  NovoAbastecimento({.bomba = "01", .total = 60, .imprimiu = "X"});  // rejected: stored only as a record
  NovoAbastecimento({.bomba = "01", .total = 70, .imprimiu = "S"});
  NovoAbastecimento({.bomba = "02", .total = 80});
  Vende(vendido);

  TBicoDao dao(*conexao_);
  auto bico = dao.ReadCodCb("01", 1);
  bico->bic_fl_status = "A";
  bico->bic_vl_valor_andamento = 12.345;
  dao.AtualizaTotaisStatus(*bico);
  EXPECT_EQ(Coluna("01", "bic_cd_qtd_abast"), "2");
  EXPECT_EQ(Coluna("01", "ultimovalorabastecido"), "50.25");
  EXPECT_EQ(Coluna("01", "bic_fl_status"), "A");
  EXPECT_EQ(Coluna("01", "bic_vl_valor_andamento"), "12.345");
  EXPECT_TRUE(ColunaNula("02", "bic_cd_qtd_abast"));  // the other nozzle is not touched

  // The newest pending one without a total counts as 0.
  NovoAbastecimento({.bomba = "01", .total = std::nullopt});
  // The record is the same as in the first call; only the table gained a row. The count going from
  // 2 to 3 shows that it is taken anew from the fuelings at each call.
  dao.AtualizaTotaisStatus(*bico);
  EXPECT_EQ(Coluna("01", "bic_cd_qtd_abast"), "3");
  // A pending fueling without a total gives 0.00, which differs from the null stored when nothing
  // is pending.
  EXPECT_EQ(Coluna("01", "ultimovalorabastecido"), "0.00");
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusSemPendentesEscreveZeroENulos) {
  NovoBico("01", 1);
  // Old values are put in first, so the zero and the nulls expected below must come from the write
  // and not from a fresh row.
  Define("01", "bic_cd_qtd_abast", 4);
  Define("01", "ultimovalorabastecido", 99.0);
  Define("01", "bic_ts_ultima_falha", "2024-03-25 10:00:00");
  NovoAbastecimento({.bomba = "01", .imprimiu = "S"});

  TBicoDao dao(*conexao_);
  auto bico = dao.ReadCodCb("01", 1);
  bico->bic_fl_status = "L";
  // A zero TDateTime is stored as null, which is how a nozzle that answers again loses its failure
  // time.
  bico->bic_ts_ultima_falha = TDateTime();
  dao.AtualizaTotaisStatus(*bico);
  EXPECT_EQ(Coluna("01", "bic_cd_qtd_abast"), "0");
  EXPECT_TRUE(ColunaNula("01", "ultimovalorabastecido"));
  EXPECT_TRUE(ColunaNula("01", "bic_ts_ultima_falha"));

  bico->bic_fl_status = "F";
  bico->bic_ts_ultima_falha = TDateTime::De(2024, 3, 25, 14, 5, 9);
  dao.AtualizaTotaisStatus(*bico);
  EXPECT_EQ(Coluna("01", "bic_ts_ultima_falha"), "2024-03-25 14:05:09");
  EXPECT_EQ(Coluna("01", "bic_fl_status"), "F");

  // A nozzle that no longer exists: nothing changes, no error.
  bico->bic_ds_referencia = "99";
  dao.AtualizaTotaisStatus(*bico);
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusSoGravaALinhaQuandoUmValorMuda) {
  NovoBico("01", 1);
  Define("01", "bic_ds_ultima_placa", "ABC1D23");
  TBicoDao dao(*conexao_);
  auto bico = dao.ReadCodCb("01", 1);
  bico->bic_fl_status = "A";
  bico->bic_vl_valor_andamento = 12.345;
  // Brings the row level with the record before the loop; otherwise the first case, which changes
  // nothing, would still cause a write.
  dao.AtualizaTotaisStatus(*bico);
  // The row's version (xmin) moves only when the row is written.
  const auto versao = [&] { return Coluna("01", "xmin"); };

  struct Caso {
    const char* nome;
    std::function<void()> muda;
    bool grava;
  };
  // The cases share one record and build on each other, so their order matters: "the same failure
  // time again" is only a repeat because the case before it stored that time. 12.345000000000001
  // is no change since the column keeps three decimals. The new fueling leaves the record alone
  // but moves the count from 0 to 1, which is enough for a write.
  const std::vector<Caso> casos = {
      {"the same values", [] {}, false},
      {"the same running value as the driver gives it", [&] { bico->bic_vl_valor_andamento = 12.345000000000001; },
       false},
      {"another running value", [&] { bico->bic_vl_valor_andamento = 12.35; }, true},
      {"another state", [&] { bico->bic_fl_status = "L"; }, true},
      {"a failure time", [&] { bico->bic_ts_ultima_falha = TDateTime::De(2024, 3, 25, 14, 5, 9); }, true},
      {"the same failure time again", [] {}, false},
      {"a fueling left pending by the point of sale", [&] { NovoAbastecimento({.bomba = "01", .total = 30}); },
       true},
      {"the plate cleared in the failure state", [&] { bico->bic_fl_status = "F"; }, true},
      {"failing still, no plate", [] {}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.muda();
    // Read after the case's own change and just before the call, so the comparison covers only
    // what AtualizaTotaisStatus does.
    const std::string antes = versao();
    dao.AtualizaTotaisStatus(*bico);
    EXPECT_EQ(versao() != antes, c.grava);
  }
  EXPECT_EQ(Coluna("01", "bic_cd_qtd_abast"), "1");
  EXPECT_TRUE(ColunaNula("01", "bic_ds_ultima_placa"));
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusDeVariosBicosGravaSoOsQueMudaram) {
  NovoBico("01", 1);
  NovoBico("02", 1);
  NovoBico("03", 1);
  Define("03", "bic_ds_ultima_placa", "ABC1D23");
  TBicoDao dao(*conexao_);
  auto b1 = dao.ReadCodCb("01", 1);
  auto b2 = dao.ReadCodCb("02", 1);
  auto b3 = dao.ReadCodCb("03", 1);
  // The batch call takes plain pointers; b1, b2 and b3 keep ownership and have to stay alive
  // during it.
  for (auto* b : {b1.get(), b2.get(), b3.get()}) b->bic_fl_status = "L";
  dao.AtualizaTotaisStatus({b1.get(), b2.get(), b3.get()});
  // Taken after the first batch has stored "L" in the three rows, so a later difference can only
  // come from the second batch.
  const std::string v1 = Coluna("01", "xmin"), v2 = Coluna("02", "xmin"), v3 = Coluna("03", "xmin");

  b2->bic_fl_status = "A";
  b2->bic_vl_valor_andamento = 3.5;
  b3->bic_fl_status = "B";
  dao.AtualizaTotaisStatus({b1.get(), b2.get(), b3.get()});
  // Nozzle 01 is part of the second batch too, but none of its values changed, so its row is not
  // rewritten along with the others.
  EXPECT_EQ(Coluna("01", "xmin"), v1);
  EXPECT_NE(Coluna("02", "xmin"), v2);
  EXPECT_NE(Coluna("03", "xmin"), v3);
  EXPECT_EQ(Coluna("02", "bic_fl_status"), "A");
  EXPECT_EQ(Coluna("02", "bic_vl_valor_andamento"), "3.500");
  EXPECT_EQ(Coluna("03", "bic_fl_status"), "B");
  EXPECT_TRUE(ColunaNula("03", "bic_ds_ultima_placa"));
  dao.AtualizaTotaisStatus(std::vector<const TBico*>{});  // nothing to write: no statement
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusLimpaAPlacaSoEmFalhaOuBloqueio) {
  NovoBico("01", 1);
  TBicoDao dao(*conexao_);
  struct Caso {
    std::string letra;
    bool limpa;
  };
  // Only capital F and B clear the plate. Lower case, an empty letter and an unknown one leave it
  // in place.
  const std::vector<Caso> casos = {
      {"A", false}, {"L", false}, {"P", false}, {"C", false}, {"F", true},
      {"B", true},  {"f", false}, {"b", false}, {"", false},  {"Z", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE("'" + caso.letra + "'");
    // Set again for each case, because a case with F or B has just cleared it.
    Define("01", "bic_ds_ultima_placa", "ABC1D23");
    auto bico = dao.ReadCodCb("01", 1);
    bico->bic_fl_status = caso.letra;
    dao.AtualizaTotaisStatus(*bico);
    EXPECT_EQ(ColunaNula("01", "bic_ds_ultima_placa"), caso.limpa);
    // Any letter is stored as it comes.
    EXPECT_EQ(Coluna("01", "trim(bic_fl_status)"), caso.letra);
  }
}

TEST_F(BicoDaoStatusTest, AtualizaTotaisStatusNaoSobrescreveOQueOPdvMudouNaLinha) {
  NovoBico("01", 1);
  Define("01", "preco", 5.0);
  Define("01", "codpdv", "001");
  Define("01", "bic_bl_bloq_num_abast", false);
  TBicoDao dao(*conexao_);
  // Loaded before the edits below, so this record keeps the old price 5.0, point of sale "001" and
  // an open lock. Writing the whole record back would undo those edits; the status step has to
  // limit itself to its own columns.
  auto bico = dao.ReadCodCb("01", 1);

  // Meanwhile the point of sale and the price change edit the row.
  Define("01", "preco", 6.789);
  Define("01", "codpdv", "002");
  Define("01", "bic_bl_bloq_num_abast", true);
  Define("01", "ultimoabastecimento", 1000.5);
  Define("01", "preco_b", 6.5);

  bico->bic_fl_status = "A";
  dao.AtualizaTotaisStatus(*bico);
  EXPECT_EQ(Coluna("01", "preco"), "6.789");
  EXPECT_EQ(Coluna("01", "codpdv"), "002");
  EXPECT_EQ(Coluna("01", "bic_bl_bloq_num_abast"), "true");
  EXPECT_EQ(Coluna("01", "ultimoabastecimento"), "1000.500");
  EXPECT_EQ(Coluna("01", "preco_b"), "6.500");
  EXPECT_EQ(Coluna("01", "bic_fl_status"), "A");
}

TEST_F(BicoDaoStatusTest, AtualizaQtdAbastecimentosRecontaTodosOsBicos) {
  NovoBico("01", 1);
  NovoBico("02", 2);
  NovoBico("03", std::nullopt);
  // Stale totals on a nozzle with neither fuelings nor a controller: the recount must reach it too
  // and bring 5 down to 0 and the value to null.
  Define("03", "bic_cd_qtd_abast", 5);
  Define("03", "ultimovalorabastecido", 5.0);
  NovoAbastecimento({.bomba = "01", .total = 11});
  NovoAbastecimento({.bomba = "01", .total = 12});
  NovoAbastecimento({.bomba = "02", .total = 21});

  TBicoDao dao(*conexao_);
  // Takes no controller, so nozzles of controllers 1 and 2 are recounted in the same call.
  dao.AtualizaQtdAbastecimentos();
  EXPECT_EQ(Coluna("01", "bic_cd_qtd_abast"), "2");
  EXPECT_EQ(Coluna("01", "ultimovalorabastecido"), "12.00");
  EXPECT_EQ(Coluna("02", "bic_cd_qtd_abast"), "1");
  EXPECT_EQ(Coluna("02", "ultimovalorabastecido"), "21.00");
  EXPECT_EQ(Coluna("03", "bic_cd_qtd_abast"), "0");
  EXPECT_TRUE(ColunaNula("03", "ultimovalorabastecido"));
}

TEST_F(BicoDaoStatusTest, PlacaConcentradorAusenteECaptura) {
  NovoBico("01", 1);
  NovoBico("02", 2);
  TBicoDao dao(*conexao_);

  dao.AtualizaPlacaBico("01", "XYZ9A87");
  EXPECT_EQ(Coluna("01", "bic_ds_ultima_placa"), "XYZ9A87");
  EXPECT_TRUE(ColunaNula("02", "bic_ds_ultima_placa"));
  dao.AtualizaPlacaBico("01", "O'NEIL");  // bound: a quote is just a character
  EXPECT_EQ(Coluna("01", "bic_ds_ultima_placa"), "O'NEIL");

  EXPECT_FALSE(dao.ExisteBicosSemCodConcentrador());
  NovoBico("03", std::nullopt);
  EXPECT_TRUE(dao.ExisteBicosSemCodConcentrador());

  EXPECT_FALSE(dao.BicosEmCaptura());
  // Capture needs codpdv and pdvaux on the same nozzle. Here 01 has the first and 02 the second,
  // which is not enough; once 01 has both as "001" the answer turns true.
  Define("01", "codpdv", "001");
  Define("02", "pdvaux", "001");  // another nozzle's PDVAUX does not count
  EXPECT_FALSE(dao.BicosEmCaptura());
  Define("01", "pdvaux", "001");
  EXPECT_TRUE(dao.BicosEmCaptura());
}

}  // namespace
}  // namespace korvane
