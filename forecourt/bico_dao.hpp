#pragma once
// Data access of the nozzle table BOMBAS.
#include <string>

#include "data/generic_dao.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

class TBicoDao : public TGenericDAO<TBico> {
 public:
  using TGenericDAO::TGenericDAO;

  // Nozzles by CODBOM; filtered by bic_fl_ativo when pBicFlAtivo is not
  // empty, by controller when pConcentrador > 0, and to those with a camera
  // zone when pTemZonaCamera is set.
  ListaBicos getListBicos(const std::string& pBicFlAtivo, int pConcentrador, bool pTemZonaCamera);
};

}  // namespace korvane
