#pragma once
// Data access of the tax-burden table: the generic operations only; Read
// takes the NCM code.
#include "data/generic_dao.hpp"
#include "pricing/ibpt.hpp"

namespace korvane {

class TIBPTDao : public TGenericDAO<TIBPT> {
 public:
  using TGenericDAO::TGenericDAO;
};

}  // namespace korvane
