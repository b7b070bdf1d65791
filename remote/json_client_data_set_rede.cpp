// Reading and writing the table through the service: remote procedures
// ("{rotina}/{funcao}") or REST routes ("{rotina}", "{rotina}/{id}").
#include "remote/json_client_data_set.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "core/numeros.hpp"
#include "core/textos.hpp"

namespace korvane {
namespace {

// Builds the requests that read, write and delete the table's rows and hands the replies to
// CarregaRetorno. A non-empty ChavePrimaria, or RESTful for reads, selects the REST routes;
// otherwise a package is posted to a remote procedure. An operation first checks its settings,
// then builds the request, runs it through JsonConnection and leaves the reply text in retorno_,
// where the next operation overwrites it. Blocking calls return the connection's result.
// Asynchronous ones accept REST only and finish in a callback that takes the lock in vida_ and
// checks viva before it touches the table.
constexpr const char* kJson = "application/json";

bool EhMemo(TFieldType tipo) { return tipo == TFieldType::ftMemo || tipo == TFieldType::ftWideMemo; }

// A request without a reply counts as a failure; 200 and 299 both pass. The asynchronous
// completions ask this of the reply itself instead of relying only on the flag they receive.
bool Sucesso2xx(const RequisicaoRest& requisicao) {
  const auto& resposta = requisicao.Response();
  return resposta && resposta->StatusCode >= 200 && resposta->StatusCode <= 299;
}

std::string Conteudo(const RequisicaoRest& requisicao) {
  return requisicao.Response() ? requisicao.Response()->Content : std::string();
}

// Dates, times and date-times as the REST routes expect them; numbers with ".".
std::string TextoRest(const TParam& p) {
  const Variante& v = p.Value;
  // Numeric types leave before the switch, so its default branch sees only what is neither a
  // number nor a date or time.
  if (EhTipoInteiro(p.DataType)) return std::to_string(v.Inteiro());
  if (EhTipoDecimal(p.DataType)) return Texto15Digitos(v.Numero(), kFormatoPonto);
  switch (p.DataType) {
    case TFieldType::ftDate:
      return v.DataHora().TextoIsoData();
    case TFieldType::ftTime:
      return v.DataHora().TextoHora();
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return TJsonClientDataSet::TextoIso8601(v.DataHora());
    default:
      return v.Texto();
  }
}

// Keeps numbers and booleans as JSON types instead of text. CorpoParametros skips null parameters
// before calling this, so the conversions here always have a value to work on.
JsonOrdenado ValorParametro(const TParam& p, bool procedimento) {
  const Variante& v = p.Value;
  if (EhTipoInteiro(p.DataType)) return v.Inteiro();
  if (p.DataType == TFieldType::ftBoolean) return v.Booleano();
  if (EhTipoDecimal(p.DataType)) return v.Numero();
  if (EhMemo(p.DataType)) {
    // Parsing without exceptions lets a memo hold either JSON or prose: the text [1,2] is sent as
    // a nested array, while text that does not parse is sent as a plain string.
    JsonOrdenado json = JsonOrdenado::parse(v.Texto(), nullptr, false);
    return json.is_discarded() ? JsonOrdenado(v.Texto()) : json;
  }
  return procedimento ? v.Texto() : TextoRest(p);
}

}  // namespace

// Open passes true and OpenAsync false, because an asynchronous read without Funcao can still use
// the bare "{rotina}" route. Open calls this before Close, so a configuration error leaves the
// loaded rows alone.
void TJsonClientDataSet::VerificaLeitura(bool exigeFuncao) const {
  if (Rotina.empty()) throw std::runtime_error("Não existe rotina configurada para o componente " + Name);
  if (exigeFuncao && Funcao.empty())
    throw std::runtime_error("Não existe função configurada para o componente " + Name);
  if (FieldCount() == 0) throw std::runtime_error("Não existem campos definidos para o componente " + Name);
  if (!JsonConnection) throw std::runtime_error("Não existe JsonConnection configurada para o componente " + Name);
}

void TJsonClientDataSet::VerificaGravacao() const {
  if (Rotina.empty()) throw std::runtime_error("Não há rotina configurada");
  if (!JsonConnection) throw std::runtime_error("Não há JSONConnection configurado");
}

const TParam* TJsonClientDataSet::ParametroChave() const {
  const TParam* p = Params.FindParam(ChavePrimaria);
  // Only an integer parameter with a value can fill the "{id}" segment; with anything else the
  // read goes to the route without an id.
  return p && EhTipoInteiro(p->DataType) && !p->Value.IsNull() ? p : nullptr;
}

JsonOrdenado TJsonClientDataSet::CorpoParametros(bool procedimento) const {
  JsonOrdenado corpo = JsonOrdenado::object();
  for (const TParam& p : Params) {
    // An unassigned parameter is no filter: sending 0 or "" would be one.
    if (p.Value.IsNull()) continue;
    // The two protocols name their members differently: REST uses NomeConvertido for every
    // parameter, while a procedure gets upper-case names except for memos, which are converted
    // there too.
    const bool convertido = !procedimento || EhMemo(p.DataType);
    corpo[convertido ? NomeConvertido(p.Name) : MaiusculasAscii(p.Name)] = ValorParametro(p, procedimento);
  }
  return corpo;
}

std::shared_ptr<RequisicaoRest> TJsonClientDataSet::MontaLeitura(TRESTRequestMethod Metodo, bool UsaPacote,
                                                                 bool assincrona) const {
  auto requisicao = std::make_shared<RequisicaoRest>();
  requisicao->Accept = kJson;
  requisicao->Method = Metodo;
  requisicao->AddUrlSegment("rotina", Rotina);
  // With a key, a GET whose key parameter is 7 goes to "{rotina}/7", and without that parameter to
  // "{rotina}". A blocking POST with a key also uses "{rotina}". An asynchronous POST skips this
  // branch, so that Funcao, when set, can still pick the route.
  if (!ChavePrimaria.empty() && (!assincrona || Metodo != TRESTRequestMethod::rmPOST)) {
    const TParam* id = Metodo != TRESTRequestMethod::rmPOST ? ParametroChave() : nullptr;
    requisicao->Resource = id ? "{rotina}/{id}" : "{rotina}";
    if (id) requisicao->AddUrlSegment("id", std::to_string(id->Value.Inteiro()));
  } else if (!assincrona || !Funcao.empty()) {
    requisicao->Resource = "{rotina}/{funcao}";
    requisicao->AddUrlSegment("funcao", Funcao);
  } else {
    requisicao->Resource = "{rotina}";
  }
  if (assincrona && Timeout != 0) requisicao->Timeout = Timeout;

  // Methods other than GET carry the filters in the body; a GET carries them in the query string,
  // built from Pacote or from Params.
  if (Metodo != TRESTRequestMethod::rmGET) {
    requisicao->AddBody(UsaPacote ? Pacote : UtilsJson::Compacto(CorpoParametros(false)));
  } else if (UsaPacote) {
    // When Pacote yields no JSON object, the GET goes out without query parameters.
    if (const auto pacote = UtilsJson::newJsonObject(Pacote)) {
      for (const auto& [nome, valor] : pacote->items()) {
        // A string is taken by value because dump() would wrap it in quotes: "abc" must arrive as
        // abc. Other values, such as 5 or true, use their JSON text.
        requisicao->AddParameter(NomeConvertido(nome), valor.is_string() ? valor.get<std::string>() : valor.dump(),
                                 TipoParametroRest::Consulta);
      }
    }
  } else {
    for (const TParam& p : Params) {
      if (!p.Value.IsNull())
        requisicao->AddParameter(NomeConvertido(p.Name), TextoRest(p), TipoParametroRest::Consulta);
    }
  }
  return requisicao;
}

// The id is read from the current row while the request is built, so moving the cursor after an
// asynchronous delete has started does not change which row is deleted.
std::shared_ptr<RequisicaoRest> TJsonClientDataSet::MontaExclusao() {
  auto requisicao = std::make_shared<RequisicaoRest>();
  requisicao->Accept = kJson;
  requisicao->Method = TRESTRequestMethod::rmDELETE;
  requisicao->Resource = "{rotina}/{id}";
  requisicao->AddUrlSegment("rotina", Rotina);
  requisicao->AddUrlSegment("id", FieldByName(ChavePrimaria).AsString());
  return requisicao;
}

bool TJsonClientDataSet::Open(bool UsaPacote, TRESTRequestMethod Metodo) {
  VerificaLeitura(true);
  // The table and its detail are emptied before the request, so a failed read leaves no rows from
  // the previous one on show.
  Close();
  CreateDataSet();
  if (TJsonClientDataSet* detalhe = Detalhe()) {
    detalhe->CriaSeNecessario();
    detalhe->EmptyDataSet();
  }
  if (RESTful || !ChavePrimaria.empty()) {
    const auto requisicao = MontaLeitura(Metodo, UsaPacote, false);
    const bool sucesso = JsonConnection->Requisitar(*requisicao);
    // Stored before the result is looked at, so the text of a refused request stays available too.
    retorno_ = Conteudo(*requisicao);
    if (sucesso) CarregaRetorno(retorno_, true);
    return sucesso;
  }
  const std::string corpo = UsaPacote ? Pacote : UtilsJson::Compacto(CorpoParametros(true));
  std::string retorno;
  const bool sucesso = JsonConnection->Requisitar(corpo, Rotina, Funcao, retorno);
  retorno_ = std::move(retorno);
  if (sucesso && !retorno_.empty()) CarregaRetorno(retorno_, true);
  return sucesso;
}

void TJsonClientDataSet::ConcluiLeituraAssincrona(const RequisicaoRest& requisicao, bool sucesso,
                                                  const Procedimento& AoCompletar, IComponenteEspera* Componente) {
  try {
    retorno_ = Conteudo(requisicao);
    if (Sucesso2xx(requisicao) && !retorno_.empty()) {
      // Rows are cleared only once a usable reply is at hand, so a failed asynchronous read keeps
      // the old ones, unlike Open.
      EmptyDataSet();
      CarregaRetorno(retorno_, true);
    }
    if (sucesso) {
      if (AoCompletar) AoCompletar();
      return;
    }
  } catch (const std::exception& e) {
    // Nobody waits on this thread for the error: it goes to the log.
    EscreveLogErro(Name + ": " + e.what());
  }
  // Reached when the request failed or an exception was logged. On success the method returns
  // earlier and the indicator stays as it is.
  if (Componente) Componente->DesligaIndicadorAtividade();
}

void TJsonClientDataSet::OpenAsync(Procedimento AoCompletar, std::shared_ptr<IComponenteEspera> Componente,
                                   TRESTRequestMethod Metodo) {
  if (!RESTful && ChavePrimaria.empty()) throw std::runtime_error("Apenas RESTful suportado.");
  VerificaLeitura(false);
  auto requisicao = MontaLeitura(Metodo, false, true);
  const TComponentesDesabilitados desabilitados =
      Componente ? Componente->DesabilitaHabilitados() : TComponentesDesabilitados{};
  // Counted before the request starts, because the callback that subtracts may run on another
  // thread before RequisitarAsync returns.
  ++requisicoes_;
  try {
    JsonConnection->RequisitarAsync(requisicao, [this, vida = vida_, requisicao, Componente, desabilitados,
                                                 AoCompletar = std::move(AoCompletar)](bool sucesso) {
      // The callback owns a copy of vida_, so the lock and the flag outlive the table. Nothing of
      // this object may be used before viva has been read under that lock; the components are held
      // separately and can be re-enabled either way.
      std::lock_guard trava(vida->trava);
      if (!vida->viva) {
        if (Componente) Componente->Habilita(desabilitados);
        return;
      }
      --requisicoes_;
      if (Componente) Componente->Habilita(desabilitados);
      ConcluiLeituraAssincrona(*requisicao, sucesso, AoCompletar, Componente.get());
    });
  } catch (...) {
    // RequisitarAsync can throw before a thread exists, for instance when an address is empty. The
    // callback then never runs, so the count and the disabled components are restored here.
    --requisicoes_;
    if (Componente) Componente->Habilita(desabilitados);
    throw;
  }
}

bool TJsonClientDataSet::ApplyUpdates(std::string_view pFuncao) {
  VerificaGravacao();
  const bool rest = !ChavePrimaria.empty();
  JsonOrdenado corpo = getDataJSON(std::nullopt, rest);
  if (TJsonClientDataSet* detalhe = Detalhe()) {
    // A master with a detail goes out as one array, master first: three detail rows give four
    // elements, and an inactive or empty detail gives one.
    JsonOrdenado lista = JsonOrdenado::array({std::move(corpo)});
    if (detalhe->Active() && !detalhe->IsEmpty()) {
      // The walk moves the detail's cursor, so its position is put back on both the normal and the
      // exception path.
      const TBookmark posicao = detalhe->Loop();
      try {
        for (; !detalhe->Eof(); detalhe->Next()) lista.push_back(detalhe->getDataJSON(std::nullopt, rest));
      } catch (...) {
        detalhe->SetLoop(posicao);
        throw;
      }
      detalhe->SetLoop(posicao);
    }
    corpo = std::move(lista);
  } else if (EnviarArray) {
    corpo = JsonOrdenado::array({std::move(corpo)});
  }

  bool sucesso = false;
  if (rest) {
    RequisicaoRest requisicao;
    requisicao.Accept = kJson;
    requisicao.AddUrlSegment("rotina", Rotina);
    const std::int64_t id = FieldByName(ChavePrimaria).AsLargeInt();
    // The key decides between update and insert: 42 gives a PUT to "{rotina}/42", while 0 marks a
    // row without an id yet and gives a POST to "{rotina}".
    if (id != 0) {
      requisicao.Method = TRESTRequestMethod::rmPUT;
      requisicao.Resource = "{rotina}/{id}";
      requisicao.AddUrlSegment("id", std::to_string(id));
    } else {
      requisicao.Method = TRESTRequestMethod::rmPOST;
      requisicao.Resource = "{rotina}";
    }
    requisicao.AddBody(UtilsJson::Compacto(corpo));
    sucesso = JsonConnection->Requisitar(requisicao);
    retorno_ = Conteudo(requisicao);
  } else {
    std::string retorno;
    sucesso = JsonConnection->Requisitar(UtilsJson::Compacto(corpo), Rotina, std::string(pFuncao), retorno);
    retorno_ = std::move(retorno);
  }
  if (sucesso && !retorno_.empty()) CarregaRetorno(retorno_, false);
  return sucesso;
}

bool TJsonClientDataSet::ApplyUpdatesAll(std::string_view pFuncao) {
  VerificaGravacao();
  const std::string corpo = UtilsJson::Compacto(getJSON(std::nullopt, false));
  bool sucesso = false;
  if (!ChavePrimaria.empty()) {
    RequisicaoRest requisicao;
    requisicao.Accept = kJson;
    requisicao.Method = TRESTRequestMethod::rmPOST;
    // Rows sent together have no single id to put in the route, so this is a POST to "{rotina}"
    // whatever their keys are.
    requisicao.Resource = "{rotina}";
    requisicao.AddUrlSegment("rotina", Rotina);
    requisicao.AddBody(corpo);
    sucesso = JsonConnection->Request(requisicao);
    retorno_ = Conteudo(requisicao);
  } else {
    std::string retorno;
    sucesso = JsonConnection->Requisitar(corpo, Rotina, std::string(pFuncao), retorno);
    retorno_ = std::move(retorno);
  }
  // A write the service took but answered with no content is still a success.
  if (sucesso && !retorno_.empty()) CarregaRetorno(retorno_, false);
  return sucesso;
}

bool TJsonClientDataSet::Remove(bool Refresh) {
  VerificaGravacao();
  bool sucesso = false;
  if (!ChavePrimaria.empty()) {
    const auto requisicao = MontaExclusao();
    sucesso = JsonConnection->Requisitar(*requisicao);
    retorno_ = Conteudo(*requisicao);
  } else {
    std::string retorno;
    sucesso = JsonConnection->Requisitar(UtilsJson::Compacto(getDataJSON()), Rotina, "EXCLUIR", retorno);
    retorno_ = std::move(retorno);
  }
  // The refresh's own result is ignored: the return value speaks for the delete alone. The refresh
  // also replaces retorno_ with its own reply.
  if (Refresh && sucesso) Open(false, TRESTRequestMethod::rmGET);
  return sucesso;
}

void TJsonClientDataSet::RemoveAsync(bool Refresh, Procedimento AposExcluir,
                                     std::shared_ptr<IComponenteEspera> Componente, Procedimento AposConsultar) {
  if (ChavePrimaria.empty()) throw std::runtime_error("Apenas RESTful suportado.");
  VerificaGravacao();
  auto requisicao = MontaExclusao();
  const TComponentesDesabilitados desabilitados =
      Componente ? Componente->DesabilitaHabilitados() : TComponentesDesabilitados{};
  try {
    JsonConnection->RequisitarAsync(
        requisicao, [this, vida = vida_, requisicao, Componente, desabilitados, Refresh,
                     AposExcluir = std::move(AposExcluir), AposConsultar = std::move(AposConsultar)](bool sucesso) {
          std::lock_guard trava(vida->trava);
          // Components come back before the viva check, since they must be usable again even if
          // the table is gone.
          if (Componente) Componente->Habilita(desabilitados);
          if (!vida->viva) return;
          try {
            retorno_ = Conteudo(*requisicao);
            if (AposExcluir) AposExcluir();
            // The refresh needs the flag and a 2xx status. It starts a new asynchronous read,
            // which disables the components again until its own completion.
            if (sucesso && Refresh && Sucesso2xx(*requisicao)) OpenAsync(AposConsultar, Componente);
          } catch (const std::exception& e) {
            EscreveLogErro(Name + ": " + e.what());
          }
        });
  } catch (...) {
    if (Componente) Componente->Habilita(desabilitados);
    throw;
  }
}

}  // namespace korvane
