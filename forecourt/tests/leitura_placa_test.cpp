// Plate readings against a real station database: the nozzle and zone
// lookups with their windows, the recent readings and the existence checks.
#include "forecourt/leitura_placa_dao.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

class LeituraPlacaTest : public testing::EstacaoDatabaseTest {
 protected:
  // The number is also built into the texts, so zone 1 is labelled "Ilha 1", which the
  // recent-readings test expects back.
  void NovaZona(int zona) {
    conexao_->Execute(
        "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
        "zoc_cd_final_x) VALUES ($1::int, 'Ilha ' || $1::int, 'cam' || $1::int, 0, 640)",
        {zona});
  }

  // An empty codpro is stored as null through NULLIF, and a missing zona as null too, giving
  // nozzles without a product or without a camera zone.
  void NovoBico(const std::string& codbom, std::optional<int> zona, const std::string& codpro = "") {
    conexao_->Execute("INSERT INTO bombas (codbom, bic_cd_zona_camera, codpro) VALUES ($1, $2, NULLIF($3, ''))",
                      {codbom, zona ? pg::Value(*zona) : pg::Value(), codpro});
  }

  // A reading `idade` (an interval text) before the database's current time; its key.
  int NovaLeitura(const std::string& placa, const std::string& idade, std::optional<int> zona,
                  std::optional<std::string> bico = std::nullopt) {
    // The age is subtracted from the clock, so a negative interval such as "-10 minutes" places
    // the reading in the future.
    return Insere("localtimestamp - $2::interval", placa, idade, zona, bico);
  }
  // A reading at a fixed time ("YYYY-MM-DD hh:mm:ss[.fff]"); its key.
  int NovaLeituraEm(const std::string& placa, const std::string& quando, std::optional<int> zona,
                    std::optional<std::string> bico = std::nullopt) {
    return Insere("$2::timestamp", placa, quando, zona, bico);
  }

  // The reading key is not set here, so such a fueling can affect a lookup through its nozzle and
  // time alone.
  void NovoAbastecimento(const std::string& bomba, const std::string& idade) {
    conexao_->Execute(
        "INSERT INTO abastecimentos (bomba, abt_ts_abastecimento) VALUES ($1, localtimestamp - $2::interval)",
        {bomba, idade});
  }

  testing::TempKorvaneHome home_;

 private:
  // momento is SQL text spliced into the statement and must refer to $2, which carries valor; the
  // two callers pass fixed expressions. The byte column gets two bytes so that a test can show
  // they are not read back.
  int Insere(const std::string& momento, const std::string& placa, const std::string& valor, std::optional<int> zona,
             std::optional<std::string> bico) {
    const pg::Result r = conexao_->Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera, lpl_ds_bico, lpl_bt_placa) "
        "VALUES ($1, " + momento + ", $3, $4, '\\x0102'::bytea) RETURNING lpl_cd_leitura_placa",
        {placa, valor, zona ? pg::Value(*zona) : pg::Value(), bico ? pg::Value(*bico) : pg::Value()});
    return std::stoi(std::string(r.Text(0, 0)));
  }
};

// Key of a lookup's answer; 0 for the empty reading.
int Chave(const std::unique_ptr<TLeituraPlaca>& leitura) { return leitura->lpl_cd_leitura_placa; }

// A lookup that finds nothing still returns an object, with key 0 and blank fields, so callers
// test the key and not the pointer. Nozzle "99" does not exist and gets the same answer as a known
// nozzle without readings.
TEST_F(LeituraPlacaTest, SemLeituraDevolveLeituraVazia) {
  NovaZona(1);
  NovoBico("01", 1);
  TLeituraPlacaDao dao(*conexao_);
  for (const auto& leitura : {dao.consultarUltimaPlacaPorBico("01", 15), dao.consultarUltimaPlacaPorZona(1, 3),
                              dao.consultarUltimaPlacaPorBico("99", 0)}) {
    ASSERT_NE(leitura, nullptr);
    EXPECT_EQ(leitura->lpl_cd_leitura_placa, 0);
    EXPECT_EQ(leitura->lpl_ds_placa, "");
    EXPECT_TRUE(leitura->lpl_ts_leitura.Zero());
    EXPECT_EQ(leitura->lpl_cd_zona_camera, 0);
    EXPECT_EQ(leitura->lpl_ds_bico, "");
  }
}

TEST_F(LeituraPlacaTest, LeituraLidaComSeusCamposMenosOsBytes) {
  NovaZona(1);
  NovoBico("01", 1);
  // The fixed date lies outside any short window, which is why both lookups below pass 0 and so
  // drop the age limit.
  const int chave = NovaLeituraEm("ABC1D23", "2024-03-25 14:05:09", 1, "01");
  TLeituraPlacaDao dao(*conexao_);
  for (const auto& leitura : {dao.consultarUltimaPlacaPorBico("01", 0), dao.consultarUltimaPlacaPorZona(1, 0)}) {
    EXPECT_EQ(leitura->lpl_cd_leitura_placa, chave);
    EXPECT_EQ(leitura->lpl_ds_placa, "ABC1D23");
    EXPECT_EQ(leitura->lpl_ts_leitura, TDateTime::De(2024, 3, 25, 14, 5, 9));
    EXPECT_EQ(leitura->lpl_ds_bico, "01");
    EXPECT_EQ(leitura->lpl_cd_zona_camera, 1);
    // The integration's byte data is never read back.
    EXPECT_TRUE(leitura->lpl_bt_placa.empty());
    EXPECT_TRUE(leitura->lpl_bt_veiculo.empty());
  }
}

// Inside one transaction the database's clock stands still, so the rows sit
// exactly where the test puts them relative to the window.
TEST_F(LeituraPlacaTest, JanelaDeIdadeExcluiOLimiteExato) {
  // Two zones with one nozzle each keep the 15-minute and the 3-minute cases from seeing each
  // other's readings.
  NovaZona(1);
  NovaZona(2);
  NovoBico("01", 1);
  NovoBico("02", 2);
  pg::Transaction transacao(*conexao_);
  TLeituraPlacaDao dao(*conexao_);

  // Exactly 15 minutes old against a limit of 15 is already too old; the next reading, one
  // millisecond younger, is found.
  NovaLeitura("LIMITE1", "15 minutes", 1);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), 0);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(1, 15)), 0);
  const int dentro = NovaLeitura("DENTRO1", "14 minutes 59.999 seconds", 1);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), dentro);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(1, 15)), dentro);

  // The same edge at 3 minutes. The key is kept because this reading becomes the expected answer
  // once the age limit is lifted.
  const int limite3 = NovaLeitura("LIMITE3", "3 minutes", 2);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(2, 3)), 0);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 3)), 0);

  // Zero or a negative limit: no age limit at all.
  const int antiga = NovaLeitura("ANTIGA1", "400 days", 2);
  // The 400-day-old reading was inserted later but is older by time, so getting limite3 shows that
  // the newest time wins and not the latest insert.
  for (int minutos : {0, -1}) {
    EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(2, minutos)), limite3) << minutos;
    EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", minutos)), limite3) << minutos;
  }
  // With the newer reading gone, the 400-day-old one surfaces without a limit and stays hidden
  // under a limit of 60 minutes.
  conexao_->Execute("DELETE FROM leitura_placa WHERE lpl_cd_leitura_placa = $1", {limite3});
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 0)), antiga);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 60)), 0);
}

TEST_F(LeituraPlacaTest, LeituraAnteriorAoUltimoAbastecimentoSaiPorBicoNaoPorZona) {
  NovaZona(1);
  NovoBico("01", 1);
  NovoBico("02", 1);  // shares the zone
  pg::Transaction transacao(*conexao_);
  TLeituraPlacaDao dao(*conexao_);

  // The reading is 10 minutes old. Nozzle 01 fueled 5 minutes ago, later than the reading, so it
  // is spent for 01. Nozzle 02's latest fueling is at the very same instant, which does not count
  // as later, so 02 still gets it. The zone lookup ignores fuelings.
  const int leitura = NovaLeitura("AAA1111", "10 minutes", 1);
  NovoAbastecimento("01", "5 minutes");   // nozzle 01 already served that vehicle
  NovoAbastecimento("02", "10 minutes");  // at the same instant: does not take it
  NovoAbastecimento("02", "20 minutes");
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), 0);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 15)), leitura);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(1, 15)), leitura);

  // The next vehicle's reading, after nozzle 01's fueling, serves it again.
  const int seguinte = NovaLeitura("BBB2222", "2 minutes", 1);
  // Two minutes old is later than nozzle 01's fueling 5 minutes ago, so 01 has a reading again.
  // Nozzle 02 now has two candidates and takes the newer.
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), seguinte);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 15)), seguinte);
}

// A camera ten minutes ahead: its reading looks later than every fueling of
// the zone, yet once a stored fueling took it no other fueling gets it.
TEST_F(LeituraPlacaTest, LeituraTomadaPorUmAbastecimentoNuncaVoltaQualquerQueSejaORelogio) {
  NovaZona(1);
  NovoBico("01", 1);
  NovoBico("02", 1);
  pg::Transaction transacao(*conexao_);
  TLeituraPlacaDao dao(*conexao_);
  const int adiantada = NovaLeitura("ADI1A23", "-10 minutes", 1);
  // Shows first that a reading from the future is offered at all, so the zeros further down can
  // come only from the fueling that took it.
  ASSERT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), adiantada);

  // This fueling's time is ten minutes before the reading's, so comparing times would still offer
  // it. The stored reading key is what rules it out, for nozzle 02 as well, although the fueling
  // belongs to 01.
  conexao_->Execute(
      "INSERT INTO abastecimentos (bomba, abt_ts_abastecimento, abt_cd_leitura_placa) VALUES ('01', localtimestamp, $1)",
      {adiantada});
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), 0);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 15)), 0);
  // The camera check of the cycle still sees the zone's newest reading.
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(1, 15)), adiantada);
}

TEST_F(LeituraPlacaTest, SemZonaNaoCasaNemComBicoNomeado) {
  NovaZona(1);
  NovoBico("01", 1);
  NovoBico("02", std::nullopt);
  // Naming the nozzle is not enough: the match goes through the zone, and this reading has none.
  NovaLeitura("SEMZONA", "1 minute", std::nullopt, "01");
  NovaLeitura("BICO02", "1 minute", std::nullopt, "02");
  TLeituraPlacaDao dao(*conexao_);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("01", 15)), 0);
  // Nozzle and reading both have a null zone, and in SQL null does not equal null, so they do not
  // meet even though the reading names this nozzle.
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorBico("02", 15)), 0);
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(1, 15)), 0);
  // Zone 0 is not a way to ask for readings without a zone, even with the age limit off.
  EXPECT_EQ(Chave(dao.consultarUltimaPlacaPorZona(0, 0)), 0);
}

// existe finds a reading of the same plate and zone whose time differs from the given one by at
// most 300 seconds, earlier or later. Both ends count: 300 matches and 301 does not.
TEST_F(LeituraPlacaTest, ExisteDentroDe300SegundosNosDoisSentidos) {
  struct Caso {
    int segundos;
    bool existe;
  };
  const Caso casos[] = {{-301, false}, {-300, true}, {0, true}, {300, true}, {301, false}};
  const TDateTime momento = TDateTime::De(2024, 3, 25, 14, 5, 9);
  TLeituraPlacaDao dao(*conexao_);
  for (const Caso& caso : casos) {
    // Leaves one reading per case, so a row from an earlier offset cannot answer for this one.
    conexao_->Execute("DELETE FROM leitura_placa");
    // The doubled quote stores the plate AB'C123. No camera zone 4 is created, so the check rests
    // on the readings alone.
    conexao_->Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) "
        "VALUES ('AB''C123', '2024-03-25 14:05:09'::timestamp + make_interval(secs => $1), 4)",
        {caso.segundos});
    EXPECT_EQ(dao.existe("AB'C123", momento, 4), caso.existe) << caso.segundos;
    // Another zone, or the plate without its quote, must not match at any offset, including those
    // inside the window.
    EXPECT_FALSE(dao.existe("AB'C123", momento, 5)) << caso.segundos;
    EXPECT_FALSE(dao.existe("ABC123", momento, 4)) << caso.segundos;
  }
}

// existePorBico is much stricter than existe: a time one second off is already a different
// reading, with no 300-second tolerance, and the nozzle replaces the zone in the match.
TEST_F(LeituraPlacaTest, ExistePorBicoNoMesmoSegundo) {
  NovaLeituraEm("AB'C123", "2024-03-25 14:05:09", 1, "01");
  NovaLeituraEm("FRACAO1", "2024-03-25 14:05:10.500", 1, "01");
  TLeituraPlacaDao dao(*conexao_);
  const TDateTime momento = TDateTime::De(2024, 3, 25, 14, 5, 9);
  EXPECT_TRUE(dao.existePorBico("AB'C123", momento, "01"));
  EXPECT_FALSE(dao.existePorBico("AB'C123", momento, "02"));
  EXPECT_FALSE(dao.existePorBico("ABC123", momento, "01"));
  EXPECT_FALSE(dao.existePorBico("AB'C123", TDateTime::De(2024, 3, 25, 14, 5, 10), "01"));
  // Compared to the second: a stored fraction never matches.
  EXPECT_FALSE(dao.existePorBico("FRACAO1", TDateTime::De(2024, 3, 25, 14, 5, 10), "01"));
}

TEST_F(LeituraPlacaTest, UltimasLeiturasComZonaBicosProdutosELiberacao) {
  NovaZona(1);
  NovaZona(2);
  // Two products share type G, so the types collected for a zone show whether repeats are removed.
  conexao_->Execute(
      "INSERT INTO produtos (codpro, nompro, tpcombustivel) VALUES ('1', 'GASOLINA', 'G'), ('2', 'ETANOL', 'A'), "
      "('3', 'GASOLINA ADITIVADA', 'G')");
  // Inserted out of order on purpose: the nozzle list must come back sorted as "01,02,03".
  NovoBico("02", 1, "2");
  NovoBico("01", 1, "1");
  NovoBico("03", 1, "3");
  // Without a zone this nozzle must not appear in the list of either zone.
  NovoBico("04", std::nullopt, "1");
  // A std::map runs in key order, so these plates are inserted from ALC0001 to HIB0001 and come
  // back from HIB0001 to ALC0001. The mixed case of the fuel names checks that the mapping ignores
  // it.
  const std::map<std::string, std::string> combustiveis = {
      {"FLEX001", "Gasolina/Alcool"}, {"GAS0001", "GASOLINA"}, {"HIB0001", "Hibrido"},
      {"ALC0001", "alcool"},          {"DIE0001", "Diesel"},   {"ELE0001", "Eletrico"}};
  for (const auto& [placa, combustivel] : combustiveis) {
    conexao_->Execute("INSERT INTO fipe (fip_ds_placa, fip_js_dados, fip_ds_combustivel) VALUES ($1, '{}', $2)",
                      {placa, combustivel});
  }
  // One release still has an hour to run and the other ended a second ago, so tem_desbloqueio must
  // be "t" for FLEX001 and "f" for GAS0001.
  conexao_->Execute(
      "INSERT INTO desbloqueio_placa (dbp_cd_funcionario, dbp_ts_evento, dbp_ts_vencimento, dbp_ds_placa) VALUES "
      "(1, localtimestamp, localtimestamp + interval '1 hour', 'FLEX001'), "
      "(1, localtimestamp, localtimestamp - interval '1 second', 'GAS0001')");

  NovaLeitura("CORTADA", "1 minute", 1);  // the oldest key: beyond the 10 rows
  // The lower edge of the window is midnight at the start of yesterday: a reading exactly then is
  // kept, and one a second earlier is left out.
  conexao_->Execute(
      "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) VALUES "
      "('ONTEM01', current_date - 1, 1), ('ANTES01', current_date - 1 - interval '1 second', 1)");
  NovaLeitura("ZONA99", "1 minute", 99);  // no such zone
  // A null zone finds no camera row, so this reading is dropped, like the one of the unknown zone
  // 99. Neither uses up one of the ten places.
  NovaLeitura("NULA001", "1 minute", std::nullopt);
  for (const auto& [placa, combustivel] : combustiveis) NovaLeitura(placa, "1 minute", 1);
  NovaLeitura("SEMFIPE", "1 minute", 1);
  NovaLeitura("ZONA2", "1 minute", 2);
  NovaLeitura("ULTIMA1", "1 minute", 1);

  TLeituraPlacaDao dao(*conexao_);
  const pg::Result r = dao.consultarUltimasLeituras();
  struct Linha {
    std::string zona, combustivel, bicos, produtoFip, produtoCadastro, desbloqueio;
    bool operator==(const Linha&) const = default;
  };
  // Turns null into a visible mark so that the comparison can tell it from an empty text.
  auto texto = [&](int linha, const char* coluna) {
    return r.IsNull(linha, coluna) ? std::string("<null>") : std::string(r.Text(linha, coluna));
  };
  // The vector keeps the order of the rows, and the map finds a row by plate; plates are unique
  // here, so no row overwrites another.
  std::vector<std::string> placas;
  std::map<std::string, Linha> linhas;
  for (int i = 0; i < r.Rows(); ++i) {
    placas.push_back(texto(i, "lpl_ds_placa"));
    linhas[placas.back()] = {texto(i, "zoc_ds_zona_camera"), texto(i, "fip_ds_combustivel"),
                             texto(i, "bicos"),              texto(i, "produto_fip"),
                             texto(i, "produto_cadastro"),   texto(i, "tem_desbloqueio")};
  }
  // Newest key first, ten rows: the first reading falls off the end.
  EXPECT_EQ(placas, (std::vector<std::string>{"ULTIMA1", "ZONA2", "SEMFIPE", "HIB0001", "GAS0001", "FLEX001",
                                              "ELE0001", "DIE0001", "ALC0001", "ONTEM01"}));

  // Values shared by zone 1's rows. Its nozzles sell types G, A and G, which come back once each
  // and sorted as "A|G".
  auto zona1 = [](std::string combustivel, std::string fip, std::string desbloqueio = "f") {
    return Linha{"Ilha 1", std::move(combustivel), "01,02,03", std::move(fip), "A|G", std::move(desbloqueio)};
  };
  // A fuel text naming both fuels yields both groups of codes, with the gasoline pair first.
  EXPECT_EQ(linhas["FLEX001"], zona1("Gasolina/Alcool", "G|H|A|B", "t"));
  EXPECT_EQ(linhas["GAS0001"], zona1("GASOLINA", "G|H"));  // its release expired
  EXPECT_EQ(linhas["HIB0001"], zona1("Hibrido", "G|H"));
  EXPECT_EQ(linhas["ALC0001"], zona1("alcool", "A|B"));
  EXPECT_EQ(linhas["DIE0001"], zona1("Diesel", "D|E"));
  // A fuel without a mapping gives null, just as a plate with no fipe row does below.
  EXPECT_EQ(linhas["ELE0001"], zona1("Eletrico", "<null>"));
  EXPECT_EQ(linhas["SEMFIPE"], zona1("<null>", "<null>"));
  EXPECT_EQ(linhas["ONTEM01"], zona1("<null>", "<null>"));
  // Zone 2 has no nozzles, so its lists are null rather than empty, yet the reading itself is
  // still returned.
  EXPECT_EQ(linhas["ZONA2"], (Linha{"Ilha 2", "<null>", "<null>", "<null>", "<null>", "f"}));
}

}  // namespace
}  // namespace korvane
