#pragma once
// The client of the back-office web service: its addresses and mode, the
// token with its access token (obtained and renewed by itself), and the
// execution of one prepared request at a time with the system's headers, a
// check that the remote host resolves (a fallback address when it does not)
// and bounded retries. How a reply is read (questions, options, input,
// errors) is in json_connection_resposta.cpp.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "remote/json_token.hpp"
#include "remote/requisicao_rest.hpp"

namespace korvane {

namespace platform {
class MainThreadDispatcher;
}

// The error code a server error carries: such an error is not retried.
inline constexpr std::string_view kCabecalhoErroCodigo = "X-Lumadock-Erro-Codigo";

enum class TServidor { servicoLocal = 0, servicoRemoto = 1 };

struct TMetrica {
  std::int64_t TempoGastoTransporte = 0;
  std::int64_t TempoGastoProcessamento = 0;
};

class TJsonConnection {
 public:
  using TSetErro = std::function<void(const std::string& Mensagem, int Retorno)>;
  using TSetOpcao = std::function<void(std::string& Pacote, const std::string& LastRequest, bool& Confirmado)>;
  using TOnBeforeRequest = std::function<void(RequisicaoRest& RestRequest)>;
  using TSetOnAfterRequest = std::function<void()>;
  using TSetMetrica = std::function<void(const TMetrica& Metrica)>;
  using TSetInput = std::function<void(RequisicaoRest& RestRequest, bool& Confirmado)>;
  using Relogio = std::function<std::chrono::steady_clock::time_point()>;
  using Espera = std::function<void(std::chrono::milliseconds)>;
  using Resolvedor = std::function<bool(const std::string& host)>;
  using ObservadorExecucao = std::function<void(const RequisicaoRest& RestRequest)>;

  // Questions, options and input requests answered in a row before a request
  // gives up: a server that keeps asking can never hold the caller forever.
  static constexpr int kLimiteReenvios = 3;

  explicit TJsonConnection(std::string nome = "");
  ~TJsonConnection();
  TJsonConnection(const TJsonConnection&) = delete;
  TJsonConnection& operator=(const TJsonConnection&) = delete;

  std::string Name;
  std::string Servidor;            // base URL of the remote service
  std::string Local;               // base URL of the local service
  TServidor Servico = TServidor::servicoLocal;
  std::string ServidorCloudFront;  // alternative remote base URL; nothing sets it
  // Where remote requests go when the remote host name does not resolve.
  // Taken only over HTTPS, so tokens never travel in the clear to it.
  std::string ServidorContingencia;
  bool TentarNovamente = true;
  std::int32_t TentativaRequisicao = 3;  // retries after the first execution
  std::int32_t ReadTimeout = 179;        // seconds, for requests with the default time-out
  std::string ArquivoCertificadosCA;     // PEM file of the authorities to trust; empty: the system's
  // While set, every execution (the access token's included) gets at most
  // what is left until this instant, and no retry waits past it.
  std::optional<std::chrono::steady_clock::time_point> Prazo;

  TSetErro OnSetErro;
  TSetOpcao OnSetOpcao;
  TOnBeforeRequest OnBeforeRequest;
  TSetOnAfterRequest OnSetAfterRequest;
  TSetMetrica OnSetMetrica;  // never fired here
  TSetInput OnSetInput;

  // Completions of the asynchronous requests run on this thread's loop when
  // set, else on the request's own thread.
  platform::MainThreadDispatcher* Despachante = nullptr;

  TJsonToken* Token() const { return Ftoken.get(); }
  void SetToken(std::unique_ptr<TJsonToken> token) { Ftoken = std::move(token); }

  // Test seams: the monotonic clock of the token's expiry, the sleep between
  // retries (by default cut short by a stop request), the name check.
  void DefineRelogio(Relogio relogio);
  void DefineEspera(Espera espera);
  void DefineResolvedor(Resolvedor resolvedor);
  // Called with every request just before it goes out, the access token's
  // included, with the time-out it goes with.
  void DefineObservadorExecucao(ObservadorExecucao observador);
  std::chrono::steady_clock::time_point Agora() const;

  // The text with the tokens this connection holds, and every member
  // named like a token, replaced by "***": for logs and messages.
  std::string SemSegredos(std::string_view texto) const;

  // Executes the request and reads its reply; true when it counts as a success.
  bool Request(RequisicaoRest& RestRequest);
  // Cleans the body with TratarPacote first.
  bool Requisitar(RequisicaoRest& RestRequest);
  // POST "{rotina}/{funcao}" with the package as a JSON body; Retorno gets
  // the reply's content (empty without a reply).
  bool Requisitar(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                  std::string& Retorno);
  // The same, keeping the whole reply (none without one).
  bool Requisitar(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                  std::optional<RespostaRest>& Resposta);

  // Request on a thread of its own; AoCompletar gets the result (false for
  // any exception). The connection waits for those threads when destroyed.
  void RequestAsync(std::shared_ptr<RequisicaoRest> RestRequest, std::function<void(bool)> AoCompletar);
  void RequisitarAsync(const std::string& Pacote, const std::string& Rotina, const std::string& Funcao,
                       std::function<void(bool, const std::string&)> FnRetorno);
  void RequisitarAsync(std::shared_ptr<RequisicaoRest> RestRequest, std::function<void(bool)> AoCompletar);

  // The text with every empty string member removed, at any depth; "{}",
  // "[]" and what is not a JSON object or array come back unchanged.
  static std::string TratarPacote(std::string_view texto);
  static void TratarPacoteJSONObject(JsonOrdenado& objeto);
  static void TratarPacoteJSONArray(JsonOrdenado& lista);

  TRESTClient CreateRestClient() const;

  // Visible for tests: the time-out rule, the host name looked up for a base
  // URL, and the base URL one execution goes to.
  void AjustarTimeout(RequisicaoRest& RestRequest) const;
  static std::string HostParaVerificar(std::string_view url);
  std::string ObterUrlBase(const RequisicaoRest& RestRequest);
  bool VerificadoDnsRemoto() const { return FVerificadoDnsRemoto; }

 private:
  bool VerificarDns(const std::string& url) const;
  void ExecutarRequisicao(RequisicaoRest& RestRequest);
  TAccessToken ObterAccessToken(const RequisicaoRest& chamadora);
  void Dorme(int tentativa) const;
  // Cuts the request's time-out to what is left of Prazo; throws when nothing is.
  void AjustaAoPrazo(RequisicaoRest& RestRequest) const;
  // Throws when Prazo passed (a reply read too slowly).
  void VerificaPrazo(const RequisicaoRest& RestRequest) const;
  // A retry after its sleep still starts before Prazo.
  bool CabeNovaTentativa(int tentativa) const;
  void Executa(const TRESTClient& cliente, RequisicaoRest& RestRequest) const;

  bool RequestRodada(RequisicaoRest& RestRequest, int reenvios);
  bool Reenvia(RequisicaoRest& RestRequest, int reenvios);
  bool TratarInput(RequisicaoRest& RestRequest, int reenvios);
  bool TratarOpcao(RequisicaoRest& RestRequest, int reenvios);
  bool TratarPergunta(RequisicaoRest& RestRequest, int reenvios);
  bool TratarPerguntaTag(RequisicaoRest& RestRequest, const JsonOrdenado& resposta, int reenvios);
  bool TratarErro(RequisicaoRest& RestRequest);
  static std::string ObterCorpo(const RequisicaoRest& RestRequest);

  std::unique_ptr<TJsonToken> Ftoken;
  bool FVerificadoDnsRemoto = false;
  bool FDnsRemotoResolvivel = false;
  Relogio FRelogio;
  Espera FEspera;
  Resolvedor FResolvedor;
  ObservadorExecucao FObservador;

  std::mutex FMutexTarefas;
  std::vector<std::jthread> FTarefas;
};

// A deadline for every request of one call (Prazo), kept when an earlier
// one is closer; put back when the call ends.
class PrazoTemporario {
 public:
  PrazoTemporario(TJsonConnection& conexao, std::chrono::milliseconds limite)
      : conexao_(conexao), anterior_(conexao.Prazo) {
    const auto prazo = conexao.Agora() + limite;
    if (!conexao.Prazo || prazo < *conexao.Prazo) conexao.Prazo = prazo;
  }
  ~PrazoTemporario() { conexao_.Prazo = anterior_; }
  PrazoTemporario(const PrazoTemporario&) = delete;
  PrazoTemporario& operator=(const PrazoTemporario&) = delete;

 private:
  TJsonConnection& conexao_;
  std::optional<std::chrono::steady_clock::time_point> anterior_;
};

// The connection's retry count and time-out replaced for one call and put
// back when it ends, whatever way it ends.
class LimitesTemporarios {
 public:
  LimitesTemporarios(TJsonConnection& conexao, std::int32_t tentativas, std::int32_t segundos)
      : conexao_(conexao), tentativas_(conexao.TentativaRequisicao), segundos_(conexao.ReadTimeout) {
    conexao.TentativaRequisicao = tentativas;
    conexao.ReadTimeout = segundos;
  }
  ~LimitesTemporarios() {
    conexao_.TentativaRequisicao = tentativas_;
    conexao_.ReadTimeout = segundos_;
  }
  LimitesTemporarios(const LimitesTemporarios&) = delete;
  LimitesTemporarios& operator=(const LimitesTemporarios&) = delete;

 private:
  TJsonConnection& conexao_;
  std::int32_t tentativas_;
  std::int32_t segundos_;
};

}  // namespace korvane
