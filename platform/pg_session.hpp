#pragma once
// What a failed statement says about its session, and the session's limit on
// waiting for a lock.
#include <chrono>
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane::pg {

// The session is gone: the connection is closed, the server reports a broken
// link (SQLSTATE class 08) or it ended the session (57P01 to 57P03).
bool ConnectionLost(const Error& error, const Connection& connection);

// A failure that says nothing about what the statement does, so the same
// statement may well run later: it was cancelled (57014), did not get a lock
// in time (55P03), lost a deadlock (40P01), or the session was lost.
bool PassingFailure(const Error& error, const Connection& connection);

// The session's lock_timeout for a scope, given back at its end: the
// connection goes on serving its owner afterwards.
class ScopedLockTimeout {
 public:
  ScopedLockTimeout(Connection& connection, std::chrono::milliseconds limit);
  ~ScopedLockTimeout();
  ScopedLockTimeout(const ScopedLockTimeout&) = delete;
  ScopedLockTimeout& operator=(const ScopedLockTimeout&) = delete;

 private:
  Connection& connection_;
  std::string previous_;
};

}  // namespace korvane::pg
