/*
 * Sorts failed statements by SQLSTATE and connection state, and swaps the session's lock_timeout
 * for the life of a scope object.
 */
#include "platform/pg_session.hpp"

#include <exception>
#include <string_view>

namespace korvane::pg {

bool ConnectionLost(const Error& error, const Connection& connection) {
  const std::string_view state = error.SqlState();
  // A local failure carries an empty SQLSTATE that matches no code here, so only IsOpen can reveal
  // it.
  return !connection.IsOpen() || state.starts_with("08") || state == "57P01" || state == "57P02" ||
         state == "57P03";
}

bool PassingFailure(const Error& error, const Connection& connection) {
  const std::string_view state = error.SqlState();
  return state == "57014" || state == "55P03" || state == "40P01" || ConnectionLost(error, connection);
}

ScopedLockTimeout::ScopedLockTimeout(Connection& connection, std::chrono::milliseconds limit)
    : connection_(connection) {
  // Copied into a string because the Result is a temporary and its view would dangle after this
  // line.
  previous_ = std::string(connection_.Execute("SELECT current_setting('lock_timeout')").Text(0, 0));
  connection_.Execute("SELECT set_config('lock_timeout', $1, false)", {std::to_string(limit.count())});
}

ScopedLockTimeout::~ScopedLockTimeout() {
  try {
    if (connection_.IsOpen()) connection_.Execute("SELECT set_config('lock_timeout', $1, false)", {previous_});
  } catch (const std::exception&) {
    // A session that cannot take it back is lost and takes the setting with it.
  }
}

}  // namespace korvane::pg
