/*
 * Installs and removes the service's systemd unit, telling the outcome in the log and on the
 * terminal and giving the exit code of the mode.
 */
#include "service/instalacao_servico.hpp"

#include <cstdlib>
#include <iostream>

#include "core/log.hpp"
#include "platform/paths.hpp"
#include "service/versao.hpp"

namespace korvane {

platform::SystemdService ServicoSistema(platform::CommandRunner runner, std::filesystem::path pastaUnidades) {
  return platform::SystemdService(std::string(NomeServico), std::move(runner), std::move(pastaUnidades));
}

int InstalaServico(platform::SystemdService& servico) {
  platform::ServiceDefinition definicao;
  definicao.name = servico.Name();
  definicao.displayName = std::string(NomeExibicaoServico);
  // The unit will start the executable that runs this install, so install from its final place.
  definicao.executable = platform::ExecutablePath();
  // The station folder goes into the definition only when the installing environment sets it;
  // otherwise the field keeps its default.
  if (const char* home = std::getenv("KORVANE_HOME")) definicao.korvaneHome = home;
  try {
    servico.Install(definicao);
  } catch (const std::exception& e) {
    EscreveLogErro(std::string("Instalacao do servico falhou: ") + e.what());
    std::cerr << "Instalação do serviço falhou: " << e.what() << "\n";
    return 1;
  }
  EscreveLog("Servico instalado: " + servico.UnitPath().string());
  std::cout << "Serviço " << servico.Name() << " instalado: " << servico.UnitPath().string() << "\n";
  return 0;
}

int DesinstalaServico(platform::SystemdService& servico) {
  // An exception from the removal is not caught here: it reaches ExecutaPrograma, which logs it
  // and ends with code 1.
  servico.Uninstall();
  EscreveLog("Servico removido: " + servico.UnitPath().string());
  std::cout << "Serviço " << servico.Name() << " removido\n";
  return 0;
}

}  // namespace korvane
