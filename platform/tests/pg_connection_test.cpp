/*
 * Exercises the connection class against a real PostgreSQL server: session settings, bound values,
 * errors, transactions and prepared statements. The fixture's db() supplies the database and opens
 * sessions, and One reads a single cell back. Where visibility matters, a second session acts as
 * witness, because it sees only what was committed. Database defaults are altered before the
 * session under test connects, since the server applies them when a session starts. The tests for
 * the id and the parameter list never open their connection and need no server.
 */
#include "platform/pg_connection.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <string>

#include "testsupport/pg_test_database.hpp"

namespace korvane::pg {
namespace {

using korvane::testing::PgDatabaseTest;

// Copies the first cell while the temporary Result is still alive. A null comes back as an empty
// string, and a query without rows throws, because Text refuses a row that is not there.
std::string One(Connection& c, const std::string& sql, const Params& params = {}) {
  return std::string(c.Execute(sql, params).Text(0, 0));
}

class PgConnection : public PgDatabaseTest {};

TEST_F(PgConnection, SessionSettingsOverrideTheServerDefaults) {
  db().Connect("postgres")->Execute("ALTER DATABASE \"" + db().Name() + "\" SET DateStyle = 'SQL, MDY'");

  // A plain libpq session gets the database default...
  const std::string conninfo = "host='" + db().Host() + "' port=" + db().Port() + " user='" + db().User() +
                               "' dbname='" + db().Name() + "'";
  // PQconnectdb returns an object even when the connection fails, and that object must be released
  // with PQfinish; the deleter also covers the early return of the ASSERT below.
  std::unique_ptr<PGconn, void (*)(PGconn*)> raw(PQconnectdb(conninfo.c_str()), PQfinish);
  ASSERT_EQ(PQstatus(raw.get()), CONNECTION_OK) << PQerrorMessage(raw.get());
  EXPECT_STREQ(PQparameterStatus(raw.get(), "DateStyle"), "SQL, MDY");

  // ...ours does not depend on it.
  auto c = db().Connect();
  EXPECT_EQ(One(*c, "SHOW DateStyle"), "ISO, DMY");
  // Day first: 03/04/2024 is 3 April. Under the database's MDY default it would be 4 March.
  EXPECT_EQ(One(*c, "SELECT '03/04/2024'::date::text"), "2024-04-03");
  EXPECT_EQ(One(*c, "SHOW standard_conforming_strings"), "on");
  EXPECT_EQ(One(*c, "SHOW client_encoding"), "UTF8");
  EXPECT_EQ(One(*c, "SELECT current_setting('application_name')"), "korvane-tests");
}

// The server keeps another zone than this host: the session takes this
// host's, by name, or by its offset when the server does not know the name.
TEST_F(PgConnection, EverySessionRunsInThisHostsTimeZone) {
  // Fourteen hours ahead of UTC and unlike any zone expected below, so a session that kept the
  // server's default cannot pass by chance.
  db().Connect("postgres")->Execute("ALTER DATABASE \"" + db().Name() + "\" SET TimeZone = 'Pacific/Kiritimati'");
  const char* antes = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer getenv gave. The optional keeps an unset TZ
  // apart from an empty one, so the end of the test can restore either.
  const std::optional<std::string> anterior = antes ? std::optional<std::string>(antes) : std::nullopt;
  struct Caso {
    const char* tz;
    const char* esperado;
  };
  // A leading colon and the zoneinfo folder are stripped to leave the bare name, and an empty TZ
  // means UTC. The C library treats an unknown name as UTC, so the session gets the zero offset.
  for (const Caso& caso : {Caso{"America/Manaus", "America/Manaus"}, Caso{":Pacific/Honolulu", "Pacific/Honolulu"},
                           Caso{"/usr/share/zoneinfo/Asia/Kolkata", "Asia/Kolkata"}, Caso{"", "UTC"},
                           Caso{"Nada/Daqui", "<+0000>-00:00"}}) {
    // TZ has to be in place, and tzset called, before connecting: the zone is settled when the
    // session opens.
    setenv("TZ", caso.tz, 1);
    tzset();
    auto c = db().Connect();
    EXPECT_EQ(One(*c, "SHOW TimeZone"), caso.esperado) << caso.tz;
  }
  setenv("TZ", "America/Manaus", 1);
  tzset();
  // This host's wall clock, as the session gives it back.
  auto c = db().Connect();
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", &local);
  // Sixty seconds allow for the time between the two clock readings. A wrong zone is far beyond
  // that: the server's default is 18 hours from Manaus, or 64800 seconds.
  EXPECT_EQ(One(*c, "SELECT abs(extract(epoch FROM localtimestamp - $1::timestamp)) < 60", {std::string(texto)}),
            "t");
  if (anterior)
    setenv("TZ", anterior->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(PgConnection, BoundValuesRoundTripExactly) {
  auto c = db().Connect();
  // Quotes, backslashes and dollar signs come back unchanged because a bound value travels apart
  // from the statement and is never parsed as SQL.
  for (const std::string text : {"D'Ávila ação", "C:\\Korvane\\Conf\\", "'; DROP TABLE x; --", "", "$1 $$"}) {
    EXPECT_EQ(One(*c, "SELECT $1::text", {text}), text);
  }
  const Result r = c->Execute("SELECT $1::int AS a, $2::text AS b, $3::float8 AS c, $4::bool AS d",
                              {Value(), "x", 0.1, false});
  // Text gives an empty string for a null, so only IsNull tells the two apart. Column names match
  // in any letter case.
  EXPECT_TRUE(r.IsNull(0, "A"));
  EXPECT_EQ(r.Text(0, "a"), "");
  EXPECT_EQ(r.Text(0, "B"), "x");
  EXPECT_EQ(r.Text(0, "c"), "0.1");
  EXPECT_EQ(r.Text(0, "d"), "f");
  EXPECT_EQ(r.ColumnIndex("C"), 2);
  // Looking up an unknown column gives -1, while reading from it throws. Rows count from zero, so
  // in this one-row result row 1 is already out of range.
  EXPECT_EQ(r.ColumnIndex("zz"), -1);
  EXPECT_THROW(r.Text(0, "zz"), Error);
  EXPECT_THROW(r.Text(1, 0), Error);
}

TEST_F(PgConnection, AffectedRowsAndScripts) {
  auto c = db().Connect();
  // Without values the text may hold several statements.
  c->Execute("CREATE TABLE t (id int, nome text); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  EXPECT_EQ(c->Execute("UPDATE t SET nome = $1 WHERE id > $2", {"x", 1}).AffectedRows(), 2);
  EXPECT_EQ(c->Execute("DELETE FROM t WHERE id = $1", {99}).AffectedRows(), 0);
  // A command that reports no row count gives 0, as does a default Result.
  EXPECT_EQ(c->Execute("CREATE INDEX ON t (id)").AffectedRows(), 0);
  EXPECT_EQ(Result().AffectedRows(), 0);
  EXPECT_EQ(Result().Rows(), 0);
}

TEST_F(PgConnection, ServerErrorsCarryPrimaryMessageAndSqlState) {
  auto c = db().Connect();
  try {
    c->Execute("SELECT * FROM nao_existe WHERE a = $1", {1});
    FAIL() << "no error";
  } catch (const Error& e) {
    // 42P01 is PostgreSQL's code for an undefined table. The message is the primary text alone,
    // without the severity in front.
    EXPECT_EQ(e.SqlState(), "42P01");
    EXPECT_STREQ(e.what(), "relation \"nao_existe\" does not exist");
  }
  EXPECT_TRUE(c->IsOpen());
  EXPECT_EQ(One(*c, "SELECT 1"), "1");
}

// A refusal names what refused, so a log line can say which rule to mend.
TEST_F(PgConnection, RefusalsNameTheirConstraintColumnTableAndTrigger) {
  auto c = db().Connect();
  c->Execute(
      "CREATE TABLE venda (id int NOT NULL, litros numeric(6,3) CONSTRAINT litros_positivos CHECK (litros > 0));"
      "CREATE FUNCTION audita() RETURNS trigger LANGUAGE plpgsql AS "
      "$$ BEGIN IF NEW.id = 9 THEN RAISE EXCEPTION 'auditoria recusou'; END IF; RETURN NEW; END $$;"
      "CREATE TRIGGER audita BEFORE INSERT ON venda FOR EACH ROW EXECUTE FUNCTION audita()");
  // The server fills in only the fields that apply: a CHECK names its constraint and table, a NOT
  // NULL its column and table, and an exception raised in the trigger function just the context it
  // came from. The others stay empty.
  struct Caso {
    const char* sql;
    Error::Diagnostics esperado;
  };
  const Caso casos[] = {
      {"INSERT INTO venda VALUES (1, -1)", {"litros_positivos", "", "venda", ""}},
      {"INSERT INTO venda VALUES (NULL, 1)", {"", "id", "venda", ""}},
      {"INSERT INTO venda VALUES (9, 1)", {"", "", "", "PL/pgSQL function audita() line 1 at RAISE"}},
  };
  for (const Caso& caso : casos) {
    try {
      c->Execute(caso.sql, {});
      ADD_FAILURE() << caso.sql << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.Diag().constraint, caso.esperado.constraint) << caso.sql;
      EXPECT_EQ(e.Diag().column, caso.esperado.column) << caso.sql;
      EXPECT_EQ(e.Diag().table, caso.esperado.table) << caso.sql;
      EXPECT_EQ(e.Diag().context, caso.esperado.context) << caso.sql;
    }
  }
}

TEST_F(PgConnection, FailedOpenLeavesAClosedUnusableObject) {
  ConnectionSettings s{db().Host(), "nao_existe_" + db().Name(), db().Port(), db().User(), "", "x"};
  Connection c(s);
  try {
    c.Open();
    FAIL() << "opened";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("does not exist"), std::string::npos) << message;
    // Server messages can span several lines; the error has to arrive as one.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  EXPECT_FALSE(c.IsOpen());
  EXPECT_FALSE(c.InTransaction());
  EXPECT_THROW(c.Execute("SELECT 1"), Error);
  EXPECT_NO_THROW(c.Rollback());
}

TEST_F(PgConnection, LostConnectionIsAnErrorNeverSuccess) {
  auto victim = db().Connect();
  auto killer = db().Connect();
  // Fetched first, since the victim cannot be asked once it is gone.
  const std::string pid = One(*victim, "SELECT pg_backend_pid()::text");
  victim->Begin();
  victim->Execute("CREATE TABLE perdida (id int)");
  // With a timeout of 10000 ms the call waits for the backend to end, so the next statement on the
  // victim does not race with its termination.
  One(*killer, "SELECT pg_terminate_backend($1::int, 10000)::text", {pid});
  EXPECT_THROW(victim->Execute("SELECT 1"), Error);
  EXPECT_FALSE(victim->IsOpen());
  // The server has already rolled back, so a Commit that returned normally would report work that
  // does not exist. Rollback may pass quietly, because its outcome already holds.
  EXPECT_THROW(victim->Commit(), Error);
  EXPECT_NO_THROW(victim->Rollback());
  EXPECT_EQ(One(*killer, "SELECT count(*)::text FROM pg_tables WHERE tablename = 'perdida'"), "0");
}

TEST_F(PgConnection, TransactionsAreSeenFromAnotherSessionOnlyWhenCommitted) {
  auto c = db().Connect();
  auto other = db().Connect();
  c->Execute("CREATE TABLE t (id int)");
  auto count = [&] { return One(*other, "SELECT count(*)::text FROM t"); };

  EXPECT_FALSE(c->InTransaction());
  EXPECT_NO_THROW(c->Rollback());  // nothing open: harmless
  {
    // Leaving the scope without Commit rolls back, which also covers a scope left by an exception.
    Transaction tx(*c);
    EXPECT_TRUE(c->InTransaction());
    c->Execute("INSERT INTO t VALUES ($1)", {1});
    EXPECT_EQ(count(), "0");
  }  // not committed: rolled back
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(count(), "0");
  {
    Transaction tx(*c);
    c->Execute("INSERT INTO t VALUES ($1)", {2});
    tx.Commit();
  }
  EXPECT_EQ(count(), "1");

  c->Begin();
  c->Execute("INSERT INTO t VALUES ($1)", {3});
  c->Rollback();
  EXPECT_EQ(count(), "1");
}

TEST_F(PgConnection, CommitOfAFailedTransactionIsReportedAsFailure) {
  auto c = db().Connect();
  c->Execute("CREATE TABLE t (id int primary key)");
  c->Begin();
  c->Execute("INSERT INTO t VALUES (1)");
  EXPECT_THROW(c->Execute("INSERT INTO t VALUES (1)"), Error);
  // PostgreSQL answers COMMIT in a failed transaction with a rollback and no error, so Commit has
  // to notice that itself. The transaction is over either way, and the first insert is lost too.
  EXPECT_THROW(c->Commit(), Error);
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(One(*c, "SELECT count(*)::text FROM t"), "0");
}

// Alone it is a transaction; inside a caller's it neither commits the
// caller's work early nor spoils the caller's transaction when it fails.
TEST_F(PgConnection, ANestedTransactionKeepsTheCallersTransactionWhole) {
  auto c = db().Connect();
  auto other = db().Connect();
  c->Execute("CREATE TABLE t (id int primary key)");
  // string_agg over no rows gives null, which coalesce turns into an empty string.
  auto ids = [&](Connection& s) { return One(s, "SELECT coalesce(string_agg(id::text, ' ' ORDER BY id), '') FROM t"); };

  {
    NestedTransaction alone(*c);
    c->Execute("INSERT INTO t VALUES (1)");
    EXPECT_EQ(ids(*other), "");
    alone.Commit();
  }
  EXPECT_FALSE(c->InTransaction());
  EXPECT_EQ(ids(*other), "1");

  c->Begin();
  c->Execute("INSERT INTO t VALUES (2)");
  {
    // The inner Commit only joins its work to the caller's transaction; row 3 reaches other
    // sessions with the outer Commit.
    NestedTransaction inner(*c);
    c->Execute("INSERT INTO t VALUES (3)");
    inner.Commit();
  }
  EXPECT_TRUE(c->InTransaction());
  EXPECT_EQ(ids(*other), "1");  // nothing committed early
  {
    // The duplicate 1 fails and takes row 4 with it. Without a return to the point where this
    // scope began, PostgreSQL would refuse every further statement, including the insert of 5.
    NestedTransaction failing(*c);
    c->Execute("INSERT INTO t VALUES (4)");
    EXPECT_THROW(c->Execute("INSERT INTO t VALUES (1)"), Error);
  }  // only its own work undone
  EXPECT_NO_THROW(c->Execute("INSERT INTO t VALUES (5)"));
  c->Commit();
  EXPECT_EQ(ids(*other), "1 2 3 5");
}

TEST(PgConnectionId, DrawnFrom0To999998) {
  std::set<int> ids;
  for (int i = 0; i < 200; ++i) {
    // Never opened: the id is there from construction.
    Connection c(ConnectionSettings{});
    EXPECT_GE(c.Id(), 0);
    EXPECT_LE(c.Id(), 999998);
    ids.insert(c.Id());
  }
  // Even draws from 999999 values would almost never repeat in 200, so 150 leaves ample room while
  // a constant or barely changing id still fails.
  EXPECT_GT(ids.size(), 150u);
}

TEST(PgConnectionParameters, InTheOrderOfTheSettingsTable) {
  // The settings go in as host, database, port, user, password and application; the list has its
  // own order, and the vector comparison is sensitive to it.
  Connection c(ConnectionSettings{"srv", "base", "5433", "usr", "pw", "app.exe"});
  const std::vector<std::string> expected = {"Server=srv",  "Database=base",       "Password=pw", "User_Name=usr",
                                             "DriverID=PG", "ApplicationName=app.exe", "Port=5433"};
  EXPECT_EQ(c.Parameters(), expected);
}

// A statement with values is prepared once per session and run by name; a
// table changed under it, or a name dropped by someone else, prepares it
// again: at once outside a transaction, at the next call inside one (whose
// statement already failed).
TEST_F(PgConnection, PreparedStatementsArePlannedOncePerSessionAndOutliveTableChanges) {
  auto c = db().Connect();
  c->PrepareStatements();
  c->Execute("CREATE TABLE p (id int, nome text); INSERT INTO p VALUES (1, 'a'), (2, 'b')");
  const std::string consulta = "SELECT * FROM p WHERE id = $1";
  // This query carries no values, so it is not prepared and does not count itself.
  const auto preparadas = [&] { return One(*c, "SELECT count(*)::text FROM pg_prepared_statements"); };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c->Execute(consulta, {1}).Text(0, "nome"), "a");
  EXPECT_EQ(c->Execute("UPDATE p SET nome = $1 WHERE id = $2", {"x", 2}).AffectedRows(), 1);
  EXPECT_EQ(c->RowsWritten(), 3u);  // the two rows inserted, one updated
  EXPECT_EQ(c->PreparedCount(), 2u);
  EXPECT_EQ(preparadas(), "2");

  // The new column changes what SELECT * returns, and PostgreSQL refuses to run the old plan with
  // another result shape. Outside a transaction the statement is prepared again and the caller
  // notices nothing.
  c->Execute("ALTER TABLE p ADD COLUMN extra int DEFAULT 7");
  EXPECT_EQ(c->Execute(consulta, {1}).Text(0, "extra"), "7");
  EXPECT_EQ(preparadas(), "2");  // the stale name went with it

  c->Execute("ALTER TABLE p DROP COLUMN extra");
  {
    Transaction t(*c);
    // Here the refusal has already aborted the transaction, so a retry could not succeed and the
    // error reaches the caller. The stale name is given up, and the call after the rollback works.
    EXPECT_THROW(c->Execute(consulta, {2}), Error);
  }
  EXPECT_EQ(c->Execute(consulta, {2}).Text(0, "nome"), "x");

  // Drops the names on the server behind the connection's back; the next call must recover from a
  // name that no longer exists.
  c->Execute("DEALLOCATE ALL");
  EXPECT_EQ(c->Execute(consulta, {2}).Text(0, "nome"), "x");
  // A new session prepares afresh.
  c->Open();
  // Prepared statements live and die with their session, so the count starts again from zero after
  // reopening.
  EXPECT_EQ(c->PreparedCount(), 0u);
  EXPECT_EQ(c->Execute(consulta, {1}).Text(0, "nome"), "a");
  EXPECT_EQ(preparadas(), "1");
}

}  // namespace
}  // namespace korvane::pg
