// Scheduled price changes on a real station database: the pending list, the
// count of nozzles still at another price, the confirmation of one nozzle
// with its till totalizer rows, and the clean-up of the card-price processes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/encerrante_fixture.hpp"
#include "forecourt/troca_preco.hpp"
#include "forecourt/troca_preco_dao.hpp"
#include "testsupport/selo_teste.hpp"

namespace korvane::testing {
namespace {

// Most tests build a small station, load a change and a nozzle into memory, call confirmaTroca and
// then read the tables back. The confirmation closes the nozzle's open fechabomba row in the till,
// or creates one when there is none, and writes the new price to nozzle and product. It marks the
// change done once the nozzles that count have the price. Since the loaded objects are snapshots,
// the order of reading, editing and confirming matters in these tests.
class TrocaPrecoTest : public EncerranteFixture {
 protected:
  // Its CONTROLE.
  int NovaTroca(const std::string& codpro, double previsto, const std::string& situ = "N",
                const std::string& autorizada = "S", std::optional<int> controle = std::nullopt) {
    // A given key wins over the sequence through coalesce, which lets a test fix the order of the
    // changes. An explicit key does not advance the sequence, so mixing both kinds in one test
    // could produce a duplicate. Every change carries table prices 6.1 and 6.2 and shift T1 unless
    // a test updates them afterwards.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO preco_programado (controle, codpro, preco_previsto, situ, autorizada, app_vl_tabela_preco, "
        "app_vl_preco_venda_c, turno) "
        "VALUES (coalesce($1, nextval('preco_programado_controle_seq')), $2, $3, $4, $5, 6.1, 6.2, 'T1') "
        "RETURNING controle",
        {controle ? pg::Value(*controle) : pg::Value(), codpro, previsto, situ, autorizada});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // The result is a copy of the row at this moment; edits made to the table later do not reach it.
  std::unique_ptr<TTrocaPreco> LeTroca(int controle) {
    return TTrocaPrecoDao(*conexao_).Read(Variante(std::int32_t{controle}));
  }

  std::unique_ptr<TBico> LeBico(const std::string& codbom) {
    return TBicoDao(*conexao_).Read(Variante(codbom));
  }

  // A column name cannot be a query parameter, so it is joined into the statement. Pass only
  // literal names from the tests; the value itself is bound.
  void DefineBico(const std::string& codbom, const std::string& coluna, const pg::Value& valor) {
    conexao_->Execute("UPDATE bombas SET " + coluna + " = $2 WHERE codbom = $1", {codbom, valor});
  }

  // Without this call the empresa table has no row, which is a case of its own for the
  // confirmation.
  void IntegraPorPdv(bool valor) {
    conexao_->Execute("INSERT INTO empresa (unn_bl_integra_por_pdv) VALUES ($1)", {valor});
  }

  // The defaults fit the till and nozzle of EstacaoBasica. The codlmc differs on purpose from the
  // product's 820101001, so a test can see whether a new row took it from the open row or from the
  // product.
  struct Aberta {
    int caixa = 7;
    std::string codbom = "01";
    double abertura = 0;
    double preco = 0;
    int descontinuidade = 0;
    std::string codlmc = "LMC-LINHA";
    int multiplicador = 0;
    int filial = 0;
  };
  // An open row as the till opening leaves it; its CONTROLE.
  int NovaAberta(const Aberta& a) {
    // Opening and closing totalizer share one parameter, so the row starts with nothing sold. Its
    // cost of 1.5 differs from the product's 4.1, which makes the cost written at closing visible.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO fechabomba (enc_cd_caixa, codbom, codpdv, codtan, codpro, dtmov, turno, ilha, encltsa, enclts, "
        "preco, pcusto, fec_cd_id_descontinuidade, codlmc, multiplicador, filial) "
        "VALUES ($1, $2, '001', 'T1', 'GC', '2024-03-05', '1º TURNO', 3, $3, $3, $4, 1.5, $5, $6, $7, $8) "
        "RETURNING controle",
        {a.caixa, a.codbom, a.abertura, a.preco, a.descontinuidade, a.codlmc, a.multiplicador, a.filial});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  // Reads the first column of the first row. No row at all gives "<nenhuma>" and a null gives
  // "<null>", so the two are never confused in a comparison.
  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma>";
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }

  // A forecourt point of sale 001 with open till 7, product GC at 5.5 (cost
  // 4.1) and its nozzle 01 on controller 1 at totalizer 1500.25.
  void EstacaoBasica() {
    NovoPdv("001", "P");
    NovoCaixa(7, "001");
    NovoProduto("GC", 5.5, 4.1, "820101001");
    NovoBico({.codbom = "01", .codtan = "T1", .ilha = 3, .totalizador = 1500.25});
    // The nozzle is created without a price, and null would compare as 0, so the old price is set
    // here.
    DefineBico("01", "preco", 5.5);
  }
};

TEST_F(TrocaPrecoTest, GetTrocasListaSoPendentesAutorizadasPorControle) {
  TTrocaPrecoDao dao(*conexao_);
  EXPECT_TRUE(dao.getTrocas().empty());

  // Key 20 goes in before key 10, so the expected order 10, 20 can only come from sorting by key.
  NovaTroca("GC", 5.899, "N", "S", 20);
  NovaTroca("DS", 6.5, "S", "S", 5);   // done
  NovaTroca("ET", 4.1, "N", "N", 6);   // not authorised
  NovaTroca("ET", 4.2, "N", "s", 7);   // only "S" authorises
  NovaTroca("DS", 6.49, "N", "S", 10);

  const ListaTrocasPreco trocas = dao.getTrocas();
  ASSERT_EQ(trocas.size(), 2u);
  EXPECT_EQ(trocas[0]->prp_cd_troca_preco, 10);
  EXPECT_EQ(trocas[1]->prp_cd_troca_preco, 20);
  const TTrocaPreco& gc = *trocas[1];
  EXPECT_EQ(gc.prp_cd_produto, "GC");
  EXPECT_DOUBLE_EQ(gc.prp_vl_preco, 5.899);
  EXPECT_EQ(gc.prp_fl_situacao, "N");
  EXPECT_EQ(gc.prp_fl_autorizada, "S");
  EXPECT_DOUBLE_EQ(gc.app_vl_tabela_preco, 6.1);
  EXPECT_DOUBLE_EQ(gc.app_vl_preco_venda_c, 6.2);
}

// A controller of 0 counts the nozzles of all controllers. For GC on controller 1 the active
// nozzle 01 is at 5.899 and the inactive 03 at 1.0 is ignored, so the answer is true. With all
// controllers nozzle 02 at 5.5 makes it false.
TEST_F(TrocaPrecoTest, TodosBicosAlteradosContaSoBicosAtivosDoProdutoEmMilesimos) {
  const int gc = NovaTroca("GC", 5.899);
  const int ds = NovaTroca("DS", 0);
  const int et = NovaTroca("ET", 4.0);
  NovoBico({.codbom = "01", .codpro = "GC", .concentrador = 1});
  NovoBico({.codbom = "02", .codpro = "GC", .concentrador = 2});
  NovoBico({.codbom = "03", .codpro = "GC", .ativo = "N", .concentrador = 1});
  NovoBico({.codbom = "04", .codpro = "DS", .concentrador = 1});  // null price counts as 0
  NovoBico({.codbom = "05", .codpro = "ET", .concentrador = 1});  // null price is not 4.0
  DefineBico("01", "preco", 5.899);
  DefineBico("02", "preco", 5.5);
  DefineBico("03", "preco", 1.0);

  struct Caso {
    const char* nome;
    int controle;
    int concentrador;
    bool esperado;
  };
  const Caso casos[] = {
      {"todos os controladores, o bico 02 difere", gc, 0, false},
      {"so o controlador 1, o inativo nao conta", gc, 1, true},
      {"so o controlador 2", gc, 2, false},
      {"preco nulo vale 0", ds, 0, true},
      {"preco nulo nao vale 4", et, 1, false},
      {"troca inexistente", 999, 0, true},
  };
  TTrocaPrecoDao dao(*conexao_);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(dao.todosBicosAlterados(caso.controle, caso.concentrador), caso.esperado);
  }
}

TEST_F(TrocaPrecoTest, TodosBicosAlteradosComparaPrecoDeFloatNaTerceiraCasa) {
  // A station whose nozzle price is a float column keeps what a controller
  // read back, tail digits included.
  conexao_->Execute("ALTER TABLE bombas ALTER COLUMN preco TYPE double precision");
  const int troca = NovaTroca("GC", 5.899);
  NovoBico({.codbom = "01"});
  TTrocaPrecoDao dao(*conexao_);

  struct Caso {
    double preco;
    bool esperado;
  };
  // Prices are compared in whole thousandths: 5.8990000001 and 5.8989999999 both round to 5.899
  // and match, while 5.898 is a full thousandth away and does not.
  for (const Caso caso : {Caso{5.8990000001, true}, Caso{5.8989999999, true}, Caso{5.899, true},
                          Caso{5.898, false}, Caso{5.9, false}}) {
    SCOPED_TRACE(std::to_string(caso.preco));
    DefineBico("01", "preco", caso.preco);
    EXPECT_EQ(dao.todosBicosAlterados(troca, 0), caso.esperado);
  }
}

TEST_F(TrocaPrecoTest, SemLinhaAbertaNoCaixaCriaUmaLinhaNoTotalizadorDoBico) {
  EstacaoBasica();
  NovaAberta({.caixa = 8, .codbom = "01", .abertura = 10});  // another till's row is not touched
  auto troca = LeTroca(NovaTroca("GC", 5.899));
  auto bico = LeBico("01");

  troca->confirmaTroca(*conexao_, *bico);

  // The row of till 8 comes first and must still be open with its totalizer at 10. The second row
  // is the one just created for till 7.
  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].at("altera_preco"), "<null>");
  EXPECT_EQ(linhas[0].at("enclts"), "10.000");
  // With no open row to copy from, the new one opens and closes at the nozzle's 1500.25 and takes
  // codlmc from the product. Discontinuity starts at 1, and price and cost stay zero.
  const std::map<std::string, std::string> esperada = {
      {"enc_cd_caixa", "7"},   {"dtmov", "2024-03-05"},  {"turno", "1º TURNO"}, {"codpdv", "001"},
      {"codbom", "01"},        {"codtan", "T1"},         {"codpro", "GC"},      {"encltsa", "1500.250"},
      {"enclts", "1500.250"},  {"codlmc", "820101001"},  {"ilha", "3"},         {"fec_cd_id_descontinuidade", "1"},
      {"altera_preco", "<null>"}, {"preco", "0.000"},    {"pcusto", "0.000"},   {"multiplicador", "0"},
      {"filial", "0"},
  };
  for (const auto& [coluna, valor] : esperada) EXPECT_EQ(linhas[1].at(coluna), valor) << coluna;

  // The nozzle in memory gets the new price along with the tables, so a caller can go on using the
  // object without reading it again.
  EXPECT_DOUBLE_EQ(bico->bic_vl_preco, 5.899);
  EXPECT_EQ(Valor("SELECT preco::text FROM bombas WHERE codbom = '01'"), "5.899");
  EXPECT_EQ(Valor("SELECT valvenda::text FROM produtos WHERE codpro = 'GC'"), "5.899");
}

// The product's table prices follow the change when it gives them (above
// 0), so a table-B or C nozzle's registered price is what its pump now has.
TEST_F(TrocaPrecoTest, ConfirmacaoEscreveOsPrecosDeTabelaQueATrocaTraz) {
  struct Caso {
    const char* nome;
    double tabelaB, precoC;
    const char* esperado;  // valvenda/pun_vl_tabela_preco/pun_vl_preco_venda_c
  };
  // A zero means the change brings no such price and the product keeps its own: with B at 6.1 and
  // C at 0 the result is 6.1 and the old 5.7.
  const Caso casos[] = {
      {"B e C", 6.1, 6.2, "5.899/6.100/6.200"},
      {"so B", 6.1, 0, "5.899/6.100/5.700"},
      {"so C", 0, 6.2, "5.899/5.600/6.200"},
      {"nenhum", 0, 0, "5.899/5.600/5.700"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // The cases reuse the same station keys, so each one starts from empty tables.
    conexao_->Execute("TRUNCATE fechabomba, fechacaixa, pdv, produtos, bombas, preco_programado, empresa CASCADE");
    EstacaoBasica();
    conexao_->Execute("UPDATE produtos SET pun_vl_tabela_preco = 5.6, pun_vl_preco_venda_c = 5.7 WHERE codpro = 'GC'");
    const int controle = NovaTroca("GC", 5.899);
    // NovaTroca stores fixed table prices, so the values of the case must replace them before
    // LeTroca takes its copy.
    conexao_->Execute("UPDATE preco_programado SET app_vl_tabela_preco = $2, app_vl_preco_venda_c = $3 "
                      "WHERE controle = $1",
                      {controle, caso.tabelaB, caso.precoC});
    auto troca = LeTroca(controle);
    auto bico = LeBico("01");

    troca->confirmaTroca(*conexao_, *bico);

    EXPECT_EQ(Valor("SELECT valvenda || '/' || pun_vl_tabela_preco || '/' || pun_vl_preco_venda_c FROM produtos "
                    "WHERE codpro = 'GC'"),
              caso.esperado);
  }
}

TEST_F(TrocaPrecoTest, LinhaAbertaFechaNoTotalizadorEAbreASeguinteNoNovoPreco) {
  struct Caso {
    const char* nome;
    double precoAberta;
    const char* precoFechada;
  };
  // Without a price the closed row was sold at the product's price before the change.
  for (const Caso caso : {Caso{"sem preco", 0, "5.500"}, Caso{"com preco", 6.2, "6.200"}}) {
    SCOPED_TRACE(caso.nome);
    conexao_->Execute("TRUNCATE fechabomba, fechacaixa, pdv, produtos, bombas, preco_programado CASCADE");
    EstacaoBasica();
    const int controle = NovaAberta({.abertura = 1400, .preco = caso.precoAberta, .descontinuidade = 3,
                                     .multiplicador = 2, .filial = 4});
    // This copy is what the closed row is measured against after the confirmation.
    const auto antes = LinhaPorControle(controle);
    auto troca = LeTroca(NovaTroca("GC", 5.899));
    auto bico = LeBico("01");

    troca->confirmaTroca(*conexao_, *bico);

    auto fechada = LinhaPorControle(controle);
    EXPECT_EQ(fechada["enclts"], "1500.250");
    EXPECT_EQ(fechada["altera_preco"], "A");
    EXPECT_EQ(fechada["preco"], caso.precoFechada);
    EXPECT_EQ(fechada["pcusto"], "4.100");
    // The four columns that may change are checked above and then set back to their old values.
    // The whole row can then be compared at once, which catches a change in any other column.
    for (const char* coluna : {"enclts", "altera_preco", "preco", "pcusto"}) fechada[coluna] = antes.at(coluna);
    EXPECT_EQ(fechada, antes);  // the rest as it was

    const auto linhas = LinhasDoBico("01");
    ASSERT_EQ(linhas.size(), 2u);
    auto seguinte = linhas[1];
    EXPECT_GT(std::stoi(seguinte.at("controle")), controle);
    // The following row opens where the closed one ended, at 1500.25, with the new price and the
    // product's cost. It inherits codlmc and discontinuity 3 from the closed row, but
    // multiplicador and filial return to 0 although that row had 2 and 4.
    const std::map<std::string, std::string> esperada = {
        {"enc_cd_caixa", "7"},    {"dtmov", "2024-03-05"},      {"turno", "1º TURNO"},
        {"codpdv", "001"},        {"codbom", "01"},             {"codtan", "T1"},
        {"codpro", "GC"},         {"encltsa", "1500.250"},      {"enclts", "1500.250"},
        {"codlmc", "LMC-LINHA"},  {"ilha", "3"},                {"fec_cd_id_descontinuidade", "3"},
        {"altera_preco", "<null>"}, {"preco", "5.899"},         {"pcusto", "4.100"},
        {"multiplicador", "0"},   {"filial", "0"},
    };
    for (const auto& [coluna, valor] : esperada) EXPECT_EQ(seguinte.at(coluna), valor) << coluna;
  }
}

TEST_F(TrocaPrecoTest, SegundaConfirmacaoFechaASeguinteNoTotalizadorAtualDoBico) {
  EstacaoBasica();
  const int primeira = NovaAberta({.abertura = 1400, .preco = 5.5});
  auto troca = LeTroca(NovaTroca("GC", 5.899));
  auto bico = LeBico("01");
  troca->confirmaTroca(*conexao_, *bico);

  // Handled again in a later cycle, after the nozzle sold some more.
  bico->bic_vl_encerrante_fiscal = 1600.5;
  // Confirming again is not skipped: it closes the row opened the first time and opens a third.
  troca->confirmaTroca(*conexao_, *bico);

  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(std::stoi(linhas[0].at("controle")), primeira);
  struct Esperada {
    const char* encltsa;
    const char* enclts;
    const char* alteraPreco;
    const char* preco;
  };
  // The rows must join without a gap, each opening at the closing of the one before: 1400 to
  // 1500.25, then 1500.25 to 1600.5. Only the last one stays open, with altera_preco still null.
  // The first keeps the old price, so the litres up to 1500.25 are not valued at the new one.
  const Esperada esperadas[] = {
      {"1400.000", "1500.250", "A", "5.500"},
      {"1500.250", "1600.500", "A", "5.899"},
      {"1600.500", "1600.500", "<null>", "5.899"},
  };
  for (size_t i = 0; i < linhas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(linhas[i].at("encltsa"), esperadas[i].encltsa);
    EXPECT_EQ(linhas[i].at("enclts"), esperadas[i].enclts);
    EXPECT_EQ(linhas[i].at("altera_preco"), esperadas[i].alteraPreco);
    EXPECT_EQ(linhas[i].at("preco"), esperadas[i].preco);
  }
}

TEST_F(TrocaPrecoTest, EdicoesFeitasDepoisDaLeituraSobrevivemAConfirmacao) {
  EstacaoBasica();
  NovaAberta({.abertura = 1400, .preco = 5.5});
  const int controle = NovaTroca("GC", 5.899);
  auto troca = LeTroca(controle);
  auto bico = LeBico("01");
  // Meanwhile the fueling store moves the totalizer, the point of sale edits
  // the nozzle and the product, and the back office the change.
  DefineBico("01", "ultimoabastecimento", 1510.0);
  DefineBico("01", "bic_fl_integracaoweb", std::string("N"));
  DefineBico("01", "codtan", std::string("T9"));
  conexao_->Execute("UPDATE produtos SET nompro = 'GASOLINA NOVA', custo = 4.3 WHERE codpro = 'GC'");
  conexao_->Execute("UPDATE preco_programado SET app_vl_tabela_preco = 7.7 WHERE controle = $1", {controle});

  troca->confirmaTroca(*conexao_, *bico);

  EXPECT_EQ(Valor("SELECT preco::text FROM bombas WHERE codbom = '01'"), "5.899");
  EXPECT_EQ(Valor("SELECT ultimoabastecimento::text FROM bombas WHERE codbom = '01'"), "1510.000");
  EXPECT_EQ(Valor("SELECT bic_fl_integracaoweb FROM bombas WHERE codbom = '01'"), "N");
  EXPECT_EQ(Valor("SELECT codtan FROM bombas WHERE codbom = '01'"), "T9");
  EXPECT_EQ(Valor("SELECT valvenda::text FROM produtos WHERE codpro = 'GC'"), "5.899");
  EXPECT_EQ(Valor("SELECT nompro FROM produtos WHERE codpro = 'GC'"), "GASOLINA NOVA");
  // Nozzle 01 is the only one of GC, so its confirmation also completes the change.
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado WHERE controle = $1", {controle}), "S");
  // The edited 7.7 must remain; the object in memory still carries 6.1.
  EXPECT_EQ(Valor("SELECT app_vl_tabela_preco::text FROM preco_programado WHERE controle = $1", {controle}),
            "7.700");
  EXPECT_EQ(Valor("SELECT turno FROM preco_programado WHERE controle = $1", {controle}), "T1");
}

// The till is chosen in three steps, and each step uses a nozzle of its own. That nozzle has no
// row yet, so its first row always belongs to the confirmation being checked.
TEST_F(TrocaPrecoTest, TillDoPdvDoBicoSenaoOUltimoDePistaSenaoNenhum) {
  NovoProduto("GC", 5.5, 4.1, "820101001");
  NovoPdv("001", "P");
  NovoPdv("002", "P");
  NovoPdv("003", "C");
  NovoCaixa(5, "001", "S");  // closed
  NovoBico({.codbom = "01"});
  NovoBico({.codbom = "02"});
  NovoBico({.codbom = "03"});
  auto troca = LeTroca(NovaTroca("GC", 5.899));

  // No open till anywhere: the row goes under till 0, with no date, shift or point of sale.
  auto bico = LeBico("01");
  // Till 5 is closed and must not be picked, even though it belongs to the nozzle's own point of
  // sale.
  troca->confirmaTroca(*conexao_, *bico);
  auto linha = LinhasDoBico("01").at(0);
  EXPECT_EQ(linha["enc_cd_caixa"], "0");
  EXPECT_EQ(linha["dtmov"], "<null>");
  EXPECT_EQ(linha["turno"], "<null>");
  EXPECT_EQ(linha["codpdv"], "<null>");

  // The nozzle's point of sale has none open: the newest forecourt one, not
  // the newer till of the other kind of point of sale.
  NovoCaixa(9, "002", "N", "3º TURNO", "2024-03-06");
  NovoCaixa(8, "002", "N");
  NovoCaixa(12, "003", "N");
  bico = LeBico("02");
  troca->confirmaTroca(*conexao_, *bico);
  linha = LinhasDoBico("02").at(0);
  EXPECT_EQ(linha["enc_cd_caixa"], "9");
  EXPECT_EQ(linha["codpdv"], "002");
  EXPECT_EQ(linha["turno"], "3º TURNO");
  EXPECT_EQ(linha["dtmov"], "2024-03-06");

  // Its own open till comes first.
  NovoCaixa(6, "001", "N", "2º TURNO");
  bico = LeBico("03");
  troca->confirmaTroca(*conexao_, *bico);
  EXPECT_EQ(LinhasDoBico("03").at(0).at("enc_cd_caixa"), "6");
}

TEST_F(TrocaPrecoTest, SituacaoConcluiQuandoOsBicosQueContamTemOPreco) {
  struct Caso {
    const char* nome;
    std::optional<bool> integraPorPdv;  // none: no company row
    int concentradorDoBico;
    const char* situ;
  };
  // Nozzle 02 of controller 2 still has the old price.
  const Caso casos[] = {
      {"sem empresa, todos os controladores", std::nullopt, 1, "N"},
      {"empresa sem integracao por pdv", false, 1, "N"},
      {"integracao por pdv, so o controlador 1", true, 1, "S"},
      {"integracao por pdv, bico sem controlador conta todos", true, 0, "N"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    conexao_->Execute("TRUNCATE fechabomba, fechacaixa, pdv, produtos, bombas, preco_programado, empresa CASCADE");
    EstacaoBasica();
    NovoBico({.codbom = "02", .concentrador = 2});
    DefineBico("02", "preco", 5.5);
    if (caso.integraPorPdv) IntegraPorPdv(*caso.integraPorPdv);
    const int controle = NovaTroca("GC", 5.899);
    auto troca = LeTroca(controle);
    auto bico = LeBico("01");
    // The controller is set only on the object, while the bombas row keeps its own. A value of 0
    // here removes the filter, as in the last case.
    bico->bic_cd_concentrador = caso.concentradorDoBico;

    troca->confirmaTroca(*conexao_, *bico);

    EXPECT_EQ(Valor("SELECT situ FROM preco_programado WHERE controle = $1", {controle}), caso.situ);
    // The change in memory must agree with the table, whether it was completed or stays pending.
    EXPECT_EQ(troca->prp_fl_situacao, caso.situ);
  }
}

TEST_F(TrocaPrecoTest, ConcluiTrocaEscreveSoASituacao) {
  const int controle = NovaTroca("GC", 5.899);
  const int outra = NovaTroca("GC", 5.9);
  TTrocaPrecoDao(*conexao_).ConcluiTroca(controle);
  // Four columns are joined into one text, "S" + "5.899" + "S" + "T1", so a single comparison
  // shows that price, authorisation and shift were left alone.
  EXPECT_EQ(Valor("SELECT situ || preco_previsto || autorizada || turno FROM preco_programado WHERE controle = $1",
                  {controle}),
            "S5.899ST1");
  EXPECT_EQ(Valor("SELECT situ FROM preco_programado WHERE controle = $1", {outra}), "N");
}

// Processes and fuelings are matched to a nozzle by the pair of controller number and code within
// that controller, since the same code can occur on two controllers. Clearing the card of a
// fueling changes its row, so the seal stored for it in cripto has to be written anew.
class LimpaCartaoPrecoTest : public TrocaPrecoTest {
 protected:
  // A card-price process of the nozzle with that controller's code.
  void Processo(const std::string& cartao, const std::string& codigo = "01", int concentrador = 1) {
    conexao_->Execute(
        "INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
        "apc_cd_concentrador) VALUES ('A1', $2, $1, $3)",
        {cartao, codigo, concentrador});
  }
  // Its CONTROLE.
  int Abastecimento(const std::optional<std::string>& cartao, const std::optional<std::string>& imprimiu,
                    const std::string& codigo = "01", int concentrador = 1) {
    // The controller is registered first, and the conflict clause lets several fuelings share it.
    conexao_->Execute("INSERT INTO concentrador (con_cd_concentrador) VALUES ($1) ON CONFLICT DO NOTHING",
                      {concentrador});
    // The bomba column is '01' for every fueling, even those meant for other nozzles. Only codcb
    // and the controller tell them apart, so a clean-up that went by bomba would clear too many.
    const pg::Result r = conexao_->Execute(
        "INSERT INTO abastecimentos (bomba, total, imprimiu, abt_ds_cartao_preco, codcb, abt_cd_concentrador) "
        "VALUES ('01', 10, $1, $2, $3, $4) RETURNING controle",
        {imprimiu ? pg::Value(*imprimiu) : pg::Value(), cartao ? pg::Value(*cartao) : pg::Value(), codigo,
         concentrador});
    return std::stoi(std::string(r.Text(0, 0)));
  }
  // All processes come back as one sorted text such as "1:02:Y,2:01:Z", independent of the order
  // in the table. An empty table gives "<null>", because string_agg has nothing to join.
  std::string Processos() {
    return Valor("SELECT string_agg(apc_cd_concentrador || ':' || apc_ds_cod_concentrador || ':' || apc_ds_cartao, "
                 "',' ORDER BY apc_cd_concentrador, apc_ds_cod_concentrador, apc_ds_cartao) "
                 "FROM alteracao_preco_cartao");
  }
  std::string Cartao(int controle) {
    return Valor("SELECT abt_ds_cartao_preco FROM abastecimentos WHERE controle = $1", {controle});
  }
  // A fueling that was never sealed gives "<nenhuma>", which the tests use to prove that it was
  // not touched.
  std::string SeloGravado(int controle) {
    return Valor("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {controle});
  }
  std::string SeloEsperado(int controle) {
    // The seal is the MD5 of the row as JSON without its null fields, followed by the test key. It
    // is computed from the row as it is now, so call this after the clean-up: a cleared card drops
    // out of the JSON and gives another hash.
    return Md5Hex(Valor("SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a WHERE a.controle = $1",
                        {controle}) +
                  kChaveIntegridadeTeste);
  }
};

// Only the nozzle that took its new normal price loses its processes and
// the card of its pending fuelings; other nozzles (of this controller or
// another with the same code) keep theirs for their own return.
TEST_F(LimpaCartaoPrecoTest, LimpaSoOsProcessosEOsPendentesDoBicoRenovandoOSelo) {
  // Clearing a pending fueling renews its seal, so the integrity section must be in place before
  // the clean-up runs.
  db().WriteConnectionIni(home_, kSecaoIntegridadeTeste);
  Processo("1234567890123456");
  Processo("X");
  Processo("Y", "02");
  Processo("Z", "01", 2);
  const int pendente = Abastecimento("1234567890123456", std::nullopt);
  const int outroPendente = Abastecimento("X", std::nullopt);
  // This one has the same card as a pending fueling but is already sold, so the card alone must
  // not decide what is cleared.
  const int vendido = Abastecimento("X", std::string("S"));
  const int semCartao = Abastecimento(std::nullopt, std::nullopt);
  const int deOutroBico = Abastecimento("Y", std::nullopt, "02");
  const int deOutroConcentrador = Abastecimento("Z", std::nullopt, "01", 2);

  EXPECT_TRUE(TTrocaPrecoDao(*conexao_).LimpaRegistrosCartaoPreco(1, "01"));

  // Both cards of code 01 on controller 1 are gone. The same code on controller 2 and code 02 on
  // controller 1 remain.
  EXPECT_EQ(Processos(), "1:02:Y,2:01:Z");
  for (const int controle : {pendente, outroPendente}) {
    SCOPED_TRACE(controle);
    EXPECT_EQ(Cartao(controle), "<null>");
    // A matching seal also proves the order: had it been computed before the card was cleared, the
    // two hashes would differ.
    EXPECT_EQ(SeloGravado(controle), SeloEsperado(controle));
  }
  EXPECT_EQ(Cartao(vendido), "X");
  EXPECT_EQ(Cartao(deOutroBico), "Y");
  EXPECT_EQ(Cartao(deOutroConcentrador), "Z");
  // These rows were inserted without a seal, so any seal found here would mean the clean-up
  // rewrote a fueling it should have left alone. That includes the pending one that had no card to
  // clear.
  for (const int controle : {vendido, semCartao, deOutroBico, deOutroConcentrador})
    EXPECT_EQ(SeloGravado(controle), "<nenhuma>") << controle;
}

TEST_F(LimpaCartaoPrecoTest, SemChaveDeSeloOsProcessosSaemEOsAbastecimentosNao) {
  db().WriteConnectionIni(home_);  // no integrity key
  Processo("X");
  TTrocaPrecoDao dao(*conexao_);

  // Nothing to seal: no key needed.
  EXPECT_TRUE(dao.LimpaRegistrosCartaoPreco(1, "01"));
  EXPECT_EQ(Valor("SELECT count(*) FROM alteracao_preco_cartao"), "0");

  // The first call removed the process, so it is put back to show that the next call deletes it
  // too.
  Processo("X");
  const int pendente = Abastecimento("X", std::nullopt);
  // The exception does not bring the processes back: they are gone before sealing is tried. The
  // fueling keeps card X, so its row is never left changed without a seal to match.
  EXPECT_THROW(dao.LimpaRegistrosCartaoPreco(1, "01"), std::runtime_error);
  EXPECT_EQ(Valor("SELECT count(*) FROM alteracao_preco_cartao"), "0");
  EXPECT_EQ(Cartao(pendente), "X");
}

}  // namespace
}  // namespace korvane::testing
