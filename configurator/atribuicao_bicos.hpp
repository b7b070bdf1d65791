#pragma once
// Gives nozzles to a controller. The service writes the same nozzle rows
// meanwhile (prices, totalizers, states), so only the two columns of the
// assignment change, and every nozzle of one save changes or none does.
#include <string>
#include <vector>

#include "core/utils_db.hpp"

namespace korvane {

// Sets bic_cd_concentrador to the controller and bic_fl_integracaoweb to "N"
// on each nozzle (CODBOM), in one transaction on the connection. A failure
// rolls every nozzle back and reaches the caller.
void AtribuiBicosConcentrador(Conexao& conexao, int concentrador, const std::vector<std::string>& bicos);

}  // namespace korvane
