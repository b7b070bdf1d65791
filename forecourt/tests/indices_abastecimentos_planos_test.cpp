// The fueling road on a station with years of data (200,000 fuelings and
// 50,000 rows in each table that grows with them): every query it runs but
// the camera plate lookup is served by an index, as the planner shows it and
// as the code runs it, and a whole fueling reads none of those tables in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/abastecimentos_pendentes_sql.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/descontinuidade_dao.hpp"
#include "forecourt/encerrante_dao.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "forecourt/leitura_placa_dao.hpp"
#include "forecourt/preset_dao.hpp"
#include "pos/caixa_dao.hpp"
#include "pos/cripto_dao.hpp"
#include "pricing/cartao_preco_dao.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {
namespace {

// Loads one large station into a test database, builds the fueling indexes on it and checks the
// fueling queries in two ways. The first test asks the planner for each query's plan, looks for
// the expected index there, then runs the code behind the query between two readings of the
// server's row counters. The second takes whole fuelings through lookup, filling, validation,
// storing and preset steps under the same counters. The suite shares the station, and measured
// code runs in a transaction that is rolled back, so each case starts from the same rows.
constexpr int kLinhas = 200000;
// Allowance per growing table for one measured run, counting table rows and index entries
// together. Index probes fit under it, while one full read of even the smallest table here,
// fechacaixa with its 32,852 rows, goes far beyond it.
constexpr long kPoucasLinhas = 50;

// These names are resolved with to_regclass and compared with the plan's relation names, so they
// must be spelled as the server stores them. A table left out, such as bombas with its 16 rows,
// may be read in sequence without failing a test.
const std::vector<std::string> kTabelasQueCrescem{"abastecimentos",
                                                  "cripto",
                                                  "abastecimento_impressora",
                                                  "descontinuidade_encerrante",
                                                  "fechabomba",
                                                  "leitura_placa",
                                                  "preset_bico_bomba",
                                                  "fechacaixa",
                                                  "alteracao_preco_cartao"};

// Sixteen nozzles on controllers 1 and 2, four to a camera zone, years of
// fuelings, seals, plate readings, discontinuities, tills with their
// totalizer rows, presets and card-price processes, then a new controller 3
// with its first fuelings. Nozzle 16 has an identification sensor; 01 has two
// discontinuities of long ago, a running preset, an open till at point of
// sale 001 with its open totalizer row and a plate read 5 minutes ago.
// Rows consistent by construction go in without the foreign-key triggers.
const char* const kEstacaoGrande = R"SQL(
SET session_replication_role = replica;
INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2), (3);
INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda) VALUES ('00001', 'GASOLINA COMUM', 'G', 5.49);
INSERT INTO pdv (idq, codpdv, tipo) VALUES (1, '001', 'P'), (2, '002', 'P'), (3, '003', 'C');
INSERT INTO tanques (codtan, qtdeat, vendasturno) VALUES ('T1', 50000, 0);
INSERT INTO funcionarios (idq, nome, matr, inativo) VALUES (5, 'JOAO', '00007', 'N');
INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, zoc_cd_final_x)
  SELECT z, 'Ilha ' || z, 'cam' || z, 0, 640 FROM generate_series(1, 4) z;
INSERT INTO bombas (codbom, codcb, codpro, codpdv, codtan, ilha, bic_cd_concentrador, bic_fl_ativo, preco,
                    ultimoabastecimento, bic_vl_encerrante_automacao, bic_ds_cod_virgula, bic_cd_zona_camera,
                    bic_ds_sensor_idf)
  SELECT lpad(g::text, 2, '0'), lpad(g::text, 2, '0'), '00001', '001', 'T1', 1, (g - 1) / 8 + 1, 'S', 5.49,
         1000, 1000, '3A', (g - 1) / 4 + 1, CASE WHEN g = 16 THEN '16' END
  FROM generate_series(1, 16) g;
INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv)
  SELECT t::text, current_date - d, 'S', lpad(p::text, 3, '0')
  FROM generate_series(1, 3650) d, generate_series(1, 3) t, generate_series(1, 3) p;
INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv)
  VALUES ('1', current_date, 'N', '001'), ('1', current_date, 'N', '003');
INSERT INTO fechabomba (dtmov, codbom, codpdv, enc_cd_caixa, altera_preco, enclts, encltsa)
  SELECT current_date - g / 50, lpad((g % 16 + 1)::text, 2, '0'), '001', g / 4, 'A', 1000, 900
  FROM generate_series(1, 50000) g;
INSERT INTO fechabomba (dtmov, codbom, codpdv, enc_cd_caixa, codpro, encltsa, enclts)
  SELECT c.dtmov, b.codbom, c.codpdv, c.cai_cd_caixa, '00001', 1000, 1000
  FROM fechacaixa c, bombas b WHERE c.fechado = 'N' AND c.codpdv = '001';
INSERT INTO abastecimentos (bomba, codcb, regcbc, string_full, abt_cd_concentrador, imprimiu, abt_ts_abastecimento,
                            total, litros, qtdecbc, pu, data, hora, abt_ds_uuid)
  SELECT lpad((g % 16 + 1)::text, 2, '0'), lpad((g % 16 + 1)::text, 2, '0'), g % 10000,
         '(A2' || lpad(g::text, 8, '0') || upper(md5(g::text)) || ')',
         CASE WHEN g > 199970 THEN 3 ELSE (g % 16) / 8 + 1 END, 'S',
         localtimestamp - (200001 - g) * interval '10 min', 54.90, 10, 10, 5.49, current_date, localtime,
         md5(g::text)::uuid::text
  FROM generate_series(1, 200000) g;
INSERT INTO cripto (cri_id_registro, cri_ds_md5)
  SELECT controle, md5(controle::text) FROM abastecimentos WHERE controle > 150000;
INSERT INTO abastecimento_impressora (abi_cd_abastecimento, abi_cd_impressora, abi_bl_impresso)
  SELECT g, 1, true FROM generate_series(1, 50000) g;
INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera)
  SELECT 'ABC' || lpad((g % 10000)::text, 4, '0'), localtimestamp - (50001 - g) * interval '10 min' - interval '1 min',
         g % 4 + 1
  FROM generate_series(1, 50000) g;
INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera)
  VALUES ('NOV1A23', localtimestamp - interval '5 min', 1);
INSERT INTO descontinuidade_encerrante (numero_bomba, numero_bico, data, hora, situ)
  SELECT '001', CASE WHEN g <= 2 THEN '01' ELSE lpad((g % 15 + 2)::text, 2, '0') END, current_date, localtime, 'F'
  FROM generate_series(1, 50000) g;
INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, datapreset)
  SELECT lpad((g % 16 + 1)::text, 2, '0'), '001', '00007', '1', 50, 'R', localtimestamp - g * interval '10 min'
  FROM generate_series(1, 50000) g;
INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao)
  VALUES ('01', '001', '00007', '1', 60, 'E');
INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, apc_bl_processo_concluido,
                                    apc_vl_preco_alterado, apc_cd_concentrador)
  SELECT lpad((g % 16 + 1)::text, 2, '0'), lpad((g % 16 + 1)::text, 2, '0'), 'CARTAO' || (g % 500), true,
         5 + (g % 50) / 100.0, g % 2 + 1
  FROM generate_series(1, 50000) g;
RESET session_replication_role;
)SQL";

// A plan node of EXPLAIN (FORMAT JSON).
struct No {
  std::string tipo;
  // Empty for nodes that name no table, such as Sort or Limit, and for a Bitmap Index Scan, which
  // names just its index.
  std::string tabela;
  // Empty for nodes that use no index directly, such as Seq Scan or Bitmap Heap Scan.
  std::string indice;
};

// Returns the nodes of the plan at every depth, subplans included. Plain EXPLAIN without ANALYZE
// plans the statement and does not run it, so nothing is read or changed here.
std::vector<No> NosDoPlano(pg::Connection& conexao, const std::string& sql, const pg::Params& params) {
  const pg::Result plano = conexao.Execute("EXPLAIN (FORMAT JSON) " + sql, params);
  // The plan comes back as one JSON document, and the server itself is used to parse it: the path
  // walks all levels and the filter keeps the objects that carry a node type. Missing names become
  // empty strings, so the comparisons need no null handling.
  const pg::Result nos = conexao.Execute(
      "SELECT n->>'Node Type', coalesce(n->>'Relation Name', ''), coalesce(n->>'Index Name', '') "
      "FROM jsonb_path_query($1::jsonb, 'strict $.**') n WHERE jsonb_typeof(n) = 'object' AND n ? 'Node Type'",
      {std::string(plano.Text(0, 0))});
  std::vector<No> resultado;
  for (int i = 0; i < nos.Rows(); ++i)
    resultado.push_back({std::string(nos.Text(i, 0)), std::string(nos.Text(i, 1)), std::string(nos.Text(i, 2))});
  return resultado;
}

std::string Descreve(const std::vector<No>& nos) {
  std::string texto;
  for (const No& n : nos) texto += n.tipo + " " + n.tabela + " " + n.indice + "\n";
  return texto;
}

// Rows of each growing table read in the current transaction of this
// session: by sequential scans, and index entries read by index scans (a
// whole table read in the order of some index counts in full too).
std::map<std::string, long> LinhasLidas(pg::Connection& conexao) {
  // The counters cover the current transaction alone, so two calls can be subtracted only when
  // both fall inside the same one.
  std::map<std::string, long> linhas;
  for (const auto& tabela : kTabelasQueCrescem) {
    // For a table the function counts rows returned by sequential scans, and for an index the
    // entries returned by its scans, hence the sum over pg_index. The coalesce covers a table
    // without indexes. This query reads catalog tables, so measuring adds nothing to the counts it
    // measures.
    const pg::Result r = conexao.Execute(
        "SELECT pg_stat_get_xact_tuples_returned(c.oid) + coalesce((SELECT sum(pg_stat_get_xact_tuples_returned("
        "i.indexrelid)) FROM pg_index i WHERE i.indrelid = c.oid), 0) FROM pg_class c WHERE c.oid = to_regclass($1)",
        {tabela});
    linhas[tabela] = std::stol(std::string(r.Text(0, 0)));
  }
  return linhas;
}
// Number of scans started on the index in the current transaction. It rises even when a scan finds
// no entry, which lets a lookup for something absent prove its index too.
long VarredurasDoIndice(pg::Connection& conexao, const std::string& indice) {
  return std::stol(
      std::string(conexao.Execute("SELECT pg_stat_get_xact_numscans(to_regclass($1))", {indice}).Text(0, 0)));
}

// Fixture that builds the station once for the suite, because loading it is expensive, and gives
// each test its own connection and home directory. Tests must leave the shared rows as they found
// them; PoucasLinhasLidas sees to that with its rollback.
class PlanosIndicesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a server banco_ stays null here, and SetUp then skips each test with the reason.
    if (PgTestDatabase::Unavailable()) return;
    banco_ = std::make_unique<PgTestDatabase>();
    auto conexao = banco_->Connect();
    CarregaEsquemaEstacao(*conexao);
    conexao->Execute(kEstacaoGrande);
    // The indexes are built after the rows are in, as on a station that already has years of data.
    // The result is kept because the first test checks which indexes were created.
    resultado_ = CriaIndicesAbastecimentos(*conexao);
    // The planner chooses by statistics. Without them its estimates for freshly loaded tables
    // could lead to other plans than the ones the test expects.
    conexao->Execute("ANALYZE");
  }
  // Dropped here rather than at program exit, since a static member would otherwise outlive the
  // suite.
  static void TearDownTestSuite() { banco_.reset(); }

  void SetUp() override {
    // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies can use
    // conexao_ unchecked.
    if (auto motivo = PgTestDatabase::Unavailable()) GTEST_SKIP() << *motivo;
    ASSERT_NE(banco_, nullptr) << "the large station was not built";
    // Points this test's home at the shared database and adds the integrity section, before any
    // code under test runs.
    banco_->WriteConnectionIni(home_, kSecaoIntegridadeTeste);
    conexao_ = banco_->Connect();
  }

  // First column of the first row as text, with a null shown as "<null>" so that it differs from
  // an empty string. Callers pass queries that return a row.
  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const pg::Result r = conexao_->Execute(sql, params);
    return r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }

  // The code reads a handful of rows of each growing table, through the index.
  void PoucasLinhasLidas(const std::function<void(pg::Connection&)>& codigo, const std::string& indice,
                         const std::vector<std::string>& semLimite = {}) {
    // One transaction serves two ends: the counters are kept per transaction, and the rollback
    // below removes whatever the code wrote.
    conexao_->Execute("BEGIN");
    const auto antes = LinhasLidas(*conexao_);
    // An empty index name means that no single index is expected, and just the row limits are
    // checked.
    const long indiceAntes = indice.empty() ? 0 : VarredurasDoIndice(*conexao_, indice);
    // A fatal assertion inside the callback returns from the callback alone, so the second reading
    // and the rollback still take place.
    codigo(*conexao_);
    const auto depois = LinhasLidas(*conexao_);
    const long indiceDepois = indice.empty() ? 0 : VarredurasDoIndice(*conexao_, indice);
    // Both readings are taken before this point, because the counts are lost with the transaction.
    conexao_->Execute("ROLLBACK");
    for (const auto& tabela : kTabelasQueCrescem) {
      if (std::find(semLimite.begin(), semLimite.end(), tabela) != semLimite.end()) continue;
      // The difference is what the callback read. An index probe that returns 3 entries adds 3,
      // while a sequential scan of abastecimentos adds about 200,000 and fails.
      EXPECT_LE(depois.at(tabela) - antes.at(tabela), kPoucasLinhas) << tabela;
    }
    if (!indice.empty()) {
      // Few rows alone would not show which index served the query, so its scan count must have
      // risen as well.
      EXPECT_GT(indiceDepois, indiceAntes) << indice << " not used";
    }
  }

  // Static, as it is filled in SetUpTestSuite before any fixture object exists.
  inline static std::unique_ptr<PgTestDatabase> banco_;
  inline static ResultadoIndices resultado_;
  TempKorvaneHome home_;
  // The code under test, Valor and the counters all use this one session, which the
  // per-transaction counts depend on.
  std::unique_ptr<pg::Connection> conexao_;
};

// The newest fueling of a controller, as the reading cycle reads it
// (service/automacao_abastecimento.cpp, UltimoDoConcentrador).
const std::string kUltimoDoConcentrador =
    "SELECT regcbc, string_full FROM abastecimentos WHERE abt_cd_concentrador = $1 ORDER BY controle DESC LIMIT 1";

// The camera plate of a nozzle's fueling.
const std::string kPlacaDoBico =
    "SELECT l.* FROM leitura_placa l JOIN bombas b ON b.bic_cd_zona_camera = l.lpl_cd_zona_camera "
    "WHERE b.codbom = $1 AND NOT EXISTS (SELECT 1 FROM abastecimentos a WHERE a.bomba = b.codbom "
    "AND a.abt_ts_abastecimento > l.lpl_ts_leitura) "
    "AND NOT EXISTS (SELECT 1 FROM abastecimentos u WHERE u.abt_cd_leitura_placa = l.lpl_cd_leitura_placa) "
    "AND l.lpl_ts_leitura > localtimestamp - make_interval(mins => $2) ORDER BY l.lpl_ts_leitura DESC LIMIT 1";

// Checks each query from both sides: the plan of its text must name the expected index, and the
// code that runs it must scan that index and read few rows. The plan check also covers the query
// whose code cannot be called from here.
TEST_F(PlanosIndicesTest, EveryQueryOfTheRoadIsServedByItsIndex) {
  // Built by the start routine on the filled tables.
  std::vector<std::string> nomes;
  for (const auto& indice : IndicesAbastecimentos()) nomes.emplace_back(indice.nome);
  // The comparison includes the order, so the routine must report the indexes as created in the
  // order in which IndicesAbastecimentos lists them.
  EXPECT_EQ(resultado_.criados, nomes);
  EXPECT_TRUE(resultado_.falhas.empty());
  // Ties the constant to the row count written inside the load script. A change to one without the
  // other stops the test here.
  ASSERT_EQ(Valor("SELECT count(*) FROM abastecimentos"), std::to_string(kLinhas));

  // Row 123456 has 123456 % 16 = 0, so the script gave it to nozzle 01 on controller 1. That is
  // why the duplicate case below asks for controller 1.
  const std::string gravado = Valor("SELECT string_full FROM abastecimentos WHERE controle = 123456");
  // Read back instead of assumed, since the id depends on how many closed tills were loaded before
  // this one.
  const int caixaAberto =
      std::stoi(Valor("SELECT cai_cd_caixa FROM fechacaixa WHERE fechado = 'N' AND codpdv = '001'"));

  // One query with the index it must use. The same text may appear in two cases when two indexes
  // serve different parts of it.
  struct Caso {
    std::string nome;
    std::string sql;  // the text the code runs
    pg::Params params;
    // Must appear in the plan and, when codigo is set, must also gain scans while the code runs.
    std::string indice;
    std::function<void(pg::Connection&)> codigo;  // the code that runs it, where a test can call it
    std::vector<std::string> semLimite{};         // growing tables it still reads in full
    std::string tambemServe{};                    // another index that reads no more rows
  };
  const std::vector<Caso> casos{
      {"duplicado encontrado",
       "SELECT a.* FROM abastecimentos a WHERE trim(a.string_full) = trim($1) AND a.abt_cd_concentrador = $2 "
       "ORDER BY a.controle LIMIT 1",
       {" " + gravado + " ", 1},
       "idx_abastecimentos_string_full_trim",
       [&](pg::Connection& c) {
         // The blanks on both sides check that the record is trimmed before the comparison, and
         // that the index on the trimmed text still serves it.
         const auto achado = TAbastecimentoDao(c).ConsultaAbastecimentoPorString(" " + gravado + " ", 1);
         ASSERT_NE(achado, nullptr);
         EXPECT_EQ(achado->abt_cd_abastecimento, 123456);
       }},
      {"duplicado ausente",
       "SELECT a.* FROM abastecimentos a WHERE trim(a.string_full) = trim($1) AND a.abt_cd_concentrador = $2 "
       "ORDER BY a.controle LIMIT 1",
       {"(A2NUNCAGRAVADO)", 1},
       "idx_abastecimentos_string_full_trim",
       [](pg::Connection& c) {
         // An absent record is the costly case for a scan: LIMIT 1 stops at a match, and with no
         // match the whole table would be read.
         EXPECT_EQ(TAbastecimentoDao(c).ConsultaAbastecimentoPorString("(A2NUNCAGRAVADO)", 1), nullptr);
       }},
      {"maior registro do concentrador",
       "SELECT COALESCE(MAX(a.regcbc), 0) FROM abastecimentos a WHERE a.abt_cd_concentrador = $1",
       {1},
       "idx_abastecimentos_concentrador_regcbc",
       [](pg::Connection& c) { EXPECT_GT(TAbastecimentoDao(c).ConsultaMaxRegCBC(1), 9000); }},
      // A controller with no fuelings yet has no entries in either of its
      // indexes: the planner may take either, and both read nothing.
      {"ultimo do concentrador novo",
       kUltimoDoConcentrador,
       {3},
       "idx_abastecimentos_concentrador_controle",
       {},
       {},
       "idx_abastecimentos_concentrador_regcbc"},
      {"abastecimentos pendentes do bico",
       std::string("SELECT b.codbom, ") + sql_pendentes::kQuantidade + " AS quantidade, " +
           sql_pendentes::kUltimoValor + " AS ultimo, " + sql_pendentes::kPendenteHa4Horas +
           " AS antigo FROM bombas b WHERE b.codbom = $1",
       {"01"},
       "idx_abastecimentos_pendentes_bomba",
       [](pg::Connection& c) { TBicoDao(c).AtualizaQtdAbastecimentos(); }},
      {"descontinuidade do bico",
       "SELECT COALESCE(MAX(id_descontinuidade), 0) AS id FROM descontinuidade_encerrante WHERE numero_bico = $1",
       {"01"},
       "idx_descontinuidade_encerrante_bico",
       [](pg::Connection& c) { EXPECT_GT(TDescontinuidadeDao(c).GetMaxDescontinuidadeBico("01"), 0); }},
      {"placa lida para o bico",
       kPlacaDoBico,
       {"01", 15},
       "idx_abastecimentos_bomba_data",
       [](pg::Connection& c) {
         // Nozzle 01 is in zone 1, and its last fueling, row 200000, was 10 minutes before the
         // load. The reading of 11 minutes before is older than that fueling and is ruled out,
         // while NOV1A23, at 5 minutes, is newer and wins. With a window of 15 minutes this holds
         // for about 10 minutes after loading.
         EXPECT_EQ(TLeituraPlacaDao(c).consultarUltimaPlacaPorBico("01", 15)->lpl_ds_placa, "NOV1A23");
       }},
      {"placa ja tomada por um abastecimento",
       kPlacaDoBico,
       {"01", 15},
       "idx_abastecimentos_leitura_placa",
       [](pg::Connection& c) {
         // Same query and answer as the case before. It is repeated to require the index behind
         // the other NOT EXISTS, the one that asks whether a fueling already took this reading.
         EXPECT_EQ(TLeituraPlacaDao(c).consultarUltimaPlacaPorBico("01", 15)->lpl_ds_placa, "NOV1A23");
       }},
      {"caixa aberto do pdv",
       "select * from fechacaixa  where fechacaixa.codpdv  = $1 and fechacaixa.fechado  = $2 "
       "order by fechacaixa.cai_cd_caixa  desc limit 1 ",
       {"001", "N"},
       "idx_fechacaixa_abertos",
       [&](pg::Connection& c) {
         EXPECT_EQ(TCaixaDao(c).getCaixaAberto(std::string_view("001"))->cai_cd_caixa_referencia, caixaAberto);
       }},
      {"ultimo caixa aberto de pista",
       "select fechacaixa.*  from fechacaixa, pdv  where fechacaixa.codpdv  = pdv.codpdv  and fechacaixa.fechado  = "
       "$1 and pdv.tipo  = $2 order by fechacaixa.cai_cd_caixa  desc limit 1 ",
       {"N", "P"},
       "idx_fechacaixa_abertos",
       [&](pg::Connection& c) {
         // The open till of point of sale 003 was inserted later, but that point has type C. The
         // filter on type P must leave it out for the till of 001 to be the answer.
         EXPECT_EQ(TCaixaDao(c).getUltimoCaixaAbertoDePista()->cai_cd_caixa_referencia, caixaAberto);
       }},
      {"linha aberta do encerrante",
       "SELECT * FROM fechabomba WHERE enc_cd_caixa = $1 AND altera_preco IS NULL AND codbom = $2 "
       "ORDER BY controle DESC LIMIT 1",
       {caixaAberto, "01"},
       "idx_fechabomba_caixa_bico",
       [&](pg::Connection& c) { EXPECT_GT(TEncerranteDao(c).read(caixaAberto, "01")->enc_cd_encerrante, 0); }},
      {"preset do bico",
       "SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' AND p.codcb = $1 "
       "ORDER BY p.datapreset DESC, p.idpreset DESC LIMIT 1",
       {"01"},
       "idx_preset_bico_bomba_em_execucao",
       [](pg::Connection& c) { EXPECT_GT(TPresetDao(c).getPresetExecutandoPorBico("01")->idpreset, 0); }},
      {"preset do sensor",
       "SELECT p.* FROM preset_bico_bomba p WHERE p.situacao = 'E' AND p.codcb IN "
       "(SELECT b.codbom FROM bombas b WHERE b.bic_ds_sensor_idf = $1 AND b.bic_cd_concentrador = $2) "
       "ORDER BY p.datapreset DESC, p.idpreset DESC LIMIT 1",
       {"16", 2},
       "idx_preset_bico_bomba_em_execucao",
       [](pg::Connection& c) { EXPECT_EQ(TPresetDao(c).getPresetExecutandoPorSensor("16", 2)->idpreset, 0); }},
      {"processo de cartao preco",
       "SELECT p.apc_ds_cartao FROM alteracao_preco_cartao p WHERE p.apc_ds_cod_concentrador = $1::text "
       "AND p.apc_vl_preco_alterado = $2::numeric   AND p.apc_cd_concentrador = $3::integer "
       "  AND (NOT p.apc_bl_processo_concluido OR p.apc_ts_evento >= $4::timestamp) "
       "  AND NOT EXISTS (SELECT 1 FROM abastecimentos a WHERE a.abt_ds_cartao_preco = p.apc_ds_cartao"
       "     AND a.abt_cd_concentrador = p.apc_cd_concentrador AND a.abt_ts_abastecimento >= p.apc_ts_evento) "
       "ORDER BY p.apc_cd_alteracao_preco_cartao DESC LIMIT 1",
       {"01", "5.49", 1, "2024-03-10 10:00:00"},
       "idx_alteracao_preco_cartao_processo",
       [](pg::Connection& c) {
         // No loaded process can match: code 01 needs g to be a multiple of 16, so even, while the
         // price 5.49 needs g % 50 = 49, so odd. The empty answer means the search found nothing.
         EXPECT_EQ(TCartaoPrecoDao(c).getCartaoPrecoProcessoAberto("01", 5.49, 1, TDateTime::De(2024, 3, 10, 10)), "");
       }},
      {"selo gravado",
       "select * from cripto where cri_id_registro = $1 ",
       {180000},
       "cripto_cri_id_registro_idx",
       [](pg::Connection& c) { EXPECT_GT(TCriptoDao(c).ConsultarPorIdRegistro(180000)->cri_id_cripto, 0); }},
      {"selo calculado",
       "select md5(json_strip_nulls(to_json(a))::varchar || $2::varchar)::varchar(32) as md5 "
       "from abastecimentos a where a.controle = $1",
       {123456, kChaveIntegridadeTeste},
       "abastecimentos_pkey",
       [](pg::Connection& c) { EXPECT_EQ(TCriptoDao(c).CalculaSelo(123456, kChaveIntegridadeTeste).size(), 32u); }},
  };

  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::vector<No> nos = NosDoPlano(*conexao_, caso.sql, caso.params);
    bool usaIndice = false;
    for (const No& no : nos) {
      // One node with the index is enough. The match goes by index name alone, because a Bitmap
      // Index Scan node carries no table name.
      usaIndice = usaIndice || no.indice == caso.indice || (!caso.tambemServe.empty() && no.indice == caso.tambemServe);
      const bool crescente =
          std::find(kTabelasQueCrescem.begin(), kTabelasQueCrescem.end(), no.tabela) != kTabelasQueCrescem.end();
      const bool tolerada = std::find(caso.semLimite.begin(), caso.semLimite.end(), no.tabela) != caso.semLimite.end();
      // A parallel scan has the same node type in the JSON format, so it is caught too. Sequential
      // scans of small tables such as bombas or pdv pass.
      EXPECT_FALSE(no.tipo == "Seq Scan" && crescente && !tolerada) << Descreve(nos);
    }
    EXPECT_TRUE(usaIndice) << caso.indice << " not in\n" << Descreve(nos);
    // A case without a callback ends with the plan check.
    if (caso.codigo) PoucasLinhasLidas(caso.codigo, caso.indice, caso.semLimite);
  }
  // The one text no test can run through its code is checked against it.
  EXPECT_NE(TextoDoArquivo(std::filesystem::path(KORVANE_SOURCE_DIR) / "service" / "automacao_abastecimento.cpp")
                .find("\"" + kUltimoDoConcentrador + "\""),
            std::string::npos);
}

// Follows the fueling from reading to preset for each outcome of validation, since a step may run
// queries that the list in the first test does not name. Just the row limits apply, as no single
// index stands for the whole path.
TEST_F(PlanosIndicesTest, AWholeFuelingReadsNoGrowingTableInFull) {
  // A record already stored on controller 1, which makes the second case a duplicate.
  const std::string gravado = Valor("SELECT string_full FROM abastecimentos WHERE controle = 123456");
  struct Caso {
    std::string nome;
    std::string stringFull;
    // With 1000 stored and 10 litres sold, 1010 fits exactly. A reading of 1100 leaves 1100 - 10 -
    // 1000 = 90 litres unexplained and is expected as a jump; 9000 leaves 7990 and is expected as
    // a discontinuity.
    double encerrante;  // the nozzle's stored one is 1000 and the fueling has 10 litres
    // Expected print flag after validation. The duplicate is told apart by its X here, as its
    // inconsistency stays the normal one.
    std::string imprimiu;
    TInconsistencias inconsistencia;
    std::vector<std::string> semLimite{};
  };
  const std::vector<Caso> casos{
      {"aceito", "(A2NOVO0001)", 1010, "", TInconsistencias::_tiNomal},
      {"duplicado", gravado, 1010, "X", TInconsistencias::_tiNomal},
      // The gap fueling it stores has no plate: its completion makes the
      // camera lookup.
      {"salto de encerrante", "(A2NOVO0002)", 1100, "", TInconsistencias::_tiSaltoDeEncerrante},
      {"troca de placa", "(A2NOVO0003)", 9000, "", TInconsistencias::_tiDescontinuidadeDeEncerrante},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    PoucasLinhasLidas(
        [&](pg::Connection& c) {
          TAbastecimentoDao dao(c);
          // The highest loaded register of controller 1 is 9991: 10,000 is a multiple of 16, so g
          // % 16 equals the register % 16, and 9992 to 9999 fall on controller 2. The new fueling
          // therefore gets 9992.
          const std::int32_t ultimoRegistro = dao.ConsultaMaxRegCBC(1);
          // Run for its cost alone; the reading cycle makes this query too, so it belongs in the
          // count.
          c.Execute(kUltimoDoConcentrador, {1});

          TAbastecimento a;
          a.abt_cd_concentrador = 1;
          a.abt_ds_codigo_cbc = "01";
          a.abt_ds_string_full = caso.stringFull;
          a.abt_cd_reg_automacao = ultimoRegistro + 1;
          // 54.90 at 5.49 a litre is the 10 litres on which the totalizer figures of the cases are
          // built.
          a.abt_vl_abastecimento = 54.90;
          a.abt_vl_preco_unitario = 5.49;
          a.abt_vl_encerrante_automacao = caso.encerrante;
          a.abt_ds_cod_virgula = "3A";
          a.abt_dt_abastecimento = TDateTime::Agora();
          a.Integridade = true;
          // With its plate known the camera lookup, whose age window no index
          // serves yet, is not made.
          a.abt_ds_placa = "ABC1D23";
          // Filled before it is validated and validated before it is stored; the checks below look
          // at the fields that these two calls leave in the object.
          a.PreencheAbastecimento(c, false);
          // If validation fails, the rest of this callback is skipped, and the caller still rolls
          // back.
          ASSERT_TRUE(a.Valida(c, false, false, 2000));
          EXPECT_EQ(a.abt_fl_imprimiu, caso.imprimiu);
          EXPECT_EQ(a.tipoInconsistencia, caso.inconsistencia);
          dao.incluir(a, false, "");
          // Nozzle 01 has a preset in execution in the loaded data, so this step has a row to work
          // on.
          a.FinalizaPreset(c);
          // Valor uses the same session as c, so it sees the rows not yet committed. Each case
          // must have exactly one seal, the duplicate included, and this count falls under the row
          // limits as well.
          EXPECT_EQ(Valor("SELECT count(*) FROM cripto WHERE cri_id_registro = $1", {a.abt_cd_abastecimento}), "1");
        },
        "", caso.semLimite);
  }
}

}  // namespace
}  // namespace korvane::testing
