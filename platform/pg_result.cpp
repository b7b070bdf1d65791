/*
 * Gives checked access to the rows of one libpq result. Copies of a Result share one pg_result,
 * cleared when the last copy goes, so a view from Text must not outlive them. Access by name finds
 * the column index first and then takes the same range-checked path as access by index.
 */
#include "platform/pg_result.hpp"

#include <libpq-fe.h>

#include <charconv>
#include <string>

#include "platform/ascii.hpp"
#include "platform/pg_connection.hpp"

namespace korvane::pg {

// PQclear accepts null, so a null raw is allowed: the result then has 0 rows and 0 columns.
Result::Result(pg_result* raw) : raw_(raw, [](pg_result* r) { PQclear(r); }) {}

int Result::Rows() const { return raw_ ? PQntuples(raw_.get()) : 0; }

int Result::Columns() const { return raw_ ? PQnfields(raw_.get()) : 0; }

std::string Result::ColumnName(int column) const {
  if (column < 0 || column >= Columns()) throw Error("Coluna fora do intervalo: " + std::to_string(column));
  return PQfname(raw_.get(), column);
}

// With duplicate names the leftmost column wins; the others are reachable by index only.
int Result::ColumnIndex(std::string_view name) const {
  const int columns = Columns();
  for (int c = 0; c < columns; ++c) {
    if (platform::EqualsIgnoringCaseAscii(PQfname(raw_.get(), c), name)) return c;
  }
  return -1;
}

unsigned Result::ColumnType(int column) const {
  if (column < 0 || column >= Columns()) throw Error("Coluna fora do intervalo: " + std::to_string(column));
  return PQftype(raw_.get(), column);
}

bool Result::IsNull(int row, int column) const {
  if (row < 0 || row >= Rows() || column < 0 || column >= Columns()) {
    throw Error("Campo fora do intervalo: linha " + std::to_string(row) + ", coluna " + std::to_string(column));
  }
  return PQgetisnull(raw_.get(), row, column) != 0;
}

std::string_view Result::Text(int row, int column) const {
  // IsNull also does the range check, so it must come before PQgetvalue. Null and "" both give an
  // empty view; only IsNull tells them apart.
  if (IsNull(row, column)) return {};
  return std::string_view(PQgetvalue(raw_.get(), row, column),
                          static_cast<size_t>(PQgetlength(raw_.get(), row, column)));
}

bool Result::IsNull(int row, std::string_view column) const { return IsNull(row, RequireColumn(column)); }

std::string_view Result::Text(int row, std::string_view column) const {
  return Text(row, RequireColumn(column));
}

long long Result::AffectedRows() const {
  if (!raw_) return 0;
  // libpq gives the count as text: "3" after "INSERT 0 3", "" after BEGIN, where from_chars leaves
  // rows at 0.
  const std::string_view text = PQcmdTuples(raw_.get());
  long long rows = 0;
  std::from_chars(text.data(), text.data() + text.size(), rows);
  return rows;
}

std::string Result::CommandStatus() const { return raw_ ? PQcmdStatus(raw_.get()) : ""; }

int Result::RequireColumn(std::string_view name) const {
  const int column = ColumnIndex(name);
  if (column < 0) throw Error("Campo não encontrado: " + std::string(name));
  return column;
}

}  // namespace korvane::pg
