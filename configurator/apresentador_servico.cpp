/*
 * Manages a systemd service for a page and keeps the flags and status text that the page paints
 * from. VerificarServico reads the service's state into the flags, and Botoes derives the enabled
 * controls from them. Installing and removing run the service's own program and then read the
 * installed state again, while starting and stopping share Acompanhamento, which sends the request
 * and polls until the state settles or time runs out. The setters store the new value first and
 * then call the view's callback, so a repaint sees it.
 */
#include "configurator/apresentador_servico.hpp"

#include <fstream>
#include <sstream>
#include <utility>

#include "core/log.hpp"
#include "core/mensagens.hpp"
#include "core/notificador.hpp"
#include "core/recuperacao_servico.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

constexpr const char* kNomeServico = "ServicoAutomacao";

// systemd's ActiveState read as the Windows service states the page knew:
// running, start pending, stop pending, stopped.
bool EmExecucao(const std::string& estado) { return estado == "active" || estado == "reloading"; }
// A unit in "failed" is not running either, so a stop that ends there counts as done.
bool Parado(const std::string& estado) { return estado == "inactive" || estado == "failed"; }

void MostraErro(const std::string& texto) {
  NotificadorAtual()->Mostra(TituloMensagens(), texto, IconeMensagem::Erro);
}

// A negative status stands for a program that did not run; 3 gives "status 3".
std::string TextoStatus(int status) {
  return status < 0 ? std::string("não executou") : "status " + std::to_string(status);
}

}  // namespace

// dep_ is declared first and so initialised first. The other members must read dep_, since the
// parameter has already been moved from.
ApresentadorServico::ApresentadorServico(Dependencias dependencias)
    : dep_(std::move(dependencias)),
      servico_(kNomeServico, dep_.runner, dep_.pastaUnidades),
      executavel_(dep_.executavel.empty() ? ExecutavelPadrao() : dep_.executavel) {}

std::filesystem::path ApresentadorServico::ExecutavelPadrao() {
  // Linux programs carry no ".exe": the installed program keeps the folder
  // and the name without it.
  return platform::MapWindowsPath("C:\\Korvane\\Services\\lumaDockLeituraAutomacao\\lumaDockLeituraAutomacao");
}

void ApresentadorServico::DefineAoMudar(std::function<void()> aoMudar) { aoMudar_ = std::move(aoMudar); }

void ApresentadorServico::DefineEncerraPrograma(std::function<void()> encerra) { encerra_ = std::move(encerra); }

void ApresentadorServico::Mudou() {
  if (aoMudar_) aoMudar_();
}

void ApresentadorServico::DefineStatus(std::string status) {
  status_ = std::move(status);
  Mudou();
}

void ApresentadorServico::SetServicoInstalado(bool instalado) {
  instalado_ = instalado;
  Mudou();
}

// The flag is set before DefineStatus, so its single callback finds flag and text in agreement.
void ApresentadorServico::SetServicoStartado(bool executando) {
  executando_ = executando;
  DefineStatus(executando ? "Serviço em Execução" : "Serviço Parado");
}

BotoesServico ApresentadorServico::Botoes() const {
  BotoesServico b;
  // Set ahead of the early return, so it follows executando_ alone: it is on before the first
  // check and stays on while a start is followed, as the flag changes only once the start has
  // succeeded.
  b.alterar = !executando_;
  // While a start or stop is followed the page keeps processing events: a
  // second command would start a follow-up inside the first.
  if (!verificado_ || ocupado_) return b;
  // Installed and stopped, for example, gives desinstalar, iniciar and conexao; installed and
  // running leaves only parar of these five.
  b.instalar = !instalado_ && !executando_;
  b.desinstalar = instalado_ && !executando_;
  b.iniciar = instalado_ && !executando_;
  b.parar = instalado_ && executando_;
  b.conexao = !executando_;
  return b;
}

bool ApresentadorServico::VerificarServico() {
  verificado_ = true;
  // The manager is reachable when systemd answers at all.
  std::string versao;
  // Only the exit status matters here; the version text is not used.
  const bool gerenciador = dep_.runner({"systemctl", "show", "-p", "Version", "--value"}, &versao) == 0;
  if (!gerenciador) {
    MostraErro("Jorvel Demo Service is not installed.\r\nFavor executar como Administrador");
    if (encerra_) encerra_();
  }
  if (!servico_.IsInstalled()) {
    SetServicoInstalado(false);
    return gerenciador;
  }
  SetServicoInstalado(true);
  const std::string estado = servico_.State();
  // An empty state means the query gave nothing, so the previous running flag and status text
  // stay.
  if (!estado.empty()) SetServicoStartado(EmExecucao(estado));
  return gerenciador;
}

bool ApresentadorServico::ExecutavelPresente() {
  // The error_code overload makes a path that cannot be examined count as absent instead of
  // throwing.
  std::error_code ec;
  if (std::filesystem::is_regular_file(executavel_, ec)) return true;
  NotificadorAtual()->Mostra(TituloMensagens(),
                             "Executavel não esta no caminho/nome padrão.\r\n" + executavel_.string(),
                             IconeMensagem::Informacao);
  return false;
}

int ApresentadorServico::ExecutaPrograma(const char* chave) {
  EscreveLog("Executando " + executavel_.string() + " " + chave);
  // The program's end is awaited: the state read afterwards is its result.
  const int status = dep_.runner({executavel_.string(), chave}, nullptr);
  if (status != 0) EscreveLogErro(executavel_.string() + " " + chave + " terminou com " + TextoStatus(status));
  return status;
}

void ApresentadorServico::Instalar() {
  if (ocupado_ || !ExecutavelPresente()) return;
  const int status = ExecutaPrograma("/INSTALL");
  VerificarServico();
  // Success is judged by the state just read, not by the exit status, which only goes into the
  // message. Recovery is configured only once the service is there.
  if (!instalado_) {
    MostraErro("Não foi possível instalar o serviço (" + TextoStatus(status) + ").\r\nVerifique o log do programa.");
    return;
  }
  ConfiguraRecuperacaoServico(servico_);
}

void ApresentadorServico::Desinstalar() {
  if (ocupado_ || !ExecutavelPresente()) return;
  const int status = ExecutaPrograma("/UNINSTALL");
  SetServicoInstalado(servico_.IsInstalled());
  if (instalado_) {
    MostraErro("Não foi possível desinstalar o serviço (" + TextoStatus(status) + ").\r\nVerifique o log do programa.");
  }
}

std::string ApresentadorServico::Acompanha(const std::string& pendente) {
  const auto prazo = dep_.agora() + kPrazoAcompanhamento;
  // 60 s over 1000 ms gives 60, so at most 61 queries with 60 pauses between them. Counting turns
  // besides checking the deadline ends the loop even if the clock is set back.
  const int maximoVoltas = static_cast<int>(kPrazoAcompanhamento / kIntervalo);
  // Starts as the pending state: if the very first query fails, the caller gets a state that
  // neither EmExecucao nor Parado accepts, and reports failure.
  std::string ultimo = pendente;
  for (int volta = 0;; ++volta) {
    const std::string estado = servico_.State();
    if (estado.empty()) return ultimo;  // the query failed: the last state read stands
    ultimo = estado;
    // Any other state ends the wait, "failed" included; the caller decides whether it is the
    // wanted one.
    if (estado != pendente) return ultimo;
    // Still pending after the whole follow-up: given up as a failure.
    if (volta >= maximoVoltas || dep_.agora() >= prazo) {
      EscreveLogErro("Servico " + std::string(kNomeServico) + " continua em " + estado + " depois de " +
                     std::to_string(kPrazoAcompanhamento.count()) + " s");
      return ultimo;
    }
    DefineStatus(status_ + ".");
    dep_.espera(kIntervalo);
  }
}

void ApresentadorServico::Acompanhamento(bool (platform::SystemdService::*pedido)(), const char* falhaPedido,
                                         const char* andamento, const char* pendente,
                                         bool (*concluido)(const std::string&), bool executando,
                                         const char* falhaFinal) {
  if (ocupado_) return;
  if (!(servico_.*pedido)()) {
    DefineStatus(falhaPedido);
    return;
  }
  // Clears the flag on scope exit, also when a pause or the callback throws; otherwise Botoes
  // would keep the commands disabled and later ones would be refused.
  struct Ocupado {
    explicit Ocupado(bool& flag) : f(flag) { f = true; }
    ~Ocupado() { f = false; }
    bool& f;
  };
  std::string estado;
  {
    // The block ends before the final status is set, so the callback fired by that status finds
    // ocupado_ false and Botoes gives the real enablement again.
    Ocupado ocupado(ocupado_);
    DefineStatus(andamento);
    // Acompanha takes any state other than the pending one as final. Without this pause, a first
    // read still showing "inactive" right after a start request would end the follow-up as a
    // failure.
    dep_.espera(kIntervalo);
    estado = Acompanha(pendente);
  }
  if (concluido(estado)) {
    SetServicoStartado(executando);
  } else {
    // executando_ is left as it was; only the text changes.
    DefineStatus(falhaFinal);
  }
}

void ApresentadorServico::Iniciar() {
  // "active" after "activating" shows "Serviço em Execução"; "failed", or still "activating" at
  // the limit, shows the failure text.
  Acompanhamento(&platform::SystemdService::Start, "Falha ao iniciar serviço", "Iniciando serviço ", "activating",
                 EmExecucao, true, "Falha ao iniciar serviço");
}

void ApresentadorServico::Parar() {
  Acompanhamento(&platform::SystemdService::Stop, "Falha ao parar serviço", "Parando serviço ", "deactivating", Parado,
                 false, "Erro ao parar serviço");
}

std::optional<std::string> ApresentadorServico::LeLog() {
  std::ifstream arquivo(CaminhoArquivoLog(), std::ios::binary);
  if (!arquivo) return std::nullopt;
  std::ostringstream texto;
  // An empty log inserts nothing, which marks only texto as failed, so the result is an empty
  // string and not the nullopt of a file that did not open.
  texto << arquivo.rdbuf();
  if (arquivo.bad()) return std::nullopt;
  return texto.str();
}

}  // namespace korvane
