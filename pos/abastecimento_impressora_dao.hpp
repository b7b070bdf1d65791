#pragma once
// Data access of the fueling print-request queue. Requests are written by the
// fueling store inside the fueling's transaction; this program never serves
// the queue nor marks a request printed.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/generic_dao.hpp"
#include "pos/abastecimento_impressora.hpp"

namespace korvane {

class TAbastecimentoImpressoraDao : public TGenericDAO<TAbastecimentoImpressora> {
 public:
  using TGenericDAO::TGenericDAO;

  // The pending requests, in the order the database returns them.
  std::vector<std::unique_ptr<TAbastecimentoImpressora>> Consultar();

  // Writes a pending request of the fueling for the printer, stamped now;
  // returns it with its new key.
  std::unique_ptr<TAbastecimentoImpressora> IncluirPedido(std::int32_t pAbastecimento, std::int32_t pImpressora);
};

}  // namespace korvane
