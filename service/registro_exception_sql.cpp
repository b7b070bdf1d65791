/*
 * Carries an exception record to text and back, and on to the bound values of the real insert. The
 * building step shapes the raw arguments, the writer quotes them into one statement, and the
 * reader walks that text with a small parser that stops at the first mismatch. Writer, reader and
 * bound values must keep the same field order, because nothing in the text names a value by
 * itself.
 */
#include "service/registro_exception_sql.hpp"

#include <cctype>
#include <charconv>

#include "core/textos.hpp"

namespace korvane {
namespace {

constexpr int kLarguraNome = 200;  // sie_ds_classe, _unit, _formulario, _componente

// Both written and matched character for character, so changing even a blank makes record files
// already on disk unreadable.
constexpr std::string_view kInicio =
    "insert into sistema_exception (sie_cd_registro, sie_ts_evento, sie_ds_tipo, sie_ds_classe, sie_ds_unit, "
    "sie_ds_formulario, sie_ds_componente, sie_ds_descricao) values (";
constexpr std::string_view kSeparador = ", ";

std::string Aspas(std::string_view texto) { return "'" + SubstituiTexto(texto, "'", "''") + "'"; }

// Reads the text left to right; every step either consumes what it expects or fails.
class Leitor {
 public:
  explicit Leitor(std::string_view texto) : resto_(texto) {}

  bool Literal(std::string_view esperado) {
    // substr stops at the end of the text, so a short remainder simply fails to match. Nothing is
    // consumed on failure, which lets Fim try a second form.
    if (resto_.substr(0, esperado.size()) != esperado) return false;
    resto_.remove_prefix(esperado.size());
    return true;
  }

  bool Inteiro(int& valor) {
    // from_chars would accept a minus sign; asking for a digit first refuses negative numbers. A
    // number too large for int fails below.
    if (resto_.empty() || !std::isdigit(static_cast<unsigned char>(resto_.front()))) return false;
    const auto [fim, erro] = std::from_chars(resto_.data(), resto_.data() + resto_.size(), valor);
    if (erro != std::errc()) return false;
    resto_.remove_prefix(static_cast<std::size_t>(fim - resto_.data()));
    return true;
  }

  // A single-quoted text with '' standing for one quote. A NUL byte is
  // refused: the bound value would end there and the rest be lost unseen.
  bool Texto(std::string& valor) {
    if (!Literal("'")) return false;
    valor.clear();
    for (std::size_t i = 0; i < resto_.size(); ++i) {
      if (resto_[i] == '\0') return false;
      if (resto_[i] != '\'') {
        valor += resto_[i];
        continue;
      }
      // Looks one character ahead: in 'D''Agua' the two inner quotes give one and the scan goes
      // on, while a quote followed by anything else closes the value.
      if (i + 1 < resto_.size() && resto_[i + 1] == '\'') {
        valor += '\'';
        ++i;
        continue;
      }
      resto_.remove_prefix(i + 1);
      return true;
    }
    // The text ran out before a closing quote, as in a file cut short.
    return false;
  }

  // Nothing left but one optional line end.
  bool Fim() {
    if (!Literal("\r\n")) Literal("\n");
    return resto_.empty();
  }

 private:
  std::string_view resto_;
};

// "YYYY-MM-DD hh:nn:ss", as TDateTime::TextoIso writes it.
bool FormaDeEvento(std::string_view texto) {
  constexpr std::string_view kModelo = "0000-00-00 00:00:00";
  if (texto.size() != kModelo.size()) return false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const bool digito = std::isdigit(static_cast<unsigned char>(texto[i])) != 0;
    // A 0 in the model stands for any digit; every other character must match itself. Only the
    // shape is compared, not the range of each number.
    if (kModelo[i] == '0' ? !digito : texto[i] != kModelo[i]) return false;
  }
  return true;
}

}  // namespace

RegistroException MontaRegistroException(int codigoRegistro, TDateTime evento, std::string_view tipo,
                                         std::string_view descricao, std::string_view classe,
                                         std::string_view unit, std::string_view formulario,
                                         std::string_view componente) {
  // The values follow the member order of the struct, not the parameter order: the description
  // comes in fourth but goes last. It is not cut, and a lone line feed in it stays.
  return {codigoRegistro,
          evento.TextoIso(),
          std::string(tipo),
          PrimeirosCaracteres(classe, kLarguraNome),
          PrimeirosCaracteres(unit, kLarguraNome),
          PrimeirosCaracteres(formulario, kLarguraNome),
          PrimeirosCaracteres(componente, kLarguraNome),
          SubstituiTexto(descricao, "\r\n", " ")};
}

std::string TextoSqlException(const RegistroException& r) {
  std::string sql(kInicio);
  sql += std::to_string(r.codigoRegistro);
  // This order must match the column list in kInicio and the loop in LeSqlException; most of these
  // are plain texts, so a swap would still parse and land in the wrong column.
  for (const std::string* texto : {&r.evento, &r.tipo, &r.classe, &r.unit, &r.formulario, &r.componente,
                                   &r.descricao}) {
    sql.append(kSeparador).append(Aspas(*texto));
  }
  return sql + ")";
}

std::optional<RegistroException> LeSqlException(std::string_view texto) {
  RegistroException r;
  Leitor leitor(texto);
  if (!leitor.Literal(kInicio) || !leitor.Inteiro(r.codigoRegistro)) return std::nullopt;
  for (std::string* campo : {&r.evento, &r.tipo, &r.classe, &r.unit, &r.formulario, &r.componente,
                             &r.descricao}) {
    if (!leitor.Literal(kSeparador) || !leitor.Texto(*campo)) return std::nullopt;
  }
  if (!leitor.Literal(")") || !leitor.Fim() || !FormaDeEvento(r.evento)) return std::nullopt;
  return r;
}

pg::Params ParametrosException(const RegistroException& r) {
  return {r.codigoRegistro, r.evento, r.tipo, r.classe, r.unit, r.formulario, r.componente, r.descricao};
}

}  // namespace korvane
