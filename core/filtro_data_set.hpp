#pragma once
// The one filter form the data-set helpers take: a single comparison
// "CAMPO = 'texto'" ('' for a quote inside) or "CAMPO = 12.5" (numeric).
#include <optional>
#include <string>
#include <string_view>

#include "core/client_data_set.hpp"

namespace korvane {

struct FiltroDataSet {
  std::string campo;
  std::optional<std::string> texto;
  double numero = 0;
};

// None for a blank filter; anything but one comparison throws ErroDataSet
// "Filtro não suportado: ...".
std::optional<FiltroDataSet> LeFiltroDataSet(std::string_view filtro);
// The current record of the field passes; a null value never does.
bool PassaFiltro(const FiltroDataSet& filtro, TField campo);

}  // namespace korvane
