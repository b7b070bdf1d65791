#include "platform/pg_connection.hpp"

#include <libpq-fe.h>

#include <random>

namespace korvane::pg {
namespace {

constexpr const char* kSessionOptions = "-c DateStyle=ISO,DMY -c standard_conforming_strings=on";
constexpr const char* kConnectTimeoutSeconds = "10";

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

}  // namespace

Connection::Connection(ConnectionSettings settings)
    : settings_(std::move(settings)), id_(DrawId()), conn_(nullptr, PQfinish) {}

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::OpenNew(ConnectionSettings settings) {
  auto connection = std::make_unique<Connection>(std::move(settings));
  connection->Open();
  return connection;
}

void Connection::Open() {
  Close();
  const char* keywords[] = {"host",     "port",           "dbname",          "user",
                            "password", "application_name", "options",       "client_encoding",
                            "connect_timeout", nullptr};
  const char* values[] = {settings_.server.c_str(),
                          settings_.port.c_str(),
                          settings_.database.c_str(),
                          settings_.user.c_str(),
                          settings_.password.c_str(),
                          settings_.applicationName.c_str(),
                          kSessionOptions,
                          "UTF8",
                          kConnectTimeoutSeconds,
                          nullptr};
  // expand_dbname 0: a database name is only a name, never a connection string.
  std::unique_ptr<pg_conn, void (*)(pg_conn*)> conn(PQconnectdbParams(keywords, values, 0), PQfinish);
  if (!conn) throw Error("Sem memória para abrir a conexão com o banco de dados");
  if (PQstatus(conn.get()) != CONNECTION_OK) throw Error(OneLine(PQerrorMessage(conn.get())));
  // Server notices (e.g. "there is no transaction in progress") are not ours to print.
  PQsetNoticeProcessor(conn.get(), IgnoreNotice, nullptr);
  conn_ = std::move(conn);
}

bool Connection::IsOpen() const { return conn_ && PQstatus(conn_.get()) == CONNECTION_OK; }

void Connection::Close() { conn_.reset(); }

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
    raw = PQexecParams(conn_.get(), text.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                       nullptr, nullptr, 0);
  }
  if (raw == nullptr) throw Error(OneLine(PQerrorMessage(conn_.get())));
  Result result(raw);
  switch (PQresultStatus(raw)) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
      return result;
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
  throw Error(message, sqlState != nullptr ? sqlState : "");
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

}  // namespace korvane::pg
