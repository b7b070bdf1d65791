// Starting and stopping the station's service from the service manager.
#include <chrono>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "platform/clock.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/versao.hpp"

namespace korvane {
namespace {

// Pause between two reads of the unit's state while systemd is still changing it.
constexpr std::chrono::milliseconds kIntervaloEstado{1000};

}  // namespace

// The factory is called anew on each start and stop, so a replacement given here takes effect at
// the next call.
void TSistemaGerenciamento::DefineServicoSistema(FabricaServicoSistema fabrica) {
  FFabricaServico = std::move(fabrica);
}

std::string TSistemaGerenciamento::NomeServicoSistema() const {
  // The configured name wins; the built-in one serves when there is no Aplicacao or its name is
  // empty.
  if (Aplicacao && !Aplicacao->AppDef.ServiceName.empty()) return Aplicacao->AppDef.ServiceName;
  return std::string(NomeServico);
}

// Asks for the start, then polls the state once a second and blocks the caller for as long as it
// reads "activating". Only "active" sets servicoStartado; a refused start or another final state
// is logged and leaves the flag as it was.
void TSistemaGerenciamento::IniciarServico() {
  platform::SystemdService servico = FFabricaServico(NomeServicoSistema());
  if (!servico.Start()) {
    EscreveLog("Falha ao iniciar serviço");
    return;
  }
  // An empty state is a failed read: it ends the wait.
  std::string estado = servico.State();
  bool primeiro = true;
  while (estado == "activating") {
    EscreveLog(primeiro ? "Iniciando serviço " : "SERVICE_START_PENDING");
    primeiro = false;
    platform::SleepFor(kIntervaloEstado);
    estado = servico.State();
  }
  if (estado == "active") {
    EscreveLog("Serviço em execução");
    servicoStartado = true;
  } else {
    EscreveLog("Falha ao iniciar serviço");
  }
}

// Mirrors IniciarServico with "deactivating" as the state to wait through. servicoStartado is
// cleared only once the unit is seen to have ended, so a failed stop keeps its earlier value.
void TSistemaGerenciamento::PararServico() {
  platform::SystemdService servico = FFabricaServico(NomeServicoSistema());
  if (!servico.Stop()) {
    EscreveLog("Falha ao parar serviço");
    return;
  }
  std::string estado = servico.State();
  bool primeiro = true;
  while (estado == "deactivating") {
    EscreveLog(primeiro ? "Parando serviço " : "SERVICE_STOP_PENDING");
    primeiro = false;
    platform::SleepFor(kIntervaloEstado);
    estado = servico.State();
  }
  // A unit that ended on an error is stopped as well.
  if (estado == "inactive" || estado == "failed") {
    EscreveLog("Serviço Parado Ok");
    servicoStartado = false;
  } else {
    EscreveLog("Erro ao parar serviço");
  }
}

}  // namespace korvane
