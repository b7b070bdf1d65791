#pragma once
// Reads the controller rows.
#include <memory>
#include <string>
#include <vector>

#include "core/client_data_set.hpp"
#include "data/generic_dao.hpp"
#include "drivers/concentrador.hpp"

namespace korvane {

using ListaConcentradores = std::vector<std::unique_ptr<TConcentrador>>;

class TConcentradorDao : public TGenericDAO<TConcentrador> {
 public:
  using TGenericDAO::TGenericDAO;

  // Every controller, in the order the database returns them.
  ListaConcentradores getListConcentrador();
  // Overwrites the mapped properties from the object's row.
  void refresh(TConcentrador& vConcentrador);
  // Replaces the records of the configurator's data set, one per controller
  // in the order of their keys; con_bl_ativo tells whether this machine
  // reads the controller.
  void consultar(TClientDataSet& cds);
  // The first controller row, or none.
  std::unique_ptr<TConcentrador> lerUnico();
  // con_ds_stringstatus of the controller (of the first row when the code is
  // below 1); empty when there is no row.
  std::string GetStringStatus(int pCdConcentrador);
};

}  // namespace korvane
