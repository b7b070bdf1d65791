#pragma once
// Which fuel a vehicle takes, for a plate read by a forecourt camera: the
// plate cache first, then the back office ("PLACA_FIPE/<plate>"), whose
// answer is cached so each plate is asked for once.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/utils_db.hpp"

namespace korvane {

// The fuel description; empty when none is known (a short plate, a plate
// that is not letters and digits, a refused or unreadable reply). Errors of
// the request itself and of the database reach the caller.
std::string consultarDadosCombustivel(Conexao& conexao, const std::string& pPlaca);
// The same with a time limit for every request it makes and no retries: the
// reading cycle's pumps wait while it runs. An answer that gives no fuel (a
// status other than 2xx, a "RET" other than 0, a body that is no object)
// fails like a silent back office: it throws ConsultaPlacaRecusada. For 60 s
// after a failed service token or a failed lookup of this form it asks
// nothing and throws ConsultaPlacaEmPausa (plates already in the cache are
// still answered).
std::string consultarDadosCombustivel(Conexao& conexao, const std::string& pPlaca, std::chrono::milliseconds limite);

// The reading cycle's lookups pause after a failed one (or a failed service
// token): nothing was asked.
class ConsultaPlacaEmPausa : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The back office answered the lookup without the fuel.
class ConsultaPlacaRecusada : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A plate goes into a URL only as letters and digits.
bool PlacaValida(std::string_view placa);

}  // namespace korvane
