#pragma once
// Creates the driver that a controller's protocol text names.
#include <memory>
#include <string>

#include "drivers/equipamento.hpp"

namespace korvane {

// The driver for con_ds_protocolo (exact, case-sensitive), or none when the
// text names no driver. bicos is the controller's nozzle list, null while it
// was not loaded; the families that need it then raise
// "Função LerBicos não foi chamada.".
std::unique_ptr<IEquipamento> CriaEquipamento(const std::string& protocolo, std::shared_ptr<ListaBicos> bicos,
                                              bool atualizarHorario);

}  // namespace korvane
