// The totalizer jump check on a real station database, one rolled-back
// transaction per test: wraps, overflows, gap fuelings and board changes with
// their discontinuities and till totalizer rows.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/tests/encerrante_fixture.hpp"
#include "platform/clock.hpp"
#include "testsupport/selo_teste.hpp"

namespace korvane::testing {
namespace {

// Each test seeds one nozzle at totalizer 1000 with an open till row, builds a fueling with Novo
// and passes it to VerificaSaltoEncerrantes with the previous totalizer and the largest jump still
// taken as a gap. The jump is the controller's reading minus the litres minus the previous
// totalizer, so 1020.5 after 20 litres from 1000 is a jump of 0.5. The tests then read the outcome
// from the fueling object, the log file and the rows written through the shared connection. Cases
// that write rows inside a loop are undone through a savepoint, so each starts from the seeded
// state.
constexpr const char* kBruto = "01;0118.00;0020.000";
// With three decimals in the price, amounts depend on truncation: 0.5 litre costs 2.9495 and is
// expected as 2.94.
constexpr double kPreco = 5.899;

class SaltoEncerranteTest : public EncerranteFixture {
 protected:
  void SetUp() override {
    EncerranteFixture::SetUp();
    // A skip raised in the base SetUp only returns from that function, so without this check the
    // seeding would go on regardless.
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_, kSecaoIntegridadeTeste);
    // The clock is fixed on a different day and hour from the fueling that Novo builds, so
    // assertions can tell a value taken from the clock from one taken from the fueling.
    platform::SetNowForTests([] { return TDateTime::De(2024, 3, 25, 14, 5, 9).Instante(); });

    conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo) VALUES (1, '001', 'P')");
    NovoCaixa(12, "001", "N", "1º TURNO", "2024-03-05");
    NovoProduto("GC", kPreco, 4.1, "820101001");
    NovoBico({.codbom = "01", .codpro = "GC", .codtan = "T1", .ilha = 7, .totalizador = 1000});
    Nozzle("bic_vl_encerrante_automacao", 1000.0);
    Nozzle("preco", kPreco);
    conexao_->Execute("INSERT INTO tanques (codtan, qtdeat, vendasturno) VALUES ('T1', 5000, 0)");
    linhaAberta_ = NovaLinha({.caixa = 12, .codbom = "01", .abertura = 900, .fechamento = 900});
    // Opened after the seeding and before the test body: the savepoints in the tests need an open
    // transaction, and the second connection in the sealing test must find the check's rows
    // uncommitted.
    conexao_->Execute("BEGIN");
  }
  void TearDown() override {
    // The connection can be null here because TearDown also runs after a skipped SetUp. The
    // rollback comes before the base TearDown, while the connection is still in use.
    if (conexao_) conexao_->Execute("ROLLBACK");
    platform::SetNowForTests({});
    EncerranteFixture::TearDown();
  }

  // The column name is joined into the SQL because a name cannot be a bound parameter; the value
  // is bound. Call it before Novo, which reads the nozzle when the fueling is built.
  void Nozzle(const std::string& coluna, const pg::Value& valor) {
    conexao_->Execute("UPDATE bombas SET " + coluna + " = $1 WHERE codbom = '01'", {valor});
  }

  // A fueling of nozzle 01 as completion and validation leave it.
  std::unique_ptr<TAbastecimento> Novo(double encerrante, double litros, const std::string& tipoCombustivel = "") {
    // Builds the fueling in memory only, with no row inserted. The final totalizer equals the
    // controller's and the initial one is that minus the litres, so a test with a fiscal totalizer
    // has to overwrite the final one.
    auto a = std::make_unique<TAbastecimento>();
    a->SetBico(TBicoDao(*conexao_).Read(Variante(std::string("01"))));
    a->abt_cd_concentrador = 1;
    a->abt_ds_codigo_cbc = "01";
    a->abt_ds_string_full = kBruto;
    a->abt_vl_preco_unitario = kPreco;
    a->abt_vl_volume_abastecido = litros;
    a->abt_vl_abastecimento = TruncaCasas(litros * kPreco, 2);
    a->abt_vl_encerrante_automacao = encerrante;
    a->abt_vl_encerrante_final = encerrante;
    a->abt_vl_encerrante_inicial = encerrante - litros;
    a->abt_dt_abastecimento = TDateTime::De(2024, 3, 5);
    // Day zero of the date type, so the value carries only a time of day.
    a->abt_tm_abastecimento = TTime(TDateTime::De(1899, 12, 30, 10, 20, 30));
    a->abt_fl_tipo_combustivel = tipoCombustivel;
    a->Integridade = true;
    return a;
  }

  // Returns the first column of the first row as text. No row and a NULL give two different
  // markers, so a failed comparison shows which of them happened.
  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    if (r.Rows() == 0) return "<nenhuma>";
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }
  int Contagem(const std::string& tabela) { return std::stoi(Valor("SELECT count(*) FROM " + tabela)); }

  std::vector<std::map<std::string, std::string>> Descontinuidades() {
    const pg::Result r = conexao_->Execute("SELECT * FROM descontinuidade_encerrante ORDER BY id_descontinuidade");
    std::vector<std::map<std::string, std::string>> registros;
    for (int i = 0; i < r.Rows(); ++i) registros.push_back(Colunas(r, i));
    return registros;
  }
  // Takes row 0 without any ordering, so it is meant for a table holding exactly one fueling; with
  // none there is no row 0 to read.
  std::map<std::string, std::string> Abastecimento() {
    return Colunas(conexao_->Execute("SELECT * FROM abastecimentos"), 0);
  }

  // True when some log line equals the message exactly after its first 24 characters, which are
  // skipped as the line's prefix. The file is read in binary, so a trailing carriage return is
  // removed before comparing.
  static bool NoLog(const std::string& mensagem) {
    std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
    for (std::string linha; std::getline(in, linha);) {
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      if (linha.size() > 24 && linha.substr(24) == mensagem) return true;
    }
    return false;
  }

  // Key of the till row seeded by SetUp, used to prove that the split closes this very row and
  // adds a new one after it.
  int linhaAberta_ = 0;
};

// The tolerance is inclusive and works in both directions: 0.6 for fuel type N, 0.05 for anything
// else, including an empty type.
TEST_F(SaltoEncerranteTest, JumpWithinToleranceChangesNothing) {
  const struct Caso {
    const char* caso;
    std::string tipo;
    double encerrante, salto;
  } casos[] = {
      {"no jump", "", 1020, 0},
      {"fuel type N, 0.5", "N", 1020.5, 0.5},
      {"fuel type N, 0.6", "N", 1020.6, 0.6},
      {"fuel type N, -0.6", "N", 1019.4, -0.6},
      {"other fuel, 0.05", "", 1020.05, 0.05},
      {"other fuel, -0.05", "G", 1019.95, -0.05},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto a = Novo(c.encerrante, 20, c.tipo);
    a->VerificaSaltoEncerrantes(*conexao_, 1000, 2000);
    // Plain subtraction leaves a binary residue, as 1020.05 - 20 - 1000 is not exactly 0.05. This
    // comparison, and the cases lying right on the tolerance, hold only if the jump is rounded.
    EXPECT_DOUBLE_EQ(a->QuantidadeSaltoEncerrante, c.salto);
    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
    EXPECT_EQ(a->abt_vl_encerrante_automacao, c.encerrante);
    EXPECT_EQ(a->abt_ds_erro, "");
    EXPECT_EQ(a->abt_cd_descontinuidade, 0);
  }
  // Counted once after the loop: no case may write a row, so no savepoint is needed between them.
  EXPECT_EQ(Contagem("abastecimentos"), 0);
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
  EXPECT_EQ(LinhasDoBico("01").size(), 1u);
}

// Covers the range from just above the tolerance up to and including the limit: 3020 - 20 - 1000
// is exactly 2000 and still counts as a gap.
TEST_F(SaltoEncerranteTest, GapWithinTheLimitIsStoredAsAPendingGapFueling) {
  const struct Caso {
    const char* caso;
    std::string tipo;
    double encerrante, salto;
    std::string log;
  } casos[] = {
      {"other fuel, 0.06", "", 1020.06, 0.06, "0,06"},
      {"other fuel, 0.5", "", 1020.5, 0.5, "0,5"},
      {"lower-case n is not N", "n", 1020.5, 0.5, "0,5"},
      {"fuel type N, 0.61", "N", 1020.61, 0.61, "0,61"},
      {"exactly the limit", "", 3020, 2000, "2000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Each case stores a fueling and moves the nozzle, so without the savepoint the next one would
    // start from changed totals and find more than one row.
    conexao_->Execute("SAVEPOINT caso");
    auto a = Novo(c.encerrante, 20, c.tipo);
    a->VerificaSaltoEncerrantes(*conexao_, 1000, 2000);

    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiSaltoDeEncerrante);
    EXPECT_DOUBLE_EQ(a->QuantidadeSaltoEncerrante, c.salto);
    EXPECT_EQ(a->abt_vl_encerrante_final, c.encerrante);  // no fiscal totalizer: the controller's
    EXPECT_EQ(a->abt_ds_erro, "");
    // The litres are logged with a decimal comma and without padding, so 0.5 appears as 0,5.
    EXPECT_TRUE(NoLog("[Falha de Abastecimento] Bomba:01Litros:" + c.log));

    ASSERT_EQ(Contagem("abastecimentos"), 1);
    const auto saldo = Abastecimento();
    EXPECT_EQ(saldo.at("imprimiu"), "<null>");
    EXPECT_EQ(saldo.at("regcbc"), "0");
    EXPECT_EQ(saldo.at("qtdecbc"), "0.000");
    EXPECT_EQ(saldo.at("motivo_erro"), "[SALTO ENCERRANTE]");
    // This stamp comes from the clock, while the date and time columns below repeat those of the
    // real fueling.
    EXPECT_EQ(saldo.at("string_full"), "(Gerado pelo Sistema - 25/03/2024 14:05:09)");
    EXPECT_EQ(saldo.at("tempo"), "00:00:00");
    EXPECT_EQ(saldo.at("codcb"), "01");
    EXPECT_EQ(saldo.at("bomba"), "01");
    EXPECT_EQ(saldo.at("codpro"), "GC");
    EXPECT_EQ(saldo.at("tanque"), "T1");
    EXPECT_EQ(saldo.at("data"), "2024-03-05");
    EXPECT_EQ(saldo.at("hora"), "10:20:30");
    EXPECT_EQ(saldo.at("idfrentista"), "<null>");
    EXPECT_EQ(saldo.at("turno"), "1º TURNO");
    EXPECT_EQ(saldo.at("abt_cd_concentrador"), "1");
    EXPECT_DOUBLE_EQ(std::stod(saldo.at("pu")), kPreco);
    EXPECT_DOUBLE_EQ(std::stod(saldo.at("total")), TruncaCasas(c.salto * kPreco, 2));
    // The gap fueling ends where the real one began: for 1020.5 and 20 litres that is 1000.5.
    EXPECT_DOUBLE_EQ(std::stod(saldo.at("encerrante_automacao")), 1000 + c.salto);
    EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
    EXPECT_EQ(LinhasDoBico("01").size(), 1u);
    conexao_->Execute("ROLLBACK TO SAVEPOINT caso");
  }
}

// Checks the side effects of a stored gap: the integrity hash and the nozzle and tank figures.
TEST_F(SaltoEncerranteTest, GapFuelingIsSealedAndMovesNozzleAndTank) {
  auto a = Novo(1020.5, 20);
  a->VerificaSaltoEncerrantes(*conexao_, 1000, 2000);

  const auto saldo = Abastecimento();
  const std::string controle = saldo.at("controle");
  // The hash is rebuilt from the row as it stands after the check, as JSON without its null
  // columns, followed by the key. A change to a column after sealing, or a different JSON form,
  // would make the two differ.
  const std::string linha =
      Valor("SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a WHERE a.controle = $1::int",
            {controle});
  EXPECT_EQ(Valor("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1::int", {controle}),
            Md5Hex(linha + kChaveIntegridadeTeste));
  // Only the gap has been applied, so the nozzle stands at 1000.5 and not at the 1020.5 of the
  // real fueling.
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao::text FROM bombas WHERE codbom = '01'"), "1000.500");
  EXPECT_EQ(Valor("SELECT ultimovalorabastecido::text FROM bombas WHERE codbom = '01'"), "2.94");
  // The tank's shift sales grow by the amount in money, 2.94, not by the 0.5 litre.
  EXPECT_EQ(Valor("SELECT vendasturno::text FROM tanques"), "2.94");

  // Nothing is committed by the check itself.
  auto outra = db().Connect();
  EXPECT_EQ(std::string(outra->Execute("SELECT count(*) FROM abastecimentos").Text(0, 0)), "0");
}

// With the fiscal option on, the gap's litres are added to the fiscal totalizer as recomputed from
// the truncated amount, so it advances by 0.499 and not 0.5. At this price 0.498 litre truncates
// to 2.93 and 0.499 to 2.94.
TEST_F(SaltoEncerranteTest, GapFuelingUnderTheFiscalTotalizerOption) {
  conexao_->Execute("UPDATE concentrador SET con_bl_encerrante_fiscal = true WHERE con_cd_concentrador = 1");
  auto a = Novo(1020.5, 20);
  a->abt_vl_encerrante_final = 1020;  // completion: fiscal 1000 + 20 litres
  a->VerificaSaltoEncerrantes(*conexao_, 1000, 2000);

  // 0.5 litre at 5.899 is 2.94, which buys 0.499 litre.
  const double fiscal = 1020 + CalculaLitros(2.94, kPreco);
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_final, fiscal);
  // The nozzle object must carry the same fiscal value as the fueling.
  EXPECT_DOUBLE_EQ(a->Bico()->bic_vl_encerrante_fiscal, fiscal);
  EXPECT_NEAR(fiscal, 1020.499, 1e-9);
}

// A jump above the limit, or one going back beyond the tolerance, is treated as a new board. The
// 500 case, with a jump of 500.01, shows that the limit passed in decides, since the same reading
// would be a gap under 2000.
TEST_F(SaltoEncerranteTest, BoardChangeWritesTwoDiscontinuitiesAndSplitsTheTillRowOnce) {
  const struct Caso {
    const char* caso;
    std::string tipo;
    double encerrante;
    int limite;
  } casos[] = {
      {"just above the limit", "", 3020.01, 2000},
      {"another limit", "", 1520.01, 500},
      {"other fuel, back by 0.06", "", 1019.94, 2000},
      {"fuel type N, back by 0.61", "N", 1019.39, 2000},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    conexao_->Execute("SAVEPOINT caso");
    auto a = Novo(c.encerrante, 20, c.tipo);
    a->VerificaSaltoEncerrantes(*conexao_, 1000, c.limite);

    // The note carries the limit, not the size of the jump; the log line adds the raw controller
    // string to it.
    const std::string nota = "[SALTO DE ENCERRANTE " + std::to_string(c.limite) + "]";
    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiDescontinuidadeDeEncerrante);
    EXPECT_EQ(a->abt_ds_erro, nota);
    EXPECT_TRUE(NoLog(nota + kBruto));
    EXPECT_EQ(a->abt_vl_encerrante_final, c.encerrante);
    EXPECT_EQ(a->abt_vl_encerrante_automacao, c.encerrante);
    EXPECT_EQ(Contagem("abastecimentos"), 0);

    const auto registros = Descontinuidades();
    ASSERT_EQ(registros.size(), 2u);
    const auto& f = registros[0];
    EXPECT_EQ(f.at("situ"), "F");
    // Both records take the pump number from the nozzle's island, 7, but the closing one pads it
    // with zeros and the opening one below leaves it to be filled with blanks to three characters.
    EXPECT_EQ(f.at("numero_bomba"), "007");
    EXPECT_EQ(f.at("numero_bico"), "01 ");
    EXPECT_EQ(f.at("data"), "2024-03-05");
    // The time comes from the clock, although the date is not the clock's day.
    EXPECT_EQ(f.at("hora"), "14:05:09");
    EXPECT_EQ(f.at("motivo"), "Encerrante voltou - troca de placa");
    EXPECT_EQ(f.at("justificativa"), "Troca de placa da automação");
    EXPECT_EQ(f.at("medidas_adotadas"), "Reinincio de encerrante");
    const double inicialF = 1000 + (20 - c.encerrante - 0.001);
    // Half of the last stored decimal, since the column keeps three.
    EXPECT_NEAR(std::stod(f.at("encerrante_inicial")), inicialF, 0.0005);
    EXPECT_EQ(f.at("encerrante_final"), "0.000");

    const auto& i = registros[1];
    EXPECT_EQ(i.at("situ"), "I");
    EXPECT_EQ(i.at("numero_bomba"), "7  ");
    EXPECT_EQ(i.at("numero_bico"), "01 ");
    EXPECT_EQ(i.at("data"), "2024-03-05");
    EXPECT_EQ(i.at("hora"), "14:05:09");
    EXPECT_EQ(i.at("motivo"), "<null>");
    EXPECT_EQ(i.at("encerrante_inicial"), "1000.000");
    EXPECT_NEAR(std::stod(i.at("encerrante_final")), c.encerrante - 20, 0.0005);
    // Of the two records, the fueling is linked to the opening one, and so is the new till row.
    EXPECT_EQ(a->abt_cd_descontinuidade, std::stoi(i.at("id_descontinuidade")));

    // The open row (900 to 900) closes at the previous totalizer and the
    // row of the new board opens at its totalizer before this fueling: the
    // till counts the 100 litres sold, nothing of the jump.
    const auto linhas = LinhasDoBico("01");
    // Two discontinuities still give a single split. The assertion also stops the test before a
    // missing row is indexed.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].at("controle"), std::to_string(linhaAberta_));
    EXPECT_EQ(linhas[0].at("encltsa"), "900.000");
    EXPECT_EQ(linhas[0].at("enclts"), "1000.000");
    EXPECT_EQ(linhas[0].at("altera_preco"), "A");
    EXPECT_NEAR(std::stod(linhas[1].at("encltsa")), c.encerrante - 20, 0.0005);
    // The new row starts with nothing sold, because this fueling has not been stored yet.
    EXPECT_EQ(linhas[1].at("enclts"), linhas[1].at("encltsa"));
    EXPECT_EQ(linhas[1].at("altera_preco"), "<null>");
    EXPECT_EQ(linhas[1].at("enc_cd_caixa"), "12");
    EXPECT_EQ(linhas[1].at("fec_cd_id_descontinuidade"), i.at("id_descontinuidade"));
    conexao_->Execute("ROLLBACK TO SAVEPOINT caso");
  }
}

// A totalizer of six whole digits restarts after 999999.999. From 999990, 20 litres lead to
// 1000010, shown as 10, so there is no jump once the wrap is counted.
TEST_F(SaltoEncerranteTest, WrapIsCountedOnNozzlesThatCountThem) {
  Nozzle("bic_fl_gera_multiplicador", std::string("S"));
  auto a = Novo(10, 20);
  a->abt_vl_encerrante_final = 10;
  a->abt_vl_encerrante_inicial = -10;
  a->VerificaSaltoEncerrantes(*conexao_, 999990, 2000);

  EXPECT_EQ(a->Bico()->bic_cd_multiplicador, 1);
  EXPECT_EQ(a->Bico()->bic_fl_multiplicador_atualizado, "S");
  // One wrap times 1000000 plus the reading of 10. Only the controller's totalizer is lifted; the
  // final and initial ones stay at 10 and -10.
  EXPECT_EQ(a->abt_vl_encerrante_automacao, 1000010);
  EXPECT_EQ(a->abt_vl_encerrante_final, 10);
  EXPECT_EQ(a->abt_vl_encerrante_inicial, -10);
  EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
  EXPECT_EQ(a->abt_cd_descontinuidade, 0);
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
  EXPECT_EQ(Contagem("abastecimentos"), 0);
  // The nozzle row follows when the fueling is stored.
  EXPECT_EQ(Valor("SELECT multiplicador::text FROM bombas WHERE codbom = '01'"), "0");
}

// The same reading as in the previous test, but without the nozzle flag: the multiplier stays 0,
// the reading stays 10 and the wrap is recorded as a discontinuity.
TEST_F(SaltoEncerranteTest, WrapOnANozzleThatDoesNotCountThemIsAnOverflow) {
  auto a = Novo(10, 20);
  a->VerificaSaltoEncerrantes(*conexao_, 999990, 2000);

  EXPECT_EQ(a->Bico()->bic_cd_multiplicador, 0);
  EXPECT_EQ(a->abt_vl_encerrante_automacao, 10);
  // An overflow is not an inconsistency of the fueling, so the type stays normal and the error
  // text empty even though a discontinuity is written.
  EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
  EXPECT_EQ(a->abt_ds_erro, "");
  EXPECT_EQ(Contagem("abastecimentos"), 0);

  const auto registros = Descontinuidades();
  // Unlike a board change, an overflow writes only the closing record, so the fueling and the new
  // till row are both linked to that one.
  ASSERT_EQ(registros.size(), 1u);
  const auto& f = registros[0];
  EXPECT_EQ(a->abt_cd_descontinuidade, std::stoi(f.at("id_descontinuidade")));
  EXPECT_EQ(f.at("situ"), "F");
  EXPECT_EQ(f.at("numero_bomba"), "007");
  EXPECT_EQ(f.at("motivo"), "Estouro de encerrante");
  EXPECT_EQ(f.at("justificativa"), "Encerrante estrapalou o limite de casas");
  EXPECT_EQ(f.at("medidas_adotadas"), "Reinincio de encerrante");
  EXPECT_EQ(f.at("encerrante_inicial"), "999999.999");
  EXPECT_EQ(f.at("encerrante_final"), "0.000");

  const auto linhas = LinhasDoBico("01");
  ASSERT_EQ(linhas.size(), 2u);
  // The open row closes at the highest reading the totalizer can show, not at the previous 999990.
  EXPECT_EQ(linhas[0].at("enclts"), "999999.999");
  EXPECT_EQ(linhas[0].at("altera_preco"), "A");
  // The new row opens at zero, not at the reading minus the litres, which would be 10 - 20 = -10.
  EXPECT_EQ(linhas[1].at("encltsa"), "0.000");
  EXPECT_EQ(linhas[1].at("altera_preco"), "<null>");
  EXPECT_EQ(linhas[1].at("fec_cd_id_descontinuidade"), f.at("id_descontinuidade"));
}

}  // namespace
}  // namespace korvane::testing
