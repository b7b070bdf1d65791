#pragma once
// The plate cache: looked up before the back office is asked, so each plate
// is asked for once. New rows go in through the generic incluir (key from
// the table's sequence).
#include <memory>
#include <string>

#include "data/fipe.hpp"
#include "data/generic_dao.hpp"

namespace korvane {

class TFipeDao : public TGenericDAO<TFipe> {
 public:
  using TGenericDAO::TGenericDAO;

  // Always a new object: the plate's row, or key 0 and empty texts (a miss).
  std::unique_ptr<TFipe> consultarPorPlaca(const std::string& Placa);
};

}  // namespace korvane
