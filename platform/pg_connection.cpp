#include "platform/pg_connection.hpp"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>

#include "platform/host_time_zone.hpp"

namespace korvane::pg {
namespace {

constexpr const char* kSessionOptions = "-c DateStyle=ISO,DMY -c standard_conforming_strings=on";
// Opening waits in slices so that a caller giving up is heard at once.
constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::chrono::milliseconds kWaitSlice{100};
// libpq's shortest; the ping only classifies a failure already seen.
constexpr const char* kPingTimeoutSeconds = "2";
// Statements a session keeps prepared at most; texts beyond run unnamed, so
// statements built from varying text cannot fill the server's memory.
constexpr std::size_t kMaxPrepared = 256;
// The server dropped what a name stood for: the plan no longer fits the
// tables (0A000, "cached plan must not change result type") or the name is
// gone (26000).
bool PreparedStale(pg_result* raw) {
  const char* state = raw == nullptr ? nullptr : PQresultErrorField(raw, PG_DIAG_SQLSTATE);
  if (state == nullptr) return false;
  const std::string_view s(state);
  return s == "0A000" || s == "26000";
}

int DrawId() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, 999998)(generator);
}

// libpq's messages end with a newline and continue on tab-indented lines;
// the log wants one line.
std::string OneLine(const char* message) {
  std::string out;
  bool pendingBreak = false;
  for (const char* p = message == nullptr ? "" : message; *p != '\0'; ++p) {
    if (*p == '\n' || *p == '\r') {
      pendingBreak = true;
      continue;
    }
    if (pendingBreak) {
      if (*p == '\t' || *p == ' ') continue;
      if (!out.empty()) out += ' ';
      pendingBreak = false;
    }
    out += *p;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
  return out;
}

void IgnoreNotice(void*, const char*) {}

// Every session runs in this host's zone, whatever the server's default: the
// times the program stores and compares are this host's.
void UseHostTimeZone(Connection& connection) {
  constexpr const char* kSet = "SELECT set_config('TimeZone', $1, false)";
  if (const auto name = platform::HostTimeZoneName()) {
    try {
      connection.Execute(kSet, {*name});
      return;
    } catch (const Error& e) {
      if (e.SqlState().empty()) throw;  // the session itself failed
      // A name the server does not know: the offset in force stands in.
    }
  }
  connection.Execute(kSet, {platform::HostTimeZoneOffset()});
}

// Until the connection's socket is ready for events; throws when the caller
// gives up or the deadline passes.
void WaitForSocket(pg_conn* conn, short events, std::chrono::steady_clock::time_point deadline,
                   const std::function<bool()>& abandon) {
  const int socket = PQsocket(conn);
  if (socket < 0) throw Error(OneLine(PQerrorMessage(conn)));
  for (;;) {
    if (abandon && abandon()) throw Error("Tentativa de conexão com o banco de dados interrompida");
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) throw Error("Tempo esgotado ao conectar no banco de dados");
    pollfd p{socket, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
    if (ready > 0) return;
    if (ready < 0 && errno != EINTR) {
      throw Error(std::string("Falha ao aguardar o banco de dados: ") + std::strerror(errno));
    }
  }
}

}  // namespace

Connection::Connection(ConnectionSettings settings)
    : settings_(std::move(settings)), id_(DrawId()), conn_(nullptr, PQfinish) {}

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::OpenNew(ConnectionSettings settings) {
  auto connection = std::make_unique<Connection>(std::move(settings));
  connection->Open();
  return connection;
}

void Connection::Open(const std::function<bool()>& abandon) {
  Close();
  const char* keywords[] = {"host",     "port",    "dbname",          "user",    "password",
                            "application_name", "options", "client_encoding", nullptr};
  const char* values[] = {settings_.server.c_str(),
                          settings_.port.c_str(),
                          settings_.database.c_str(),
                          settings_.user.c_str(),
                          settings_.password.c_str(),
                          settings_.applicationName.c_str(),
                          kSessionOptions,
                          "UTF8",
                          nullptr};
  // expand_dbname 0: a database name is only a name, never a connection string.
  // Non-blocking, so that neither an unanswering host nor a stop waits for
  // libpq's own time-out.
  std::unique_ptr<pg_conn, void (*)(pg_conn*)> conn(PQconnectStartParams(keywords, values, 0), PQfinish);
  if (!conn) throw Error("Sem memória para abrir a conexão com o banco de dados");
  if (PQstatus(conn.get()) == CONNECTION_BAD) throw Error(OneLine(PQerrorMessage(conn.get())));

  const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK) {
    if (state == PGRES_POLLING_FAILED) throw Error(OneLine(PQerrorMessage(conn.get())));
    if (state == PGRES_POLLING_READING || state == PGRES_POLLING_WRITING) {
      WaitForSocket(conn.get(), state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline, abandon);
    }
    state = PQconnectPoll(conn.get());
  }
  // Server notices (e.g. "there is no transaction in progress") are not ours to print.
  PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
  conn_ = std::move(conn);
  prepared_.clear();
  // Run once a session: not worth a prepared name.
  const bool prepare = std::exchange(prepare_, false);
  try {
    UseHostTimeZone(*this);
  } catch (...) {
    prepare_ = prepare;
    throw;
  }
  prepare_ = prepare;
}

bool Connection::IsOpen() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

void Connection::Close() {
  conn_.reset();
  prepared_.clear();
}

std::vector<std::string> Connection::Parameters() const {
  return {"Server=" + settings_.server,
          "Database=" + settings_.database,
          "Password=" + settings_.password,
          "User_Name=" + settings_.user,
          "DriverID=PG",
          "ApplicationName=" + settings_.applicationName,
          "Port=" + settings_.port};
}

Result Connection::Execute(std::string_view sql, const Params& params) {
  if (!IsOpen()) throw Error("Conexão com o banco de dados não está aberta");
  if (observer_) observer_(sql);
  const std::string text(sql);
  pg_result* raw = nullptr;
  if (params.empty()) {
    // Without values the simple protocol runs the text as written, several
    // statements included (structure scripts).
    raw = PQexec(conn_.get(), text.c_str());
  } else {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Value& value : params) values.push_back(value.IsNull() ? nullptr : value.Text().c_str());
    raw = RunWithValues(text, values);
  }
  if (raw == nullptr) throw Error(OneLine(PQerrorMessage(conn_.get())));
  Result result(raw);
  switch (PQresultStatus(raw)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY: {
      const std::string_view status = PQcmdStatus(raw);
      if (status.starts_with("INSERT") || status.starts_with("UPDATE") || status.starts_with("DELETE") ||
          status.starts_with("MERGE"))
        rowsWritten_ += static_cast<std::uint64_t>(result.AffectedRows());
      return result;
    }
    case PGRES_COPY_IN:
    case PGRES_COPY_OUT:
    case PGRES_COPY_BOTH:
      // Nothing here speaks COPY; drop the session rather than leave it stuck.
      Close();
      throw Error("Comando COPY não suportado nesta conexão");
    default:
      break;
  }
  const char* primary = PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY);
  const char* sqlState = PQresultErrorField(raw, PG_DIAG_SQLSTATE);
  std::string message = primary != nullptr ? OneLine(primary) : OneLine(PQresultErrorMessage(raw));
  if (message.empty()) message = OneLine(PQerrorMessage(conn_.get()));
  if (message.empty()) message = "Falha ao executar o comando no banco de dados";
  const auto field = [raw](int code) { return OneLine(PQresultErrorField(raw, code)); };
  throw Error(message, sqlState != nullptr ? sqlState : "",
              {field(PG_DIAG_CONSTRAINT_NAME), field(PG_DIAG_COLUMN_NAME), field(PG_DIAG_TABLE_NAME),
               field(PG_DIAG_CONTEXT)});
}

pg_result* Connection::RunWithValues(const std::string& sql, const std::vector<const char*>& values) {
  if (prepare_ && (prepared_.count(sql) > 0 || prepared_.size() < kMaxPrepared)) return RunPrepared(sql, values);
  return PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                      nullptr, 0);
}

pg_result* Connection::RunPrepared(const std::string& sql, const std::vector<const char*>& values) {
  // Inside a transaction a failed statement has already spoilt it: only
  // outside one may the statement be prepared again and run once more.
  const bool outside = PQtransactionStatus(conn_.get()) == PQTRANS_IDLE;
  for (int attempt = 0;; ++attempt) {
    auto known = prepared_.find(sql);
    if (known == prepared_.end()) {
      std::string name = "korvane_" + std::to_string(++preparedNames_);
      pg_result* made = PQprepare(conn_.get(), name.c_str(), sql.c_str(), static_cast<int>(values.size()), nullptr);
      if (made == nullptr || PQresultStatus(made) != PGRES_COMMAND_OK) return made;
      PQclear(made);
      known = prepared_.emplace(sql, std::move(name)).first;
    }
    pg_result* raw = PQexecPrepared(conn_.get(), known->second.c_str(), static_cast<int>(values.size()),
                                    values.data(), nullptr, nullptr, 0);
    if (!PreparedStale(raw)) return raw;
    const std::string stale = known->second;
    prepared_.erase(known);
    if (!outside || attempt > 0) return raw;
    PQclear(raw);
    // The old name goes too, or the session would keep it for nothing.
    PQclear(PQexec(conn_.get(), ("DEALLOCATE " + stale).c_str()));
  }
}

std::string Connection::QuoteIdentifier(std::string_view identifier) const {
  if (!IsOpen()) throw Error("Conexão com o banco de dados não está aberta");
  std::unique_ptr<char, void (*)(void*)> quoted(
      PQescapeIdentifier(conn_.get(), identifier.data(), identifier.size()), PQfreemem);
  if (!quoted) throw Error(OneLine(PQerrorMessage(conn_.get())));
  return quoted.get();
}

void Connection::Begin() { Execute("BEGIN"); }

void Connection::Commit() {
  // COMMIT of a transaction that already failed answers ROLLBACK without an
  // error: the changes are gone, so the caller must hear about it.
  const Result result = Execute("COMMIT");
  if (result.CommandStatus() == "ROLLBACK") {
    throw Error("Transação desfeita pelo servidor: um comando anterior falhou");
  }
}

void Connection::Rollback() {
  if (!InTransaction()) return;
  Execute("ROLLBACK");
}

bool Connection::InTransaction() const {
  if (!IsOpen()) return false;
  const PGTransactionStatusType status = PQtransactionStatus(conn_.get());
  return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

ServerAnswer PingServer(const ConnectionSettings& settings) {
  // No password: the server's asking for one already counts as an answer.
  const char* keywords[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
  const char* values[] = {settings.server.c_str(), settings.port.c_str(), settings.database.c_str(),
                          settings.user.c_str(), kPingTimeoutSeconds, nullptr};
  switch (PQpingParams(keywords, values, 0)) {
    case PQPING_OK:
      return ServerAnswer::Accepting;
    case PQPING_REJECT:
      return ServerAnswer::Rejecting;
    case PQPING_NO_RESPONSE:
      return ServerAnswer::NoResponse;
    case PQPING_NO_ATTEMPT:
      break;
  }
  return ServerAnswer::NoAttempt;
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.Begin(); }

Transaction::~Transaction() {
  if (done_) return;
  try {
    connection_.Rollback();
  } catch (...) {
    // A lost session has already ended the transaction on the server.
  }
}

void Transaction::Commit() {
  connection_.Commit();
  done_ = true;
}

NestedTransaction::NestedTransaction(Connection& connection) : connection_(connection) {
  if (connection_.InTransaction()) {
    connection_.Execute("SAVEPOINT transacao_aninhada");
  } else {
    own_.emplace(connection_);
  }
}

NestedTransaction::~NestedTransaction() {
  if (own_ || done_) return;
  try {
    connection_.Execute("ROLLBACK TO SAVEPOINT transacao_aninhada");
    connection_.Execute("RELEASE SAVEPOINT transacao_aninhada");
  } catch (...) {
    // A lost session has already ended the caller's transaction.
  }
}

void NestedTransaction::Commit() {
  if (own_) {
    own_->Commit();
  } else {
    connection_.Execute("RELEASE SAVEPOINT transacao_aninhada");
  }
  done_ = true;
}

}  // namespace korvane::pg
