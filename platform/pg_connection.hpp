#pragma once
// A PostgreSQL connection over libpq, owned by exactly one object and used by
// one thread. Every session gets DateStyle=ISO, DMY, UTF-8, standard
// conforming strings and this host's time zone, whatever the server's
// defaults are.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pg_result.hpp"
#include "platform/pg_value.hpp"

struct pg_conn;

namespace korvane::pg {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  Error(const std::string& message, std::string sqlState)
      : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
  // Five-character SQLSTATE of a server error; empty when the failure was local
  // (no connection, lost connection, unreadable value).
  const std::string& SqlState() const { return sqlState_; }

  // What the server names besides its message, each empty when it named none:
  // the constraint, column and table of the refusal, and where (a trigger's
  // function) it was raised.
  struct Diagnostics {
    std::string constraint, column, table, context;
  };
  Error(const std::string& message, std::string sqlState, Diagnostics diagnostics)
      : std::runtime_error(message), sqlState_(std::move(sqlState)), diagnostics_(std::move(diagnostics)) {}
  const Diagnostics& Diag() const { return diagnostics_; }

 private:
  std::string sqlState_;
  Diagnostics diagnostics_;
};

struct ConnectionSettings {
  std::string server;    // host name, address, or a socket folder
  std::string database;  // empty: the server's default for the user
  std::string port;
  std::string user;
  std::string password;
  std::string applicationName;
};

class Connection {
 public:
  // Not open yet; draws the id (0 to 999,998) that labels log lines.
  explicit Connection(ConnectionSettings settings);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A new connection, already open.
  static std::unique_ptr<Connection> OpenNew(ConnectionSettings settings);
  // Opens the session; throws pg::Error with the server's message. While it
  // waits for the server (at most 10 s) abandon is asked every 100 ms; when
  // it says so the attempt ends at once with pg::Error.
  void Open(const std::function<bool()>& abandon = {});
  bool IsOpen() const;
  void Close();

  int Id() const { return id_; }
  const ConnectionSettings& Settings() const { return settings_; }
  // "Server=...", "Database=...", "Password=...", "User_Name=...", "DriverID=PG",
  // "ApplicationName=...", "Port=..." in this order.
  std::vector<std::string> Parameters() const;

  // The text as a quoted SQL identifier (for names that cannot be bound,
  // such as a database to create); needs an open session.
  std::string QuoteIdentifier(std::string_view identifier) const;

  // Runs one statement with bound values; throws pg::Error on failure.
  Result Execute(std::string_view sql, const Params& params = {});
  // From now on every statement with values is prepared once per session,
  // under a name of its own, and run by that name afterwards: the server
  // plans a fixed statement once instead of at every call. A statement whose
  // plan the server dropped (a table changed under it) is prepared again.
  void PrepareStatements() { prepare_ = true; }
  // Statements this session holds prepared.
  std::size_t PreparedCount() const { return prepared_.size(); }
  // Rows that INSERT, UPDATE and DELETE statements of this connection
  // changed so far: whether anything was written since a given moment.
  std::uint64_t RowsWritten() const { return rowsWritten_; }
  // Sees the text of every statement before it runs (tests count what a pass costs).
  void SetStatementObserver(std::function<void(std::string_view sql)> observer) { observer_ = std::move(observer); }

  void Begin();
  void Commit();
  void Rollback();
  bool InTransaction() const;

 private:
  ConnectionSettings settings_;
  int id_;
  std::unique_ptr<pg_conn, void (*)(pg_conn*)> conn_;
  // The result of a statement with values (null when libpq had none).
  pg_result* RunWithValues(const std::string& sql, const std::vector<const char*>& values);
  pg_result* RunPrepared(const std::string& sql, const std::vector<const char*>& values);

  std::uint64_t rowsWritten_ = 0;
  std::function<void(std::string_view)> observer_;
  bool prepare_ = false;
  // Statement text -> its name in this session; forgotten with the session.
  std::unordered_map<std::string, std::string> prepared_;
  std::uint64_t preparedNames_ = 0;
};

// What the server answers to a connection attempt without logging in (libpq's
// PQping): only Rejecting (starting, shutting down) and NoResponse (nothing
// listening, host unknown, no answer within 2 s) can change by waiting.
enum class ServerAnswer { Accepting, Rejecting, NoResponse, NoAttempt };
ServerAnswer PingServer(const ConnectionSettings& settings);

// Rolls back on scope exit unless committed.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

// All or nothing inside or outside a caller's transaction: a transaction of
// its own, or a savepoint when the caller already holds one (the caller's
// earlier work stays, and its transaction stays usable after a failure here).
class NestedTransaction {
 public:
  explicit NestedTransaction(Connection& connection);
  ~NestedTransaction();
  NestedTransaction(const NestedTransaction&) = delete;
  NestedTransaction& operator=(const NestedTransaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  std::optional<Transaction> own_;
  bool done_ = false;
};

}  // namespace korvane::pg
