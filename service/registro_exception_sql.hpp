#pragma once
// One row of sistema_exception as the record files hold it: the text of its
// INSERT. The writer and the replay share these functions, so what one
// writes is exactly what the other accepts.
#include <optional>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"
#include "platform/pg_value.hpp"

namespace korvane {

struct RegistroException {
  int codigoRegistro = 0;
  std::string evento;  // "YYYY-MM-DD hh:nn:ss"
  std::string tipo;
  std::string classe;
  std::string unit;
  std::string formulario;
  std::string componente;
  std::string descricao;

  friend bool operator==(const RegistroException&, const RegistroException&) = default;
};

// The record as it is stored: class, unit, form and component cut to their
// first 200 characters (the column width), each CR LF pair of the
// description made one blank.
RegistroException MontaRegistroException(int codigoRegistro, TDateTime evento, std::string_view tipo,
                                         std::string_view descricao, std::string_view classe,
                                         std::string_view unit, std::string_view formulario,
                                         std::string_view componente);

// The INSERT with its values written in, quotes doubled. Only ever read back
// by LeSqlException; it is never run as it is.
std::string TextoSqlException(const RegistroException& registro);
// Exactly what TextoSqlException writes, optionally followed by one line
// end; anything else (another statement, a second one, a malformed value,
// a value holding a NUL byte) gives nothing.
std::optional<RegistroException> LeSqlException(std::string_view texto);

// The same INSERT with bound values: the form that runs.
inline constexpr std::string_view kSqlInsereException =
    "insert into sistema_exception (sie_cd_registro, sie_ts_evento, sie_ds_tipo, sie_ds_classe, sie_ds_unit, "
    "sie_ds_formulario, sie_ds_componente, sie_ds_descricao) values ($1, $2, $3, $4, $5, $6, $7, $8)";
pg::Params ParametrosException(const RegistroException& registro);

}  // namespace korvane
