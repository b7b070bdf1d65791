/*
 * Checks how UtilsDB opens PostgreSQL connections and runs SQL through them, with a real test
 * database behind the UtilsDbTest cases. The settings arrive through an ini file in a temporary
 * home folder or as arguments of getConexao, and a test then judges the returned object, the
 * recorded waits and the log lines. Where a server must be down or late, a closed port or
 * LateServer takes its place. The sleeper and the connection dialog are process-wide, so they are
 * set before getConexao is called and taken out afterwards. Several tests index the log from 0 and
 * so need it empty at their start.
 */
#include "core/utils_db.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/configuracao_banco.hpp"
#include "core/log.hpp"
#include "platform/clock.hpp"
#include "platform/paths.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "core/tests/conexao_teste.hpp"

namespace korvane {
namespace {

using korvane::testing::PgDatabaseTest;
using korvane::testing::TempKorvaneHome;
using std::chrono::milliseconds;
using namespace korvane::conexao_teste;

// A server that refuses until told to accept: then it relays one client to
// the real cluster on 127.0.0.1.
class LateServer {
 public:
  explicit LateServer(std::string targetPort) : targetPort_(std::move(targetPort)) {}
  // stop_ is set before the join, and Relay looks at it at least once per 100 ms while idle.
  // relay_ is not joinable when StartAccepting was not called.
  ~LateServer() {
    stop_ = true;
    if (relay_.joinable()) relay_.join();
  }
  const std::string& Port() const { return port_.Port(); }
  int Fd() const { return port_.Fd(); }

  // Until listen runs, the bound port refuses connections. It comes before the thread starts, so a
  // client can already queue while Relay is on its way to accept. Call it once: assigning to a
  // running std::thread ends the process.
  void StartAccepting() {
    if (listen(port_.Fd(), 4) != 0) throw std::runtime_error("listen");
    relay_ = std::thread([this] { Relay(); });
  }

 private:
  // Serves a single client: waits for it, opens a second socket to the real server and copies
  // bytes both ways until one side closes, a transfer fails or stop_ is set.
  void Relay() {
    pollfd p{port_.Fd(), POLLIN, 0};
    while (!stop_ && poll(&p, 1, 100) == 0) {
    }
    if (stop_) return;
    const int client = accept(port_.Fd(), nullptr, nullptr);
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(targetPort_)));
    if (client >= 0 && connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      char buffer[8192];
      bool open = true;
      while (open && !stop_) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2 && open; ++i) {
          if (fds[i].revents == 0) continue;
          const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
          // 1 - i is the other socket: 0 writes to 1 and 1 to 0. A read of 0 means that side has
          // closed; a short write ends the relay too.
          open = n > 0 && write(fds[1 - i].fd, buffer, static_cast<size_t>(n)) == n;
        }
      }
    }
    if (client >= 0) close(client);
    close(server);
  }

  std::string targetPort_;
  ClosedPort port_;
  // Atomic because the test's thread writes it while Relay reads it.
  std::atomic<bool> stop_{false};
  std::thread relay_;
};

class UtilsDbTest : public PgDatabaseTest {
 protected:
  // The dialog handler is held outside the fixture and may refer to locals of the test that set
  // it, so it is removed.
  void TearDown() override { UtilsDB::DefineDialogoConexao({}); }
  TempKorvaneHome home_;
};

TEST(ConfiguracaoBancoTest, MissingKeysGiveTheDefaults) {
  TempKorvaneHome home;
  const auto vazio = LeConfiguracaoBanco(home.Path() / "nao_existe.ini");
  EXPECT_EQ(vazio.ip, "localhost");
  EXPECT_EQ(vazio.porta, "5432");
  EXPECT_EQ(vazio.nomeBase, "posto");
  EXPECT_EQ(vazio.usuario, "postgres");
  EXPECT_EQ(vazio.senha, "");

  // The section name matches in lower case too, and PORTA=1 from the other section is not picked
  // up, so porta stays 5432.
  const auto parcial = LeConfiguracaoBanco(
      home.WriteFile("Conf/x.ini", "[outra]\r\nPORTA=1\r\n[banco de dados]\r\nNOME_BASE=loja\r\nSENHA=s\r\n"));
  EXPECT_EQ(parcial.ip, "localhost");
  EXPECT_EQ(parcial.porta, "5432");
  EXPECT_EQ(parcial.nomeBase, "loja");
  EXPECT_EQ(parcial.usuario, "postgres");
  EXPECT_EQ(parcial.senha, "s");
}

TEST(ArquivoConfiguracaoTest, FallsBackToTheStationConfFolder) {
  TempKorvaneHome home;
  EXPECT_EQ(UtilsDB::ArquivoConfiguracao(), (home.Path() / "Conf" / "PDVService.ini").string());
}

TEST_F(UtilsDbTest, ConnectsThroughTheSettingsFile) {
  db().WriteConnectionIni(home_);
  RecordedSleeps sleeps;
  auto c = UtilsDB::getConexao("getConexao1");
  ASSERT_TRUE(c && c->IsOpen());
  EXPECT_EQ(c->Execute("SELECT current_database()").Text(0, 0), db().Name());
  EXPECT_EQ(c->Execute("SELECT current_setting('application_name')").Text(0, 0),
            platform::ExecutablePath().filename().string());
  EXPECT_EQ(GetParametroConexao(*c, "Server"), db().Host());
  EXPECT_EQ(GetParametroConexao(*c, "database"), db().Name());
  EXPECT_EQ(GetParametroConexao(*c, "nada"), "");

  const auto log = LogMessages();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "conexao_banco - Tentativa 1/10 - Criando nova conexao (id_conexao: " + std::to_string(c->Id()) +
                        ") - getConexao1");
  EXPECT_EQ(log[1], RemoveAcentos("Conexão bem-sucedida na tentativa 1"));
  EXPECT_TRUE(sleeps.waits.empty());

  // RemoveConexao receives a plain pointer and c stays the owner, as c->Id() is still read
  // afterwards.
  EXPECT_TRUE(UtilsDB::RemoveConexao(c.get()));
  EXPECT_EQ(LogMessages().back(), "conexao_banco - Remove conexao - (id_conexao: " + std::to_string(c->Id()) + ") ");
  EXPECT_FALSE(UtilsDB::RemoveConexao(nullptr));
  EXPECT_EQ(LogMessages().size(), 3u);
}

TEST_F(UtilsDbTest, PasswordNeverReachesTheLog) {
  home_.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=" + db().Host() + "\r\nPORTA=" + db().Port() +
                                             "\r\nNOME_BASE=" + db().Name() + "\r\nUSUARIO=" + db().User() +
                                             "\r\nSENHA=SegredoXyz9\r\n");
  auto c = UtilsDB::getConexao("teste");
  ASSERT_TRUE(c->IsOpen());
  EXPECT_EQ(GetParametroConexao(*c, "Password"), "SegredoXyz9");
  // The third argument asks for the statement in the log. A Secret is written there as '***',
  // while the ordinary value shows as 'ok'.
  UtilsDB::ExecutarSqlDireto("SELECT $1, $2", *c, true, {pg::Value::Secret("SegredoXyz9"), "ok"});
  EXPECT_EQ(testing::TextoDoLog().find("SegredoXyz9"), std::string::npos);
  EXPECT_TRUE(HasLine(LogMessages(), "SELECT '***', 'ok'"));
}

TEST_F(UtilsDbTest, RefusedConnectionIsRetriedTenTimes) {
  ClosedPort port;
  RecordedSleeps sleeps;
  bool conectado = true;
  auto c = UtilsDB::getConexao(conectado, "127.0.0.1", db().Name(), port.Port(), "teste", db().User(), "");
  EXPECT_FALSE(conectado);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(sleeps.waits, std::vector<milliseconds>(10, milliseconds(3000)));

  const auto log = LogMessages();
  ASSERT_EQ(log.size(), 21u);
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(log[2 * (i - 1)].rfind("conexao_banco - Tentativa " + std::to_string(i) + "/10 - Criando nova conexao (id_conexao: ", 0), 0u);
    EXPECT_EQ(log[2 * (i - 1) + 1].rfind("Tentativa " + std::to_string(i) + " falhou ao conectar: ", 0), 0u);
    EXPECT_NE(log[2 * (i - 1) + 1].find("Connection refused"), std::string::npos) << log[2 * (i - 1) + 1];
  }
  const std::string summary = RemoveAcentos("Falha ao conectar após 10 tentativas. Último erro: ");
  ASSERT_EQ(log[20].rfind(summary, 0), 0u) << log[20];
  EXPECT_EQ(log[20].substr(summary.size()), log[19].substr(std::string("Tentativa 10 falhou ao conectar: ").size()));
}

TEST_F(UtilsDbTest, ServerStartingLateIsWaitedFor) {
  LateServer server(db().Port());
  std::vector<milliseconds> waits;
  // The server begins to accept in the third wait, so attempts 1 to 3 are refused and the fourth
  // gets through.
  platform::SetSleeperForTests([&](milliseconds d) {
    waits.push_back(d);
    if (waits.size() == 3) server.StartAccepting();
  });
  bool conectado = false;
  auto c = UtilsDB::getConexao(conectado, "127.0.0.1", db().Name(), server.Port(), "teste", db().User(), "");
  // Taken out before the first ASSERT, which may return from the test while the lambda still
  // refers to its locals.
  platform::SetSleeperForTests({});
  ASSERT_TRUE(conectado);
  ASSERT_TRUE(c && c->IsOpen());
  EXPECT_EQ(c->Execute("SELECT current_database()").Text(0, 0), db().Name());
  EXPECT_EQ(waits, std::vector<milliseconds>(3, milliseconds(3000)));

  const auto log = LogMessages();
  EXPECT_EQ(CountStartingWith(log, "conexao_banco - Tentativa "), 4);
  EXPECT_EQ(CountStartingWith(log, "Tentativa "), 3);
  EXPECT_EQ(log.back(), RemoveAcentos("Conexão bem-sucedida na tentativa 4"));
  // Closing the client gives Relay a read of 0 bytes, which ends its loop without stop_.
  c.reset();
}

TEST_F(UtilsDbTest, WrongDatabaseFailsAtOnceWithAClosedObject) {
  RecordedSleeps sleeps;
  bool conectado = true;
  auto c = UtilsDB::getConexao(conectado, db().Host(), "nao_existe_" + db().Name(), db().Port(), "teste",
                               db().User(), "");
  EXPECT_FALSE(conectado);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->IsOpen());
  EXPECT_THROW(c->Execute("SELECT 1"), pg::Error);
  EXPECT_EQ(UtilsDB::ExecutarSqlConteudoCampo("SELECT 1", *c, false), 0);
  EXPECT_TRUE(sleeps.waits.empty());

  const auto log = LogMessages();
  EXPECT_EQ(CountStartingWith(log, "conexao_banco - Tentativa "), 1);
  EXPECT_EQ(CountStartingWith(log, "Tentativa 1 falhou ao conectar: "), 1);
  // The summary counts the attempts really made.
  EXPECT_EQ(CountStartingWith(log, RemoveAcentos("Falha ao conectar após 1 tentativa. Último erro: ")), 1);
}

// A port that can never work is no server that is down: said at once, with
// no attempt and no wait.
TEST_F(UtilsDbTest, APortThatCanNeverWorkIsReportedAtOnce) {
  // 65536 is one past the highest port, 99999999999 does not fit 32 bits, and 5432,abc shows that
  // a list fails on one bad entry.
  for (const std::string porta : {"abc", "0", "65536", "99999999999", "-1", "54 32", "5432x", "5432,abc"}) {
    SCOPED_TRACE(porta);
    RecordedSleeps sleeps;
    const auto ini = home_.WriteFile("Conf/PDVService.ini",
                                     "[BANCO DE DADOS]\r\nIP=" + db().Host() + "\r\nPORTA=" + porta + "\r\n");
    try {
      UtilsDB::getConexao("teste");
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Erro ao conectar no banco de dados: porta do banco '" + porta +
                                           "' inválida: use um número de 1 a 65535 (PORTA em " + ini.string() + ")");
    }
    // The same port given as an argument brings no exception but a closed object, and the log line
    // names the caller instead of the file.
    bool conectado = true;
    auto c = UtilsDB::getConexao(conectado, db().Host(), db().Name(), porta, "teste", db().User(), "");
    EXPECT_FALSE(conectado);
    ASSERT_NE(c, nullptr);
    EXPECT_THROW(c->Execute("SELECT 1"), pg::Error);
    EXPECT_TRUE(sleeps.waits.empty());
    const auto log = LogMessages();
    EXPECT_EQ(CountStartingWith(log, "conexao_banco - Tentativa "), 0);
    EXPECT_EQ(log.back(), RemoveAcentos("ERRO->conexao_banco - porta do banco '" + porta +
                                        "' inválida: use um número de 1 a 65535 - teste"));
  }
}

TEST_F(UtilsDbTest, FailedConnectionThrowsOrOpensTheDialog) {
  ClosedPort port;
  RecordedSleeps sleeps;
  const auto ini = home_.WriteFile("Conf/PDVService.ini",
                                   "[BANCO DE DADOS]\r\nIP=127.0.0.1\r\nPORTA=" + port.Port() + "\r\n");
  try {
    UtilsDB::getConexao("getConexao1");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The reason travels with it, for standard error.
    const std::string texto = e.what();
    EXPECT_EQ(texto.rfind("Erro ao conectar no banco de dados: ", 0), 0u) << texto;
    EXPECT_NE(texto.find("Connection refused"), std::string::npos) << texto;
  }
  // This last line carries no reason, unlike the exception's text. It must be read before the next
  // getConexao adds lines.
  EXPECT_EQ(LogMessages().back(), "Erro ao conectar no banco de dados");

  std::vector<std::string> dialogs;
  UtilsDB::DefineDialogoConexao([&](const std::string& arquivo) { dialogs.push_back(arquivo); });
  // With true as first argument a failure calls the dialog handler once with the path of the
  // settings file and returns null instead of throwing.
  auto c = UtilsDB::getConexao(true, "getConexao1");
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(dialogs, std::vector<std::string>{ini.string()});
}

TEST_F(UtilsDbTest, TransactionsThroughUtilsDb) {
  auto c = db().Connect();
  // A second session sees only committed rows, so its count tells a pending insert from a finished
  // one.
  auto other = db().Connect();
  UtilsDB::ExecutarSqlDireto("CREATE TABLE t (id int, nome text)", *c, false);
  auto count = [&] { return UtilsDB::ExecutarSqlConteudoCampo("SELECT count(*) FROM t", *other, false); };

  UtilsDB::beginTransacao(*c);
  UtilsDB::ExecutarSqlDireto("INSERT INTO t VALUES ($1, $2)", *c, false, {1, "a"});
  EXPECT_EQ(count(), 0);
  UtilsDB::RollBack(*c);
  EXPECT_EQ(count(), 0);

  UtilsDB::beginTransacao(*c);
  UtilsDB::ExecutarSqlDireto("INSERT INTO t VALUES ($1, $2)", *c, false, {2, "b"});
  UtilsDB::commit(*c);
  EXPECT_EQ(count(), 1);
  // No transaction is open after the commit, and RollBack must accept that.
  EXPECT_NO_THROW(UtilsDB::RollBack(*c));
}

TEST_F(UtilsDbTest, ExecutarSqlDiretoBindsValuesAndCountsRows) {
  auto c = db().Connect();
  UtilsDB::ExecutarSqlDireto("CREATE TABLE cliente (id int, nome text)", *c, false);
  // The apostrophe and accents must reach the table unchanged, while the log shows the quote
  // doubled and the accents dropped.
  const std::string nome = "D'Ávila ação";
  EXPECT_EQ(UtilsDB::ExecutarSqlDireto("INSERT INTO cliente VALUES ($1, $2), ($3, $4)", *c, true,
                                       {1, nome, 2, pg::Value()}),
            2);
  EXPECT_EQ(c->Execute("SELECT nome FROM cliente WHERE id = $1", {1}).Text(0, 0), nome);
  EXPECT_TRUE(HasLine(LogMessages(), "INSERT INTO cliente VALUES (1, 'D''Avila acao'), (2, null)"));

  EXPECT_EQ(UtilsDB::ExecutarSqlDireto("UPDATE cliente SET nome = $1 WHERE id = $2", *c, false, {"x", 99}), 0);
  EXPECT_EQ(UtilsDB::ExecutarSqlDireto("UPDATE cliente SET nome = $1", *c, false, {"x"}), 2);
  EXPECT_THROW(UtilsDB::ExecutarSqlDireto("UPDATE nao_existe SET a = 1", *c, false), pg::Error);
}

TEST_F(UtilsDbTest, ExecutarSqlConteudoCampoGivesZeroOnAnyFailure) {
  auto c = db().Connect();
  UtilsDB::ExecutarSqlDireto("CREATE TABLE t (id int)", *c, false);
  // The halves 2.5 and 3.5 give 2 and 4, as rounding to the even neighbour does. NULL and an empty
  // result give 0 silently; text that is no number, a value beyond 32 bits, a timestamp and a
  // syntax error give 0 with a log line, so the 0 alone does not tell them apart.
  struct Case {
    const char* sql;
    int expected;
    bool logsError;
  } cases[] = {
      {"SELECT 42", 42, false},
      {"SELECT -7::bigint", -7, false},
      {"SELECT '12'::text", 12, false},
      {"SELECT 2.5::numeric", 2, false},
      {"SELECT 3.5::float8", 4, false},
      {"SELECT 2.4::numeric", 2, false},
      {"SELECT true", 1, false},
      {"SELECT false", 0, false},
      {"SELECT NULL::int", 0, false},
      {"SELECT id FROM t", 0, false},
      {"SELECT 'abc'", 0, true},
      {"SELECT 10000000000", 0, true},
      {"SELECT now()", 0, true},
      {"SELEC 1", 0, true},
  };
  for (const auto& k : cases) {
    const size_t before = LogMessages().size();
    EXPECT_EQ(UtilsDB::ExecutarSqlConteudoCampo(k.sql, *c, false), k.expected) << k.sql;
    const auto log = LogMessages();
    if (k.logsError) {
      ASSERT_EQ(log.size(), before + 1) << k.sql;
      EXPECT_EQ(log.back().rfind(std::string("ERRO->SqlErro1 ") + k.sql + " - ", 0), 0u) << log.back();
    } else {
      EXPECT_EQ(log.size(), before) << k.sql;
    }
  }
  EXPECT_EQ(UtilsDB::ExecutarSqlConteudoCampo("SELECT count(*) FROM t WHERE id = $1", *c, true, {5}), 0);
  EXPECT_EQ(LogMessages().back(), "SELECT count(*) FROM t WHERE id = 5");
}

TEST_F(UtilsDbTest, ExisteTabelaComparesTheExactName) {
  auto c = db().Connect();
  // The name is looked up without its schema, so a table outside public is found too. The double
  // quotes keep the capital A, which the lower-case query below must miss.
  UtilsDB::ExecutarSqlDireto("CREATE SCHEMA outro; CREATE TABLE outro.\"Abastecimentos\" (id int)", *c, false);
  EXPECT_TRUE(ExisteTabela(*c, "Abastecimentos"));
  EXPECT_FALSE(ExisteTabela(*c, "abastecimentos"));
  EXPECT_FALSE(ExisteTabela(*c, "x' OR '1'='1"));
  EXPECT_FALSE(ExisteTabela(*c, ""));
}

TEST(GetParametroConexaoTest, FirstMatchAtMostHundredCharacters) {
  // 99 letters plus ção are 102 characters in 104 bytes of UTF-8. The limit of 100 counts
  // characters, so ç is kept whole; cutting at 100 bytes would split it.
  const std::string longo = std::string(99, 'a') + "ção";
  Conexao c(pg::ConnectionSettings{longo, "base", "5433", "usr", "pw", "app"});
  EXPECT_EQ(GetParametroConexao(c, "server"), std::string(99, 'a') + "ç");
  EXPECT_EQ(GetParametroConexao(c, "PORT"), "5433");
  EXPECT_EQ(GetParametroConexao(c, "User"), "usr");
  EXPECT_EQ(GetParametroConexao(c, "DriverID"), "PG");
  EXPECT_EQ(GetParametroConexao(c, "outro"), "");
}

}  // namespace
}  // namespace korvane
