/*
 * Turns the text PostgreSQL gives for a cell into a Variante typed by the column's OID, and loads
 * whole results into a data set. ValorColuna settles null first, then picks a parser by OID; text
 * the parser refuses goes to NaoLido, which returns it or throws. CopiaLinhasParaCds settles the
 * fields, empties or creates the data set, maps columns to field indexes once, then writes row by
 * row through ValorColuna.
 */
#include "core/valor_coluna_pg.hpp"

#include <charconv>
#include <optional>
#include <string>

#include "core/numeros.hpp"
#include "core/textos.hpp"
#include "platform/pg_oids.hpp"

namespace korvane {
namespace {

using namespace pg::oid;

// "14:05:09-03", "2024-03-25 14:05:09.5+05:30": the text without its offset.
std::string_view SemFusoHorario(std::string_view texto) {
  const size_t dois = texto.find(':');
  if (dois == std::string_view::npos) return texto;
  // The sign is searched for from the first colon on, so the hyphens of a date are not taken for
  // an offset: "2024-03-25 14:05:09.5+05:30" becomes "2024-03-25 14:05:09.5".
  const size_t sinal = texto.find_first_of("+-", dois);
  return sinal == std::string_view::npos ? texto : texto.substr(0, sinal);
}

Bytes DecodificaBytea(std::string_view texto) {
  Bytes bytes;
  if (texto.size() >= 2 && texto[0] == '\\' && texto[1] == 'x') {
    // Each pair of hex digits after the prefix becomes one byte: "\x4a6f" gives 4A and 6F. The
    // bound i + 1 keeps both digits of a pair inside the text.
    for (size_t i = 2; i + 1 < texto.size(); i += 2) {
      std::uint8_t b = 0;
      std::from_chars(texto.data() + i, texto.data() + i + 2, b, 16);
      bytes.push_back(b);
    }
    return bytes;
  }
  return Bytes(texto.begin(), texto.end());  // escape format is not used by our sessions
}

template <class T>
std::optional<T> LeNumero(std::string_view texto) {
  T valor{};
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole text must be consumed: "12a" stops at the letter and gives none, as does a value
  // beyond the range of T.
  if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

// The cell's text, or the failure naming the text that was tried.
Variante NaoLido(std::string_view texto, std::string_view tentado, std::string_view tipo, TextoInvalido seInvalido) {
  // The message names tentado, which for times lacks the offset, while the value returned below
  // keeps the full text.
  if (seInvalido == TextoInvalido::Falha) {
    throw ErroConversao("'" + std::string(tentado) + "' não é um valor " + std::string(tipo) + " válido");
  }
  return std::string(texto);
}

}  // namespace

bool EhColunaInteira(unsigned oid) { return oid == kInt2 || oid == kInt4 || oid == kInt8 || oid == kOid; }
bool EhColunaDecimal(unsigned oid) { return oid == kFloat4 || oid == kFloat8 || oid == kNumeric; }
bool EhColunaBooleana(unsigned oid) { return oid == kBool; }

Variante ValorColuna(const pg::Result& resultado, int linha, int coluna, TextoInvalido seInvalido) {
  if (resultado.IsNull(linha, coluna)) return Variante();
  const std::string_view texto = resultado.Text(linha, coluna);
  const unsigned oid = resultado.ColumnType(coluna);
  if (oid == kInt2 || oid == kInt4) {
    if (const auto v = LeNumero<std::int32_t>(texto)) return *v;
    return NaoLido(texto, texto, "inteiro", seInvalido);
  }
  // An OID is an unsigned 32-bit number, up to 4294967295, so it needs the 64-bit branch.
  if (oid == kInt8 || oid == kOid) {
    if (const auto v = LeNumero<std::int64_t>(texto)) return *v;
    return NaoLido(texto, texto, "inteiro", seInvalido);
  }
  if (EhColunaDecimal(oid)) {
    if (const auto v = LeNumero<double>(texto)) return *v;
    return NaoLido(texto, texto, "numérico", seInvalido);
  }
  if (oid == kBool) return texto == "t";
  if (oid == kBytea) return DecodificaBytea(texto);
  if (oid == kDate || oid == kTime || oid == kTimestamp || oid == kTimestampTz || oid == kTimeTz) {
    const std::string_view semFuso = oid == kDate ? texto : SemFusoHorario(texto);
    if (auto lido = TDateTime::Le(semFuso)) return *lido;
    return NaoLido(texto, semFuso, "de data e hora", seInvalido);
  }
  return std::string(texto);
}

// No type maps to ftString, so the trimming in CopiaLinhasParaCds concerns data sets that came
// with their own fields.
TFieldType TipoCampoDaColuna(unsigned oid) {
  switch (oid) {
    case kInt2: return TFieldType::ftSmallint;
    case kInt4: return TFieldType::ftInteger;
    case kInt8:
    case kOid: return TFieldType::ftLargeint;
    case kFloat4:
    case kFloat8: return TFieldType::ftFloat;
    case kNumeric: return TFieldType::ftFMTBcd;
    case kBool: return TFieldType::ftBoolean;
    case kDate: return TFieldType::ftDate;
    case kTime:
    case kTimeTz: return TFieldType::ftTime;
    case kTimestamp:
    case kTimestampTz: return TFieldType::ftDateTime;
    case kBytea: return TFieldType::ftBlob;
    default: return TFieldType::ftWideString;
  }
}

void CopiaLinhasParaCds(const pg::Result& resultado, TClientDataSet& cds) {
  if (cds.FieldCount() == 0) {
    for (int c = 0; c < resultado.Columns(); ++c) {
      cds.AddFieldDef(resultado.ColumnName(c), TipoCampoDaColuna(resultado.ColumnType(c)));
    }
  }
  if (cds.Active()) {
    cds.EmptyDataSet();
  } else {
    cds.CreateDataSet();
  }
  // A negative index marks a column without a field of its name; the row loop skips it.
  std::vector<int> campos;
  for (int c = 0; c < resultado.Columns(); ++c) campos.push_back(cds.IndiceCampo(resultado.ColumnName(c)));

  for (int linha = 0; linha < resultado.Rows(); ++linha) {
    // The try covers one row, so a failure cancels the record being appended and the loop goes on
    // with the next.
    try {
      cds.Append();
      for (int c = 0; c < resultado.Columns(); ++c) {
        if (campos[c] < 0) continue;
        TField campo = cds.Fields(campos[c]);
        // A null takes the other branch, where ValorColuna keeps it null instead of storing an
        // empty text.
        if (campo.DataType() == TFieldType::ftString && !resultado.IsNull(linha, c)) {
          campo.SetValue(Trim(resultado.Text(linha, c)));
        } else {
          campo.SetValue(ValorColuna(resultado, linha, c));
        }
      }
      cds.Post();
    } catch (const std::exception&) {
      cds.Cancel();  // a row that does not fit the fields is left out
    }
  }
  cds.First();
}

}  // namespace korvane
