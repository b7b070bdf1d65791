#pragma once
// Data access of the trigger printers: the generic operations only; this
// program reads a printer by its key (imd_cd_impressora) and nothing else.
#include "data/generic_dao.hpp"
#include "pos/impressora_disparo.hpp"

namespace korvane {

class TImpressoraDisparoDao : public TGenericDAO<TImpressoraDisparo> {
 public:
  using TGenericDAO::TGenericDAO;
};

}  // namespace korvane
