#pragma once
// A fresh, empty database for one test on the cluster named by the PG*
// environment variables (scripts/test.sh sets them), dropped afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane::testing {

class TempKorvaneHome;

// The "BANCO DE DADOS" section of the connection INI file for that server.
std::string ConnectionIniSection(const std::string& host, const std::string& port, const std::string& database,
                                 const std::string& user);

class PgTestDatabase {
 public:
  // Why no cluster can be used (PGHOST, PGPORT or PGUSER unset); none when it can.
  static std::optional<std::string> Unavailable();

  // Creates the database; throws when the cluster is unavailable or refuses.
  PgTestDatabase();
  ~PgTestDatabase();
  PgTestDatabase(const PgTestDatabase&) = delete;
  PgTestDatabase& operator=(const PgTestDatabase&) = delete;

  const std::string& Host() const { return host_; }
  const std::string& Port() const { return port_; }
  const std::string& User() const { return user_; }
  const std::string& Name() const { return name_; }

  // An open connection to the test database (or to another one of the cluster).
  std::unique_ptr<pg::Connection> Connect() const;
  std::unique_ptr<pg::Connection> Connect(const std::string& database) const;

  // ${KORVANE_HOME}/Conf/PDVService.ini, section "BANCO DE DADOS", pointing
  // here, followed by the extra sections given.
  void WriteConnectionIni(const TempKorvaneHome& home, const std::string& extraSections = "") const;

 private:
  std::string host_;
  std::string port_;
  std::string user_;
  std::string name_;
};

// Fixture: skips the test when no cluster is configured, else gives db().
class PgDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  PgTestDatabase& db() { return *db_; }

 private:
  std::unique_ptr<PgTestDatabase> db_;
};

}  // namespace korvane::testing
