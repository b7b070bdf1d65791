// Till totalizer rows: the open-row lookups, the till opening and closing.
#include <gtest/gtest.h>

#include "forecourt/encerrante_dao.hpp"
#include "forecourt/tests/encerrante_fixture.hpp"

namespace korvane {
namespace {

// Adds no setup of its own. Tests create the points of sale, tills and nozzles they need, so a row
// can also refer to a till that does not exist.
class EncerranteTest : public testing::EncerranteFixture {};

// Three things must match for a row to be found: the till, the nozzle and a null mark. The first
// two rows differ in the mark alone, so picking the wrong one would show in the key.
TEST_F(EncerranteTest, ReadAchaSoALinhaAbertaDoCaixaEDoBico) {
  const int aberta = NovaLinha({.caixa = 7, .codbom = "01", .abertura = 100, .fechamento = 100});
  NovaLinha({.caixa = 7, .codbom = "01", .abertura = 50, .fechamento = 100, .alteraPreco = "A"});
  NovaLinha({.caixa = 7, .codbom = "02", .abertura = 10, .fechamento = 20, .alteraPreco = "A"});
  NovaLinha({.caixa = 8, .codbom = "03", .abertura = 1, .fechamento = 1});

  TEncerranteDao dao(*conexao_);
  const auto linha = dao.read(7, "01");
  EXPECT_EQ(linha->enc_cd_encerrante, aberta);
  EXPECT_EQ(linha->enc_cd_caixa, 7);
  EXPECT_EQ(linha->enc_cd_bico, "01");
  EXPECT_EQ(linha->enc_cd_pdv, "001");
  EXPECT_DOUBLE_EQ(linha->enc_vl_abertura, 100);
  // The null mark of an open row arrives as an empty string in the object.
  EXPECT_TRUE(linha->enc_fl_preco_alterado.empty());

  struct Caso {
    int caixa;
    const char* bico;
  };
  // Only a closed row; another till; another nozzle; nothing at all.
  for (const Caso caso : {Caso{7, "02"}, Caso{8, "01"}, Caso{7, "03"}, Caso{99, "09"}}) {
    SCOPED_TRACE(std::to_string(caso.caixa) + "/" + caso.bico);
    const auto vazio = dao.read(caso.caixa, caso.bico);
    // When nothing matches, the result is still an object, with key 0 and default values. Callers
    // test enc_cd_encerrante, not the pointer.
    EXPECT_EQ(vazio->enc_cd_encerrante, 0);
    EXPECT_EQ(vazio->enc_cd_caixa, 0);
    EXPECT_TRUE(vazio->enc_cd_bico.empty());
    EXPECT_TRUE(vazio->enc_dt_movimento.Zero());
    EXPECT_EQ(vazio->enc_vl_fechamento, 0);
  }
}

// A row counts here when it is open and its till exists, even if that till is already closed. Till
// 10 has just a closed row and 11 is not in the till table, so 9 wins over 7.
TEST_F(EncerranteTest, UltimoCaixaAbertoEhOTillDeMaiorNumeroComLinhaAberta) {
  NovoPdv("001", "P");
  NovoCaixa(7, "001", "S", "1º TURNO");
  NovoCaixa(9, "001", "S", "2º TURNO");  // closed, still counts
  NovoCaixa(10, "001", "N", "3º TURNO");
  NovaLinha({.caixa = 7, .codbom = "01", .abertura = 1, .fechamento = 1});
  const int nove = NovaLinha({.caixa = 9, .codbom = "01", .abertura = 2, .fechamento = 2});
  NovaLinha({.caixa = 10, .codbom = "01", .abertura = 3, .fechamento = 3, .alteraPreco = "A"});
  NovaLinha({.caixa = 11, .codbom = "01", .abertura = 4, .fechamento = 4});  // no such till

  TEncerranteDao dao(*conexao_);
  EXPECT_EQ(dao.getPorUltimoCaixaAberto("01")->enc_cd_encerrante, nove);
  EXPECT_EQ(dao.getPorUltimoCaixaAberto("02")->enc_cd_encerrante, 0);
}

// Opening a till creates one open row per active nozzle and takes the starting reading from the
// nozzle's newest row at that point of sale. If there is none, or it closed at 0, the nozzle's own
// totalizer is used. Each nozzle below stands for one of these cases.
TEST_F(EncerranteTest, AberturaCriaUmaLinhaAbertaPorBicoAtivoAPartirDaUltimaDoPdv) {
  NovoPdv("001", "P");
  NovoPdv("002", "P");
  NovoProduto("GC", 5.89, 4.1, "820101001");
  NovoProduto("DS", 6.2, 5.0, "820101012");
  // Never had a row.
  NovoBico({.codbom = "01", .codpro = "GC", .codtan = "T1", .ilha = 3, .totalizador = 500.5, .multiplicador = 2,
            .filial = 4});
  // Newest row of the point of sale closed at 1234.5; an older and another point of sale's row do not count.
  NovoBico({.codbom = "02", .codpro = "DS", .totalizador = 9999});
  // Discontinuity and cost differ between the rows of this nozzle, so a value copied from the
  // wrong one would show.
  NovaLinha({.caixa = 5, .codbom = "02", .abertura = 1, .fechamento = 2, .descontinuidade = 1, .pcusto = 1});
  NovaLinha({.caixa = 6, .codbom = "02", .abertura = 1000, .fechamento = 1234.5, .descontinuidade = 3,
             .pcusto = 4.25});
  NovaLinha({.caixa = 8, .codbom = "02", .codpdv = "002", .abertura = 1, .fechamento = 7777});
  // Newest row closed at 0: the nozzle's totalizer, the rest copied.
  NovoBico({.codbom = "03", .totalizador = 321});
  NovaLinha({.caixa = 6, .codbom = "03", .abertura = 0, .fechamento = 0, .descontinuidade = 5, .pcusto = 3.5});
  // Newest row closed for good by a price change: the new till still gets its open row.
  NovoBico({.codbom = "04", .totalizador = 60});
  NovaLinha({.caixa = 6, .codbom = "04", .abertura = 40, .fechamento = 50, .alteraPreco = "A"});
  // Another point of sale and controller; and an inactive nozzle.
  NovoBico({.codbom = "05", .codpdv = "002", .totalizador = 70, .concentrador = 2});
  NovoBico({.codbom = "06", .totalizador = 80, .ativo = "N"});

  const auto caixa = NovoCaixa(12, "001", "N", "2º TURNO", "2024-03-06");
  TEncerranteDao dao(*conexao_);
  // Runs after all earlier rows are in place, since it looks back at them to find the starting
  // readings.
  EXPECT_TRUE(dao.AberturaDeCaixa(*caixa));

  // Nozzles 01 to 05 get one row each, while the inactive 06 gets none.
  EXPECT_EQ(ContaLinhas("enc_cd_caixa = 12"), 5);
  EXPECT_EQ(ContaLinhas("enc_cd_caixa = 12 AND codbom = '06'"), 0);
  EXPECT_EQ(ContaLinhas("enc_cd_caixa = 12 AND altera_preco IS NOT NULL"), 0);

  // The DAO gives just the key here, and the row is then read as raw text so that nulls and
  // decimals can be checked. Indexing with [] needs a map that is not const, and a misspelt column
  // would give an empty text and fail.
  auto linha = LinhaPorControle(dao.read(12, "01")->enc_cd_encerrante);
  EXPECT_EQ(linha["encltsa"], "500.500");
  EXPECT_EQ(linha["enclts"], "500.500");
  EXPECT_EQ(linha["fec_cd_id_descontinuidade"], "0");
  // With no earlier row to copy from, the cost stays at zero even though the product has a cost of
  // 4.1. The sale price does come from the product.
  EXPECT_EQ(linha["pcusto"], "0.000");
  EXPECT_EQ(linha["preco"], "5.890");
  EXPECT_EQ(linha["codlmc"], "820101001");
  EXPECT_EQ(linha["codpro"], "GC");
  EXPECT_EQ(linha["codtan"], "T1");
  EXPECT_EQ(linha["ilha"], "3");
  EXPECT_EQ(linha["multiplicador"], "2");
  EXPECT_EQ(linha["filial"], "4");
  EXPECT_EQ(linha["dtmov"], "2024-03-06");
  EXPECT_EQ(linha["turno"], "2º TURNO");
  EXPECT_EQ(linha["codpdv"], "001");

  linha = LinhaPorControle(dao.read(12, "02")->enc_cd_encerrante);
  // Taken from the newest row of point of sale 001, not the totalizer 9999 and not the 7777 closed
  // at the other point of sale.
  EXPECT_EQ(linha["encltsa"], "1234.500");
  EXPECT_EQ(linha["enclts"], "1234.500");
  EXPECT_EQ(linha["fec_cd_id_descontinuidade"], "3");
  // Cost and price have different sources: 4.25 is copied from the previous row although the
  // product now costs 5.0, while the price 6.2 is the product's current one.
  EXPECT_EQ(linha["pcusto"], "4.250");
  EXPECT_EQ(linha["preco"], "6.200");
  EXPECT_EQ(linha["codlmc"], "820101012");

  linha = LinhaPorControle(dao.read(12, "03")->enc_cd_encerrante);
  // A closing of 0 is treated as "no reading", so the totalizer 321 replaces it, but discontinuity
  // 5 and cost 3.5 still come from that row.
  EXPECT_EQ(linha["encltsa"], "321.000");
  EXPECT_EQ(linha["enclts"], "321.000");
  EXPECT_EQ(linha["fec_cd_id_descontinuidade"], "5");
  EXPECT_EQ(linha["pcusto"], "3.500");

  linha = LinhaPorControle(dao.read(12, "04")->enc_cd_encerrante);
  // The closing of 50 is carried on although the totalizer says 60. The mark "A" is not copied,
  // otherwise the new row would be closed from the start.
  EXPECT_EQ(linha["encltsa"], "50.000");
  EXPECT_EQ(linha["altera_preco"], "<null>");

  // The other point of sale's nozzle gets its row in this till too.
  linha = LinhaPorControle(dao.read(12, "05")->enc_cd_encerrante);
  EXPECT_EQ(linha["encltsa"], "70.000");
  // The row takes the point of sale of the till being opened, not the 002 registered for the
  // nozzle.
  EXPECT_EQ(linha["codpdv"], "001");
}

// Closing a till copies the totalizers of active nozzles into their open rows and leaves the mark
// null, so a later price change or discontinuity can still close the row for good. Nozzles with a
// zero totalizer, without an open row or inactive are passed over.
TEST_F(EncerranteTest, FechamentoGravaOTotalizadorDoBicoNaLinhaAbertaQueContinuaAberta) {
  NovoBico({.codbom = "01", .totalizador = 2000.125});
  NovoBico({.codbom = "02", .totalizador = 0});   // no totalizer: left alone
  NovoBico({.codbom = "03", .totalizador = 30});  // no open row: nothing created
  NovoBico({.codbom = "04", .totalizador = 40, .ativo = "N"});
  const int um = NovaLinha({.caixa = 12, .codbom = "01", .abertura = 1500, .fechamento = 1500});
  const int fechada = NovaLinha({.caixa = 12, .codbom = "01", .abertura = 1000, .fechamento = 1500,
                                 .alteraPreco = "A"});
  const int dois = NovaLinha({.caixa = 12, .codbom = "02", .abertura = 20, .fechamento = 20});
  const int quatro = NovaLinha({.caixa = 12, .codbom = "04", .abertura = 4, .fechamento = 4});
  NovaLinha({.caixa = 13, .codbom = "03", .abertura = 3, .fechamento = 3});
  // Taken before the till is closed, to be compared with the whole row afterwards.
  const auto antes = LinhaPorControle(um);

  const auto caixa = NovoCaixa(12, "001");
  TEncerranteDao dao(*conexao_);
  EXPECT_TRUE(dao.FechamentoDeCaixa(*caixa));

  auto depois = LinhaPorControle(um);
  EXPECT_EQ(depois["enclts"], "2000.125");
  EXPECT_EQ(depois["altera_preco"], "<null>");
  // Puts the old closing back into the copy, so the map comparison that follows covers all the
  // other columns at once, including ones added later.
  depois["enclts"] = antes.at("enclts");
  EXPECT_EQ(depois, antes);  // nothing else written
  EXPECT_EQ(LinhaPorControle(fechada)["enclts"], "1500.000");
  EXPECT_EQ(LinhaPorControle(dois)["enclts"], "20.000");
  // The nozzle is inactive, so its open row keeps 4 although the totalizer is 40.
  EXPECT_EQ(LinhaPorControle(quatro)["enclts"], "4.000");
  EXPECT_EQ(ContaLinhas(), 5);
  EXPECT_EQ(ContaLinhas("codbom = '03' AND enc_cd_caixa = 12"), 0);
}

// Checks that closing a row updates named columns instead of writing the whole object back, and
// that it can be done just once.
TEST_F(EncerranteTest, FechaLinhaEscreveSoOFechamentoOsPrecosEAMarca) {
  const int controle = NovaLinha({.caixa = 7, .codbom = "01", .abertura = 100, .fechamento = 100});
  TEncerranteDao dao(*conexao_);
  // From here on this object is an older copy of the row. It does not know the 'OUTRO' and 9
  // written next, so a full update from it would erase them.
  auto linha = dao.read(7, "01");
  // Another program changes the row after it was read: its change stays.
  conexao_->Execute("UPDATE fechabomba SET codlmc = 'OUTRO', multiplicador = 9 WHERE controle = $1", {controle});
  linha->enc_vl_fechamento = 150.5;
  linha->enc_vl_preco_venda = 5.99;
  linha->enc_vl_preco_custo = 4.5;
  EXPECT_TRUE(dao.FechaLinha(*linha));

  auto gravada = LinhaPorControle(controle);
  EXPECT_EQ(gravada["enclts"], "150.500");
  EXPECT_EQ(gravada["encltsa"], "100.000");
  // The test never sets the mark on the object, so it is FechaLinha that writes it.
  EXPECT_EQ(gravada["altera_preco"], "A");
  EXPECT_EQ(gravada["preco"], "5.990");
  EXPECT_EQ(gravada["pcusto"], "4.500");
  EXPECT_EQ(gravada["codlmc"], "OUTRO");
  EXPECT_EQ(gravada["multiplicador"], "9");

  // Closed for good: neither a second close nor a till closing changes it.
  linha->enc_vl_fechamento = 999;
  // The update applies to open rows alone, and false is how the caller learns that nothing was
  // written. GravaFechamento follows the same rule, so a late till closing cannot move a reading
  // already fixed.
  EXPECT_FALSE(dao.FechaLinha(*linha));
  EXPECT_FALSE(dao.GravaFechamento(controle, 999));
  EXPECT_EQ(LinhaPorControle(controle)["enclts"], "150.500");
}

// Inserting draws the key and puts it into the object passed in, so the caller can use the row at
// once. Empty texts and unset dates are stored as null, while numbers left alone are stored as 0.
TEST_F(EncerranteTest, IncluirTomaAChaveDaSequenciaEGravaVaziosComoNulo) {
  TEncerrante linha;
  linha.enc_cd_bico = "01";
  linha.enc_cd_caixa = 7;
  linha.enc_vl_abertura = 12.5;
  linha.enc_vl_fechamento = 12.5;
  TEncerranteDao dao(*conexao_);
  ASSERT_TRUE(dao.incluir(linha));
  ASSERT_GT(linha.enc_cd_encerrante, 0);
  auto gravada = LinhaPorControle(linha.enc_cd_encerrante);
  // This null is required for the row to work: stored as an empty text, the mark would not match
  // the null that an open row is recognised by.
  EXPECT_EQ(gravada["altera_preco"], "<null>");
  EXPECT_EQ(gravada["dtmov"], "<null>");
  EXPECT_EQ(gravada["codlmc"], "<null>");
  EXPECT_EQ(gravada["preco"], "0.000");
  EXPECT_EQ(gravada["fec_cd_id_descontinuidade"], "0");
  // Closes the circle: the row just inserted is found as the open row of its till and nozzle,
  // without any further step.
  EXPECT_EQ(dao.read(7, "01")->enc_cd_encerrante, linha.enc_cd_encerrante);
}

}  // namespace
}  // namespace korvane
