/*
 * Checks how ValorColuna turns a PostgreSQL result cell into a Variante according to the column
 * type. Readable values must come out the same in the default mode and with TextoInvalido::Falha;
 * the modes differ only for text that does not fit its type.
 */
#include "core/valor_coluna_pg.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/numeros.hpp"
#include "testsupport/pg_test_database.hpp"

namespace korvane {
namespace {

using testing::PgDatabaseTest;

class ValorColunaPg : public PgDatabaseTest {};

// Dereferences the result unchecked, so pass only text that TDateTime::Le can read.
TDateTime Data(std::string_view texto) { return *TDateTime::Le(texto); }

TEST_F(ValorColunaPg, TypedByTheColumnTypeAlikeInBothModes) {
  auto conexao = db().Connect();
  // The server writes timestamptz in the session time zone; fixing it to UTC keeps the expected
  // 14:05:09 independent of the server settings.
  conexao->Execute("SET TimeZone = 'UTC'", {});
  const pg::Result r = conexao->Execute(
      "SELECT 7::int2, 70000::int4, 5000000000::int8, 26::oid, 2.5::float8, 12.345::numeric, true, "
      "'\\x00ff'::bytea, '2024-03-25'::date, '2024-03-25 14:05:09+00'::timestamptz, "
      "'14:05:09+05:30'::timetz, 'abc'::text, NULL::int4",
      {});
  // In the same order as the SELECT list. int2 widens to 32 bits, oid to 64, numeric becomes a
  // double, and NULL an empty Variante.
  const Variante esperado[] = {std::int32_t{7},
                               std::int32_t{70000},
                               std::int64_t{5000000000},
                               std::int64_t{26},
                               2.5,
                               12.345,
                               true,
                               Bytes{0x00, 0xff},
                               Data("2024-03-25"),
                               Data("2024-03-25 14:05:09"),
                               Data("14:05:09"),  // the offset is dropped
                               std::string("abc"),
                               Variante()};
  // Stops here on a mismatch, since the loop indexes esperado by column number.
  ASSERT_EQ(r.Columns(), static_cast<int>(std::size(esperado)));
  for (int c = 0; c < r.Columns(); ++c) {
    EXPECT_EQ(ValorColuna(r, 0, c), esperado[c]) << "coluna " << c;
    EXPECT_EQ(ValorColuna(r, 0, c, TextoInvalido::Falha), esperado[c]) << "coluna " << c;
  }
}

TEST_F(ValorColunaPg, TextThatDoesNotReadAsItsTypeIsKeptOrFails) {
  auto conexao = db().Connect();
  struct Caso {
    const char* expressao;
    const char* tipo;
  } casos[] = {{"'infinity'::date", "de data e hora"}, {"1e400::numeric", "numérico"}};
  // Both values are valid in PostgreSQL but have no counterpart here: infinity is no calendar
  // date, and 1e400 is beyond a double, which ends near 1.8e308. The default mode hands back the
  // server's text; Falha throws and quotes it.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.expressao);
    const pg::Result r = conexao->Execute(std::string("SELECT ") + caso.expressao, {});
    const std::string texto(r.Text(0, 0));
    EXPECT_EQ(ValorColuna(r, 0, 0), Variante(texto));
    try {
      ValorColuna(r, 0, 0, TextoInvalido::Falha);
      ADD_FAILURE() << "sem falha";
    } catch (const ErroConversao& e) {
      EXPECT_EQ(std::string(e.what()), "'" + texto + "' não é um valor " + caso.tipo + " válido");
    }
  }
}

}  // namespace
}  // namespace korvane
