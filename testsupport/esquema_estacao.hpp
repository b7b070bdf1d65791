#pragma once
// The station tables of data/schema/estacao.sql, for tests that need them.
#include <filesystem>

#include "platform/pg_connection.hpp"

namespace korvane::testing {

// data/schema/estacao.sql of the source tree.
std::filesystem::path ArquivoEsquemaEstacao();

// Runs the whole file on the connection; throws when it cannot be read or run.
void CarregaEsquemaEstacao(pg::Connection& conexao);

}  // namespace korvane::testing
