#pragma once
// The station tables of data/schema/estacao.sql, for tests that need them.
#include <filesystem>
#include <memory>

#include "platform/pg_connection.hpp"
#include "testsupport/pg_test_database.hpp"

namespace korvane::testing {

// data/schema/estacao.sql of the source tree.
std::filesystem::path ArquivoEsquemaEstacao();

// Runs the whole file on the connection; throws when it cannot be read or run.
void CarregaEsquemaEstacao(pg::Connection& conexao);

// A fresh test database holding the station tables, and a connection to it.
class EstacaoDatabaseTest : public PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    conexao_ = db().Connect();
    CarregaEsquemaEstacao(*conexao_);
  }

  std::unique_ptr<pg::Connection> conexao_;
};

}  // namespace korvane::testing
