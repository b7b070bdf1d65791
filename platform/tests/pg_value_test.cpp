/*
 * Checks how values become the text sent to PostgreSQL and how a statement with its values is
 * written to a log. Value holds the text, a null mark and a secret mark; RenderForLog puts those
 * values into the statement and hides the secret ones. No server is needed.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/pg_value.hpp"
#include "platform/utf8.hpp"

namespace korvane::pg {
namespace {

TEST(PgValue, DoubleIsShortestRoundTripWithDot) {
  struct Case {
    double number;
    const char* text;
  } cases[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {3.0, "3"}, {1e300, "1e+300"}, {5.499, "5.499"}};
  for (const auto& c : cases) EXPECT_EQ(Value(c.number).Text(), c.text);

  // These need many digits or sit at the edge of the range: 0.1 + 0.2 is 0.30000000000000004, and
  // -4.9e-324 is the negative number closest to zero. Reading the text back must give the
  // identical double.
  for (double d : {0.1 + 0.2, 1.0 / 3.0, 6.02214076e23, -4.9e-324}) {
    const std::string text = Value(d).Text();
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, d) << text;
  }
  EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).Text(), "NaN");
  EXPECT_EQ(Value(-std::numeric_limits<double>::infinity()).Text(), "-Infinity");
}

TEST(PgValue, NullAndSecret) {
  EXPECT_TRUE(Value().IsNull());
  EXPECT_TRUE(Value(nullptr).IsNull());
  // A null char pointer becomes a null value, while an empty string is a value of its own.
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_EQ(Value().Text(), "");
  EXPECT_FALSE(Value("").IsNull());
  const Value secret = Value::Secret("s3nha");
  EXPECT_TRUE(secret.IsSecret());
  // Text still gives the real content, as the server needs it; the mask appears only in
  // RenderForLog.
  EXPECT_EQ(secret.Text(), "s3nha");
}

TEST(PgValue, RenderForLogShowsLiterals) {
  // Ten values show that $10 is read as a whole and not as $1 followed by 0.
  const Params ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, "dez"};
  struct Case {
    const char* sql;
    Params params;
    const char* expected;
  } cases[] = {
      {"SELECT $1", {"D'Ávila"}, "SELECT 'D''Ávila'"},
      {"UPDATE u SET senha = $1 WHERE nome = $2", {Value::Secret("x'y"), "ana"},
       "UPDATE u SET senha = '***' WHERE nome = 'ana'"},
      {"SELECT $1, $10, $2", ten, "SELECT 1, 'dez', 2"},
      {"INSERT INTO t VALUES ($1, $2, $3)", {Value(), 2.5, true}, "INSERT INTO t VALUES (null, 2.5, true)"},
      {"SELECT '$1', $1", {7}, "SELECT '$1', 7"},
      {"SELECT 'it''s $1', $1", {7}, "SELECT 'it''s $1', 7"},
      {"SELECT E'a\\'$1', $1", {7}, "SELECT E'a\\'$1', 7"},
      {"SELECT \"col$1\", $1", {7}, "SELECT \"col$1\", 7"},
      {"DO $$ BEGIN PERFORM $1; END $$; SELECT $1", {7}, "DO $$ BEGIN PERFORM $1; END $$; SELECT 7"},
      {"SELECT $f$ $1 $f$, $1", {7}, "SELECT $f$ $1 $f$, 7"},
      {"SELECT $3, $0, a$1", {1}, "SELECT $3, $0, a$1"},
      {"SELECT $1", {"C:\\Korvane\\"}, "SELECT 'C:\\Korvane\\'"},
      {"SELECT 'unterminated $1", {7}, "SELECT 'unterminated $1"},
  };
  // Placeholders inside string literals, quoted names and dollar-quoted bodies stay as written, as
  // do those without a value ($3, $0) and a$1, which is part of a name.
  for (const auto& c : cases) EXPECT_EQ(RenderForLog(c.sql, c.params), c.expected) << c.sql;
}

TEST(PgValue, RenderForLogCutsLongValuesAsOtherOutsideText) {
  // One byte is left before the limit and the next character needs two, so it is dropped whole: 2
  // + 5000 gives the 5002 bytes reported. The short second value is untouched.
  const std::string longo = std::string(platform::kLogTextLimit - 1, 'a') + "\xC3\xA7" + std::string(5000, 'b');
  const std::string sql = RenderForLog("INSERT INTO fipe VALUES ($1, $2)", {longo, std::string(10, 'c')});
  // The cut never splits the two-byte character at the limit.
  EXPECT_EQ(sql, "INSERT INTO fipe VALUES ('" + std::string(platform::kLogTextLimit - 1, 'a') +
                     "...[5002 bytes cortados]', '" + std::string(10, 'c') + "')");
}

}  // namespace
}  // namespace korvane::pg
