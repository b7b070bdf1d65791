#pragma once
// The rows of one statement, fields by index or by column name.
#include <memory>
#include <string>
#include <string_view>

struct pg_result;

namespace korvane::pg {

class Result {
 public:
  Result() = default;
  explicit Result(pg_result* raw);

  int Rows() const;
  int Columns() const;
  std::string ColumnName(int column) const;
  // Column by name, case-insensitive; -1 when absent.
  int ColumnIndex(std::string_view name) const;
  // PostgreSQL type oid of a column.
  unsigned ColumnType(int column) const;

  bool IsNull(int row, int column) const;
  // The value as text ("" for null).
  std::string_view Text(int row, int column) const;
  // By column name; throws pg::Error for an unknown column.
  bool IsNull(int row, std::string_view column) const;
  std::string_view Text(int row, std::string_view column) const;

  // Rows inserted, updated or deleted by the statement.
  long long AffectedRows() const;
  // The command tag the server answered ("INSERT 0 1", "COMMIT", ...).
  std::string CommandStatus() const;

 private:
  int RequireColumn(std::string_view name) const;
  std::shared_ptr<pg_result> raw_;
};

}  // namespace korvane::pg
