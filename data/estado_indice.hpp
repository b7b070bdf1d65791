#pragma once
// What the catalogue says of an index a concurrent build makes: such a build
// that was cancelled or timed out leaves the index behind, invalid, and
// CREATE INDEX ... IF NOT EXISTS (or "already exists") then passes over it.
#include <string_view>

#include "platform/pg_connection.hpp"

namespace korvane {

enum class EstadoIndice { Ausente, Valido, Invalido, EmConstrucao };

// Whether the server shows builds in progress (PostgreSQL 12 and later).
bool VeConstrucoesDeIndice(pg::Connection& conexao);

// An invalid index that a session is still building belongs to it
// (EmConstrucao); only one that nobody builds is the leftover of an
// interrupted build (Invalido).
EstadoIndice EstadoDoIndice(pg::Connection& conexao, std::string_view nome, bool veConstrucoes);

// The name of the index a "CREATE [UNIQUE] INDEX CONCURRENTLY [IF NOT EXISTS]
// <name> ON ..." statement builds; empty for any other statement.
std::string_view IndiceConcorrenteDoComando(std::string_view comando);

}  // namespace korvane
