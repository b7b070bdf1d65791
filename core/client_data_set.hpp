#pragma once
// An in-memory data set: named, typed fields and records of tagged values,
// with a current record, an edit buffer and the classic XML data packet.
//
// XML packet (both directions):
//   <?xml version="1.0" standalone="yes"?><DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="NOME" fieldtype="string" WIDTH="10"/>...</FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW NOME="..." .../></ROWDATA></DATAPACKET>
// A null value has no attribute in its ROW; an empty text is an empty attribute.
// Values: dates "YYYYMMDD", times "hh:mm:sszzz", date-times "YYYYMMDDThh:mm:sszzz"
// (zzz = milliseconds, no separator); numbers with "." as decimal separator;
// Booleans "TRUE"/"FALSE"; binary fields ("bin.hex") as hexadecimal digits,
// memo fields ("bin.hex" with SUBTYPE "Text"/"WideText") as plain text; a nested
// data set as its own XML packet (fieldtype "nested"). WIDTH counts characters.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/variante.hpp"

namespace korvane {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftVariant,
  ftArray,
  ftWideString,
  ftWideMemo,
  ftFMTBcd,
  ftTimeStamp,
  ftLargeint,
  ftDataSet,
};

// "ftString", "ftInteger", ...
std::string_view NomeTipoCampo(TFieldType tipo);
bool EhTipoTexto(TFieldType tipo);     // ftString, ftWideString
bool EhTipoInteiro(TFieldType tipo);   // ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint
bool EhTipoDecimal(TFieldType tipo);   // ftFloat, ftCurrency, ftBCD, ftFMTBcd
bool EhTipoData(TFieldType tipo);      // ftDate, ftTime, ftDateTime, ftTimeStamp

// A failure of the data set itself (closed, not editing, unknown field, bad packet).
class ErroDataSet : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TFieldDef {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  int Size = 0;  // characters of a text field (0: no limit), bytes of ftBytes/ftVarBytes
  std::string DisplayFormat;
  std::string EditFormat;
};

using TRegistro = std::vector<Variante>;

// Structure and records together: what one data set hands to another.
struct TDadosCds {
  std::vector<TFieldDef> Campos;
  std::vector<TRegistro> Registros;
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TClientDataSet;

// One field of a data set, seen through its current record (or edit buffer).
class TField {
 public:
  TField(TClientDataSet& dataSet, int indice) : ds_(&dataSet), indice_(indice) {}

  int Index() const { return indice_; }
  const std::string& FieldName() const;
  TFieldType DataType() const;
  int Size() const;
  const std::string& DisplayFormat() const;
  const std::string& EditFormat() const;
  void SetDisplayFormat(std::string formato);
  void SetEditFormat(std::string formato);

  const Variante& Value() const;
  bool IsNull() const { return Value().IsNull(); }
  // Text in the system's formats ("," decimal, "DD/MM/YYYY hh:mm:ss"); "" for null.
  std::string AsString() const;
  // Null reads as 0 / false / the zero date.
  std::int32_t AsInteger() const;
  std::int64_t AsLargeInt() const;
  double AsFloat() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  // Needs the edit or insert state; the value is converted to the field's type
  // (a blank text in a field that is not text becomes null; text is cut at Size).
  void SetValue(const Variante& valor);
  void Clear() { SetValue(Variante()); }

 private:
  TClientDataSet* ds_;
  int indice_;
};

class TClientDataSet {
 public:
  TClientDataSet() = default;

  // --- structure ---
  const std::vector<TFieldDef>& FieldDefs() const { return campos_; }
  // Adds a definition; on an open data set every record gets a null value.
  void AddFieldDef(std::string nome, TFieldType tipo, int tamanho = 0);
  // Widens or narrows a field; values already held are kept as they are.
  void SetFieldSize(int indice, int tamanho);
  // Closes the data set and drops every field and record.
  void ClearFields();
  int FieldCount() const { return static_cast<int>(campos_.size()); }
  // Index of the field, letter case ignored; -1 when none.
  int IndiceCampo(std::string_view nome) const;
  TField Fields(int indice);
  std::optional<TField> FindField(std::string_view nome);
  // Throws ErroDataSet "Campo 'X' não encontrado".
  TField FieldByName(std::string_view nome);
  const Variante& Valor(std::string_view nome) const;

  // --- state ---
  // Opens an empty data set with the defined fields.
  void CreateDataSet();
  // Closes; the records are dropped (a client data set keeps none when closed).
  void Close();
  bool Active() const { return estado_ != TDataSetState::dsInactive; }
  TDataSetState State() const { return estado_; }

  // --- navigation ---
  int RecordCount() const { return static_cast<int>(registros_.size()); }
  bool IsEmpty() const { return registros_.empty(); }
  // 1-based; 0 while inserting or when empty.
  int RecNo() const;
  void SetRecNo(int recNo);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  void First();
  void Last();
  void Next();
  void Prior();

  // --- editing ---
  void Append();
  void Insert();
  // Edit of an empty data set inserts, as the platform does.
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert.
  void CheckBrowseMode();
  // Drops every record; the fields stay.
  void EmptyDataSet();

  // --- data ---
  // Structure and records (a pending edit is posted first).
  TDadosCds Data();
  // Replaces structure and records and opens at the first record.
  void SetData(TDadosCds dados);
  std::string XMLData();
  // Throws ErroDataSet when the text is not a data packet.
  void SetXMLData(std::string_view xml);

 private:
  friend class TField;
  void ExigeAtivo() const;
  void ExigeNavegacao();
  const Variante& ValorIndice(int indice) const;
  void Posiciona(int indice);

  std::vector<TFieldDef> campos_;
  std::vector<TRegistro> registros_;
  TDataSetState estado_ = TDataSetState::dsInactive;
  int atual_ = -1;  // index of the current record; -1 when empty
  bool eof_ = true;
  bool bof_ = true;
  TRegistro buffer_;  // edit or insert buffer
  int posicaoInsercao_ = 0;
};

// The value converted to what a field of the type and size holds.
Variante ConverteParaCampo(TFieldType tipo, int tamanho, const Variante& valor);

}  // namespace korvane
