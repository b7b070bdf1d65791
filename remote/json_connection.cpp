/*
 * Runs requests against the local or remote service, choosing the base URL, adding the system's
 * headers and obtaining an access token when one is needed. The Requisitar forms strip the package
 * and pass it to Request, while ExecutarRequisicao prepares the headers and repeats the execution
 * after a 401, a server error or a transport error. Both it and ObterAccessToken send through
 * Executa, which applies Prazo to each execution. Asynchronous requests run the same path on
 * threads kept in FTarefas, which the destructor joins before it releases the token.
 */
#include "remote/json_connection.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <memory>

#include "core/log.hpp"
#include "core/segredos.hpp"
#include "core/texto_externo.hpp"
#include "platform/ascii.hpp"
#include "platform/clock.hpp"
#include "platform/main_thread_dispatcher.hpp"
#include "remote/pacote_json.hpp"

namespace korvane {
namespace {

// Deleter that lets unique_ptr free the whole list getaddrinfo returns; unique_ptr does not call
// it for a null pointer.
struct LiberaAddrinfo {
  void operator()(addrinfo* lista) const { freeaddrinfo(lista); }
};

bool ResolveIPv4(const std::string& host) {
  addrinfo dicas{};
  // Only IPv4 is asked for, so a host that has nothing but IPv6 addresses counts as not resolved.
  dicas.ai_family = AF_INET;
  dicas.ai_socktype = SOCK_STREAM;
  addrinfo* bruto = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &dicas, &bruto) != 0) return false;
  const std::unique_ptr<addrinfo, LiberaAddrinfo> lista(bruto);
  return lista && lista->ai_addr != nullptr;
}

bool ComecaComHttps(std::string_view url) {
  // The length is tested first so that the comparison sees exactly the eight characters of the
  // scheme; upper or mixed case also passes.
  return url.size() >= 8 && platform::EqualsIgnoringCaseAscii(url.substr(0, 8), "https://");
}

// Plain HTTP may only stay on this machine: anywhere else the tokens
// would travel in the clear.
bool EhLoopback(std::string_view url) {
  constexpr std::string_view esquema = "http://";
  if (url.size() < esquema.size() || !platform::EqualsIgnoringCaseAscii(url.substr(0, esquema.size()), esquema)) {
    return false;
  }
  std::string_view autoridade = url.substr(esquema.size());
  // Path, query and fragment are cut off first, so an '@' or ':' inside them cannot be taken for
  // part of the host.
  autoridade = autoridade.substr(0, autoridade.find_first_of("/?#"));
  if (const size_t arroba = autoridade.rfind('@'); arroba != std::string_view::npos) {
    autoridade.remove_prefix(arroba + 1);
  }
  std::string_view host;
  if (autoridade.starts_with('[')) {
    // An IPv6 host has colons of its own, so the brackets delimit it: in "[::1]:8080" the ']' is
    // at 4, and three characters from position 1 give "::1".
    host = autoridade.substr(1, autoridade.find(']') - 1);
  } else {
    host = autoridade.substr(0, autoridade.find(':'));
  }
  if (platform::EqualsIgnoringCaseAscii(host, "localhost") || host == "::1") return true;
  in_addr endereco{};
  // The whole 127 block is loopback, not just one address. In host byte order the top byte
  // decides: 0x7F000001 shifted right by 24 is 127. A name that merely begins with 127 is not
  // accepted, because inet_pton wants a complete numeric address.
  return inet_pton(AF_INET, std::string(host).c_str(), &endereco) == 1 && (ntohl(endereco.s_addr) >> 24) == 127;
}

bool TemControle(std::string_view texto) {
  for (const char c : texto) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // UTF-8 text would be taken for control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

void RemoveTodos(std::string& texto, std::string_view parte) {
  // The search restarts at the beginning after each removal, so an occurrence formed by joining
  // the two sides is removed as well. The part must not be empty: it would be found at 0 forever.
  for (size_t pos = texto.find(parte); pos != std::string::npos; pos = texto.find(parte)) {
    texto.erase(pos, parte.size());
  }
}

// POST "{rotina}/{funcao}" with the package, cleaned, as a JSON body.
void PreparaRotina(RequisicaoRest& requisicao, const std::string& pacote, const std::string& rotina,
                   const std::string& funcao) {
  requisicao.Resource = "{rotina}/{funcao}";
  requisicao.AddUrlSegment("rotina", rotina);
  requisicao.AddUrlSegment("funcao", funcao);
  requisicao.AddBody(TJsonConnection::TratarPacote(pacote), "application/json");
  requisicao.Accept = "application/json";
  requisicao.Method = TRESTRequestMethod::rmPOST;
}

// The first body parameter's value replaced by its cleaned form.
void LimpaCorpo(RequisicaoRest& requisicao) {
  const auto corpo = requisicao.Corpo();
  if (!corpo) return;
  // The content type is picked up before ClearBody so that the cleaned body can be added back
  // under the same one. A request without a body is left untouched.
  std::string tipo;
  for (const auto& p : requisicao.Params()) {
    if (p.tipo == TipoParametroRest::Corpo) {
      tipo = p.tipoConteudo;
      break;
    }
  }
  requisicao.ClearBody();
  requisicao.AddBody(TJsonConnection::TratarPacote(*corpo), tipo);
}

}  // namespace

TJsonConnection::TJsonConnection(std::string nome) : Name(std::move(nome)), Ftoken(std::make_unique<TJsonToken>()) {}

TJsonConnection::~TJsonConnection() {
  std::vector<std::jthread> tarefas;
  {
    std::lock_guard trava(FMutexTarefas);
    // The threads are moved out under the lock but joined outside it: a completion that starts
    // another request needs the same mutex, and joining while holding it would deadlock.
    tarefas.swap(FTarefas);
  }
  tarefas.clear();  // joins
  // Released only after the joins, because the running requests read the token.
  Ftoken.reset();
}

void TJsonConnection::DefineRelogio(Relogio relogio) { FRelogio = std::move(relogio); }
void TJsonConnection::DefineEspera(Espera espera) { FEspera = std::move(espera); }
void TJsonConnection::DefineResolvedor(Resolvedor resolvedor) { FResolvedor = std::move(resolvedor); }
void TJsonConnection::DefineObservadorExecucao(ObservadorExecucao observador) { FObservador = std::move(observador); }

std::string TJsonConnection::SemSegredos(std::string_view texto) const {
  std::string resultado = OcultaTokens(texto);
  // OcultaTokens works on the text alone; this second pass looks for the values held now, so they
  // are hidden also where no member name gives them away.
  if (Ftoken) OcultaSegredos(resultado, {Ftoken->refresh_token, Ftoken->access_token.FAccessToken});
  return resultado;
}

void TJsonConnection::AjustaAoPrazo(RequisicaoRest& RestRequest) const {
  if (!Prazo) return;
  const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*Prazo - Agora()).count();
  // Less than one millisecond truncates to 0 and counts as expired, so a zero time-out is never
  // set here.
  if (resta <= 0) {
    throw ErroRest(platform::http::TransportError::Kind::ReceiveTimeout,
                   "Tempo limite esgotado antes da requisição " + RestRequest.Resource);
  }
  // The time-out only shrinks: 179000 with 2500 ms left becomes 2500, while 5000 with 60000 left
  // stays. The cast cannot overflow, since the value is below an int.
  if (resta < RestRequest.Timeout) RestRequest.Timeout = static_cast<int>(resta);
}

void TJsonConnection::VerificaPrazo(const RequisicaoRest& RestRequest) const {
  if (Prazo && Agora() > *Prazo) {
    throw ErroRest(platform::http::TransportError::Kind::ReceiveTimeout,
                   "Tempo limite esgotado ao ler a resposta de " + RestRequest.Resource);
  }
}

bool TJsonConnection::CabeNovaTentativa(int tentativa) const {
  // Uses the same wait as Dorme: attempt 2 needs more than 2000 ms left, so 1500 ms refuses it.
  // Attempt 0 has no wait and just asks whether Prazo is still ahead.
  return !Prazo || Agora() + std::chrono::milliseconds(static_cast<std::int64_t>(tentativa) * 1000) < *Prazo;
}

void TJsonConnection::Executa(const TRESTClient& cliente, RequisicaoRest& RestRequest) const {
  // The deadline is applied before the observer is called, so the observer sees the time-out
  // really used, and a request already out of time is neither observed nor sent.
  AjustaAoPrazo(RestRequest);
  if (FObservador) FObservador(RestRequest);
  cliente.Execute(RestRequest);
}

std::chrono::steady_clock::time_point TJsonConnection::Agora() const {
  // Token expiry and Prazo are both compared with this one clock, so a replacement set by
  // DefineRelogio moves them together. The steady clock is not affected by changes to the system
  // time.
  return FRelogio ? FRelogio() : std::chrono::steady_clock::now();
}

void TJsonConnection::Dorme(int tentativa) const {
  // The wait grows by one second per retry: with three retries, 1, 2 and 3 seconds, 6 in all.
  const std::chrono::milliseconds espera(static_cast<std::int64_t>(tentativa) * 1000);
  if (FEspera) {
    FEspera(espera);
  } else {
    platform::WaitForStop(espera);
  }
}

TRESTClient TJsonConnection::CreateRestClient() const {
  TRESTClient cliente;
  cliente.ArquivoCertificadosCA = ArquivoCertificadosCA;
  return cliente;
}

void TJsonConnection::AjustarTimeout(RequisicaoRest& RestRequest) const {
  // A time-out the caller chose is kept; only the default is replaced, 179 seconds becoming 179000
  // ms. Must run before ObterUrlBase, which picks the address by this value.
  if (RestRequest.Timeout == RequisicaoRest::kTimeoutPadrao) RestRequest.Timeout = ReadTimeout * 1000;
}

std::string TJsonConnection::HostParaVerificar(std::string_view url) {
  std::string texto(url);
  RemoveTodos(texto, "https://");
  RemoveTodos(texto, "http://");
  if (const size_t doisPontos = texto.rfind(':'); doisPontos != std::string::npos) texto.erase(doisPontos);
  if (!texto.empty() && texto.back() == '/') texto.pop_back();
  return texto;
}

bool TJsonConnection::VerificarDns(const std::string& url) const {
  const std::string host = HostParaVerificar(url);
  return FResolvedor ? FResolvedor(host) : ResolveIPv4(host);
}

std::string TJsonConnection::ObterUrlBase(const RequisicaoRest& RestRequest) {
  // The local address returns at once: neither the name lookup nor the HTTPS rule below applies to
  // it.
  if (Servico == TServidor::servicoLocal) return Local;
  // The name is looked up on the first remote request only, and the answer is reused by the later
  // ones, so they do not pay for a lookup each.
  if (!FVerificadoDnsRemoto) {
    FDnsRemotoResolvivel = VerificarDns(Servidor);
    FVerificadoDnsRemoto = true;
    if (!FDnsRemotoResolvivel) EscreveLog("conexaoWeb - nome do servidor remoto nao resolvido: " + Servidor);
  }
  std::string base;
  if (FDnsRemotoResolvivel) {
    // The alternative address takes only requests of up to 179 seconds; a longer one, say 200000
    // ms, goes to Servidor.
    base = !ServidorCloudFront.empty() && RestRequest.Timeout <= 179000 ? ServidorCloudFront : Servidor;
  } else if (ServidorContingencia.empty()) {
    base = Servidor;
  } else if (!ComecaComHttps(ServidorContingencia)) {
    EscreveLogErro("conexaoWeb - endereco de contingencia recusado (somente HTTPS): " + ServidorContingencia);
    base = Servidor;
  } else {
    base = ServidorContingencia;
  }
  // Checked on the final choice, so it covers whichever remote address was picked, before any
  // token is sent to it.
  if (!ComecaComHttps(base) && !EhLoopback(base)) {
    const std::string mensagem =
        "Endereço do serviço remoto recusado (somente HTTPS fora desta máquina): " + TextoExterno(base);
    EscreveLogErro("conexaoWeb - " + mensagem);
    throw std::runtime_error(mensagem);
  }
  return base;
}

TAccessToken TJsonConnection::ObterAccessToken(const RequisicaoRest& chamadora) {
  TAccessToken resultado;
  if (!Ftoken) throw std::runtime_error("Token não definido.");
  TRESTClient cliente = CreateRestClient();
  RequisicaoRest requisicao;
  requisicao.Method = TRESTRequestMethod::rmPOST;
  requisicao.AcceptEncoding = "gzip";
  requisicao.Resource = "access_token";
  requisicao.AddParameter("code", Ftoken->ToString(), TipoParametroRest::Formulario);
  // The caller's time-out: a registration of 5 s never waits minutes here.
  requisicao.Timeout = chamadora.Timeout;
  // Resolves a default time-out before the base URL is chosen, as ExecutarRequisicao does for its
  // own request.
  AjustarTimeout(requisicao);
  cliente.BaseURL = ObterUrlBase(requisicao);

  // Transport failures and replies without a token are counted apart, so one kind does not use up
  // the retries of the other.
  int tentativas = 0;
  int semToken = 0;
  for (;;) {
    try {
      Executa(cliente, requisicao);
      const RespostaRest& resposta = *requisicao.Response();
      // The reply's content is the message: tokens it echoes hidden, cut to a log line's size.
      if (resposta.StatusCode != 200) throw std::runtime_error(TextoExterno(SemSegredos(resposta.Content)));
      const auto& json = resposta.JSONValue();
      VerificaPrazo(requisicao);
      if (!json || !json->is_object() || !json->contains("access_token")) {
        // Asked again at once, with no wait: with TentativaRequisicao at 3, the fourth reply
        // without a token throws.
        if (++semToken <= TentativaRequisicao && CabeNovaTentativa(0)) continue;
        throw std::runtime_error(TextoExterno(SemSegredos(resposta.Content)));
      }
      const auto& token = (*json)["access_token"];
      const std::string texto = token.is_string() ? token.get<std::string>() : token.dump();
      // It goes into a header of every request: a line break would write headers of its own.
      if (TemControle(texto)) throw std::runtime_error("access_token recusado: contém caracteres de controle.");
      DefineSegredo("access_token", texto);
      resultado.SetAccessToken(texto);
      std::int32_t segundos = 0;
      if (const auto it = json->find("expires_in"); it != json->end() && it->is_number_integer()) {
        segundos = it->get<std::int32_t>();
      }
      resultado.SetExpiresIn(segundos, Agora());
      return resultado;
    } catch (const ErroRest& e) {
      // A receive time-out is not repeated because the server may already have acted on the
      // request. The last test asks for room for the coming wait, so no sleep starts that would
      // end past Prazo.
      if (!TentarNovamente || e.Interrompida() || e.Recusada() || e.TempoEsgotadoRecepcao() ||
          tentativas >= TentativaRequisicao || !CabeNovaTentativa(tentativas + 1)) {
        throw;
      }
      ++tentativas;
      EscreveLogErro("conexaoWeb - access_token: " + std::string(e.what()) + " - nova tentativa " +
                     std::to_string(tentativas));
      Dorme(tentativas);
    }
  }
}

void TJsonConnection::ExecutarRequisicao(RequisicaoRest& RestRequest) {
  if (Ftoken && Ftoken->timezone_offset.empty()) Ftoken->timezone_offset = ObterTimezoneOffset();
  TRESTClient cliente = CreateRestClient();
  RestRequest.AcceptEncoding = "gzip";
  RestRequest.AddHeader("servidorPerfil", std::to_string(Ftoken ? Ftoken->servidor_perfil : 0));
  // The order matters from here: the time-out decides the base URL, and the access token request
  // inherits the time-out.
  AjustarTimeout(RestRequest);
  cliente.BaseURL = ObterUrlBase(RestRequest);
  if (Ftoken && Ftoken->db != 0) RestRequest.AddHeader("db", std::to_string(Ftoken->db));
  // Without a refresh token nothing is requested, and an access token already present is used as
  // it is. With one, a token that is missing or past FValidoAte is replaced before the first
  // execution, which saves a round trip ending in 401.
  if (Ftoken && !Ftoken->refresh_token.empty() &&
      (Ftoken->access_token.Vazio() || Agora() > Ftoken->access_token.FValidoAte)) {
    Ftoken->access_token = ObterAccessToken(RestRequest);
  }
  if (Ftoken && !Ftoken->access_token.Vazio()) {
    RestRequest.AddHeader("Authorization", "Bearer " + Ftoken->access_token.FAccessToken);
  }
  // Called last, so the handler sees the request with its headers in place and may change it. It
  // runs once per call, not once per retry.
  if (OnBeforeRequest) OnBeforeRequest(RestRequest);

  int renovacoes = 0;
  int tentativas = 0;
  for (;;) {
    try {
      Executa(cliente, RestRequest);
      // Four 401 replies raise renovacoes to 4, so the fifth execution ends in this exception
      // instead of renewing without end.
      if (renovacoes > 3) throw std::runtime_error("Requisições em loop. Talvez falte @RestController e @RequestMapping.");
      const RespostaRest& resposta = *RestRequest.Response();
      if (resposta.StatusCode == 401) {
        Ftoken->access_token = ObterAccessToken(RestRequest);
        RestRequest.AddHeader("Authorization", "Bearer " + Ftoken->access_token.FAccessToken);
        ++renovacoes;
        continue;
      }
      // When the retries are used up or the server gave an error code, control falls to the return
      // and the 5xx reply stays in the request for the caller to read.
      if (resposta.StatusCode >= 500 && tentativas < TentativaRequisicao &&
          resposta.Header(kCabecalhoErroCodigo).empty() && CabeNovaTentativa(tentativas + 1)) {
        ++tentativas;
        EscreveLogErro("conexaoWeb - " + RestRequest.Resource + " respondeu " + std::to_string(resposta.StatusCode) +
                       " - nova tentativa " + std::to_string(tentativas));
        Dorme(tentativas);
        continue;
      }
      return;
    } catch (const ErroRest& e) {
      // Shares its counter with the 5xx branch, so a mix of server and transport errors still gets
      // at most TentativaRequisicao retries.
      if (!TentarNovamente || e.Interrompida() || e.Recusada() || e.TempoEsgotadoRecepcao() ||
          tentativas >= TentativaRequisicao || !CabeNovaTentativa(tentativas + 1)) {
        throw;
      }
      ++tentativas;
      EscreveLogErro("conexaoWeb - " + std::string(e.what()) + " - nova tentativa " + std::to_string(tentativas));
      Dorme(tentativas);
    }
  }
}

bool TJsonConnection::Requisitar(RequisicaoRest& RestRequest) {
  LimpaCorpo(RestRequest);
  return Request(RestRequest);
}

bool TJsonConnection::Requisitar(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                                 std::string& Retorno) {
  std::optional<RespostaRest> resposta;
  // If this throws, Retorno keeps what it held before; the overload with the whole reply fills its
  // argument even then.
  const bool resultado = Requisitar(Pacote, Rotina, Funcao, resposta);
  Retorno = resposta ? std::move(resposta->Content) : std::string();
  return resultado;
}

bool TJsonConnection::Requisitar(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                                 std::optional<RespostaRest>& Resposta) {
  RequisicaoRest requisicao;
  PreparaRotina(requisicao, Pacote, Rotina, Funcao);
  Resposta.reset();
  // Set also when the reading throws: the caller may still log what came.
  struct Guarda {
    RequisicaoRest& requisicao;
    std::optional<RespostaRest>& resposta;
    ~Guarda() { resposta = requisicao.Response(); }
  } guarda{requisicao, Resposta};
  // Calls Request directly because PreparaRotina has already cleaned the package.
  return Request(requisicao);
}

void TJsonConnection::RequestAsync(std::shared_ptr<RequisicaoRest> RestRequest, std::function<void(bool)> AoCompletar) {
  // Missing addresses are reported to the caller by exception, before any thread starts;
  // AoCompletar is not called in that case.
  if (Local.empty()) throw std::runtime_error("Endereço para serviço local não informado.");
  if (Servidor.empty()) throw std::runtime_error("Endereço para serviço remoto não informado.");
  std::lock_guard trava(FMutexTarefas);
  FTarefas.emplace_back([this, RestRequest, AoCompletar = std::move(AoCompletar)] {
    bool resultado = false;
    // An exception leaving a thread's function would end the process, so it is logged and the
    // completion receives false.
    try {
      resultado = Request(*RestRequest);
    } catch (const std::exception& e) {
      EscreveLogErro("conexaoWeb - requisicao assincrona: " + std::string(e.what()));
    }
    if (!AoCompletar) return;
    if (Despachante != nullptr) {
      try {
        // The closure refers to variables of this thread, so they must stay alive until the
        // dispatcher has finished running it.
        Despachante->Invoke([&] { AoCompletar(resultado); });
      } catch (const std::exception& e) {
        EscreveLogErro("conexaoWeb - conclusao da requisicao assincrona: " + std::string(e.what()));
      }
    } else {
      AoCompletar(resultado);
    }
  });
}

void TJsonConnection::RequisitarAsync(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                                      std::function<void(bool, const std::string&)> FnRetorno) {
  auto requisicao = std::make_shared<RequisicaoRest>();
  PreparaRotina(*requisicao, Pacote, Rotina, Funcao);
  // Capturing the request keeps its reply alive until FnRetorno has received the content; without
  // a reply it gets an empty string.
  RequestAsync(requisicao, [requisicao, FnRetorno = std::move(FnRetorno)](bool resultado) {
    if (FnRetorno) FnRetorno(resultado, requisicao->Response() ? requisicao->Response()->Content : std::string());
  });
}

void TJsonConnection::RequisitarAsync(std::shared_ptr<RequisicaoRest> RestRequest,
                                      std::function<void(bool)> AoCompletar) {
  // The body is cleaned on the caller's thread, before the request is shared with the worker.
  LimpaCorpo(*RestRequest);
  RequestAsync(std::move(RestRequest), std::move(AoCompletar));
}

}  // namespace korvane
