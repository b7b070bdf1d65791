#include "platform/pg_session.hpp"

#include <string_view>

namespace korvane::pg {

bool ConnectionLost(const Error& error, const Connection& connection) {
  const std::string_view state = error.SqlState();
  return !connection.IsOpen() || state.starts_with("08") || state == "57P01" || state == "57P02" ||
         state == "57P03";
}

bool PassingFailure(const Error& error, const Connection& connection) {
  const std::string_view state = error.SqlState();
  return state == "57014" || state == "55P03" || state == "40P01" || ConnectionLost(error, connection);
}

}  // namespace korvane::pg
