/*
 * Looks a plate up in the cache table with class-SQL, the plate bound as $1.
 */
#include "data/fipe_dao.hpp"

namespace korvane {

std::unique_ptr<TFipe> TFipeDao::consultarPorPlaca(const std::string& Placa) {
  return ReadObject(" SELECT * FROM TFipe WHERE fip_ds_placa = $1 ", true, {Placa});
}

}  // namespace korvane
