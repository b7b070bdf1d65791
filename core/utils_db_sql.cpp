/*
 * Sends SQL straight to a PostgreSQL connection supplied by the caller and reduces the reply to
 * one plain value: a row count, an integer, a yes or no, or a parameter's text. No transaction is
 * started or ended here. ExecutarSqlDireto lets errors through, while ExecutarSqlConteudoCampo and
 * ExisteTabela turn them into 0 and false. CampoInteiro does the integer reading, and its errors
 * end in the same catch as those of the query.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "core/textos.hpp"
#include "core/utils_db.hpp"
#include "platform/pg_oids.hpp"

namespace korvane {
namespace {

// The first field as an integer: integer text as is, decimal text rounded to
// the nearest (ties to even), booleans 1/0, null 0; anything else is an error.
int CampoInteiro(const pg::Result& resultado) {
  if (resultado.IsNull(0, 0)) return 0;
  const std::string_view texto = resultado.Text(0, 0);
  if (resultado.ColumnType(0) == pg::oid::kBool) return texto == "t" ? 1 : 0;

  const char* inicio = texto.data();
  const char* fim = texto.data() + texto.size();
  long long inteiro = 0;
  auto r = std::from_chars(inicio, fim, inteiro);
  if (r.ec == std::errc() && r.ptr == fim) {
    if (inteiro < std::numeric_limits<int>::min() || inteiro > std::numeric_limits<int>::max()) {
      throw std::runtime_error("'" + std::string(texto) + "' fora do intervalo de um inteiro");
    }
    return static_cast<int>(inteiro);
  }
  // Reached by decimals and by integers too long for long long. "2.5" stops the first parse at the
  // point and becomes 2 here; "3.5" becomes 4.
  double decimal = 0;
  auto d = std::from_chars(inicio, fim, decimal);
  if (d.ec == std::errc() && d.ptr == fim && std::isfinite(decimal)) {
    const double arredondado = std::nearbyint(decimal);
    // Compared as doubles before the cast, since converting an out-of-range double to int is
    // undefined.
    if (arredondado >= std::numeric_limits<int>::min() && arredondado <= std::numeric_limits<int>::max()) {
      return static_cast<int>(arredondado);
    }
    throw std::runtime_error("'" + std::string(texto) + "' fora do intervalo de um inteiro");
  }
  throw std::runtime_error("'" + std::string(texto) + "' não é um valor inteiro válido");
}

}  // namespace

int UtilsDB::ExecutarSqlDireto(std::string_view psSql, Conexao& conexao, bool pLog, const pg::Params& params) {
  // Logged before running, so a statement that fails is in the log too.
  if (pLog) EscreveLog(pg::RenderForLog(psSql, params));
  return static_cast<int>(conexao.Execute(psSql, params).AffectedRows());
}

int UtilsDB::ExecutarSqlConteudoCampo(std::string_view psSql, Conexao& conexao, bool pLog,
                                      const pg::Params& params) {
  try {
    if (pLog) EscreveLog(pg::RenderForLog(psSql, params));
    const pg::Result resultado = conexao.Execute(psSql, params);
    if (resultado.Rows() == 0 || resultado.Columns() == 0) return 0;
    return CampoInteiro(resultado);
  } catch (const std::exception& e) {
    try {
      EscreveLogErro("SqlErro1 " + pg::RenderForLog(psSql, params) + " - " + e.what());
    } catch (...) {
      // Never raises, not even when the log cannot be written.
    }
    return 0;
  }
}

// PostgreSQL folds unquoted names to lower case and this comparison is exact, so tabela must be
// spelled as stored.
bool ExisteTabela(Conexao& conexao, std::string_view tabela) {
  try {
    const pg::Result r = conexao.Execute(
        "SELECT coalesce(table_name, '') FROM information_schema.tables WHERE table_name = $1", {tabela});
    return r.Rows() > 0 && r.Columns() > 0 && !r.Text(0, 0).empty();
  } catch (const std::exception&) {
    return false;
  }
}

std::string GetParametroConexao(const Conexao& conexao, std::string_view parametro) {
  const std::string procurado = MaiusculasAscii(parametro);
  for (const std::string& texto : conexao.Parameters()) {
    // The name is looked for anywhere in the text, ignoring ASCII case, and the first match
    // decides: "port" finds "port=5432" and gives "5432".
    if (MaiusculasAscii(texto).find(procurado) == std::string::npos) continue;
    const size_t igual = texto.find('=');
    if (igual == std::string::npos) return {};
    return PrimeirosCaracteres(std::string_view(texto).substr(igual + 1), 100);
  }
  return {};
}

}  // namespace korvane
