/*
 * Extends the client data set with rows fed from JSON, key search, guarded loops and copies
 * between tables, and keeps a parameter list searched by name. Rows enter through Append or
 * Insert, which create the table when it is closed and fill in starting values if
 * InicializarCampos is set. CopyRows walks the source and hands each row to CopyRow, and the
 * transfers copy first and remove from the source afterwards. The current row is shared by all of
 * these, so CopyRows and an unsuccessful Locate put it back.
 */
#include "remote/json_client_data_set.hpp"

#include <stdexcept>

#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

// Splits on semicolons, trims each piece and drops blank ones. For "ID; NOME" the cuts fall at 2
// and at the end, 8; the start then becomes 9, past the size, and the loop stops.
std::vector<std::string> NomesCampos(std::string_view lista) {
  std::vector<std::string> nomes;
  size_t inicio = 0;
  while (inicio <= lista.size()) {
    const size_t fim = std::min(lista.find(';', inicio), lista.size());
    std::string nome = Trim(lista.substr(inicio, fim - inicio));
    if (!nome.empty()) nomes.push_back(std::move(nome));
    inicio = fim + 1;
  }
  return nomes;
}

bool Coincide(TField campo, const Variante& chave, const TLocateOptions& opcoes) {
  // A null key matches only a null field, and the next line keeps a null field from matching a key
  // that has a value, such as an empty text.
  if (chave.IsNull()) return campo.IsNull();
  if (campo.IsNull()) return false;
  const TFieldType tipo = campo.DataType();
  if (EhTipoTexto(tipo) || tipo == TFieldType::ftMemo || tipo == TFieldType::ftWideMemo) {
    std::string valor = campo.AsString();
    std::string procurado = chave.Texto();
    if (opcoes.loCaseInsensitive) {
      valor = MaiusculasAscii(valor);
      procurado = MaiusculasAscii(procurado);
    }
    // With a partial key the field need only begin with it: "AB" finds "ABC". An empty partial key
    // therefore matches any text that is not null.
    return opcoes.loPartialKey ? valor.starts_with(procurado) : valor == procurado;
  }
  try {
    // The key is converted to the field's own type first, so a number given as text can still
    // match a numeric field.
    return ConverteParaCampo(tipo, campo.Size(), chave) == campo.Value();
  } catch (const ErroConversao&) {
    return false;  // a key of another type matches no row
  }
}

}  // namespace

// --- TParams ---

TParam& TParams::Add(std::string nome, TFieldType tipo, Variante valor) {
  // A repeated name replaces the entry where it stands, which keeps the list's order and one entry
  // per name.
  if (TParam* existente = FindParam(nome)) {
    *existente = TParam{std::move(nome), tipo, std::move(valor)};
    return *existente;
  }
  return itens_.emplace_back(TParam{std::move(nome), tipo, std::move(valor)});
}

TParam* TParams::FindParam(std::string_view nome) {
  for (auto& p : itens_) {
    if (IguaisSemCaixaAscii(p.Name, nome)) return &p;
  }
  return nullptr;
}

const TParam* TParams::FindParam(std::string_view nome) const { return const_cast<TParams*>(this)->FindParam(nome); }

TParam& TParams::ParamByName(std::string_view nome) {
  if (TParam* p = FindParam(nome)) return *p;
  throw ErroDataSet("Parâmetro '" + std::string(nome) + "' não encontrado");
}

// --- TJsonClientDataSet: life, positions, tags ---

TJsonClientDataSet::TJsonClientDataSet(std::string nome) : Name(std::move(nome)) {}

TJsonClientDataSet::~TJsonClientDataSet() {
  // A completion still on its way must find the table gone, not freed memory.
  std::lock_guard trava(vida_->trava);
  vida_->viva = false;
}

void TJsonClientDataSet::EnableControls() {
  if (controlesDesabilitados_ > 0) --controlesDesabilitados_;
}

// Must be paired with SetLoop, which takes the returned bookmark, goes back to that row and undoes
// the DisableControls made here.
TJsonClientDataSet::TBookmark TJsonClientDataSet::Loop() {
  DisableControls();
  const TBookmark posicao = GetBookmark();
  First();
  return posicao;
}

void TJsonClientDataSet::SetLoop(TBookmark posicao) {
  // The row may have been deleted during the loop; the position is then left as it is, but the
  // controls are still released.
  if (posicao != 0 && BookmarkValid(posicao)) GotoBookmark(posicao);
  EnableControls();
}

void TJsonClientDataSet::SetTagCampo(std::string_view nome, int tag) { tags_[MaiusculasAscii(nome)] = tag; }

int TJsonClientDataSet::TagCampo(std::string_view nome) const {
  const auto it = tags_.find(MaiusculasAscii(nome));
  return it == tags_.end() ? 0 : it->second;
}

void TJsonClientDataSet::CriaSeNecessario() {
  if (!Active()) CreateDataSet();
}

// --- rows ---

void TJsonClientDataSet::InicializaCampos(bool insercao) {
  // The clock is read once, so all date fields of a row carry the same instant.
  const TDateTime agora = TDateTime::Agora();
  for (int i = 0; i < FieldCount(); ++i) {
    TField campo = Fields(i);
    const TFieldType tipo = campo.DataType();
    if (tipo == TFieldType::ftBoolean) {
      campo.SetValue(false);
    } else if (tipo == TFieldType::ftDate || tipo == TFieldType::ftDateTime || tipo == TFieldType::ftTimeStamp) {
      campo.SetValue(agora);
    } else if (!insercao && EhTipoDecimal(tipo)) {
      // Decimals start at zero only on Append; on Insert they fall through to the last branch and
      // stay null.
      campo.SetValue(0.0);
    } else {
      campo.Clear();
    }
  }
}

void TJsonClientDataSet::Append() {
  CriaSeNecessario();
  TClientDataSet::Append();
  if (InicializarCampos) InicializaCampos(false);
}

void TJsonClientDataSet::Insert() {
  CriaSeNecessario();
  // A new master row starts without detail rows. Append does not do this, so the two are not
  // interchangeable on a master table.
  if (TJsonClientDataSet* detalhe = Detalhe()) detalhe->EmptyDataSet();
  TClientDataSet::Insert();
  if (InicializarCampos) InicializaCampos(true);
}

void TJsonClientDataSet::Append(std::string_view JSON) {
  const auto lista = UtilsJson::newJsonArray(JSON);
  if (!lista) return;
  for (const auto& objeto : *lista) {
    if (objeto.is_object()) AppendMembros(objeto, false);
  }
}

void TJsonClientDataSet::Edit(std::string_view JSON) {
  const auto objeto = UtilsJson::newJsonObject(JSON);
  if (!objeto) return;
  // Edit mode begins only after the text has parsed, so unreadable JSON leaves the row untouched.
  Edit();
  EscreveMembros(*objeto, true);
}

bool TJsonClientDataSet::Edit(std::string_view Chave, std::string_view ChaveValor,
                              const std::optional<JsonOrdenado>& JSONObject) {
  // This comes before the argument checks, so on a closed or empty table even a missing key gives
  // false instead of an exception.
  if (!Active() || IsEmpty()) return false;
  if (Chave.empty()) throw std::runtime_error("A Chave de pesquisa não foi informada.");
  if (ChaveValor.empty()) throw std::runtime_error("O valor da chave de pesquisa não foi informaodo.");
  if (!JSONObject || !JSONObject->is_object()) {
    throw std::runtime_error("JSONObject com os campos e informações a serem editadas não foi informado.");
  }
  if (!Locate(Chave, {Variante(std::string(ChaveValor))}, TLocateOptions{false, true})) return false;
  Edit();
  EscreveMembros(*JSONObject, false);
  return true;
}

void TJsonClientDataSet::Delete() {
  if (Active() && !IsEmpty()) TClientDataSet::Delete();
}

void TJsonClientDataSet::First() {
  if (Active() && !IsEmpty()) TClientDataSet::First();
}

bool TJsonClientDataSet::Locate(std::string_view KeyFields, const std::vector<Variante>& KeyValues,
                                TLocateOptions Options) {
  if (!Active() || IsEmpty()) return false;
  CheckBrowseMode();
  std::vector<TField> campos;
  for (const auto& nome : NomesCampos(KeyFields)) campos.push_back(FieldByName(nome));
  // Each field needs its own value: "ID;NOME" with a single value throws before the cursor moves.
  if (campos.empty() || campos.size() != KeyValues.size()) {
    throw ErroDataSet("Quantidade de valores não confere com os campos de pesquisa");
  }
  const int original = RecNo();
  // Rows count from 1 and are tried in order; the first match returns with the cursor left on it,
  // which the keyed Edit relies on.
  for (int linha = 1; linha <= RecordCount(); ++linha) {
    SetRecNo(linha);
    bool todos = true;
    for (size_t i = 0; i < campos.size() && todos; ++i) todos = Coincide(campos[i], KeyValues[i], Options);
    if (todos) return true;
  }
  SetRecNo(original);
  return false;
}

void TJsonClientDataSet::EmptyDataSet() {
  if (Active()) TClientDataSet::EmptyDataSet();
}

bool TJsonClientDataSet::Eof() {
  if (TClientDataSet::Eof()) {
    qtdInteracaoEof_ = 0;
    return true;
  }
  // Counts the answers of "not yet at the end", and reaching the end resets it. A loop that
  // forgets Next would otherwise hang; past the limit it throws, with the count cleared for the
  // next loop.
  if (++qtdInteracaoEof_ > kLimiteInteracaoEof) {
    qtdInteracaoEof_ = 0;
    throw std::runtime_error("Loop infinito detectado em " + Name + ". Entre em contato com o suporte.");
  }
  return false;
}

// --- copies ---

void TJsonClientDataSet::CopyRow(TJsonClientDataSet& Destino, bool Verificar) {
  Destino.Append();
  try {
    for (int i = 0; i < FieldCount(); ++i) {
      TField origem = Fields(i);
      if (Verificar) {
        // With Verificar, a field the destination lacks is skipped; without it, each source field
        // is looked up as required.
        if (auto campo = Destino.FindField(origem.FieldName())) campo->SetValue(origem.Value());
      } else {
        Destino.FieldByName(origem.FieldName()).SetValue(origem.Value());
      }
    }
  } catch (...) {
    // Drops the half-filled row, so a failed copy does not leave the destination in the middle of
    // an append.
    Destino.Cancel();
    throw;
  }
  Destino.Post();
}

void TJsonClientDataSet::CopyRows(TJsonClientDataSet& Destino, bool Verificar, bool Limpar) {
  // Runs before the source is checked, so copying from an empty table still clears the
  // destination.
  if (Limpar) Destino.EmptyDataSet();
  if (!Active() || IsEmpty()) return;
  CheckBrowseMode();
  const int linha = RecNo();
  DisableControls();
  try {
    for (First(); !Eof(); Next()) CopyRow(Destino, Verificar);
  } catch (...) {
    // Position and controls are restored on failure too, but the rows already posted stay in the
    // destination.
    SetRecNo(linha);
    EnableControls();
    throw;
  }
  SetRecNo(linha);
  EnableControls();
}

void TJsonClientDataSet::TransferRow(TJsonClientDataSet& Destino) {
  // If the copy throws, Delete is not reached and the row stays in the source.
  CopyRow(Destino);
  Delete();
}

void TJsonClientDataSet::TransferRows(TJsonClientDataSet& Destino) {
  CopyRows(Destino);
  EmptyDataSet();
}

std::unique_ptr<TJsonClientDataSet> TJsonClientDataSet::Clone(bool Dados) {
  auto copia = std::make_unique<TJsonClientDataSet>();
  TDadosCds dados = Data();
  // Without Dados the clone keeps the table's structure and drops its rows.
  if (!Dados) dados.Registros.clear();
  copia->SetData(std::move(dados));
  copia->tags_ = tags_;
  copia->JsonConnection = JsonConnection;
  copia->Funcao = Funcao;
  copia->Rotina = Rotina;
  copia->EnviarArray = EnviarArray;
  copia->DetailSource = DetailSource;
  copia->Pacote = Pacote;
  copia->RESTful = RESTful;
  copia->InicializarCampos = InicializarCampos;
  // The key is taken over only if the clone has such a field, and with the field's own spelling.
  if (auto chave = copia->FindField(ChavePrimaria); chave && !ChavePrimaria.empty()) {
    copia->ChavePrimaria = chave->FieldName();
  }
  return copia;
}

}  // namespace korvane
