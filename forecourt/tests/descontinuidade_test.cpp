// Totalizer discontinuities: the record, the split of the till's open row
// and the two nozzle queries.
#include <gtest/gtest.h>

#include "core/utils_db.hpp"
#include "forecourt/descontinuidade.hpp"
#include "forecourt/descontinuidade_dao.hpp"
#include "forecourt/encerrante_dao.hpp"
#include "forecourt/tests/encerrante_fixture.hpp"

namespace korvane {
namespace {

// Adds to the base fixture a point of sale "001" of type "P" and the product "GC" with its prices,
// which the split copies to the row it closes. Nozzles, tills and rows are left to the tests,
// because their absence is itself a case.
class DescontinuidadeTest : public testing::EncerranteFixture {
 protected:
  void SetUp() override {
    EncerranteFixture::SetUp();
    if (IsSkipped()) return;
    NovoPdv("001", "P");
    NovoProduto("GC", 5.89, 4.1, "820101001");
  }

  // An "F" record as the totalizer check fills it.
  static TDescontinuidade Estouro(const std::string& bico, double inicial, double final_ = 0) {
    TDescontinuidade d;
    d.des_cd_bomba = "1";
    d.des_cd_bico = bico;
    d.des_dt_data = TDate(45356);  // 2024-03-05
    // A time is a fraction of a day: 13:04:05 is 47,045 seconds, and divided by 86,400 that is
    // about 0.5445. The stored text is compared with "13:04:05" below.
    d.des_tm_hora = TTime((13 * 3600 + 4 * 60 + 5) / 86400.0);
    d.des_ds_motivo = "Estouro de encerrante";
    d.des_ds_justificatica = "Encerrante estrapalou o limite de casas";
    d.des_ds_medidas_adotadas = "Reinincio de encerrante";
    d.des_vl_encerrante_inicial = inicial;
    d.des_vl_encerrante_final = final_;
    d.des_fl_situacao = "F";
    return d;
  }

  // If the number does not exist the map comes back empty, and at() in the caller then throws and
  // fails the test.
  std::map<std::string, std::string> Registro(int id) {
    return Colunas(
        conexao_->Execute("SELECT * FROM descontinuidade_encerrante WHERE id_descontinuidade = $1", {id}), 0);
  }

  // Gives the number most recently drawn from the sequence, whichever nozzle it was drawn for, so
  // it has to be read before another record is inserted.
  int UltimoDaSequencia() {
    return std::stoi(std::string(
        conexao_->Execute("SELECT last_value FROM descontinuidade_encerrante_id_descontinuidade_seq").Text(0, 0)));
  }
};

// The main path: one call stores the record, closes the open row of the till at the record's
// initial reading and opens a new row at its final reading. In numbers, the row 1000 to 1000
// becomes 1000 to 1999.999, and the new one starts at 0.
TEST_F(DescontinuidadeTest, EstouroGravaORegistroEDivideALinhaAbertaDoCaixa) {
  NovoBico({.codbom = "01", .codpro = "GC", .codtan = "T1", .ilha = 3, .totalizador = 1999, .multiplicador = 2,
            .filial = 4});
  NovoCaixa(12, "001", "N", "2º TURNO", "2024-03-05");
  const int aberta = NovaLinha({.caixa = 12, .codbom = "01", .abertura = 1000, .fechamento = 1000,
                                .descontinuidade = 0});
  // Another nozzle's discontinuity takes a number first.
  NovoBico({.codbom = "02"});
  auto outra = Estouro("02", 5);
  outra.DescontinuidadeEstouroEncerrante(*conexao_);

  auto d = Estouro("01", 1999.999);
  // The number is available in two places, as the return value and in the record itself, and both
  // must agree with the sequence.
  const int numero = d.DescontinuidadeEstouroEncerrante(*conexao_);
  EXPECT_EQ(numero, UltimoDaSequencia());
  EXPECT_EQ(d.des_cd_descontinuidade, numero);
  EXPECT_NE(numero, outra.des_cd_descontinuidade);

  const auto registro = Registro(numero);
  // Read as raw text, so the fixed-width column keeps its padding. The same kind of column read
  // through a DAO arrives trimmed.
  EXPECT_EQ(registro.at("numero_bico"), "01 ");
  EXPECT_EQ(registro.at("data"), "2024-03-05");
  EXPECT_EQ(registro.at("hora"), "13:04:05");
  EXPECT_EQ(registro.at("motivo"), "Estouro de encerrante");
  EXPECT_EQ(registro.at("encerrante_inicial"), "1999.999");
  EXPECT_EQ(registro.at("encerrante_final"), "0.000");
  EXPECT_EQ(registro.at("situ"), "F");

  // Rows come ordered by CONTROLE, so index 0 is the row that existed before and index 1 is the
  // one the split created.
  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 2u);
  const auto& fechada = linhas[0];
  EXPECT_EQ(fechada.at("controle"), std::to_string(aberta));
  EXPECT_EQ(fechada.at("encltsa"), "1000.000");
  EXPECT_EQ(fechada.at("enclts"), "1999.999");
  EXPECT_EQ(fechada.at("altera_preco"), "A");
  // The row was inserted with price 1 and cost 0, so 5.890 and 4.100 prove that closing took both
  // from the product.
  EXPECT_EQ(fechada.at("preco"), "5.890");
  EXPECT_EQ(fechada.at("pcusto"), "4.100");
  // The number marks the row that begins after the break, not the one that ends at it.
  EXPECT_EQ(fechada.at("fec_cd_id_descontinuidade"), "0");

  const auto& nova = linhas[1];
  EXPECT_EQ(nova.at("enc_cd_caixa"), "12");
  EXPECT_EQ(nova.at("dtmov"), "2024-03-05");
  EXPECT_EQ(nova.at("turno"), "2º TURNO");
  EXPECT_EQ(nova.at("codpdv"), "001");
  EXPECT_EQ(nova.at("encltsa"), "0.000");
  EXPECT_EQ(nova.at("enclts"), "0.000");
  EXPECT_EQ(nova.at("altera_preco"), "<null>");
  EXPECT_EQ(nova.at("fec_cd_id_descontinuidade"), std::to_string(numero));
  EXPECT_EQ(nova.at("codtan"), "T1");
  EXPECT_EQ(nova.at("codpro"), "GC");
  EXPECT_EQ(nova.at("ilha"), "3");
  EXPECT_EQ(nova.at("codlmc"), "820101001");
  // Prices come with the row's close; multiplier and branch are not set here.
  EXPECT_EQ(nova.at("preco"), "0.000");
  EXPECT_EQ(nova.at("pcusto"), "0.000");
  EXPECT_EQ(nova.at("multiplicador"), "0");
  EXPECT_EQ(nova.at("filial"), "0");

  TEncerranteDao encerranteDao(*conexao_);
  // The lookup accepts just unmarked rows, so finding the new one shows that the old row has
  // really left the open state and that later readings will land in the new row.
  EXPECT_EQ(encerranteDao.read(12, "01")->enc_cd_encerrante, std::stoi(nova.at("controle")));
}

// Two breaks in a row on the same nozzle: the second has to close the row opened by the first, not
// the original one. The rows end up as 1000 to 1500, 0 to 1500, and 80.5 to 80.5.
TEST_F(DescontinuidadeTest, RegistroISeguidoDaDivisaoEncadeiaComOAnterior) {
  NovoBico({.codbom = "01", .totalizador = 1999});
  NovoCaixa(12, "001");
  NovaLinha({.caixa = 12, .codbom = "01", .abertura = 1000, .fechamento = 1000});

  // Board change: an "F" record, then the bare break the check inserts itself.
  auto f = Estouro("01", 1500);
  const int numeroF = f.DescontinuidadeEstouroEncerrante(*conexao_);
  TDescontinuidade i;
  i.des_cd_bico = "01";
  i.des_cd_bomba = "1";
  i.des_vl_encerrante_inicial = 1500;
  i.des_vl_encerrante_final = 80.5;
  i.des_fl_situacao = "I";
  TDescontinuidadeDao dao(*conexao_);
  // The insert has to come before AlteraEncerrante, because it fills in the number that the new
  // row then carries.
  ASSERT_TRUE(dao.incluir(i));
  // The result is false although the rows checked below show that the split was made, so it says
  // nothing about whether a new row was opened.
  EXPECT_FALSE(i.AlteraEncerrante(*conexao_));
  EXPECT_GT(i.des_cd_descontinuidade, numeroF);

  // No motive, justification or measures: nulls.
  const auto registro = Registro(i.des_cd_descontinuidade);
  EXPECT_EQ(registro.at("motivo"), "<null>");
  EXPECT_EQ(registro.at("justificativa"), "<null>");
  EXPECT_EQ(registro.at("medidas_adotadas"), "<null>");
  EXPECT_EQ(registro.at("data"), "<null>");
  EXPECT_EQ(registro.at("hora"), "<null>");

  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].at("enclts"), "1500.000");
  EXPECT_EQ(linhas[1].at("encltsa"), "0.000");  // opened by the first split...
  EXPECT_EQ(linhas[1].at("enclts"), "1500.000");  // ...closed by the second
  EXPECT_EQ(linhas[1].at("altera_preco"), "A");
  EXPECT_EQ(linhas[1].at("fec_cd_id_descontinuidade"), std::to_string(numeroF));
  EXPECT_EQ(linhas[2].at("encltsa"), "80.500");
  EXPECT_EQ(linhas[2].at("enclts"), "80.500");
  EXPECT_EQ(linhas[2].at("altera_preco"), "<null>");
  EXPECT_EQ(linhas[2].at("fec_cd_id_descontinuidade"), std::to_string(i.des_cd_descontinuidade));
}

// Shows how the till is chosen when the nozzle's own point of sale has none open. Till 21 is
// closed and till 30 belongs to a point of sale of type "C", which leaves till 20, and the new row
// takes its point of sale from there.
TEST_F(DescontinuidadeTest, SemLinhaAbertaOuSemCaixaDoPdvSoAbreANovaLinha) {
  NovoPdv("002", "P");
  NovoPdv("003", "C");  // not a forecourt point of sale
  NovoBico({.codbom = "01", .codpdv = "009"});  // its point of sale has no open till
  NovoCaixa(20, "002", "N", "1º TURNO", "2024-03-05");
  NovoCaixa(21, "002", "S", "2º TURNO", "2024-03-05");
  NovoCaixa(30, "003", "N", "1º TURNO", "2024-03-05");
  NovaLinha({.caixa = 30, .codbom = "01", .codpdv = "003", .abertura = 5, .fechamento = 5});

  auto d = Estouro("01", 10, 0);
  d.DescontinuidadeEstouroEncerrante(*conexao_);

  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 2u);
  // The row to close is looked for in the chosen till, 20. This one is open for the same nozzle
  // but belongs to till 30, so it is not touched.
  EXPECT_EQ(linhas[0].at("altera_preco"), "<null>");  // another till's row is left alone
  EXPECT_EQ(linhas[1].at("enc_cd_caixa"), "20");
  EXPECT_EQ(linhas[1].at("codpdv"), "002");
}

// With neither nozzle nor till the record is still stored and a row still opened: till 0, no date,
// point of sale or product, and the final reading 3 as its opening.
TEST_F(DescontinuidadeTest, SemBicoNemCaixaANovaLinhaLevaSoOBico) {
  auto d = Estouro("07", 10, 3);
  const int numero = d.DescontinuidadeEstouroEncerrante(*conexao_);
  const auto linhas = LinhasDoBico("07");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].at("enc_cd_caixa"), "0");
  EXPECT_EQ(linhas[0].at("dtmov"), "<null>");
  EXPECT_EQ(linhas[0].at("codpdv"), "<null>");
  EXPECT_EQ(linhas[0].at("codpro"), "<null>");
  EXPECT_EQ(linhas[0].at("encltsa"), "3.000");
  EXPECT_EQ(linhas[0].at("fec_cd_id_descontinuidade"), std::to_string(numero));
}

TEST_F(DescontinuidadeTest, MaiorNumeroETemDescontinuidadePorBico) {
  NovoBico({.codbom = "01"});
  NovoBico({.codbom = "02"});
  TDescontinuidadeDao dao(*conexao_);
  // Zero stands for "no record", which works because the numbers drawn for real records are
  // greater than zero.
  EXPECT_EQ(dao.GetMaxDescontinuidadeBico("01"), 0);
  EXPECT_FALSE(dao.temDescontinuidade("01"));

  auto primeira = Estouro("01", 10);
  const int numero = primeira.DescontinuidadeEstouroEncerrante(*conexao_);
  auto outra = Estouro("02", 10);
  outra.DescontinuidadeEstouroEncerrante(*conexao_);
  EXPECT_EQ(dao.GetMaxDescontinuidadeBico("01"), numero);
  EXPECT_EQ(dao.GetMaxDescontinuidadeBico("03"), 0);
  EXPECT_FALSE(dao.temDescontinuidade("01"));  // only "F" records

  TDescontinuidade i;
  i.des_cd_bico = "01";
  // Everything except the nozzle and the situation keeps its default, which is enough for both
  // queries.
  i.des_fl_situacao = "I";
  ASSERT_TRUE(dao.incluir(i));
  EXPECT_TRUE(dao.temDescontinuidade("01"));
  EXPECT_FALSE(dao.temDescontinuidade("02"));
  // Unlike temDescontinuidade, the highest number takes "F" and "I" records alike: it was the "F"
  // number before and is now the "I" number.
  EXPECT_EQ(dao.GetMaxDescontinuidadeBico("01"), i.des_cd_descontinuidade);
}

// The split must work inside a transaction opened by its caller. If it committed by itself, the
// record and the row changes would survive the rollback.
TEST_F(DescontinuidadeTest, RollbackDoChamadorDesfazRegistroELinhas) {
  NovoBico({.codbom = "01"});
  NovoCaixa(12, "001");
  const int aberta = NovaLinha({.caixa = 12, .codbom = "01", .abertura = 100, .fechamento = 100});

  UtilsDB::beginTransacao(*conexao_);
  auto d = Estouro("01", 150);
  d.DescontinuidadeEstouroEncerrante(*conexao_);
  UtilsDB::RollBack(*conexao_);

  EXPECT_EQ(ContaLinhas(), 1);
  EXPECT_EQ(LinhaPorControle(aberta).at("altera_preco"), "<null>");
  EXPECT_EQ(LinhaPorControle(aberta).at("enclts"), "100.000");
  // The record is gone, but PostgreSQL does not roll sequences back, so the number it drew stays
  // used. The numbering can have gaps, and this check asks for the stored records instead of the
  // sequence.
  EXPECT_EQ(TDescontinuidadeDao(*conexao_).GetMaxDescontinuidadeBico("01"), 0);
}

}  // namespace
}  // namespace korvane
