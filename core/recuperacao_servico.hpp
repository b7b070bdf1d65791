#pragma once
// The recovery actions of the service, as the installer and the
// configurator's service page set them.
#include "platform/systemd_service.hpp"

namespace korvane {

// Sets the recovery actions (restart after 500 ms); a refusal is reported
// through a message box.
void ConfiguraRecuperacaoServico(platform::SystemdService& servico);

}  // namespace korvane
