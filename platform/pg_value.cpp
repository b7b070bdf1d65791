/*
 * Holds the text form of bound values and renders a statement for the log. RenderForLog scans the
 * SQL once from left to right, copies quoted strings, quoted identifiers and dollar-quoted bodies
 * unchanged, and replaces only the $n placeholders found outside them. Literal decides how each
 * replaced value looks.
 */
#include "platform/pg_value.hpp"

#include <charconv>
#include <cmath>

#include "platform/utf8.hpp"

namespace korvane::pg {
namespace {

// Bytes from 0x80 up count as letters, as in PostgreSQL, so a name may hold UTF-8 characters.
bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Literal(const Value& value) {
  if (value.IsNull()) return "null";
  if (value.IsSecret()) return "'***'";
  // Cut as other outside text is: a whole reply must not land in one line.
  if (value.IsBare()) return platform::CutForLog(value.Text());
  std::string out = "'";
  // Cut first, then double the quotes, so that the cut cannot split a doubled pair. O'Neil comes
  // out as 'O''Neil'.
  for (char c : platform::CutForLog(value.Text())) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

// End (one past) of the quoted text starting at sql[start] == quote. A
// doubled quote stays inside; with backslashEscapes (E'...') "\x" does too.
size_t SkipQuoted(std::string_view sql, size_t start, char quote, bool backslashEscapes) {
  size_t i = start + 1;
  while (i < sql.size()) {
    if (backslashEscapes && sql[i] == '\\') {
      // May step past the end when the backslash is the last character; the loop then stops and
      // sql.size() is returned.
      i += 2;
      continue;
    }
    if (sql[i] == quote) {
      if (i + 1 < sql.size() && sql[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return sql.size();
}

// A dollar-quote tag ($$ or $tag$) starting at sql[start] == '$'; 0 when none.
size_t DollarTagLength(std::string_view sql, size_t start) {
  // For "$fn$" at 0 the scan stops at i = 3 and the length is 4. "$1" is no tag, since a digit
  // cannot start one.
  size_t i = start + 1;
  if (i < sql.size() && sql[i] == '$') return 2;
  if (i >= sql.size() || !IsIdentifierStart(sql[i])) return 0;
  while (i < sql.size() && IsIdentifierChar(sql[i]) && sql[i] != '$') ++i;
  if (i < sql.size() && sql[i] == '$') return i - start + 1;
  return 0;
}

}  // namespace

Value::Value(double number) : bare_(true) {
  if (std::isnan(number)) {
    text_ = "NaN";
  } else if (std::isinf(number)) {
    text_ = number > 0 ? "Infinity" : "-Infinity";
  } else {
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room here.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    text_ = std::string(buffer, result.ptr);
  }
}

Value Value::Secret(std::string_view text) {
  Value value(text);
  value.secret_ = true;
  return value;
}

const std::string& Value::Text() const {
  // A null has no string to refer to, so the returned reference needs one that outlives the call.
  static const std::string kEmpty;
  return text_ ? *text_ : kEmpty;
}

std::string RenderForLog(std::string_view sql, const Params& params) {
  std::string out;
  out.reserve(sql.size() + 16 * params.size());
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'') {
      // The E must stand alone: in DATE'...' it ends a longer word, and backslashes in that string
      // are ordinary characters.
      const bool escapes = i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                           (i < 2 || !IsIdentifierChar(sql[i - 2]));
      const size_t end = SkipQuoted(sql, i, '\'', escapes);
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '"') {
      const size_t end = SkipQuoted(sql, i, '"', false);
      out.append(sql.substr(i, end - i));
      i = end;
    } else if (c == '$' && i + 1 < sql.size() && IsDigit(sql[i + 1]) &&
               (i == 0 || !IsIdentifierChar(sql[i - 1]))) {
      size_t end = i + 1;
      size_t number = 0;
      while (end < sql.size() && IsDigit(sql[end])) {
        // Stops growing at six digits, so a long run of digits cannot overflow, yet all of them
        // are consumed.
        if (number < 100000) number = number * 10 + static_cast<size_t>(sql[end] - '0');
        ++end;
      }
      // $n counts from 1 and params from 0. $0, or $3 with two values, stays in the text as
      // written.
      if (number >= 1 && number <= params.size()) {
        out += Literal(params[number - 1]);
      } else {
        out.append(sql.substr(i, end - i));
      }
      i = end;
    } else if (c == '$' && (i == 0 || !IsIdentifierChar(sql[i - 1])) && DollarTagLength(sql, i) > 0) {
      const size_t tagLength = DollarTagLength(sql, i);
      const std::string_view tag = sql.substr(i, tagLength);
      const size_t close = sql.find(tag, i + tagLength);
      // An unclosed body takes the rest of the statement.
      const size_t end = close == std::string_view::npos ? sql.size() : close + tagLength;
      out.append(sql.substr(i, end - i));
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace korvane::pg
