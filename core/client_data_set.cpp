/*
 * Implements a table held in memory, with the closed, browse, edit and insert states of a dataset.
 * campos_ describes the columns, registros_ holds the rows and buffer_ holds the one row being
 * edited or inserted; atual_ is the current row, or -1 when there is none. A TField is a handle
 * made of dataset and column index: it reads through ValorIndice and writes, converted to the
 * column's type, into buffer_. Post moves that row into registros_ and Cancel drops it. Fields are
 * defined first, then CreateDataSet opens the set, and moving to another row posts a pending
 * change.
 */
#include "core/client_data_set.hpp"

#include <cmath>
#include <limits>

#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

const Variante kNulo;

bool EmBranco(const Variante& valor) {
  return valor.Is<std::string>() && AparaBrancos(valor.Get<std::string>()).empty();
}

// Checks the 64-bit value before the caller narrows it: 40000 for an ftSmallint raises
// ErroConversao, where a plain 16-bit cast would give -25536.
std::int64_t InteiroNaFaixa(const Variante& valor, std::int64_t minimo, std::int64_t maximo) {
  const std::int64_t v = valor.Inteiro();
  if (v < minimo || v > maximo) {
    throw ErroConversao("'" + valor.Texto() + "' não é um valor inteiro válido para o campo");
  }
  return v;
}

}  // namespace

std::string_view NomeTipoCampo(TFieldType tipo) {
  switch (tipo) {
    case TFieldType::ftUnknown: return "ftUnknown";
    case TFieldType::ftString: return "ftString";
    case TFieldType::ftSmallint: return "ftSmallint";
    case TFieldType::ftInteger: return "ftInteger";
    case TFieldType::ftWord: return "ftWord";
    case TFieldType::ftBoolean: return "ftBoolean";
    case TFieldType::ftFloat: return "ftFloat";
    case TFieldType::ftCurrency: return "ftCurrency";
    case TFieldType::ftBCD: return "ftBCD";
    case TFieldType::ftDate: return "ftDate";
    case TFieldType::ftTime: return "ftTime";
    case TFieldType::ftDateTime: return "ftDateTime";
    case TFieldType::ftBytes: return "ftBytes";
    case TFieldType::ftVarBytes: return "ftVarBytes";
    case TFieldType::ftAutoInc: return "ftAutoInc";
    case TFieldType::ftBlob: return "ftBlob";
    case TFieldType::ftMemo: return "ftMemo";
    case TFieldType::ftGraphic: return "ftGraphic";
    case TFieldType::ftVariant: return "ftVariant";
    case TFieldType::ftArray: return "ftArray";
    case TFieldType::ftWideString: return "ftWideString";
    case TFieldType::ftWideMemo: return "ftWideMemo";
    case TFieldType::ftFMTBcd: return "ftFMTBcd";
    case TFieldType::ftTimeStamp: return "ftTimeStamp";
    case TFieldType::ftLargeint: return "ftLargeint";
    case TFieldType::ftDataSet: return "ftDataSet";
  }
  return "ftUnknown";
}

bool EhTipoTexto(TFieldType t) { return t == TFieldType::ftString || t == TFieldType::ftWideString; }

bool EhTipoInteiro(TFieldType t) {
  return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
         t == TFieldType::ftAutoInc || t == TFieldType::ftLargeint;
}

bool EhTipoDecimal(TFieldType t) {
  return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD ||
         t == TFieldType::ftFMTBcd;
}

bool EhTipoData(TFieldType t) {
  return t == TFieldType::ftDate || t == TFieldType::ftTime || t == TFieldType::ftDateTime ||
         t == TFieldType::ftTimeStamp;
}

// Gives the value in the form a column of this type stores. Null passes through for any type. Text
// and untyped columns are settled in the first switch, so that blank text stays text there; for
// the remaining types a text of blanks means no value and becomes null.
Variante ConverteParaCampo(TFieldType tipo, int tamanho, const Variante& valor) {
  if (valor.IsNull()) return valor;
  switch (tipo) {
    case TFieldType::ftString:
    case TFieldType::ftWideString: {
      std::string texto = valor.Texto();
      return tamanho > 0 ? PrimeirosCaracteres(texto, tamanho) : texto;
    }
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo: return valor.Texto();
    case TFieldType::ftVariant:
    case TFieldType::ftArray:
    case TFieldType::ftUnknown:
    case TFieldType::ftDataSet: return valor;
    default: break;
  }
  if (EmBranco(valor)) return Variante();
  switch (tipo) {
    case TFieldType::ftSmallint: return static_cast<std::int32_t>(InteiroNaFaixa(valor, -32768, 32767));
    case TFieldType::ftWord: return static_cast<std::int32_t>(InteiroNaFaixa(valor, 0, 65535));
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      return static_cast<std::int32_t>(InteiroNaFaixa(valor, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
    case TFieldType::ftLargeint: return valor.Inteiro();
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd: return valor.Numero();
    case TFieldType::ftBoolean: return valor.Booleano();
    // A date-time counts days, with the time of day as the fraction: 45000.75 is stored as 45000
    // in an ftDate and as 0.75, that is 18:00, in an ftTime.
    case TFieldType::ftDate: return TDateTime(std::trunc(valor.DataHora().Dias()));
    case TFieldType::ftTime: {
      const double dias = valor.DataHora().Dias();
      return TDateTime(std::fabs(dias - std::trunc(dias)));
    }
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: return valor.DataHora();
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic: {
      if (valor.Is<Bytes>()) return valor;
      const std::string texto = valor.Texto();
      return Bytes(texto.begin(), texto.end());
    }
    default: return valor;
  }
}

// --- TField ---

const std::string& TField::FieldName() const { return ds_->campos_.at(indice_).Name; }
// The definition is looked up by index on each call, so a handle used after ClearFields throws
// std::out_of_range, and a handle must not outlive its dataset.
TFieldType TField::DataType() const { return ds_->campos_.at(indice_).DataType; }
int TField::Size() const { return ds_->campos_.at(indice_).Size; }
const std::string& TField::DisplayFormat() const { return ds_->campos_.at(indice_).DisplayFormat; }
const std::string& TField::EditFormat() const { return ds_->campos_.at(indice_).EditFormat; }
void TField::SetDisplayFormat(std::string formato) { ds_->campos_.at(indice_).DisplayFormat = std::move(formato); }
void TField::SetEditFormat(std::string formato) { ds_->campos_.at(indice_).EditFormat = std::move(formato); }

const Variante& TField::Value() const { return ds_->ValorIndice(indice_); }

std::string TField::AsString() const {
  const Variante& v = Value();
  if (v.IsNull()) return {};
  if (v.Is<TDateTime>()) {
    if (DataType() == TFieldType::ftDate) return v.Get<TDateTime>().TextoData();
    if (DataType() == TFieldType::ftTime) return v.Get<TDateTime>().TextoHora();
  }
  return v.Texto();
}

std::int32_t TField::AsInteger() const { return static_cast<std::int32_t>(Value().Inteiro()); }
std::int64_t TField::AsLargeInt() const { return Value().Inteiro(); }
double TField::AsFloat() const { return Value().Numero(); }
bool TField::AsBoolean() const { return Value().Booleano(); }
TDateTime TField::AsDateTime() const { return Value().DataHora(); }

// Converts before it assigns, so a value that is refused leaves the previous one in buffer_. The
// stored row itself changes at Post.
void TField::SetValue(const Variante& valor) {
  if (ds_->estado_ != TDataSetState::dsEdit && ds_->estado_ != TDataSetState::dsInsert) {
    throw ErroDataSet("Conjunto de dados não está em modo de edição ou inserção");
  }
  const TFieldDef& def = ds_->campos_.at(indice_);
  ds_->buffer_.at(indice_) = ConverteParaCampo(def.DataType, def.Size, valor);
}

// --- TClientDataSet ---

void TClientDataSet::AddFieldDef(std::string nome, TFieldType tipo, int tamanho) {
  campos_.push_back(TFieldDef{std::move(nome), tipo, tamanho, {}, {}});
  // Existing rows, and a row being edited, get a null cell, because each must be as wide as
  // campos_ for the indexed reads.
  for (auto& registro : registros_) registro.emplace_back();
  if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert) buffer_.emplace_back();
}

void TClientDataSet::SetFieldSize(int indice, int tamanho) {
  if (indice < 0 || indice >= FieldCount()) throw ErroDataSet("Índice de campo fora do intervalo");
  campos_[indice].Size = tamanho;
}

void TClientDataSet::ClearFields() {
  Close();
  campos_.clear();
}

// ASCII letter case is ignored, and the first column of that name wins. FindField turns the -1
// into nullopt, FieldByName and Valor into ErroDataSet.
int TClientDataSet::IndiceCampo(std::string_view nome) const {
  for (size_t i = 0; i < campos_.size(); ++i) {
    if (IguaisSemCaixaAscii(campos_[i].Name, nome)) return static_cast<int>(i);
  }
  return -1;
}

TField TClientDataSet::Fields(int indice) {
  if (indice < 0 || indice >= FieldCount()) throw ErroDataSet("Índice de campo fora do intervalo");
  return TField(*this, indice);
}

std::optional<TField> TClientDataSet::FindField(std::string_view nome) {
  const int i = IndiceCampo(nome);
  if (i < 0) return std::nullopt;
  return TField(*this, i);
}

TField TClientDataSet::FieldByName(std::string_view nome) {
  const int i = IndiceCampo(nome);
  if (i < 0) throw ErroDataSet("Campo '" + std::string(nome) + "' não encontrado");
  return TField(*this, i);
}

const Variante& TClientDataSet::Valor(std::string_view nome) const {
  const int i = IndiceCampo(nome);
  if (i < 0) throw ErroDataSet("Campo '" + std::string(nome) + "' não encontrado");
  return ValorIndice(i);
}

// The buffer comes first, because during an insert into an empty set atual_ is still -1. A closed
// or empty set gives null, not an error.
const Variante& TClientDataSet::ValorIndice(int indice) const {
  if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert) return buffer_.at(indice);
  if (!Active() || atual_ < 0) return kNulo;
  return registros_.at(atual_).at(indice);
}

// Checks the definitions before it touches the rows, so a refused structure leaves the set as it
// was. Called on an open set, it empties it.
void TClientDataSet::CreateDataSet() {
  if (campos_.empty()) throw ErroDataSet("Conjunto de dados sem campos definidos");
  for (size_t i = 0; i < campos_.size(); ++i) {
    if (campos_[i].Name.empty()) throw ErroDataSet("Campo sem nome");
    if (campos_[i].DataType == TFieldType::ftUnknown) {
      throw ErroDataSet("Campo '" + campos_[i].Name + "' de tipo desconhecido");
    }
    for (size_t j = 0; j < i; ++j) {
      if (IguaisSemCaixaAscii(campos_[i].Name, campos_[j].Name)) {
        throw ErroDataSet("Nome de campo duplicado: " + campos_[i].Name);
      }
    }
  }
  registros_.clear();
  buffer_.clear();
  estado_ = TDataSetState::dsBrowse;
  Posiciona(-1);
}

// Drops the rows, and a pending edit without posting it; campos_ stays, so CreateDataSet can open
// the set again.
void TClientDataSet::Close() {
  registros_.clear();
  buffer_.clear();
  estado_ = TDataSetState::dsInactive;
  atual_ = -1;
  eof_ = bof_ = true;
}

void TClientDataSet::ExigeAtivo() const {
  if (!Active()) throw ErroDataSet("Não é possível executar esta operação em um conjunto de dados fechado");
}

// A pending change is posted first, so a move or a new insert keeps it. Callers compute positions
// after this call, because the Post may add a row.
void TClientDataSet::ExigeNavegacao() {
  ExigeAtivo();
  CheckBrowseMode();
}

// Clamps to the rows there are: with 3 rows, -1 gives 0 and 7 gives 2. Landing on the first or
// last row sets neither flag; Next and Prior set them when they cannot move.
void TClientDataSet::Posiciona(int indice) {
  if (registros_.empty()) {
    atual_ = -1;
    eof_ = bof_ = true;
    return;
  }
  atual_ = indice < 0 ? 0 : (indice >= RecordCount() ? RecordCount() - 1 : indice);
  eof_ = bof_ = false;
}

int TClientDataSet::RecNo() const {
  if (estado_ == TDataSetState::dsInsert || atual_ < 0) return 0;
  return atual_ + 1;
}

void TClientDataSet::SetRecNo(int recNo) {
  ExigeNavegacao();
  Posiciona(recNo - 1);
}

void TClientDataSet::First() {
  ExigeNavegacao();
  Posiciona(0);
}

void TClientDataSet::Last() {
  ExigeNavegacao();
  Posiciona(RecordCount() - 1);
  if (!registros_.empty()) eof_ = true;
}

// atual_ stays on the last row when the end is reached. With 3 rows, a loop from First until eof_
// visits 0, 1 and 2, and the third Next sets eof_.
void TClientDataSet::Next() {
  ExigeNavegacao();
  if (atual_ < 0) return;
  if (atual_ + 1 < RecordCount()) {
    ++atual_;
    bof_ = false;
  } else {
    eof_ = true;
  }
}

void TClientDataSet::Prior() {
  ExigeNavegacao();
  if (atual_ < 0) return;
  if (atual_ > 0) {
    --atual_;
    eof_ = false;
  } else {
    bof_ = true;
  }
}

void TClientDataSet::Append() {
  ExigeNavegacao();
  buffer_.assign(campos_.size(), Variante());
  // Just the place is noted here; atual_ keeps the old row until Post, so Cancel returns to it.
  posicaoInsercao_ = RecordCount();
  estado_ = TDataSetState::dsInsert;
}

void TClientDataSet::Insert() {
  ExigeNavegacao();
  buffer_.assign(campos_.size(), Variante());
  posicaoInsercao_ = atual_ < 0 ? 0 : atual_;
  estado_ = TDataSetState::dsInsert;
}

// A second Edit keeps the changes already in buffer_, and an empty set starts an insert, as there
// is no row to copy.
void TClientDataSet::Edit() {
  ExigeAtivo();
  if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert) return;
  if (registros_.empty()) {
    Insert();
    return;
  }
  buffer_ = registros_.at(atual_);
  estado_ = TDataSetState::dsEdit;
}

void TClientDataSet::Post() {
  ExigeAtivo();
  if (estado_ == TDataSetState::dsEdit) {
    registros_.at(atual_) = std::move(buffer_);
  } else if (estado_ == TDataSetState::dsInsert) {
    // The row goes in before the one at posicaoInsercao_ and becomes current: inserting at index 1
    // of 3 moves the old row 1 to index 2.
    registros_.insert(registros_.begin() + posicaoInsercao_, std::move(buffer_));
    atual_ = posicaoInsercao_;
  } else {
    return;
  }
  buffer_.clear();
  estado_ = TDataSetState::dsBrowse;
  eof_ = bof_ = false;
}

void TClientDataSet::Cancel() {
  if (estado_ != TDataSetState::dsEdit && estado_ != TDataSetState::dsInsert) return;
  buffer_.clear();
  estado_ = TDataSetState::dsBrowse;
  if (atual_ >= 0) eof_ = bof_ = false;
}

// During an insert just the new row is dropped and no stored row is removed. A pending edit is
// discarded before the current row goes.
void TClientDataSet::Delete() {
  ExigeAtivo();
  if (estado_ == TDataSetState::dsInsert) {
    Cancel();
    return;
  }
  Cancel();
  if (atual_ < 0) throw ErroDataSet("Não é possível executar esta operação em um conjunto de dados vazio");
  registros_.erase(registros_.begin() + atual_);
  // The same index now holds the next row; after deleting the last of 3, index 2 is clamped to 1.
  Posiciona(atual_);
}

void TClientDataSet::CheckBrowseMode() {
  if (estado_ == TDataSetState::dsEdit || estado_ == TDataSetState::dsInsert) Post();
}

void TClientDataSet::EmptyDataSet() {
  ExigeAtivo();
  Cancel();
  registros_.clear();
  Posiciona(-1);
}

// Posts first so that the copy includes a pending change; later changes to the set do not reach
// the copy.
TDadosCds TClientDataSet::Data() {
  CheckBrowseMode();
  return TDadosCds{campos_, registros_};
}

void TClientDataSet::SetData(TDadosCds dados) {
  // Short rows gain nulls and long ones lose the excess, so each index below FieldCount is valid.
  // It has to run before dados.Campos is moved from.
  for (auto& registro : dados.Registros) registro.resize(dados.Campos.size());
  Close();
  campos_ = std::move(dados.Campos);
  if (campos_.empty()) return;  // no structure: stays closed
  CreateDataSet();
  // Comes after CreateDataSet, which clears registros_. The values are taken as they are, without
  // ConverteParaCampo.
  registros_ = std::move(dados.Registros);
  Posiciona(0);
}

}  // namespace korvane
