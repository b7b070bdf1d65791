#pragma once
// "/INSTALL" and "/UNINSTALL": the systemd unit of the service.
#include "platform/systemd_service.hpp"

namespace korvane {

// The service as systemd knows it ("ServicoAutomacao").
platform::SystemdService ServicoSistema(platform::CommandRunner runner = platform::SystemRunner(),
                                        std::filesystem::path pastaUnidades = "/etc/systemd/system");

// Writes and enables the unit for this executable; exit code of the mode.
int InstalaServico(platform::SystemdService& servico);
// Disables and removes the unit; exit code of the mode.
int DesinstalaServico(platform::SystemdService& servico);

}  // namespace korvane
