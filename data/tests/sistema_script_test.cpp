/*
 * Runs the schema update on real PostgreSQL databases and checks what it leaves behind: rows in
 * sistema_script and its history, the schema objects themselves, the log lines and the returned
 * ResultadoEstrutura. A script's id is its position in the list, and a run normally continues
 * after the ids already recorded, so several tests call the update again with a longer or changed
 * list. The fixture swaps the global Aplicacao, whose name and version end up in the rows. The
 * title override, the command line and the log are also shared by the process, so tests restore
 * them or measure from a saved mark.
 */
#include "data/sistema_script_business.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "data/scripts_sistema.hpp"
#include "platform/paths.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/sessao_travada.hpp"

namespace korvane {
namespace {

using korvane::testing::PgDatabaseTest;
using korvane::testing::PgTestDatabase;
using korvane::testing::TempKorvaneHome;

// Filling the list needs no database: the connection has default settings and is not opened here.
std::vector<std::string> ListaServico() {
  pg::Connection semUso(pg::ConnectionSettings{});
  std::vector<std::string> lista;
  MontaScriptsSistema(semUso, lista);
  return lista;
}

// First field of the first row; "<null>" for null, "<nenhuma>" without rows.
std::string Valor(pg::Connection& c, const std::string& sql, const pg::Params& valores = {}) {
  // Results are compared as text. A boolean joined with || or cast to text reads "true", while a
  // bare boolean column would arrive as "t"; that is why the queries below cast or concatenate.
  const pg::Result r = c.Execute(sql, valores);
  if (r.Rows() == 0) return "<nenhuma>";
  return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
}

// Counts occurrences, moving on by one character after each hit, so overlapping ones count too:
// "aa" occurs twice in "aaa".
int Contagem(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (size_t pos = texto.find(trecho); pos != std::string::npos; pos = texto.find(trecho, pos + 1)) ++n;
  return n;
}

// Joins name and type in column order, so a reordered, renamed or retyped column changes the text.
// For a table that does not exist the aggregate still gives one row holding null, which Valor
// turns into "<null>".
std::string Colunas(pg::Connection& c, const std::string& tabela) {
  return Valor(c,
               "select string_agg(column_name || ' ' || data_type, ', ' order by ordinal_position) "
               "from information_schema.columns where table_name = $1",
               {tabela});
}

// Gives each test a database, an open connection and a known application identity. SetUp parks the
// previous Aplicacao in anterior_ and TearDown moves it back.
class SistemaScriptTest : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before db() is used.
    if (IsSkipped()) return;
    anterior_ = std::move(Aplicacao);
    Aplicacao = std::make_unique<TAplicacao>();
    Aplicacao->AppDef.InternalName = "lumaDockLeituraAutomacao";
    Aplicacao->AppDef.FileVersion = "26.04.5.1";
    c = db().Connect();
  }
  void TearDown() override {
    Aplicacao = std::move(anterior_);
    sistema_script_internal::DefineTituloParaTestes("");
  }

  // A few station tables that service scripts touch.
  static void CriaTabelasBase(pg::Connection& conexao) {
    // Script 0 indexes itemped, script 1 alters sistema_registro and script 6 puts its trigger on
    // abastecimentos. Without these tables the tests that need those scripts to succeed would see
    // them fail.
    conexao.Execute("CREATE TABLE sistema_registro (sre_cd_registro integer PRIMARY KEY, sre_ds_app varchar(50))");
    conexao.Execute("CREATE TABLE itemped (vei_cd_item integer, vei_cd_mesa integer)");
    conexao.Execute("CREATE TABLE abastecimentos (controle integer, imprimiu varchar(1))");
  }

  TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> c;

 private:
  std::unique_ptr<TAplicacao> anterior_;
};

// Pins the position of the scripts, because the position is the id stored in the databases.
// Inserting or removing an entry in the middle would shift later ids onto other texts.
TEST(ScriptsSistema, ListaTem245ScriptsNaOrdemDosIds) {
  const std::vector<std::string> lista = ListaServico();
  // Has to stop the test on a wrong size: the table of cases already reads lista[48] and
  // lista[219] while it is being built.
  ASSERT_EQ(lista.size(), 245u);

  struct Caso {
    int id;
    std::string texto;
    bool exato;
  };
  // With exato the whole text must match, otherwise a fragment is enough, which is how id 5 can
  // appear twice. Entries 53 and 234 must repeat the texts of 48 and 219, so equal texts under two
  // ids are expected. Entries 94 and 152 keep their leading words, which make them fail as SQL;
  // the run on a new database relies on that.
  const std::vector<Caso> casos = {
      {0, "CREATE INDEX CONCURRENTLY itemped_vei_cd_mesa_idx ON itemped (vei_cd_mesa)", true},
      {1, "ALTER TABLE sistema_registro ADD sre_bl_aplicacao boolean", true},
      {5, "RAISE EXCEPTION 'Abastecimento Fracionado não pode ser alterado!'", false},
      {5, "CREATE OR REPLACE FUNCTION public.abastecimentos_fc_imp_frac()", false},
      {6, "CREATE TRIGGER abastecimento_frac_valid BEFORE UPDATE ON abastecimentos", false},
      {53, lista[48], true},
      {70, "ALTER TABLE abastecimentos ADD abt_ds_cod_virgula_valor_unitario bpchar(1) NULL", true},
      {94,
       "remove influenciando limite de campos tabela ALTER TABLE public.formaspagrecebida ADD vep_js_pro_frotas "
       "text NULL;",
       true},
      {101, "CREATE TABLE fipe (fip_cd_fipe serial4 NOT NULL,", false},
      {106, "CREATE TABLE leitura_placa (", false},
      {109, "ALTER TABLE concentrador ADD con_bl_leitura_placa BOOLEAN DEFAULT false NOT NULL", true},
      {113, "ALTER TABLE abastecimentos ADD abt_ds_placa VARCHAR(8)", true},
      {124, "CREATE TABLE zona_camera (", false},
      {131, "CREATE INDEX idx_bombas_zona ON bombas (bic_cd_zona_camera)", true},
      {152,
       "remove influenciando limite de campos tabela ALTER TABLE public.formaspagrecebida DROP COLUMN "
       "vep_js_pro_frotas;",
       true},
      {188, "ALTER TABLE empresa ADD pcx_bl_bloq_bico_qtd_aberto boolean DEFAULT false NOT NULL", true},
      {220, "CREATE TABLE desbloqueio_placa (", false},
      {234, lista[219], true},
      {240, "ALTER TABLE leitura_placa ALTER COLUMN lpl_ds_placa TYPE varchar(8)", true},
      {241, "CREATE TABLE funcionario_cargo_grupo (", false},
      {242, "ALTER TABLE concentrador ADD con_cd_ultima_leitura_cartao integer NULL", true},
      {243, "CREATE TABLE estado_temporario_bico (", false},
      {244, "ALTER TABLE concentrador ADD con_ds_ultima_leitura_cartao text NULL", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.id);
    if (caso.exato) {
      EXPECT_EQ(lista[static_cast<size_t>(caso.id)], caso.texto);
    } else {
      EXPECT_NE(lista[static_cast<size_t>(caso.id)].find(caso.texto), std::string::npos)
          << lista[static_cast<size_t>(caso.id)];
    }
  }
  // Multi-line statements keep their lines but lose the layout blank lines.
  EXPECT_TRUE(lista[5].ends_with("$function$"));
  EXPECT_EQ(lista[4].find('\n'), std::string::npos);

  // Appended after what the list holds: positions are no longer ids.
  pg::Connection semUso(pg::ConnectionSettings{});
  // Two entries are already there, so script n lands at n + 2: script 0 at index 2, script 244 at
  // 246, and 247 entries in total.
  std::vector<std::string> cheia = {"A", "B"};
  MontaScriptsSistema(semUso, cheia);
  ASSERT_EQ(cheia.size(), 247u);
  EXPECT_EQ(cheia[0], "A");
  EXPECT_EQ(cheia[2], lista[0]);
  EXPECT_EQ(cheia[246], lista[244]);
}

TEST(ScriptsSistema, SeparaScriptsRecusaIdsForaDeOrdem) {
  using estrutura_internal::SeparaScripts;
  // Text before the first marker is dropped, indentation is kept, trailing blank lines go, and
  // CRLF is read like LF.
  EXPECT_EQ(SeparaScripts("-- cabecalho\n--@@ 0\nA\n  linha 2\n\n--@@ 1\r\nB\r\n\r\n"),
            (std::vector<std::string>{"A\n  linha 2", "B"}));
  // Ids must count up from 0 without gaps or repeats. The four texts start at 1, repeat 0, use a
  // marker that is no number, and leave a space after the number.
  for (const char* texto : {"--@@ 1\nA\n", "--@@ 0\nA\n--@@ 0\nB\n", "--@@ 0\nA\n--@@ x\nB\n", "--@@ 0 \nA\n"}) {
    SCOPED_TRACE(texto);
    EXPECT_THROW(SeparaScripts(texto), std::runtime_error);
  }
}

// Runs the service's own list on a database holding just the base tables, so it covers scripts
// that succeed, scripts that fail and the bookkeeping of both.
TEST_F(SistemaScriptTest, BancoNovoRegistraCadaScriptDoServicoUmaVez) {
  CriaTabelasBase(*c);
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c);

  // Types and order are both pinned, with scr_bl_origem_pdv last, where a column added later to an
  // older table would also end up.
  EXPECT_EQ(Colunas(*c, "sistema_script"),
            "scr_cd_registro integer, scr_cd_id integer, scr_ts_cadastro timestamp without time zone, "
            "scr_ts_execucao timestamp without time zone, scr_ts_falha timestamp without time zone, "
            "scr_ds_app character varying, scr_ds_versao character varying, scr_ds_script text, scr_ds_falha text, "
            "scr_ds_md5 character varying, scr_cd_execucoes integer, scr_ts_atualizacao timestamp without time zone, "
            "scr_bl_origem_pdv boolean");
  EXPECT_EQ(Colunas(*c, "sistema_script_historico"),
            "sch_cd_registro integer, sch_cd_id integer, sch_ts_cadastro timestamp without time zone, "
            "sch_ds_app character varying, sch_ds_versao character varying, sch_ds_script text, sch_ds_falha text");

  // A count and distinct count of 245 with a range of 0 to 244 leave no room for a gap or a
  // duplicate. The last term requires exactly one of the two times to be set, so a row is either
  // executed or failed and not both or neither.
  EXPECT_EQ(Valor(*c,
                  "select count(*) || ' ' || count(distinct scr_cd_id) || ' ' || min(scr_cd_id) || ' ' || "
                  "max(scr_cd_id) || ' ' || bool_and(scr_bl_origem_pdv) || ' ' || bool_and(scr_cd_execucoes = 1) || "
                  "' ' || bool_and(scr_ds_md5 is null) || ' ' || "
                  "bool_and((scr_ts_execucao is null) <> (scr_ts_falha is null)) from sistema_script"),
            "245 245 0 244 true true true true");
  EXPECT_EQ(Valor(*c, "select count(*) || ' ' || count(distinct sch_cd_id) from sistema_script_historico"),
            "245 245");

  // Script 0 is an index built concurrently: it must have run for real.
  EXPECT_EQ(Valor(*c, "select (scr_ts_execucao is not null)::text from sistema_script where scr_cd_id = 0"), "true");
  // A concurrent build that breaks off can leave an invalid index behind, so finding the name is
  // not enough. PostgreSQL also refuses this statement inside a transaction block, so wrapping the
  // scripts in one would make this check fail.
  EXPECT_EQ(Valor(*c,
                  "select i.indisvalid::text from pg_index i join pg_class c on c.oid = i.indexrelid "
                  "where c.relname = 'itemped_vei_cd_mesa_idx'"),
            "true");
  EXPECT_EQ(Valor(*c,
                  "select scr_ds_app || '|' || scr_ds_versao || '|' || (scr_ts_execucao is not null) || '|' || "
                  "coalesce(scr_ds_falha, '<null>') from sistema_script where scr_cd_id = 1"),
            "lumaDockLeituraAutomacao|26.04.5.1|true|<null>");
  EXPECT_EQ(Valor(*c, "select count(*) from information_schema.columns where column_name = 'sre_bl_aplicacao'"), "1");
  // The tables differ on success: scr_ds_falha stays null, as checked above, while sch_ds_falha
  // holds an empty text.
  EXPECT_EQ(Valor(*c, "select sch_ds_falha from sistema_script_historico where sch_cd_id = 1"), "");

  // Script 5/6: a split fueling keeps its print mark.
  c->Execute("insert into abastecimentos (controle, imprimiu) values (1, 'F'), (2, 'X')");
  // Row 2 is marked 'X' and may change its mark. Row 1 is marked 'F' and may still change other
  // columns; it becomes controle 3, which the loop below uses.
  EXPECT_NO_THROW(c->Execute("update abastecimentos set imprimiu = 'S' where controle = 2"));
  EXPECT_NO_THROW(c->Execute("update abastecimentos set controle = 3 where controle = 1"));
  // Both new values must be refused for the 'F' row. Null needs its own case, since comparing with
  // <> against null gives null and a trigger written that way would let the change through.
  for (const char* novo : {"'S'", "null"}) {
    try {
      c->Execute(std::string("update abastecimentos set imprimiu = ") + novo + " where controle = 3");
      // Reached only when the update raised nothing; the loop then goes on to the next value.
      ADD_FAILURE() << "alterou " << novo;
    } catch (const pg::Error& e) {
      // The text is the bare server message, without severity or context, and the same form is
      // what ends up in scr_ds_falha.
      EXPECT_STREQ(e.what(), "Abastecimento Fracionado não pode ser alterado!");
    }
  }

  // The suite's other tables are absent here, so most scripts fail and stay failed.
  // Every failure names a missing object or an existing column, except the two texts that are no statements.
  EXPECT_EQ(Valor(*c,
                  "select string_agg(scr_cd_id::text, ',' order by scr_cd_id) from sistema_script "
                  "where scr_ds_falha not like '% does not exist' and scr_ds_falha not like '% already exists'"),
            "94,152");
  // Built again to compare with the stored texts: a script must be recorded exactly as listed,
  // whether it ran (5) or failed (94).
  const std::vector<std::string> lista = ListaServico();
  EXPECT_EQ(Valor(*c,
                  "select (scr_ts_falha is not null) || '|' || (scr_ts_execucao is null) || '|' || scr_ds_falha "
                  "from sistema_script where scr_cd_id = 2"),
            "true|true|relation \"produtos\" does not exist");
  EXPECT_EQ(Valor(*c, "select sch_ds_falha from sistema_script_historico where sch_cd_id = 2"),
            "relation \"produtos\" does not exist");
  EXPECT_EQ(Valor(*c, "select scr_ds_script from sistema_script where scr_cd_id = 94"), lista[94]);
  EXPECT_EQ(Valor(*c, "select scr_ds_script from sistema_script where scr_cd_id = 5"), lista[5]);
  EXPECT_EQ(Valor(*c, "select (scr_ts_falha is not null)::text from sistema_script where scr_cd_id = 94"), "true");

  const std::string log = testing::TextoDoLog();
  // Log lines end in CRLF. A success names just the id, while a failure also carries the script
  // text and the server message.
  EXPECT_NE(log.find(" --> AtualizaEstruturaBanco\r\n"), std::string::npos);
  EXPECT_NE(log.find(" Script executado: 1\r\n"), std::string::npos);
  EXPECT_NE(log.find(" Script NAO executado: 2 - " + lista[2] +
                     " ### VALIDACAO: relation \"produtos\" does not exist\r\n"),
            std::string::npos);

  // Everything is recorded: a second run runs nothing.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c);
  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script"), "245");
  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script_historico"), "245");
}

// Uses a list given by the caller and grows it between runs, showing that a recorded id, failed or
// not, is passed over and that just the added entries run.
TEST_F(SistemaScriptTest, ListaDoChamadorRegistraFalhaESucessoUmaVez) {
  CriaTabelasBase(*c);
  // The base table already has this column, so the script fails with a lasting error, which is
  // recorded.
  std::vector<std::string> lista = {"ALTER TABLE sistema_registro ADD sre_ds_app varchar(50)"};
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);

  const std::string linhaFalha =
      "select (scr_ts_execucao is null) || '|' || (scr_ts_falha is not null) || '|' || scr_cd_execucoes || '|' || "
      "scr_ds_falha || '|' || (scr_ts_atualizacao is null) from sistema_script where scr_cd_id = 0";
  // In order: no execution time, a failure time, one execution, the message, and no update time.
  // The same text is compared again after the later runs to show that the row was left alone.
  const std::string esperado = "true|true|1|column \"sre_ds_app\" of relation \"sistema_registro\" already exists|true";
  EXPECT_EQ(Valor(*c, linhaFalha), esperado);
  EXPECT_EQ(Valor(*c, "select count(*) || '|' || max(sch_ds_falha) from sistema_script_historico"),
            "1|column \"sre_ds_app\" of relation \"sistema_registro\" already exists");

  // A failed id is not tried again; the next entry runs once, quotes and all.
  lista.push_back("COMMENT ON TABLE sistema_registro IS 'registro d''execução'");
  // The first of these calls runs entry 1, the second finds nothing left to do. Two rows in each
  // table prove that neither call repeated anything.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  EXPECT_EQ(Valor(*c, linhaFalha), esperado);
  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script"), "2");
  EXPECT_EQ(Valor(*c, "select scr_ds_script || '|' || (scr_ts_execucao is not null) from sistema_script "
                      "where scr_cd_id = 1"),
            lista[1] + "|true");
  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script_historico"), "2");
  // An empty text and not null: coalesce would have turned null into "<null>".
  EXPECT_EQ(Valor(*c, "select coalesce(sch_ds_falha, '<null>') from sistema_script_historico where sch_cd_id = 1"), "");
  EXPECT_EQ(Valor(*c, "select obj_description('sistema_registro'::regclass)"), "registro d'execução");
  EXPECT_EQ(lista.size(), 2u);  // the caller's list stays as given

  // An empty text is no statement: it fails like any other.
  lista.push_back("");
  // The new entry has id 2. Its row must keep the empty text and carry a failure time, so the id
  // counts as done.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  EXPECT_EQ(Valor(*c, "select (scr_ts_falha is not null) || '|' || scr_ds_script from sistema_script "
                      "where scr_cd_id = 2"),
            "true|");
}

// Starts from a sistema_script table without scr_bl_origem_pdv. The update has to add the column
// and flag the old rows before it works out where to start.
TEST_F(SistemaScriptTest, TabelaAntigaGanhaFlagAntesDoNumeroInicial) {
  c->Execute(
      "CREATE TABLE sistema_script (scr_cd_registro SERIAL PRIMARY KEY, scr_cd_id INTEGER NOT NULL, "
      "scr_ts_cadastro TIMESTAMP DEFAULT now(), scr_ts_execucao TIMESTAMP, scr_ts_falha TIMESTAMP, "
      "scr_ds_app VARCHAR(50), scr_ds_versao VARCHAR(50), scr_ds_script TEXT, scr_ds_falha TEXT, "
      "scr_ds_md5 VARCHAR(50), scr_cd_execucoes INTEGER, scr_ts_atualizacao TIMESTAMP)");
  // The rows cover the flagging rule: another application, the excluded name in upper case, no
  // name, the excluded name inside a longer one, and id 3 twice from two applications.
  c->Execute(
      "insert into sistema_script (scr_cd_id, scr_ds_app) values (0, 'lumaDockLeituraAutomacao'), "
      "(1, 'LUMADOCKPAY'), (2, null), (3, 'x-lumadockpay-y'), (3, 'KorvanePDV')");
  EXPECT_FALSE(ExisteColuna(*c, "sistema_script", "scr_bl_origem_pdv"));

  // The entries x0 to x3 are not SQL. If the run started too early they would leave extra failed
  // rows, which the next check would show.
  std::vector<std::string> lista = {"x0", "x1", "x2", "x3", "CREATE TABLE t_quatro (a int)"};
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);

  // Ordered by insertion. Names containing lumadockpay in whatever case stay null, as does the row
  // without a name; the others become true. With 3 the highest flagged id, the run begins at 4 and
  // adds a single row.
  EXPECT_EQ(Valor(*c,
                  "select string_agg(scr_cd_id || ':' || coalesce(scr_bl_origem_pdv::text, 'null'), ' ' "
                  "order by scr_cd_registro) from sistema_script"),
            "0:true 1:null 2:null 3:null 3:true 4:true");
  EXPECT_EQ(Valor(*c, "select (scr_ts_execucao is not null)::text from sistema_script where scr_cd_id = 4"), "true");

  struct Caso {
    const char* tabela;
    const char* coluna;
    bool existe;
  };
  // Upper and lower case are treated alike for table and column. The last table name contains
  // quotes that would make a pasted condition true, so it has to be handled as a plain value that
  // matches nothing.
  for (const Caso& caso : std::vector<Caso>{{"sistema_script", "SCR_BL_ORIGEM_PDV", true},
                                            {"SISTEMA_SCRIPT", "scr_cd_id", true},
                                            {"sistema_script", "nada", false},
                                            {"nada", "scr_cd_id", false},
                                            {"x' or '1'='1", "scr_cd_id", false}}) {
    SCOPED_TRACE(std::string(caso.tabela) + "." + caso.coluna);
    EXPECT_EQ(ExisteColuna(*c, caso.tabela, caso.coluna), caso.existe);
  }

  // Once the column exists nothing is flagged again.
  c->Execute("update sistema_script set scr_bl_origem_pdv = null where scr_cd_id = 0");
  AjustaSistemaScript(*c);
  EXPECT_EQ(Valor(*c, "select coalesce(scr_bl_origem_pdv::text, 'null') from sistema_script where scr_cd_id = 0"),
            "null");
}

// Checks first the condition for the consistency pass on its own, then the pass itself on a
// database whose records no longer agree with the list.
TEST_F(SistemaScriptTest, PassagemDeConsistenciaSoNoPdvComVersaoAntiga) {
  struct Caso {
    const char* titulo;
    const char* versao;
    bool roda;
  };
  for (const Caso& caso : std::vector<Caso>{{"KorvanePDV", "26.03.9.9", true},
                                            {"KorvanePDV", "26.04.1.0", true},
                                            {"KorvanePDV", "26.04.1.1", false},
                                            {"KorvanePDV", "3", false},
                                            {"KorvanePDV", "", false},
                                            {"korvanepdv", "1", false},
                                            {"data_tests", "1", false}}) {
    SCOPED_TRACE(std::string(caso.titulo) + " " + caso.versao);
    EXPECT_EQ(sistema_script_internal::ExigeVerificacao(caso.titulo, caso.versao), caso.roda);
  }

  c->Execute("CREATE TABLE empresa (versao_korvanepdv varchar(20))");
  c->Execute("insert into empresa values ('26.03.0.0')");
  std::vector<std::string> lista = {"CREATE TABLE t_a (a int)", "CREATE TABLE t_b (b int)",
                                    "CREATE TABLE t_c (c int)"};
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  // Creates the two kinds of disagreement after a normal run: id 1 has no row any more, and id 0
  // has a recorded text that differs from the list. Id 2 stays untouched as the control.
  c->Execute("delete from sistema_script where scr_cd_id = 1");
  lista[0] = "CREATE TABLE t_a2 (a int)";
  const std::string estado =
      "select string_agg(scr_cd_id || ':' || scr_ds_script || ':' || scr_cd_execucoes || ':' || "
      "(scr_ts_atualizacao is not null), ' ' order by scr_cd_id) from sistema_script";

  // This service's title never runs the pass, whatever the company's version.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  // An ordinary run continues after the highest id, 2, so neither the gap at 1 nor the changed
  // text at 0 is noticed.
  EXPECT_EQ(Valor(*c, estado), "0:CREATE TABLE t_a (a int):1:false 2:CREATE TABLE t_c (c int):1:false");

  // The title override outlives this test unless reset, which is why TearDown calls the same
  // function.
  sistema_script_internal::DefineTituloParaTestes("KorvanePDV");
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  // The changed script runs again in its own row, so its count goes to 2 and its update time is
  // set. The missing one gets a new row with count 1, and script 2, which agrees, is not run
  // again.
  EXPECT_EQ(Valor(*c, estado),
            "0:CREATE TABLE t_a2 (a int):2:true 1:CREATE TABLE t_b (b int):1:false 2:CREATE TABLE t_c (c int):1:false");
  // Script 1 ran again as a fresh insert; it failed since t_b already exists.
  EXPECT_EQ(Valor(*c, "select scr_ds_falha from sistema_script where scr_cd_id = 1"),
            "relation \"t_b\" already exists");
  EXPECT_EQ(Valor(*c, "select (to_regclass('t_a2') is not null)::text"), "true");
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find(" Script inconsistente: 0 - CREATE TABLE t_a2 (a int)\r\n"), std::string::npos);
  EXPECT_NE(log.find(" Script inconsistente (nao encontrado): 1 - CREATE TABLE t_b (b int)\r\n"), std::string::npos);
  EXPECT_NE(log.find(" Script - VerificaInconsistencias - FIM\r\n"), std::string::npos);
}

// The override file has a fixed name beside the executable, so every case
// that writes it lives in this one test.
TEST_F(SistemaScriptTest, ArquivoTesteScriptSubstituiListaEmModoDebug) {
  const std::filesystem::path arquivo = platform::ExecutableFolder() / "TESTE_SCRIPT.txt";
  // Removes the file and puts the command line back in its destructor, so this also happens when a
  // failed ASSERT or an exception leaves the test early. It has to be created before the first
  // DefineLinhaComando, since linha is copied at that moment. The remove call takes an error code
  // because a destructor must not throw, for instance when the file cannot be deleted.
  struct Restaura {
    std::filesystem::path arquivo;
    std::vector<std::string> linha = LinhaComando();
    ~Restaura() {
      std::error_code ec;
      std::filesystem::remove(arquivo, ec);
      DefineLinhaComando(linha);
    }
  } restaura{arquivo};
  // Binary mode keeps the CRLF and LF bytes as written, and truncating lets a later case replace
  // the whole content.
  const auto escreve = [&](const std::string& conteudo) {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << conteudo;
  };
  const std::string ids = "select string_agg(scr_cd_id || '=' || scr_ds_script, ' | ' order by scr_cd_id) "
                          "from sistema_script";

  // The comment line must take up no id, and FIM ends the list, so t_tres after it must not be
  // created.
  escreve("CREATE TABLE t_um (a int)\r\n-- comentario\r\nCREATE TABLE t_dois (a int)\r\nFIM\r\n"
          "CREATE TABLE t_tres (a int)\r\n");
  // Outside debug mode the file is not read.
  DefineLinhaComando({"data_tests"});
  std::vector<std::string> lista = {"CREATE TABLE t_lista (a int)"};
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c, &lista);
  EXPECT_EQ(Valor(*c, ids), "0=CREATE TABLE t_lista (a int)");

  DefineLinhaComando({"data_tests", "DEBUG"});
  // A fresh database is needed: in the first one id 0 is already recorded, so the first script of
  // the file would be passed over.
  PgTestDatabase novo;
  auto c2 = novo.Connect();
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c2, &lista);
  EXPECT_EQ(Valor(*c2, ids), "0=CREATE TABLE t_um (a int) | 1=CREATE TABLE t_dois (a int)");
  EXPECT_EQ(Valor(*c2, "select (to_regclass('t_tres') is null and to_regclass('t_dois') is not null)::text"), "true");
  // In debug mode the caller's own vector is replaced by the content of the file; t_lista is gone
  // from it.
  EXPECT_EQ(lista, (std::vector<std::string>{"CREATE TABLE t_um (a int)", "CREATE TABLE t_dois (a int)"}));

  // With the whole service list recorded, the file's ids are all below the start.
  PgTestDatabase completo;
  auto c3 = completo.Connect();
  DefineLinhaComando({"data_tests"});
  // Records ids 0 to 244 first. The file offers just ids 0 and 1, so the debug run that follows
  // has nothing to execute and t_um must not appear.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c3);
  DefineLinhaComando({"data_tests", "DEBUG"});
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c3);
  EXPECT_EQ(Valor(*c3, "select count(*) || ' ' || max(scr_cd_id) from sistema_script"), "245 244");
  EXPECT_EQ(Valor(*c3, "select (to_regclass('t_um') is null)::text"), "true");

  // An empty line is an empty statement: it runs, fails and is recorded.
  escreve("\r\n");
  PgTestDatabase vazio;
  auto c4 = vazio.Connect();
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*c4);
  // The stored script text is empty, hence nothing between the two bars; the single row carries a
  // failure time.
  EXPECT_EQ(Valor(*c4, "select count(*) || '|' || max(scr_ds_script) || '|' || bool_and(scr_ts_falha is not null) "
                       "from sistema_script"),
            "1||true");
}

// Two sessions update the same database at once, and each script must still be recorded once.
TEST_F(SistemaScriptTest, DuasExecucoesSimultaneasRodamCadaScriptUmaVez) {
  // Once on a fresh database, once with the tables already there (where both
  // would otherwise read the same start number).
  PgTestDatabase preparado;
  {
    auto p = preparado.Connect();
    // An empty list creates the control tables without recording a script, so both sessions later
    // find them present and empty.
    std::vector<std::string> vazia;
    TSistemaScriptBusiness::AtualizaEstruturaBanco(*p, &vazia);
    ASSERT_EQ(Valor(*p, "select (to_regclass('sistema_script') is not null)::text"), "true");
  }
  for (PgTestDatabase* banco : {&db(), &preparado}) {
    SCOPED_TRACE(banco->Name());
    auto principal = banco->Connect();
    CriaTabelasBase(*principal);
    auto a = banco->Connect();
    auto b = banco->Connect();
    // Both threads wait here until the other has arrived, which makes the two runs overlap as
    // closely as possible. Each uses its own connection, since a session-level lock does not block
    // the session that holds it.
    std::latch largada(2);
    const auto roda = [&largada](pg::Connection* conexao) {
      largada.arrive_and_wait();
      TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao);
    };
    std::thread ta(roda, a.get());
    std::thread tb(roda, b.get());
    ta.join();
    tb.join();

    EXPECT_EQ(Valor(*principal,
                    "select count(*) || ' ' || count(distinct scr_cd_id) || ' ' || min(scr_cd_id) || ' ' || "
                    "max(scr_cd_id) from sistema_script"),
              "245 245 0 244");
    EXPECT_EQ(Valor(*principal, "select count(*) || ' ' || count(distinct sch_cd_id) from sistema_script_historico"),
              "245 245");
    // Neither script can succeed twice, because the index or column would already exist. Finding
    // both marked as executed shows that no second attempt overwrote the result.
    EXPECT_EQ(Valor(*principal,
                    "select count(*) from sistema_script where scr_cd_id in (0, 1) and scr_ts_execucao is not null"),
              "2");
    // Both sessions gave the lock back.
    EXPECT_EQ(Valor(*principal,
                    "select count(*) from pg_locks where locktype = 'advisory' and "
                    "database = (select oid from pg_database where datname = current_database())"),
              "0");
  }
}

// Another process holds the run and builds an index concurrently while this
// one waits: the wait must not hold a snapshot that the index build waits for.
TEST_F(SistemaScriptTest, EsperaPelaOutraExecucaoNaoTravaIndiceConcorrente) {
  CriaTabelasBase(*c);
  const long long chave = sistema_script_internal::ChaveTrava();
  // A session-level lock on the key the update uses, so c stands in for the other process. It
  // stays held across the following statements until it is unlocked explicitly.
  c->Execute("select pg_advisory_lock($1)", {chave});

  auto b = db().Connect();
  std::thread tb([&b] { TSistemaScriptBusiness::AtualizaEstruturaBanco(*b); });

  // Wait (bounded, only to detect a hang) until the other session asks for the lock.
  bool pediu = false;
  // At most 6000 rounds of 10 ms, about a minute.
  for (int i = 0; i < 6000 && !pediu; ++i) {
    // The own session is left out because the text of this very query contains advisory_lock and
    // would match itself.
    pediu = Valor(*c,
                  "select count(*) from pg_stat_activity where datname = current_database() and "
                  "pid <> pg_backend_pid() and query like '%advisory_lock%'") != "0";
    if (!pediu) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Expected, not asserted: leaving the test here would destroy a thread that was not joined,
  // which ends the process, and b would still be waiting for the lock.
  EXPECT_TRUE(pediu);
  // A concurrent build waits for older snapshots to go away. If b sat in one blocking statement
  // for the lock, it would hold such a snapshot while waiting for c, and the two would wait for
  // each other.
  EXPECT_NO_THROW(c->Execute("CREATE INDEX CONCURRENTLY itemped_vei_cd_item_idx ON itemped (vei_cd_item)"));
  // Nothing was prepared while the lock was held elsewhere.
  EXPECT_EQ(Valor(*c, "select (to_regclass('sistema_script') is null)::text"), "true");
  // Lets b go on; without it the join below would not return.
  c->Execute("select pg_advisory_unlock($1)", {chave});
  tb.join();

  EXPECT_EQ(Valor(*c, "select count(*) || ' ' || count(distinct scr_cd_id) from sistema_script"), "245 245");
}

// A failure that says nothing about what the script does leaves it
// unrecorded: the run stops there and a later run begins with it. A failure
// of what it does is recorded, and the run goes on.
TEST_F(SistemaScriptTest, FalhaPassageiraNaoERegistradaEAProximaRodadaComecaNoScript) {
  struct Caso {
    const char* estado;
    bool passageira;
    bool conexaoPerdida;
  };
  // The first five are a cancelled statement, a lock not obtained, a deadlock and two connection
  // errors, which say nothing about the script itself. The last three are a missing table, a
  // duplicate column and a duplicate key, which the script causes. Class 08 additionally reports
  // the connection as lost.
  const std::vector<Caso> casos = {{"57014", true, false}, {"55P03", true, false}, {"40P01", true, false},
                                   {"08006", true, true},  {"08000", true, true},  {"42P01", false, false},
                                   {"42701", false, false}, {"23505", false, false}};
  const std::string ids = "select coalesce(string_agg(scr_cd_id || ':' || (scr_ts_execucao is not null), ',' "
                          "order by scr_cd_id), '') from sistema_script";
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.estado);
    ReiniciaLogRotina();
    PgTestDatabase banco;
    auto conexao = banco.Connect();
    // This table is the switch: script 1 raises the chosen state while it exists and succeeds once
    // it is dropped. The errors come from RAISE, so the session stays usable even for the
    // connection codes, and conexao can still be queried below.
    conexao->Execute("CREATE TABLE marca (a int)");
    const std::string falha = std::string("falha ") + caso.estado;
    std::vector<std::string> lista = {
        "CREATE TABLE t_antes (a int)",
        "DO $$BEGIN IF to_regclass('marca') IS NOT NULL THEN RAISE EXCEPTION '" + falha + "' USING ERRCODE = '" +
            caso.estado + "'; END IF; END$$",
        "CREATE TABLE t_depois (a int)"};
    // The log keeps growing over the cases, so its length is taken here and the counts look only
    // at what comes after.
    const std::string logAntes = testing::TextoDoLog();

    const ResultadoEstrutura primeira = TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao, &lista);
    // Tried again while the cause lasts: the same stop, no new line.
    const ResultadoEstrutura segunda = TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao, &lista, true);
    const std::string log = testing::TextoDoLog().substr(logAntes.size());
    // A lasting failure is recorded in the first run, script 2 still runs, and the second run
    // finds nothing left. One failure line therefore covers both runs.
    if (!caso.passageira) {
      EXPECT_FALSE(primeira.pendente);
      EXPECT_FALSE(segunda.pendente);
      EXPECT_EQ(Valor(*conexao, ids), "0:true,1:false,2:true");
      EXPECT_EQ(Valor(*conexao, "select scr_ds_falha from sistema_script where scr_cd_id = 1"), falha);
      EXPECT_EQ(Contagem(log, " Script NAO executado: 1 - DO $$BEGIN"), 1);
      continue;
    }
    // Both runs must report the same stop, with the id of the script that failed and the server
    // message unchanged.
    for (const ResultadoEstrutura& r : {primeira, segunda}) {
      EXPECT_TRUE(r.pendente);
      EXPECT_EQ(r.scriptPendente, 1);
      EXPECT_EQ(r.motivo, falha);
      EXPECT_EQ(r.conexaoPerdida, caso.conexaoPerdida);
    }
    // Script 1 has no row and script 2 was not reached, so the next run starts at 1. A row for 1
    // would make later runs pass over it.
    EXPECT_EQ(Valor(*conexao, ids), "0:true");
    EXPECT_EQ(Valor(*conexao, "select count(*) from sistema_script_historico"), "1");
    EXPECT_EQ(Valor(*conexao, "select (to_regclass('t_depois') is null)::text"), "true");
    const std::string porque = caso.conexaoPerdida ? "conexao com o banco de dados perdida, atualizacao interrompida"
                                                   : "falha passageira, fica para a proxima tentativa";
    // The exact line must occur once over both runs; the shorter text after it makes sure there is
    // no second line with other wording.
    EXPECT_EQ(Contagem(log, " Script NAO executado: 1 - " + porque + " ### VALIDACAO: " + falha + "\r\n"), 1);
    EXPECT_EQ(Contagem(log, "Script NAO executado: 1"), 1);

    // Once the cause is gone the next run begins with that script.
    conexao->Execute("DROP TABLE marca");
    EXPECT_FALSE(TSistemaScriptBusiness::AtualizaEstruturaBanco(*conexao, &lista, true).pendente);
    EXPECT_EQ(Valor(*conexao, ids), "0:true,1:true,2:true");
    // Three runs leave one header line, so the two calls that pass true add none.
    EXPECT_EQ(Contagem(testing::TextoDoLog().substr(logAntes.size()), " --> AtualizaEstruturaBanco\r\n"), 1);
  }
}

// A script waits for a lock that a point-of-sale transaction holds: it is
// cancelled, gives up at its time-out, or its session is ended. Either way it
// is not recorded, the run stops with one line, and the next run runs it.
TEST_F(SistemaScriptTest, ScriptQueEsperaUmaTravaParaSemRegistroENaoEsperaParaSempre) {
  enum class Fim { Cancelado, TempoEsgotado, SessaoEncerrada };
  struct Caso {
    const char* nome;
    Fim fim;
    std::string motivo;
  };
  // An empty motivo means the message is not compared with a fixed text, though the log line must
  // still carry whatever the result reported.
  const std::vector<Caso> casos = {
      {"cancelado", Fim::Cancelado, "canceling statement due to user request"},
      {"tempo esgotado", Fim::TempoEsgotado, "canceling statement due to lock timeout"},
      // The server's farewell may be lost with the socket: libpq's own message then.
      {"sessao encerrada", Fim::SessaoEncerrada, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ReiniciaLogRotina();
    PgTestDatabase banco;
    auto observador = banco.Connect();
    observador->Execute("CREATE TABLE alvo (a int)");
    auto motor = banco.Connect();
    // Serves two checks: the run must give up long before 45 seconds, and this value must be in
    // force again afterwards.
    motor->Execute("SET lock_timeout = '45s'");
    std::vector<std::string> lista = {"ALTER TABLE alvo ADD b int", "CREATE TABLE t_um (a int)",
                                      "CREATE TABLE t_dois (a int)"};
    const auto linhasAntes = testing::MensagensDoLog().size();

    // An open transaction that read the table, as a point of sale leaves one.
    auto leitor = banco.Connect();
    // The SELECT keeps its shared lock on alvo until the transaction ends, and ALTER TABLE needs
    // an exclusive one, so script 0 has to wait.
    leitor->Begin();
    leitor->Execute("SELECT count(*) FROM alvo");
    // Runs on another thread because the call blocks on the lock while this one looks for the
    // waiting session and interrupts it.
    auto rodada = std::async(std::launch::async,
                             [&] { return TSistemaScriptBusiness::AtualizaEstruturaBanco(*motor, &lista); });
    const std::string pid = testing::EsperaSessaoTravada(*observador, "ALTER TABLE alvo");
    ASSERT_FALSE(pid.empty());
    // For TempoEsgotado neither statement is sent, and the run has to end by its own time-out.
    if (caso.fim == Fim::Cancelado) observador->Execute("SELECT pg_cancel_backend($1::int)", {pid});
    if (caso.fim == Fim::SessaoEncerrada) observador->Execute("SELECT pg_terminate_backend($1::int)", {pid});
    // Without a time-out of its own the script would wait for the reader.
    if (rodada.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "o script esperou a transacao aberta";
      leitor->Commit();
    }
    const ResultadoEstrutura resultado = rodada.get();
    EXPECT_TRUE(resultado.pendente);
    EXPECT_EQ(resultado.scriptPendente, 0);
    if (!caso.motivo.empty()) {
      EXPECT_EQ(resultado.motivo, caso.motivo);
    }
    // Only the ended session counts as a lost connection; after a cancel or time-out motor must
    // still be open and usable.
    EXPECT_EQ(resultado.conexaoPerdida, caso.fim == Fim::SessaoEncerrada);
    EXPECT_EQ(motor->IsOpen(), caso.fim != Fim::SessaoEncerrada);
    EXPECT_EQ(Valor(*observador, "select count(*) from sistema_script"), "0");

    // One line for the stop, nothing for the scripts after it.
    const auto tudo = testing::MensagensDoLog();
    // Keeps just the messages written since linhasAntes, leaving out those of earlier cases.
    const std::vector<std::string> log(tudo.begin() + static_cast<long>(linhasAntes), tudo.end());
    int linhasScript = 0;
    for (const auto& linha : log) linhasScript += linha.find("Script ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(linhasScript, 1);
    const std::string porque = caso.fim == Fim::SessaoEncerrada
                                   ? "conexao com o banco de dados perdida, atualizacao interrompida"
                                   : "falha passageira, fica para a proxima tentativa";
    // Compares a whole message, without time stamp or line end, and takes the reason from the
    // result, which also covers the case without a fixed text.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Script NAO executado: 0 - " + porque + " ### VALIDACAO: " + resultado.motivo),
              log.end());

    // The reader must let go before the next run, or script 0 would wait again. It may already
    // have committed above.
    if (leitor->InTransaction()) leitor->Commit();
    // A reopened session starts with the server's defaults, so the setting has to be made again
    // for the last check to mean the same in each case.
    if (!motor->IsOpen()) {
      motor->Open();
      motor->Execute("SET lock_timeout = '45s'");
    }
    EXPECT_FALSE(TSistemaScriptBusiness::AtualizaEstruturaBanco(*motor, &lista).pendente);
    // Script 0 was left without a row, so this run starts at 0 and completes the three scripts in
    // order.
    EXPECT_EQ(Valor(*observador, "select string_agg(scr_cd_id || ':' || (scr_ts_execucao is not null), ',' "
                                 "order by scr_cd_id) from sistema_script"),
              "0:true,1:true,2:true");
    EXPECT_EQ(Valor(*observador, "select count(*) from information_schema.columns where table_name = 'alvo' and "
                                 "column_name = 'b'"),
              "1");
    // The session's own setting is back once the run is over.
    EXPECT_EQ(Valor(*motor, "SHOW lock_timeout"), "45s");
  }
}

}  // namespace
}  // namespace korvane
