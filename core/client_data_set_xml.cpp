// The XML data packet of a client data set (format described in the header).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <pugixml.hpp>

#include "core/client_data_set.hpp"

namespace korvane {
namespace {

// Ties a field type to the fieldtype and SUBTYPE texts that stand for it in the packet. XMLData
// finds an entry by tipo, SetXMLData by the two texts, so one table keeps both directions in step.
struct TipoPacote {
  TFieldType tipo;
  const char* fieldtype;
  const char* subtype;  // nullptr: none
};

// Written in this order; read by fieldtype and SUBTYPE.
constexpr TipoPacote kTipos[] = {
    {TFieldType::ftString, "string", nullptr},       {TFieldType::ftWideString, "string.uni", nullptr},
    {TFieldType::ftSmallint, "i2", nullptr},         {TFieldType::ftInteger, "i4", nullptr},
    {TFieldType::ftWord, "ui2", nullptr},            {TFieldType::ftAutoInc, "i4", "Autoinc"},
    {TFieldType::ftLargeint, "i8", nullptr},         {TFieldType::ftBoolean, "boolean", nullptr},
    {TFieldType::ftFloat, "r8", nullptr},            {TFieldType::ftCurrency, "r8", "Money"},
    {TFieldType::ftBCD, "fixed", nullptr},           {TFieldType::ftFMTBcd, "fixedFMT", nullptr},
    {TFieldType::ftDate, "date", nullptr},           {TFieldType::ftTime, "time", nullptr},
    {TFieldType::ftDateTime, "dateTime", nullptr},   {TFieldType::ftTimeStamp, "SQLdateTime", nullptr},
    {TFieldType::ftBytes, "bin.hex", "Bytes"},       {TFieldType::ftVarBytes, "bin.hex", "VarBytes"},
    {TFieldType::ftBlob, "bin.hex", "Binary"},       {TFieldType::ftMemo, "bin.hex", "Text"},
    {TFieldType::ftWideMemo, "bin.hex", "WideText"}, {TFieldType::ftGraphic, "bin.hex", "Graphics"},
    {TFieldType::ftVariant, "variant", nullptr},     {TFieldType::ftArray, "array", nullptr},
    {TFieldType::ftDataSet, "nested", nullptr},
};

// ftUnknown has no entry in kTipos, so a field still holding the default type makes XMLData throw.
const TipoPacote& TipoDoCampo(const TFieldDef& campo) {
  for (const auto& t : kTipos) {
    if (t.tipo == campo.DataType) return t;
  }
  throw ErroDataSet("Campo '" + campo.Name + "' de tipo desconhecido");
}

// An exact pair of fieldtype and SUBTYPE wins wherever it stands in the table; otherwise the entry
// without a subtype is taken. "i4" with "Autoinc" gives ftAutoInc, while "i4" with no subtype or
// an unlisted one gives ftInteger. The comparison is case-sensitive.
TFieldType TipoDoPacote(std::string_view fieldtype, std::string_view subtype) {
  const TipoPacote* semSubtipo = nullptr;
  for (const auto& t : kTipos) {
    if (fieldtype != t.fieldtype) continue;
    if (t.subtype != nullptr && subtype == t.subtype) return t.tipo;
    if (t.subtype == nullptr) semSubtipo = &t;
  }
  if (semSubtipo != nullptr) return semSubtipo->tipo;
  // Each "bin.hex" entry has a subtype, so a missing or unlisted one ends here and the values are
  // read as hexadecimal digits.
  if (fieldtype == "bin.hex") return TFieldType::ftBlob;
  throw ErroDataSet("Tipo de campo desconhecido no pacote XML: " + std::string(fieldtype));
}

std::string TextoData(const PartesDataHora& p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", p.ano, p.mes, p.dia);
  return buf;
}

// The milliseconds are padded to three digits because nothing separates them from the seconds:
// 14:05:09 and 7 ms give "14:05:09007".
std::string TextoHora(const PartesDataHora& p) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d%03d", p.hora, p.minuto, p.segundo, p.milissegundo);
  return buf;
}

std::string Hexadecimal(const Bytes& bytes) {
  static const char digitos[] = "0123456789ABCDEF";
  std::string texto;
  texto.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    texto += digitos[b >> 4];
    texto += digitos[b & 0xF];
  }
  return texto;
}

// Expects a value that is not null; XMLData skips nulls before calling. Text, integer, memo and
// nested fields have no case of their own and take the default branch.
std::string TextoNoPacote(TFieldType tipo, const Variante& valor) {
  switch (tipo) {
    case TFieldType::ftBoolean: return valor.Booleano() ? "TRUE" : "FALSE";
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: {
      char buf[64];
      // Without a precision, to_chars writes the shortest text that reads back as the same double,
      // with "." whatever the locale: 0.1 gives "0.1". LeValorPacote reads it with from_chars, the
      // counterpart.
      const auto r = std::to_chars(buf, buf + sizeof buf, valor.Numero());
      return std::string(buf, r.ptr);
    }
    case TFieldType::ftDate: return TextoData(valor.DataHora().Partes());
    case TFieldType::ftTime: return TextoHora(valor.DataHora().Partes());
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: {
      const auto p = valor.DataHora().Partes();
      return TextoData(p) + "T" + TextoHora(p);
    }
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: return Hexadecimal(ConverteParaCampo(tipo, 0, valor).Get<Bytes>());
    default: return valor.Texto(kFormatoPonto);
  }
}

// Takes exactly n digits from pos, or fails. After a failure valor may hold a partial number, so
// callers must not use it.
bool LeDigitos(std::string_view t, size_t pos, size_t n, int& valor) {
  if (pos + n > t.size()) return false;
  valor = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valor = valor * 10 + (t[i] - '0');
  }
  return true;
}

// "hh:mm:ss" with an optional "zzz" right after the seconds.
bool LeHoraPacote(std::string_view t, PartesDataHora& p) {
  // The length test comes first so that positions 2 and 5 exist.
  if (t.size() < 8 || t[2] != ':' || t[5] != ':') return false;
  if (!LeDigitos(t, 0, 2, p.hora) || !LeDigitos(t, 3, 2, p.minuto) || !LeDigitos(t, 6, 2, p.segundo)) return false;
  std::string_view resto = t.substr(8);
  // A "." or "," before the milliseconds is accepted as well, though TextoHora writes none.
  // "14:05:09." also passes, as a time without a fraction.
  if (!resto.empty() && (resto[0] == '.' || resto[0] == ',')) resto.remove_prefix(1);
  if (resto.empty()) return true;
  if (resto.size() > 3) return false;
  if (!LeDigitos(resto, 0, resto.size(), p.milissegundo)) return false;
  // A short fraction is scaled to milliseconds: "5" becomes 500 and "05" becomes 50.
  for (size_t i = resto.size(); i < 3; ++i) p.milissegundo *= 10;
  return true;
}

// Field names become attribute names of each ROW: anything else would make
// a packet no parser reads back.
void ExigeNomeXml(const std::string& nome) {
  // Bytes from 0x80 up belong to UTF-8 sequences and are let through without decoding. Digits, "-"
  // and "." are allowed only after the first character: "A1" passes, "1A" does not.
  const auto valido = [](unsigned char c, bool primeiro) {
    if (c >= 0x80 || c == '_' || c == ':' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return !primeiro && ((c >= '0' && c <= '9') || c == '-' || c == '.');
  };
  bool ok = !nome.empty();
  for (size_t i = 0; ok && i < nome.size(); ++i) ok = valido(static_cast<unsigned char>(nome[i]), i == 0);
  if (!ok) throw ErroDataSet("Nome de campo inválido para o pacote XML: '" + nome + "'");
}

// Being noreturn, it can end a branch of a function that returns a value.
[[noreturn]] void ValorInvalido(const TFieldDef& campo, std::string_view texto) {
  throw ErroDataSet("Valor inválido no pacote XML para o campo '" + campo.Name + "': " + std::string(texto));
}

// Reads the fixed positions that TextoData and TextoHora write, for example
// "20240315T14:05:09250". A field of type ftTime has no date part and starts directly at the hour.
TDateTime LeDataPacote(const TFieldDef& campo, std::string_view t) {
  PartesDataHora p;
  const bool comData = campo.DataType != TFieldType::ftTime;
  if (comData) {
    // "2024-03-15" fails here on the "-" at position 4, and "15/03/2024" on the "/" at position 2;
    // both then go to TDateTime::Le.
    if (!LeDigitos(t, 0, 4, p.ano) || !LeDigitos(t, 4, 2, p.mes) || !LeDigitos(t, 6, 2, p.dia)) {
      if (auto lido = TDateTime::Le(t)) return *lido;  // an ISO or day-first text
      ValorInvalido(campo, t);
    }
    // The digit checks above have proved that at least eight characters are present.
    t.remove_prefix(8);
    if (!t.empty() && t[0] == 'T') t.remove_prefix(1);
  }
  if (!t.empty() && !LeHoraPacote(t, p)) ValorInvalido(campo, t);
  if (!comData) {
    // A time alone is a fraction of day zero: "06:00:00000" gives 21600000 / 86400000 = 0.25.
    // TDateTime::De would add the days of date parts that were not read.
    return TDateTime((((p.hora * 60.0 + p.minuto) * 60.0 + p.segundo) * 1000.0 + p.milissegundo) / 86400000.0);
  }
  return TDateTime::De(p);
}

// Takes upper and lower case digits. An empty text gives an empty byte sequence, not null.
Bytes LeHexadecimal(const TFieldDef& campo, std::string_view t) {
  if (t.size() % 2 != 0) ValorInvalido(campo, t);
  Bytes bytes(t.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto r = std::from_chars(t.data() + 2 * i, t.data() + 2 * i + 2, bytes[i], 16);
    // from_chars stops at the first character that is not a hexadecimal digit, so "4G" ends one
    // short of the pair and is refused.
    if (r.ptr != t.data() + 2 * i + 2) ValorInvalido(campo, t);
  }
  return bytes;
}

// Called only for attributes present in the ROW. An empty text reads as null in date and decimal
// fields, as empty bytes in binary ones, and is an error in a Boolean one.
Variante LeValorPacote(const TFieldDef& campo, std::string_view t) {
  switch (campo.DataType) {
    case TFieldType::ftBoolean:
      if (t == "TRUE" || t == "true" || t == "True") return true;
      if (t == "FALSE" || t == "false" || t == "False") return false;
      // Does not return, so control never runs on into the date cases.
      ValorInvalido(campo, t);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      if (t.empty()) return Variante();
      return ConverteParaCampo(campo.DataType, 0, LeDataPacote(campo, t));
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: return LeHexadecimal(campo, t);
    default: break;
  }
  if (EhTipoDecimal(campo.DataType)) {
    if (t.empty()) return Variante();
    double v = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be consumed: "12,5" stops at the comma and is refused instead of being
    // read as 12.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) ValorInvalido(campo, t);
    return v;
  }
  try {
    return ConverteParaCampo(campo.DataType, 0, Variante(std::string(t)));
  } catch (const std::exception&) {
    // A failed conversion is reported again as ErroDataSet, with the field name and the text that
    // caused it.
    ValorInvalido(campo, t);
  }
}

}  // namespace

std::string TClientDataSet::XMLData() {
  // The loops below read registros_ only, so a record still in the edit buffer has to be posted
  // first.
  CheckBrowseMode();
  pugi::xml_document doc;
  auto declaracao = doc.append_child(pugi::node_declaration);
  declaracao.append_attribute("version") = "1.0";
  declaracao.append_attribute("standalone") = "yes";
  auto pacote = doc.append_child("DATAPACKET");
  pacote.append_attribute("Version") = "2.0";
  auto metadados = pacote.append_child("METADATA");
  auto campos = metadados.append_child("FIELDS");
  for (const auto& campo : campos_) {
    // Names and types are checked while the fields are written, so a bad one throws even when
    // there are no records.
    ExigeNomeXml(campo.Name);
    const TipoPacote& t = TipoDoCampo(campo);
    auto f = campos.append_child("FIELD");
    f.append_attribute("attrname") = campo.Name.c_str();
    f.append_attribute("fieldtype") = t.fieldtype;
    if (t.subtype != nullptr) f.append_attribute("SUBTYPE") = t.subtype;
    // WIDTH is written just for types whose Size has a meaning; for the others Size is not kept
    // and reads back as 0.
    if (campo.Size > 0 && (EhTipoTexto(campo.DataType) || campo.DataType == TFieldType::ftBytes ||
                           campo.DataType == TFieldType::ftVarBytes)) {
      f.append_attribute("WIDTH") = campo.Size;
    }
  }
  metadados.append_child("PARAMS");
  auto linhas = pacote.append_child("ROWDATA");
  for (const auto& registro : registros_) {
    auto linha = linhas.append_child("ROW");
    for (size_t i = 0; i < campos_.size(); ++i) {
      // Relies on each record holding one value per field, in the order of campos_.
      if (registro[i].IsNull()) continue;
      const std::string texto = TextoNoPacote(campos_[i].DataType, registro[i]);
      linha.append_attribute(campos_[i].Name.c_str()) = texto.c_str();
    }
  }
  std::ostringstream saida;
  // format_raw adds no indentation or line breaks.
  doc.save(saida, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  // Our declaration node is written; only pugixml's default one is left out.
  return saida.str();
}

void TClientDataSet::SetXMLData(std::string_view xml) {
  pugi::xml_document doc;
  const auto resultado = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration,
                                         pugi::encoding_utf8);
  if (!resultado) throw ErroDataSet(std::string("Pacote XML inválido: ") + resultado.description());
  const auto pacote = doc.child("DATAPACKET");
  if (!pacote) throw ErroDataSet("Pacote XML inválido: falta DATAPACKET");

  // Everything is gathered here first and handed to SetData at the end, so an error in any field
  // or value leaves the current structure and records untouched.
  TDadosCds dados;
  // pugixml returns empty nodes for missing children, so a packet without METADATA or FIELDS gives
  // no fields instead of failing.
  for (const auto& f : pacote.child("METADATA").child("FIELDS").children("FIELD")) {
    TFieldDef campo;
    campo.Name = f.attribute("attrname").as_string();
    campo.DataType = TipoDoPacote(f.attribute("fieldtype").as_string(), f.attribute("SUBTYPE").as_string());
    campo.Size = f.attribute("WIDTH").as_int(0);
    dados.Campos.push_back(std::move(campo));
  }
  for (const auto& linha : pacote.child("ROWDATA").children("ROW")) {
    // Starts with one null per field; an attribute missing from the ROW leaves it that way.
    TRegistro registro(dados.Campos.size());
    for (size_t i = 0; i < dados.Campos.size(); ++i) {
      // Looked up by name, so the order of the attributes does not matter and those matching no
      // field are ignored.
      const auto atributo = linha.attribute(dados.Campos[i].Name.c_str());
      if (atributo) registro[i] = LeValorPacote(dados.Campos[i], atributo.value());
    }
    dados.Registros.push_back(std::move(registro));
  }
  SetData(std::move(dados));
}

}  // namespace korvane
