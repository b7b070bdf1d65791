#pragma once
// An in-memory table that fills itself from the back-office service and sends
// its rows back, through remote procedures ("{rotina}/{funcao}") or through
// REST routes on a resource ("{rotina}", "{rotina}/{id}").
//
// Replies it reads are JSON objects with "MES" (one master row), "DET" (rows
// of the detail table), "CAM" + "DAD" (column names and rows of values) and
// "OBJ" (an object or an array of objects). Member names find their field
// as written or, failing that, converted from camelCase to snake_case.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/client_data_set.hpp"
#include "core/utils_json.hpp"
#include "remote/json_connection.hpp"

namespace korvane {

class TJsonClientDataSet;

// Through it a master table names its detail table.
class TJsonDataSource {
 public:
  TJsonClientDataSet* DataSet = nullptr;
};

// A parameter of a query.
struct TParam {
  std::string Name;
  TFieldType DataType = TFieldType::ftUnknown;
  Variante Value;  // null: unassigned
};

class TParams {
 public:
  // Replaces a parameter of the same name (letter case ignored).
  TParam& Add(std::string nome, TFieldType tipo, Variante valor = {});
  TParam* FindParam(std::string_view nome);
  const TParam* FindParam(std::string_view nome) const;
  // Throws ErroDataSet when there is none.
  TParam& ParamByName(std::string_view nome);
  void Clear() { itens_.clear(); }
  int Count() const { return static_cast<int>(itens_.size()); }
  std::vector<TParam>::const_iterator begin() const { return itens_.begin(); }
  std::vector<TParam>::const_iterator end() const { return itens_.end(); }

 private:
  std::vector<TParam> itens_;
};

// What an asynchronous call disabled, by the names its component gave them.
struct TComponentesDesabilitados {
  std::vector<std::string> Componentes;
  std::vector<std::string> ComponentesLayoutControl;
};

// The part of a screen that waits for an asynchronous call.
class IComponenteEspera {
 public:
  virtual ~IComponenteEspera() = default;
  // Disables every enabled control except activity indicators and layout
  // containers, and every enabled layout item; returns what it disabled.
  virtual TComponentesDesabilitados DesabilitaHabilitados() = 0;
  virtual void Habilita(const TComponentesDesabilitados& desabilitados) = 0;
  // Switches off the activity indicator among its controls.
  virtual void DesligaIndicadorAtividade() = 0;
};

// A wide-memo field of a table seen as a JSON value.
class TJSONValueField {
 public:
  // Throws ErroDataSet when the table has no such field or it is not a memo.
  TJSONValueField(TClientDataSet& dataSet, std::string_view nome);

  // Definition of a new field of the same name and size.
  TFieldDef Clone() const;

  // The setters need the table in edit or insert state.
  void AsJSONValue(const JsonOrdenado& valor);
  void AsJSONValueAndFree(JsonOrdenado&& valor);
  std::string AsString() const;
  // Empty clears the field; text that is not JSON throws
  // "Valor informado não é um JSON válido.".
  void SetAsString(std::string_view texto);

  // Call the procedure with the stored value when it parses (as an object,
  // as an array for the last two); otherwise nothing happens.
  void UseAsJSONValue(const std::function<void(const JsonOrdenado&)>& procedimento) const;
  void UseAsJSONObject(const std::function<void(const JsonOrdenado&)>& procedimento) const;
  void UseAsJSONArray(const std::function<void(const JsonOrdenado&)>& procedimento) const;

 private:
  TField campo_;
};

struct TLocateOptions {
  bool loCaseInsensitive = false;
  bool loPartialKey = false;  // text fields: the value starts with the key
};

class TJsonClientDataSet : public TClientDataSet {
 public:
  using TDadosCarregados = std::function<void(bool& First)>;
  using TAntesCarregarDados = std::function<void()>;
  using Procedimento = std::function<void()>;
  // A saved position: the row number; 0 is no position.
  using TBookmark = int;

  static constexpr std::int64_t kLimiteInteracaoEof = 2147483647;

  explicit TJsonClientDataSet(std::string nome = "");
  ~TJsonClientDataSet();
  TJsonClientDataSet(const TJsonClientDataSet&) = delete;
  TJsonClientDataSet& operator=(const TJsonClientDataSet&) = delete;

  std::string Name;
  std::string Funcao;
  std::string Rotina;                         // routine, or resource of the REST routes
  TJsonConnection* JsonConnection = nullptr;  // not owned
  std::string Pacote;                         // JSON object text sent instead of Params
  bool EnviarArray = false;
  TParams Params;
  TJsonDataSource* DetailSource = nullptr;  // not owned
  TDadosCarregados OnDadosCarregados;
  TAntesCarregarDados OnAntesCarregarDados;
  std::string ChavePrimaria;  // name of the key field; when set, the REST routes are used
  bool RESTful = false;
  bool EnviarNull = false;
  bool InicializarCampos = true;
  std::int32_t Timeout = 0;  // ms, asynchronous reads; 0 keeps the default

  const std::string& Retorno() const { return retorno_; }
  int RequisicoesEmAndamento() const { return requisicoes_.load(); }

  // --- display updates (counted, so nested pairs balance) ---
  void DisableControls() { ++controlesDesabilitados_; }
  void EnableControls();
  bool ControlsDisabled() const { return controlesDesabilitados_ > 0; }

  // --- saved positions ---
  TBookmark GetBookmark() const { return RecNo(); }
  bool BookmarkValid(TBookmark posicao) const { return posicao >= 1 && posicao <= RecordCount(); }
  void GotoBookmark(TBookmark posicao) { SetRecNo(posicao); }
  // Stops display updates, returns the current position and goes to the first row.
  TBookmark Loop();
  // Back to the position when it is valid, and display updates resume.
  void SetLoop(TBookmark posicao);

  // A blob field whose tag is 1 holds JSON.
  void SetTagCampo(std::string_view nome, int tag);
  int TagCampo(std::string_view nome) const;

  // --- rows ---
  // These hide the base class's functions of the same names, which are not
  // virtual: through a TClientDataSet reference the plain ones run.
  using TClientDataSet::Edit;
  // Create the table if needed and, with InicializarCampos, give the new row
  // initial values. Insert also empties the detail table first.
  void Append();
  void Insert();
  // One row per object of a JSON array; members go to fields of their name.
  void Append(std::string_view JSON);
  // The members of one object written into the current row, then posted.
  void Edit(std::string_view JSON);
  // Locates the row by partial key and writes the object's members into it;
  // false when the table is empty or no row matches.
  bool Edit(std::string_view Chave, std::string_view ChaveValor, const std::optional<JsonOrdenado>& JSONObject);
  // These act only on a table with rows.
  void Delete();
  void First();
  // KeyFields separated by ";", one value each.
  bool Locate(std::string_view KeyFields, const std::vector<Variante>& KeyValues, TLocateOptions Options = {});
  // Acts only on an open table.
  void EmptyDataSet();
  // The end-of-table test, guarded against endless loops: throws "Loop
  // infinito detectado em <Name>. ..." after kLimiteInteracaoEof tests in a
  // row that found more rows ahead.
  bool Eof();

  // --- loading replies ---
  // Throws "Pacote JSON vazio" for an empty text.
  void LoadFromJson(std::string_view JSON, bool LimparJCDS = false);
  // The text is loaded as the "OBJ" of a reply; throws "Pacote JSON vazio.".
  void LoadFromDataJson(std::string_view JSON, bool LimparJCDS = false);
  // Loads the object held by member Tag; nothing when it is absent.
  void LoadFromJSONByTag(std::string_view JSONPacote, std::string_view Tag, bool LimparJCDS = false);

  // --- writing rows ---
  // The current row as an object (added to JSONObject when given): names in
  // camelCase when Converter, else the field name in upper case.
  JsonOrdenado getDataJSON(std::optional<JsonOrdenado> JSONObject = std::nullopt, bool Converter = false);
  // Every row; the detail table's own array is the last element when there is one.
  JsonOrdenado getJSON(std::optional<JsonOrdenado> JSONArray = std::nullopt, bool Converter = false);
  // {"RET":0,"CAM":[names in upper case],"DAD":[[values of a row], ...]}
  JsonOrdenado GetRetorno();
  // "CAM" and "DAD" of the rows that pass Filtro (all fields when Campos is
  // none), or of the current row only when getData; an integer 0 is null.
  // Filtro is empty or one comparison "CAMPO = 'texto'" / "CAMPO = 12.5".
  JsonOrdenado getCAMDAD(std::optional<JsonOrdenado> JSONObject, const std::optional<std::vector<std::string>>& Campos,
                         std::string_view Filtro, bool getData);
  // A copy of one member of a reply text; none when absent or not JSON.
  static std::optional<JsonOrdenado> GetJsonValue(std::string_view membro, std::string_view Retorno);

  // --- the service ---
  // Reads the table; true when the request succeeded.
  bool Open(bool UsaPacote = false, TRESTRequestMethod Metodo = TRESTRequestMethod::rmGET);
  // REST form only. Completion on the connection's completion thread: Componente's
  // controls enabled again, the reply loaded, then AoCompletar on success or the
  // activity indicator switched off on failure. Componente may be null.
  // The table may be destroyed while a read is under way, but not from its own completion.
  void OpenAsync(Procedimento AoCompletar, std::shared_ptr<IComponenteEspera> Componente = nullptr,
                 TRESTRequestMethod Metodo = TRESTRequestMethod::rmGET);
  bool ApplyUpdates(std::string_view pFuncao = "");
  bool ApplyUpdatesAll(std::string_view pFuncao = "");
  bool Remove(bool Refresh = false);
  void RemoveAsync(bool Refresh, Procedimento AposExcluir, std::shared_ptr<IComponenteEspera> Componente = nullptr,
                   Procedimento AposConsultar = nullptr);

  // --- copies ---
  // Appends to Destino the current row's values of its fields of the same
  // names; without Verificar a field Destino lacks is an error.
  void CopyRow(TJsonClientDataSet& Destino, bool Verificar = true);
  void CopyRows(TJsonClientDataSet& Destino, bool Verificar = true, bool Limpar = false);
  void TransferRow(TJsonClientDataSet& Destino);
  void TransferRows(TJsonClientDataSet& Destino);
  // Same fields and settings; the rows too when Dados.
  std::unique_ptr<TJsonClientDataSet> Clone(bool Dados = false);

  // --- helpers ---
  // A number, or a text with every "." removed read with "," as decimal
  // separator; 0 when unreadable.
  static double ConverteStrToNumero(const JsonOrdenado& Valor);
  static std::string EncodeStreamToBase64(const std::string& Filename);
  static void Decode64StringToStream(std::string_view Input, const std::string& Caminho);
  // cli_cd_cliente -> cliCdCliente; a name without "_" in lower case.
  static std::string NomeConvertido(std::string_view nome);
  // cliCdCliente -> cli_cd_cliente.
  static std::string NomeSnake(std::string_view nome);
  // "YYYY-MM-DDThh:mm:ss.zzz", local time.
  static std::string TextoIso8601(TDateTime valor);
  // Date with optional time; a "Z" or offset converts to local time.
  static std::optional<TDateTime> LeIso8601(std::string_view texto);
  // The field a member name of the service stands for; none when no field.
  std::optional<TField> CampoDoMembro(std::string_view membro);
  void Versao97() {}

 protected:
  std::int64_t QtdInteracaoEof() const { return qtdInteracaoEof_; }
  // Lets tests reach the guard's limit without 2^31 iterations.
  void DefineQtdInteracaoEof(std::int64_t valor) { qtdInteracaoEof_ = valor; }

 private:
  // Whether the table still exists when an asynchronous completion arrives.
  struct Vida {
    std::mutex trava;
    bool viva = true;
  };

  void CriaSeNecessario();
  TJsonClientDataSet* Detalhe() const { return DetailSource ? DetailSource->DataSet : nullptr; }
  void InicializaCampos(bool insercao);
  // regraNomes: members find their field by the name rule, else by exact name.
  void AppendMembros(const JsonOrdenado& objeto, bool regraNomes);
  void EscreveMembros(const JsonOrdenado& objeto, bool regraNomes);
  void CarregaRetorno(std::string_view texto, bool First);
  void CarregaCamDad(const JsonOrdenado& campos, const JsonOrdenado& dados);

  void VerificaLeitura(bool exigeFuncao) const;
  void VerificaGravacao() const;
  std::shared_ptr<RequisicaoRest> MontaLeitura(TRESTRequestMethod Metodo, bool UsaPacote, bool assincrona) const;
  std::shared_ptr<RequisicaoRest> MontaExclusao();
  JsonOrdenado CorpoParametros(bool procedimento) const;
  const TParam* ParametroChave() const;
  void ConcluiLeituraAssincrona(const RequisicaoRest& requisicao, bool sucesso, const Procedimento& AoCompletar,
                                IComponenteEspera* Componente);

  std::string retorno_;
  std::atomic<int> requisicoes_{0};
  int controlesDesabilitados_ = 0;
  std::int64_t qtdInteracaoEof_ = 0;
  std::map<std::string, int> tags_;  // by field name in upper case
  std::shared_ptr<Vida> vida_ = std::make_shared<Vida>();
};

// The rows as an array of objects (names in upper case), added to jarray when
// given; none on any failure. The table's position is kept.
std::optional<JsonOrdenado> JCDSparaJArray(TJsonClientDataSet& JCDS, std::optional<JsonOrdenado> jarray = std::nullopt);

}  // namespace korvane
