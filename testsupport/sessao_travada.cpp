/*
 * Polls pg_stat_activity through a second connection until another session's statement is seen
 * waiting for a lock, or time runs out.
 */
#include "testsupport/sessao_travada.hpp"

#include <thread>

namespace korvane::testing {

std::string EsperaSessaoTravada(pg::Connection& observador, std::string_view inicio, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  // The query runs at least once, even with a limit of zero.
  do {
    const pg::Result r = observador.Execute(
        "SELECT pid::text FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
        "AND wait_event_type = 'Lock' AND left(query, length($1)) = $1",
        {std::string(inicio)});
    if (r.Rows() > 0) return std::string(r.Text(0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < fim);
  return {};
}

}  // namespace korvane::testing
