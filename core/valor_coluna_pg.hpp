#pragma once
// Query columns as typed values and as data-set fields.
#include "core/client_data_set.hpp"
#include "core/variante.hpp"
#include "platform/pg_result.hpp"

namespace korvane {

// What a cell whose text does not read as its column's type gives (a date
// the day count cannot hold, a numeric beyond a double): the text as it is,
// or ErroConversao ("'...' não é um valor numérico válido").
enum class TextoInvalido { ComoTexto, Falha };

// The value of one cell, typed by the column's PostgreSQL type: integers,
// doubles (numeric included), Booleans, dates and times (a time-zone offset is
// dropped: the session's local time), bytea as bytes, everything else as text.
// Null stays null.
Variante ValorColuna(const pg::Result& resultado, int linha, int coluna,
                     TextoInvalido seInvalido = TextoInvalido::ComoTexto);

// What the column's PostgreSQL type is in a data set.
TFieldType TipoCampoDaColuna(unsigned oid);
bool EhColunaInteira(unsigned oid);
bool EhColunaDecimal(unsigned oid);
bool EhColunaBooleana(unsigned oid);

// Empties the data set and appends one record per row, each column into the
// field of the same name (letter case ignored): plain text fields (ftString)
// get the text without surrounding blanks, other fields the typed value. A row
// that fails is dropped. A data set without fields first gets one per column.
// Ends on the first record.
void CopiaLinhasParaCds(const pg::Result& resultado, TClientDataSet& cds);

}  // namespace korvane
