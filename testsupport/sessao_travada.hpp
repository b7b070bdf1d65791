#pragma once
// Finding, from another session, a statement that waits for a lock.
#include <chrono>
#include <string>
#include <string_view>

#include "platform/pg_connection.hpp"

namespace korvane::testing {

// The server process id of the session of this database whose running
// statement begins with inicio and waits for a lock, as soon as there is one;
// empty when none shows up within limite.
std::string EsperaSessaoTravada(pg::Connection& observador, std::string_view inicio,
                                std::chrono::seconds limite = std::chrono::seconds(60));

}  // namespace korvane::testing
