/*
 * Gives each test a database of its own by issuing CREATE and DROP DATABASE over short connections
 * to the cluster's "postgres" database. Server, port and user are read from the environment once,
 * at construction, and every later connection and the INI file use those stored values.
 * PgDatabaseTest ties this to a test's life: SetUp creates the database and the fixture's
 * destruction drops it.
 */
#include "testsupport/pg_test_database.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

#include "testsupport/temp_korvane_home.hpp"

namespace korvane::testing {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The counter separates databases of one process, the pid those of processes running side by side,
// and the random part those left behind by an earlier process that had the same pid.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  std::random_device device;
  return "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string(std::uniform_int_distribution<unsigned>(0, 99999999)(device));
}

}  // namespace

std::optional<std::string> PgTestDatabase::Unavailable() {
  for (const char* name : {"PGHOST", "PGPORT", "PGUSER"}) {
    // A variable set to an empty text counts as unset.
    if (Env(name).empty()) {
      return std::string(name) +
             " is not set: start a cluster with scripts/pg-cluster.sh (pg_cluster_start) or run scripts/test.sh";
    }
  }
  return std::nullopt;
}

PgTestDatabase::PgTestDatabase()
    : host_(Env("PGHOST")), port_(Env("PGPORT")), user_(Env("PGUSER")), name_(UniqueName()) {
  // Checked before any connection is tried, so a missing variable is reported by name instead of
  // as a failed connection.
  if (auto why = Unavailable()) throw std::runtime_error(*why);
  // The name is ours (letters, digits, "_"): safe as a quoted identifier.
  Connect("postgres")->Execute("CREATE DATABASE \"" + name_ + "\"");
}

PgTestDatabase::~PgTestDatabase() {
  try {
    // The server refuses to drop the database a session is connected to, hence "postgres"; FORCE
    // ends connections a test still holds, which would otherwise block the drop.
    Connect("postgres")->Execute("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
  } catch (const std::exception& e) {
    // An exception must not leave a destructor, so a failed drop becomes a test failure instead.
    ADD_FAILURE() << "could not drop test database " << name_ << ": " << e.what();
  }
}

std::unique_ptr<pg::Connection> PgTestDatabase::Connect() const { return Connect(name_); }

std::unique_ptr<pg::Connection> PgTestDatabase::Connect(const std::string& database) const {
  return pg::Connection::OpenNew({.server = host_, .database = database, .port = port_, .user = user_,
                                  .password = "", .applicationName = "korvane-tests"});
}

std::string ConnectionIniSection(const std::string& host, const std::string& port, const std::string& database,
                                 const std::string& user) {
  return "[BANCO DE DADOS]\r\nIP=" + host + "\r\nPORTA=" + port + "\r\nNOME_BASE=" + database +
         "\r\nUSUARIO=" + user + "\r\n";
}

void PgTestDatabase::WriteConnectionIni(const TempKorvaneHome& home, const std::string& extraSections) const {
  home.WriteFile("Conf/PDVService.ini", ConnectionIniSection(host_, port_, name_, user_) + extraSections);
}

void PgDatabaseTest::SetUp() {
  // GTEST_SKIP returns from SetUp and the test body is not run, so db() is not reached while db_
  // is still null.
  if (auto why = PgTestDatabase::Unavailable()) GTEST_SKIP() << *why;
  db_ = std::make_unique<PgTestDatabase>();
}

}  // namespace korvane::testing
