/*
 * Checks the legacy statement lists as plain data, then runs AcertaBanco on test databases and
 * reads back what it left behind. The database tests prepare a station, set its two company
 * counters, and may run the structure engine first, whose flagged rows make AcertaBanco skip the
 * lists. After the call they compare counters, the database time zone, sequences, pre-sales and
 * the log. The log is evidence too, so a test that needs to know what one call wrote empties it
 * just before that call.
 */
#include "data/acerta_banco.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/fuso_horario.hpp"
#include "core/log.hpp"
#include "data/scripts_legado.hpp"
#include "data/scripts_sistema.hpp"
#include "data/sistema_script_business.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using korvane::testing::CarregaEsquemaEstacao;
using korvane::testing::PgDatabaseTest;
using korvane::testing::PgTestDatabase;
using korvane::testing::TempKorvaneHome;

// Lines the upgrade writes (the log drops the accents).
const std::string kServicoRodou =
    "Script nao executado: ALTER TABLE public.nfce   ALTER COLUMN nfc_tx_motivo DROP NOT NUeLL;  ### VALIDACAO: ";
// Both texts belong to entries the server rejects: position 1 of the service list and position 868
// of the point-of-sale list. A rejected statement is logged with its text, so finding the line
// proves that the list ran through that position.
const std::string kPdvRodou = "Script nao executado: asdfzxcv ### VALIDACAO: ";
const std::string kErro = "ERRO->UtilsDB.AcertaBanco - ERRO - ";

std::vector<std::string> ListaServico() {
  std::vector<std::string> lista;
  MontaScriptsServicoLegado(lista);
  return lista;
}

// The order matters: the first call replaces the content and the second appends, so swapping them
// would lose the positions from 473 on.
std::vector<std::string> ListaPdv() {
  std::vector<std::string> lista;
  MontaScriptsPdvLegado(lista);
  ComplementaScriptsPdvLegado(lista);
  return lista;
}

std::vector<std::string> ListaEstrutura() {
  // MontaScriptsSistema needs a connection in its signature but does not touch it, so default
  // settings are enough and tests without a database can call this.
  pg::Connection semUso(pg::ConnectionSettings{});
  std::vector<std::string> lista;
  MontaScriptsSistema(semUso, lista);
  return lista;
}

// First field of the first row; "<null>" for null, "<nenhuma>" without rows.
std::string Valor(pg::Connection& c, const std::string& sql, const pg::Params& valores = {}) {
  const pg::Result r = c.Execute(sql, valores);
  if (r.Rows() == 0) return "<nenhuma>";
  // The two markers keep a null and a missing row apart from an empty string. ConfiguracaoBanco,
  // for one, gives "<nenhuma>" when the database has no settings of its own.
  return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
}

// Columns in order: name, type (with length), not null, default.
std::string Colunas(pg::Connection& c, const std::string& tabela) {
  // In SQL a null operand makes the whole concatenation null, and string_agg skips nulls, so
  // without the coalesce calls a column lacking a length or a default would vanish from the
  // result. An integer key without a default reads "cri_id_registro integer not null".
  return Valor(c,
               "select string_agg(column_name || ' ' || data_type || coalesce('(' || character_maximum_length || ')', "
               "'') || case when is_nullable = 'NO' then ' not null' else '' end || coalesce(' default ' || "
               "column_default, ''), ', ' order by ordinal_position) from information_schema.columns "
               "where table_schema = 'public' and table_name = $1",
               {tabela});
}

// The database-level settings of the connection's database.
std::string ConfiguracaoBanco(pg::Connection& c) {
  // A setrole of 0 marks the settings that hold for all roles; settings made for a single role in
  // this database are left out.
  return Valor(c,
               "select array_to_string(setconfig, ',') from pg_db_role_setting s join pg_database d on d.oid = "
               "s.setdatabase where d.datname = current_database() and s.setrole = 0");
}

void LimpaLog() {
  std::error_code erro;
  // The error_code form does not throw, so a log that cannot be removed does not abort the test
  // here.
  std::filesystem::remove(CaminhoArquivoLog(), erro);
}

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Station tables, the company row with its counters, and the application
// record the structure engine writes into sistema_script.
class AcertaBancoTest : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip raised in the base class returns from that method alone, so without this check the
    // code below would go on to ask for a database.
    if (IsSkipped()) return;
    // Aplicacao is shared by the whole process. The engine copies its name and version into the
    // rows it records, so the test installs fixed values and TearDown puts the earlier object
    // back.
    anterior_ = std::move(Aplicacao);
    Aplicacao = std::make_unique<TAplicacao>();
    Aplicacao->AppDef.InternalName = "lumaDockConfigurador";
    Aplicacao->AppDef.FileVersion = "26.04.5.1";
    c = db().Connect();
  }
  void TearDown() override { Aplicacao = std::move(anterior_); }

  // Takes the connection as a parameter because one test builds a new database per case instead of
  // using the fixture's. A null counter stands for a station where that list has never run. The
  // schema must come first, as the insert needs the empresa table.
  static void PreparaEstacao(pg::Connection& conexao, const pg::Value& servicos, const pg::Value& pdv) {
    CarregaEsquemaEstacao(conexao);
    conexao.Execute("insert into empresa (idq, idscriptservicos, idscriptpdv) values (1, $1, $2)", {servicos, pdv});
  }

  // The engine has run once: its rows are flagged, so the old lists are done.
  void MarcaEstruturaExecutada() { TSistemaScriptBusiness::AtualizaEstruturaBanco(*c); }

  TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> c;

 private:
  std::unique_ptr<TAplicacao> anterior_;
};

TEST(ScriptsLegado, ListasTemOsTamanhosEOsTextosDasPosicoes) {
  const std::vector<std::string> servico = ListaServico();
  const std::vector<std::string> pdv = ListaPdv();
  // The company counters store positions in these lists, so an entry added or removed in the
  // middle would make stations skip or repeat statements. The sizes and the sampled positions
  // below catch such a shift.
  ASSERT_EQ(servico.size(), 297u);
  ASSERT_EQ(pdv.size(), 1756u);
  std::vector<std::string> primeiraParte;
  MontaScriptsPdvLegado(primeiraParte);
  EXPECT_EQ(primeiraParte.size(), 473u);

  // The list is held by reference, so the two vectors above must stay alive and unchanged while
  // the cases are used.
  struct Caso {
    const std::vector<std::string>& lista;
    int posicao;
    std::string texto;
  };
  const std::string cripto =
      "create table cripto (cri_id_cripto serial primary key, cri_id_registro integer not null, cri_ds_md5 "
      "varchar(32))";
  // Some texts stand at two positions, such as con_ds_mac at service 62 and 71, and some entries
  // are empty, a single blank or just dashes. Each still occupies a position, so none may be
  // merged, trimmed or dropped.
  std::vector<Caso> casos = {
      {servico, 0, "ALTER TABLE EMPRESA ADD IDSCRIPTSERVICOS INTEGER "},
      {servico, 1, "ALTER TABLE public.nfce   ALTER COLUMN nfc_tx_motivo DROP NOT NUeLL; "},
      {servico, 42, "ALTER TABLE concentrador ADD con_cd_tempo_retorno INTEGER DEFAULT 1 NOT NULL"},
      {servico, 43, "ALTER TABLE concentrador ADD con_bl_usa_cartao_preco BOOLEAN DEFAULT FALSE NOT NULL"},
      {servico, 49, "ALTER TABLE concentrador ADD con_bl_encerrante_fiscal BOOLEAN DEFAULT False NOT NULL"},
      {servico, 57, "ALTER TABLE cartes ADD COLUMN car_fl_tipo_inclusao CHAR(1) default 'P' NOT NULL"},
      {servico, 62, "ALTER TABLE concentrador ADD con_ds_mac TEXT"},
      {servico, 71, "ALTER TABLE concentrador ADD con_ds_mac TEXT"},
      {servico, 63, "ALTER TABLE concentrador ADD con_cd_ultimo_reg Integer"},
      {servico, 72, "ALTER TABLE concentrador ADD con_cd_ultimo_reg Integer"},
      {servico, 68, "ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL"},
      {servico, 73, "ALTER TABLE concentrador ADD con_bl_dupla_identificacao BOOLEAN DEFAULT true NOT NULL"},
      {servico, 82, "ALTER TABLE concentrador ADD con_bl_abst_valor_zerado BOOLEAN DEFAULT false NOT NULL"},
      {servico, 84, "ALTER TABLE concentrador ADD con_cd_porta_tcp_aux Integer"},
      {servico, 100, "ALTER TABLE concentrador ADD con_cd_limite_descontinuidade integer NOT NULL DEFAULT 2000"},
      {servico, 109, "ALTER TABLE concentrador ADD con_bl_descartar_abast_bico BOOLEAN DEFAULT false NOT NULL"},
      {servico, 116, "ALTER TABLE concentrador ADD con_bl_ler_status BOOLEAN DEFAULT true NOT NULL"},
      {servico, 138, "ALTER TABLE concentrador ADD con_bl_sincronizar_idf boolean NOT NULL DEFAULT fale"},
      {servico, 139, "ALTER TABLE concentrador ADD con_bl_sincronizar_idf boolean NOT NULL DEFAULT false"},
      {servico, 141, "CREATE EXTENSION IF NOT EXISTS \"uuid-ossp\""},
      {servico, 142, "select uuid_generate_v4() "},
      {servico, 176, cripto},
      {servico, 202, ""},
      {servico, 203, ""},
      {servico, 229, "ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq_caixa BOOLEAN DEFAULT false NOT NULL"},
      {servico, 230, "ALTER TABLE concentrador ADD con_bl_verificar_data_caixa BOOLEAN DEFAULT false NOT NULL"},
      {servico, 237, "ALTER TABLE concentrador ADD con_bl_atualizar_horario bool NOT NULL DEFAULT true"},
      {servico, 275, "ALTER TABLE concentrador ADD con_bl_leitura_placa BOOLEAN DEFAULT false NOT NULL"},
      {servico, 294, "SELECT 1 -- posicao livre 294"},
      {pdv, 26, "UPDATE FUNCIONARIOS SET INATIVO = 'N' WHERE INATIVO IS NULL"},
      {pdv, 47, "UPDATE ADMINISTRADORA SET ATIVO = 'S' WHERE ATIVO IS NULL"},
      {pdv, 174,
       "CREATE TABLE CONCENTRADOR (CON_CD_CONCENTRADOR INTEGER NOT NULL, CON_DS_STRINGSTATUS VARCHAR(100), CON_DS_IP "
       "VARCHAR(15), CON_CD_PORTA_TCP INTEGER, CON_CD_PORTA_SERIAL INTEGER, CON_FL_USA_REDE SIM_NAO, CON_DS_MODELO "
       "VARCHAR(15), CON_DS_PROTOCOLO VARCHAR(15))"},
      {pdv, 175, "ALTER TABLE CONCENTRADOR ADD CONSTRAINT PK_CONCENTRADOR PRIMARY KEY (CON_CD_CONCENTRADOR)"},
      {pdv, 180, "ALTER TABLE CONCENTRADOR ADD CON_TS_ULTIMALEITURA TIMESTAMP"},
      {pdv, 229, "ALTER TABLE CONCENTRADOR ADD CON_FL_DUPLA_IDENTIFICACAO SIM_NAO"},
      {pdv, 492, "CREATE SCHEMA movimento AUTHORIZATION postgres"},
      {pdv, 548, "ALTER TABLE sistema_registro ALTER COLUMN sre_ds_usuario TYPE VARCHAR(30)"},
      {pdv, 573, "----"},
      {pdv, 574, ""},
      {pdv, 581, "ALTER TABLE sistema_versao ADD siv_bl_obrigatoria boolean default false"},
      {pdv, 684, "ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL"},
      {pdv, 778, "ALTER TABLE concentrador ADD con_bl_leitura_abast_bloq BOOLEAN DEFAULT false NOT NULL"},
      {pdv, 862, "removeprecoespecial "},
      {pdv, 863, "removeprecoespecial2 "},
      {pdv, 868, "asdfzxcv"},
      {pdv, 912, " "},
      {pdv, 1259, cripto},
      {pdv, 1414, "----"},
      {pdv, 1415, "----"},
      {pdv, 1519, "ALTER TABLE concentrador ADD con_bl_atualizar_horario bool NOT NULL DEFAULT true"},
      {pdv, 1600,
       "delete from atalhos_pdv where atl_ds_classe = 'dmVenda.actlstVenda' and atl_ds_objeto = "
       "'actAtivaDesativaNfe'"},
      {pdv, 1697, "ALTER TABLE concentrador ADD con_cd_idq int4 NULL"},
      {pdv, 1698, "ALTER TABLE concentrador ADD con_fl_integracaoweb bpchar(1) NULL DEFAULT 'N'"},
      {pdv, 1755, "SELECT 1 -- posicao livre 1755"},
  };
  // Positions 1050 to 1068 hold the bare numbers 1 to 19: n = 1 checks position 1050 for "1", and
  // n = 19 checks 1068 for "19".
  for (int n = 1; n <= 19; ++n) casos.push_back({pdv, 1049 + n, std::to_string(n)});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.posicao);
    EXPECT_EQ(caso.lista[static_cast<size_t>(caso.posicao)], caso.texto);
  }

  // The creating statements of the tables the lists bring, by their start.
  const std::vector<std::pair<int, std::string>> criacoes = {
      {90, "create table impressora_disparo ("}, {99, "create table abastecimento_impressora ("},
      {295, "CREATE TABLE cartao_nao_cadastrado ("}};
  for (const auto& [posicao, inicio] : criacoes) EXPECT_TRUE(servico[static_cast<size_t>(posicao)].starts_with(inicio));
  for (int posicao : {529, 530, 580}) {
    EXPECT_TRUE(pdv[static_cast<size_t>(posicao)].starts_with("CREATE TABLE sistema_")) << posicao;
  }

  // The end of the service list repeats these structure statements, in id order.
  const std::vector<std::string> estrutura = ListaEstrutura();
  const std::vector<int> ids = {28,  29,  30,  57,  58,  101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 112, 113,
                                115, 116, 117, 118, 122, 124, 125, 126, 127, 128, 129, 130, 131, 188, 219, 240};
  std::vector<int> posicoes;
  // Positions 262 to 293 are 32 entries, and 296 makes 33, the number of ids above. Positions 294
  // and 295 are left out because they hold a filler select and the creation of
  // cartao_nao_cadastrado. The pairs thus run from 262 with id 28, through 293 with id 219, to 296
  // with id 240.
  for (int p = 262; p <= 293; ++p) posicoes.push_back(p);
  posicoes.push_back(296);
  // An ASSERT, because the loop indexes both vectors with the same counter and would read past the
  // shorter one.
  ASSERT_EQ(posicoes.size(), ids.size());
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(posicoes[i]);
    EXPECT_EQ(servico[static_cast<size_t>(posicoes[i])], estrutura[static_cast<size_t>(ids[i])]);
  }
}

TEST(ScriptsLegado, TextoEscritoComBordasEmBrancoVoltaInteiro) {
  // The header line before the first marker is dropped. Entry 0 loses its wrapper but keeps the
  // blanks inside the quotes, entry 1 has nothing between its quotes and becomes empty, and entry
  // 3 is a marker with no line after it, which still yields an entry so that later positions would
  // not move.
  const auto lista = estrutura_internal::SeparaScriptsLegado(
      "-- cabecalho\n--@@ 0\n--texto:\" a \"\n--@@ 1\n--texto:\"\"\n--@@ 2\n--texto:\"x\"\nSELECT 1\n--@@ 3\n");
  ASSERT_EQ(lista.size(), 4u);
  EXPECT_EQ(lista[0], " a ");
  EXPECT_EQ(lista[1], "");
  EXPECT_EQ(lista[2], "--texto:\"x\"\nSELECT 1");  // several lines: a statement as written
  EXPECT_EQ(lista[3], "");
}

TEST(AcertaBancoLiteral, AspasDobradas) {
  EXPECT_EQ(acerta_banco_internal::LiteralSql("GMT 3"), "'GMT 3'");
  // The three quotes inside the text become six, and the enclosing pair is added around them.
  EXPECT_EQ(acerta_banco_internal::LiteralSql("a'b''"), "'a''b'''''");
}

// A station whose lists never ran: both run to their end, the database gets
// its time zone and the engine records the structure list.
TEST_F(AcertaBancoTest, EstacaoNovaRodaAsDuasListasEOMotor) {
  PreparaEstacao(*c, nullptr, nullptr);
  EXPECT_NO_THROW(AcertaBanco(*c));

  // A counter holds the next position to run, so a finished list leaves its own length: 297
  // entries, positions 0 to 296.
  EXPECT_EQ(Valor(*c, "select idscriptservicos from empresa"), "297");
  // The point-of-sale run continues from the legacy list into the structure statements: 1756 + 245
  // = 2001. A statement added to the structure list moves this number and the count of 245 checked
  // below.
  EXPECT_EQ(Valor(*c, "select idscriptpdv from empresa"), "2001");
  EXPECT_EQ(ConfiguracaoBanco(*c), "TimeZone=" + GetFusoHorario());
  // The engine writes a flagged row for a statement that failed as well as for one that worked, so
  // the count equals the length of the structure list whatever the outcome of each statement.
  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script where scr_bl_origem_pdv"), "245");

  const std::string log = testing::TextoDoLog();
  EXPECT_TRUE(Contem(log, kServicoRodou));
  EXPECT_TRUE(Contem(log, kPdvRodou));
  // Point-of-sale entries are logged as they run, through the structure part.
  EXPECT_TRUE(Contem(log, " SELECT 1 -- posicao livre 1755\r\n"));
  // The leading blank and the closing CR LF tie the match to the end of a log line. A failure line
  // has " ### VALIDACAO: " after the statement, so it cannot satisfy the check.
  EXPECT_TRUE(Contem(log, " " + ListaEstrutura().back() + "\r\n"));
  EXPECT_TRUE(Contem(log, " UPDATE EMPRESA SET IDSCRIPTPDV = 2001\r\n"));
  // On failure this prints up to 300 characters from the first error line. The fallback to 0 is
  // there because substr throws when given npos.
  EXPECT_FALSE(Contem(log, kErro)) << log.substr(log.find(kErro) == std::string::npos ? 0 : log.find(kErro), 300);
}

TEST_F(AcertaBancoTest, ContadoresDecidemOQueRoda) {
  struct Caso {
    int servicos;
    int pdv;
    std::string servicosDepois;
    std::string pdvDepois;
    bool servicoRodou;
    bool pdvRodou;
  };
  // Each counter is the position to start from. In the last case 868 is the entry behind
  // kPdvRodou, the highest start that still logs that line; the run covers positions 868 to 2000,
  // which is 1133 entries.
  const std::vector<Caso> casos = {
      {297, 2001, "297", "2001", false, false},  // both lists done
      {300, 2001, "297", "2001", true, false},   // above the list: the whole list again
      {297, 2002, "297", "2001", false, false},  // above the list: nothing runs, lowered
      {297, -2001, "297", "-2001", false, false},  // read as its absolute value
      {297, 868, "297", "2001", false, true},     // the rest of the list from there
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.servicos) + "/" + std::to_string(caso.pdv));
    // Each case needs a database of its own: AcertaBanco ends by running the engine, whose flagged
    // rows would make the next case skip its lists. The connection is declared after the database
    // object, so it is destroyed before it.
    PgTestDatabase banco;
    auto conexao = banco.Connect();
    PreparaEstacao(*conexao, caso.servicos, caso.pdv);
    // The cases write to the same log, and lines left by an earlier one would make the checks for
    // absent text fail.
    LimpaLog();

    AcertaBanco(*conexao);

    EXPECT_EQ(Valor(*conexao, "select idscriptservicos from empresa"), caso.servicosDepois);
    EXPECT_EQ(Valor(*conexao, "select idscriptpdv from empresa"), caso.pdvDepois);
    // No row was flagged, so the time zone is set even when no entry ran.
    EXPECT_EQ(ConfiguracaoBanco(*conexao), "TimeZone=" + GetFusoHorario());
    const std::string log = testing::TextoDoLog();
    EXPECT_EQ(Contem(log, kServicoRodou), caso.servicoRodou);
    EXPECT_EQ(Contem(log, kPdvRodou), caso.pdvRodou);
    // Only the point-of-sale list logs every statement it hands over.
    EXPECT_EQ(Contem(log, "posicao livre"), caso.pdvRodou);
    EXPECT_FALSE(Contem(log, kErro));
    // The engine runs after the lists either way.
    EXPECT_EQ(Valor(*conexao, "select count(*) from sistema_script where scr_bl_origem_pdv"), "245");
  }
}

// Once the engine has flagged its rows the lists are skipped for good; the
// engine, the sequence repairs and the pre-sale expiry still run.
TEST_F(AcertaBancoTest, LinhasMarcadasPulamAsListasMasNaoOsReparos) {
  // Both counters are far below the ends of their lists, so a run of either list would move them.
  // Reading 5 and 7 afterwards is the firm proof that they were skipped; a service run starting at
  // 5 would not reach position 1, whose log line is checked below.
  PreparaEstacao(*c, 5, 7);
  MarcaEstruturaExecutada();
  // The engine starts at the highest recorded id plus one. Without row 244, the last of ids 0 to
  // 244, it starts at 244 again, so the return of that row shows that the engine ran even though
  // the lists were skipped.
  c->Execute("delete from sistema_script where scr_cd_id = 244");

  // Orders: highest 500 while the sequence would give 480.
  c->Execute("insert into pedido (codi) values ('20'), ('500')");
  // The next value would be 480 while key 500 is taken, so the repair has to move the sequence to
  // 500, and the nextval read at the end gives 501.
  c->Execute("select setval('pedido_codi_seq', 479)");
  // Driver sales written with explicit keys, the sequence never used.
  c->Execute("insert into venda_motorista (vmo_cd_venda_motorista) values (1), (2), (3)");
  // A discontinuity stored with a key ahead of its sequence.
  c->Execute("insert into descontinuidade_encerrante (id_descontinuidade) values (50)");
  c->Execute("update empresa set unn_cd_pre_venda_dias_aberta = 30");
  // At 45 days this pre-sale is past the 30 days set just above, so its change from A to C shows
  // that the expiry ran.
  c->Execute("insert into movimento.prevenda (pve_cd_venda, pve_dt_venda, pve_fl_situacao) "
             "values (1, CURRENT_DATE - 45, 'A')");
  // The engine run during preparation has already written to the log; what is read below must come
  // from AcertaBanco alone.
  LimpaLog();

  AcertaBanco(*c);

  EXPECT_EQ(Valor(*c, "select idscriptservicos from empresa"), "5");
  EXPECT_EQ(Valor(*c, "select idscriptpdv from empresa"), "7");
  // The time zone is set together with the lists, so a station that skips them keeps a database
  // without settings of its own.
  EXPECT_EQ(ConfiguracaoBanco(*c), "<nenhuma>");
  const std::string log = testing::TextoDoLog();
  EXPECT_FALSE(Contem(log, kServicoRodou));
  EXPECT_FALSE(Contem(log, kPdvRodou));
  EXPECT_FALSE(Contem(log, "posicao livre"));
  EXPECT_FALSE(Contem(log, kErro));

  EXPECT_EQ(Valor(*c, "select count(*) from sistema_script where scr_cd_id = 244"), "1");
  EXPECT_EQ(Valor(*c, "select nextval('pedido_codi_seq')"), "501");
  // The rows hold keys 1 to 3 and the sequence was never used, so an unrepaired one would give a
  // value below 4 and collide with a stored key.
  EXPECT_EQ(Valor(*c, "select nextval('venda_motorista_vmo_cd_venda_motorista_seq')"), "4");
  // An empty table resets nothing; its probe took one value.
  EXPECT_EQ(Valor(*c, "select nextval('sat_equipamento_sae_cd_sat_equipamento_seq')"), "2");
  EXPECT_EQ(Valor(*c, "select nextval('descontinuidade_encerrante_id_descontinuidade_seq')"), "51");
  EXPECT_EQ(Valor(*c, "select pve_fl_situacao from movimento.prevenda"), "C");
}

TEST_F(AcertaBancoTest, SequenciaAFrenteDoMaximoFica) {
  PreparaEstacao(*c, 297, 2001);
  MarcaEstruturaExecutada();
  c->Execute("insert into pedido (codi) values ('500')");
  // The sequence is ahead of the highest key here. Resetting it to 500 would make the final
  // nextval 501 instead of 702, so the expected value tells a forward-only repair from a plain
  // reset.
  c->Execute("select setval('pedido_codi_seq', 700)");

  AcertaBanco(*c);

  // The probe took 701; the order sequence is only ever moved forward.
  EXPECT_EQ(Valor(*c, "select nextval('pedido_codi_seq')"), "702");
}

TEST_F(AcertaBancoTest, PreVendasAbertasHaDiasDemaisSaoCanceladas) {
  PreparaEstacao(*c, 297, 2001);
  MarcaEstruturaExecutada();
  // Sales 1 to 3 are 31, 30 and 29 days old, on both sides of the limit and exactly on it. The
  // comparison is "<=", so sale 2 is cancelled and sale 3 stays open. Sale 4 is already cancelled
  // but has an open item, which shows that the expiry leaves the items of such a sale alone.
  c->Execute(
      "insert into movimento.prevenda (pve_cd_venda, pve_dt_venda, pve_fl_situacao) values "
      "(1, CURRENT_DATE - 31, 'A'), (2, CURRENT_DATE - 30, 'A'), (3, CURRENT_DATE - 29, 'A'), "
      "(4, CURRENT_DATE - 40, 'C')");
  c->Execute("insert into movimento.prevenda_item (pvi_cd_venda, pvi_fl_situacao) values "
             "(1, 'A'), (1, 'A'), (2, 'A'), (3, 'A'), (4, 'A')");
  const std::string cabecalhos = "select string_agg(pve_cd_venda || pve_fl_situacao, ' ' order by pve_cd_venda) "
                                 "from movimento.prevenda";
  // Ordering by the sale alone gives a stable string, because the two items of sale 1 share the
  // same status in both cases.
  const std::string itens = "select string_agg(pvi_cd_venda || pvi_fl_situacao, ' ' order by pvi_cd_venda) "
                            "from movimento.prevenda_item";

  struct Caso {
    int dias;
    std::string cabecalhos;
    std::string itens;
  };
  // The order of the cases matters: they share one database and a cancellation is not undone, so
  // the case that changes nothing must come first.
  const std::vector<Caso> casos = {
      {0, "1A 2A 3A 4C", "1A 1A 2A 3A 4A"},   // 0: expiry off
      {30, "1C 2C 3A 4C", "1C 1C 2C 3A 4A"},  // 30 or more days old and open
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.dias);
    c->Execute("update empresa set unn_cd_pre_venda_dias_aberta = $1", {caso.dias});
    LimpaLog();
    AcertaBanco(*c);
    EXPECT_EQ(Valor(*c, cabecalhos), caso.cabecalhos);
    EXPECT_EQ(Valor(*c, itens), caso.itens);
    // With a limit of 30 the log must show the statement with the number filled in; with 0 its
    // absence shows that no update was issued, rather than one that matched no row.
    EXPECT_EQ(Contem(testing::TextoDoLog(), "UPDATE movimento.prevenda set pve_fl_situacao = 'C' where pve_dt_venda <= "
                                 "(CURRENT_DATE - make_interval(days => 30)) and pve_fl_situacao <> 'C'"),
              caso.dias == 30);
  }
}

TEST_F(AcertaBancoTest, FalhaNumReparoTerminaOAcertoComErroNoLog) {
  PreparaEstacao(*c, 297, 2001);
  MarcaEstruturaExecutada();
  // The sequence repair reads pedido and fails without it. The overdue pre-sale inserted below
  // would be cancelled by a full run, so finding it still open shows that the failure ended the
  // work before the expiry.
  c->Execute("drop table pedido");
  c->Execute("update empresa set unn_cd_pre_venda_dias_aberta = 30");
  c->Execute("insert into movimento.prevenda (pve_cd_venda, pve_dt_venda, pve_fl_situacao) "
             "values (1, CURRENT_DATE - 45, 'A')");
  LimpaLog();

  // The failure must reach the log and not the caller.
  EXPECT_NO_THROW(AcertaBanco(*c));

  // The wording after the prefix is the server's own message, so this check depends on a server
  // that reports in English.
  EXPECT_TRUE(Contem(testing::TextoDoLog(), kErro + "relation \"pedido\" does not exist")) << testing::TextoDoLog();
  // What follows the failing repair is skipped.
  EXPECT_EQ(Valor(*c, "select pve_fl_situacao from movimento.prevenda"), "A");
}

// A database with nothing but the company row: the lists create the tables
// of this service that they own.
TEST_F(AcertaBancoTest, ListasCriamAsTabelasDoServico) {
  // The column idscriptservicos is missing on purpose: position 0 of the service list adds it, and
  // the counter read below can hold 297 only if that entry ran first.
  c->Execute("create table empresa (idq integer, idscriptpdv integer, unn_cd_pre_venda_dias_aberta integer)");
  c->Execute("insert into empresa (idq) values (1)");

  AcertaBanco(*c);

  EXPECT_EQ(Valor(*c, "select idscriptservicos from empresa"), "297");
  EXPECT_EQ(Valor(*c, "select idscriptpdv from empresa"), "2001");
  struct Caso {
    std::string tabela;
    std::string colunas;
  };
  // The expected columns are the outcome of the whole lists, not of the creating statements alone.
  // Point-of-sale position 548 sets sre_ds_usuario to 30 characters, and 581 adds
  // siv_bl_obrigatoria. The texts follow the format of Colunas, so a changed type, length, default
  // or column order fails the comparison.
  const std::vector<Caso> casos = {
      {"sistema_registro",
       "sre_cd_registro integer not null, sre_ts_servidor timestamp without time zone default now(), "
       "sre_ts_inicio timestamp without time zone default now(), sre_ts_fim timestamp without time zone, "
       "sre_ds_ip character varying(20), sre_ds_nomeip character varying(50), sre_ds_app character varying(50), "
       "sre_ds_versao character varying(50), sre_ds_usuario character varying(30), sre_bl_aplicacao boolean"},
      {"sistema_exception",
       "sie_cd_exception integer not null default nextval('sistema_exception_sie_cd_exception_seq'::regclass), "
       "sie_cd_registro integer not null, sie_ts_servidor timestamp without time zone default now(), "
       "sie_ts_evento timestamp without time zone default now(), sie_ds_tipo character varying(20), "
       "sie_ds_classe character varying(200), sie_ds_unit character varying(200), "
       "sie_ds_formulario character varying(200), sie_ds_componente character varying(200), sie_ds_descricao text"},
      {"sistema_versao",
       "siv_cd_sistema_versao integer not null default nextval('sistema_versao_siv_cd_sistema_versao_seq'::regclass), "
       "siv_ds_referencia character varying(100), siv_ds_versao character varying(15), "
       "siv_ds_link character varying(250), siv_bl_obrigatoria boolean default false"},
      {"cripto",
       "cri_id_cripto integer not null default nextval('cripto_cri_id_cripto_seq'::regclass), "
       "cri_id_registro integer not null, cri_ds_md5 character varying(32)"},
      {"abastecimento_impressora",
       "abi_cd_abastecimento_impressora integer not null default "
       "nextval('abastecimento_impressora_abi_cd_abastecimento_impressora_seq'::regclass), "
       "abi_cd_abastecimento integer not null, abi_cd_impressora integer not null, "
       "abi_bl_impresso boolean not null default false, abi_ts_pedido timestamp without time zone not null default now()"},
      {"impressora_disparo",
       "imd_cd_impressora integer not null default nextval('impressora_disparo_imd_cd_impressora_seq'::regclass), "
       "imd_ds_porta character varying(100) not null, imd_ds_modelo character varying(100) not null, "
       "imd_bl_corta_papel boolean not null, imd_cd_espaco_linhas integer, imd_cd_linha_entre_cupons integer, "
       "imd_cd_velocidade_porta integer not null default 9600, imd_ds_md5 character varying(35), "
       "imd_bl_pedido_cozinha boolean not null default false"},
      {"cartao_nao_cadastrado",
       "cnc_cd_cartao_nao_cadastrado integer not null default "
       "nextval('cartao_nao_cadastrado_cnc_cd_cartao_nao_cadastrado_seq'::regclass), "
       "cnc_ts_evento timestamp without time zone not null default now(), cnc_ds_sensor character(2) not null, "
       "cnc_ds_cartao character varying(20) not null, cnc_cd_concentrador integer not null"},
      {"alteracao_preco_cartao",
       "apc_cd_alteracao_preco_cartao integer not null default "
       "nextval('alteracao_preco_cartao_apc_cd_alteracao_preco_cartao_seq'::regclass), "
       "apc_ts_evento timestamp without time zone not null default now(), apc_ds_sensor character(2) not null, "
       "apc_ds_cod_concentrador character(2) not null default 'XX'::bpchar, "
       "apc_ds_cartao character varying(20) not null, apc_bl_processo_concluido boolean not null default false, "
       "apc_vl_preco_alterado numeric not null default 0, apc_cd_concentrador integer, "
       "apc_fl_nivel_preco character(1) not null default 'A'::bpchar"},
      {"ibpt",
       "ncm character varying(12) not null, aliqnac numeric, aliqimp numeric, aliqestadual numeric, "
       "aliqmunicipal numeric"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.tabela);
    EXPECT_EQ(Colunas(*c, caso.tabela), caso.colunas);
  }
  // The keys and indexes the service relies on: one seal per fueling, the
  // open card-price processes found without a scan.
  EXPECT_EQ(Valor(*c,
                  "select string_agg(indexname || ' ' || (indexdef like 'CREATE UNIQUE%')::text, ', ' "
                  "order by indexname) from pg_indexes where tablename in ('cripto', 'alteracao_preco_cartao', 'ibpt')"),
            "alteracao_preco_cartao_apc_bl_processo_concluido false, alteracao_preco_cartao_apc_ds_cartao false, "
            "alteracao_preco_cartao_apc_ds_sensor false, alteracao_preco_cartao_pkey true, cripto_cri_id_registro_idx "
            "true, cripto_pkey true, pk_ibpt true");
  // The index is partial: it holds just the rows whose process is still open. The predicate is
  // compared as the server prints it, hence the parentheses.
  EXPECT_EQ(Valor(*c, "select pg_get_expr(indpred, indrelid) from pg_index "
                      "where indexrelid = 'alteracao_preco_cartao_apc_bl_processo_concluido'::regclass"),
            "(apc_bl_processo_concluido = false)");
  // The two aggregates come from the lists. The values are fed as 3, 1, 2, so the answer "1 3"
  // also shows that they follow the given ordering and not the order of arrival.
  EXPECT_EQ(Valor(*c, "select public.first(x order by x) || ' ' || public.last(x order by x) "
                      "from (values (3), (1), (2)) v(x)"),
            "1 3");
  // Position 141 of the service list installs the extension behind this function; a UUID written
  // as text has 36 characters.
  EXPECT_EQ(Valor(*c, "select length(uuid_generate_v4()::text)"), "36");
  // The repairs need the station's order table, which this database lacks.
  EXPECT_TRUE(Contem(testing::TextoDoLog(), kErro + "relation \"pedido\" does not exist"));
}

TEST_F(AcertaBancoTest, VersaoPdvDoBancoSemPontos) {
  PreparaEstacao(*c, 297, 2001);
  struct Caso {
    pg::Value versao;
    int esperado;
  };
  const std::vector<Caso> casos = {
      {"26.04.1.1", 260411}, {" 26.04.5.1 ", 260451}, {"", 2030},
      {nullptr, 2030},       {"26.04.1.1b", 2030},    {"99.99.99.99.99", 2030},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.versao.IsNull() ? "<null>" : caso.versao.Text());
    c->Execute("update empresa set versao_korvanepdv = $1", {caso.versao});
    EXPECT_EQ(acerta_banco_internal::VersaoPdvBanco(*c), caso.esperado);
  }
  // First no row, then no column: the query finds nothing and afterwards fails outright, and both
  // end in the fallback rather than an exception. These steps come last because the updates in the
  // loop need the row and the column.
  c->Execute("delete from empresa");
  EXPECT_EQ(acerta_banco_internal::VersaoPdvBanco(*c), 2030);
  c->Execute("alter table empresa drop column versao_korvanepdv");
  EXPECT_EQ(acerta_banco_internal::VersaoPdvBanco(*c), 2030);
}

}  // namespace
}  // namespace korvane
