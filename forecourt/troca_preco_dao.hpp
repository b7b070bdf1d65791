#pragma once
// Data access of the scheduled price changes: the pending ones, whether every
// nozzle already carries a change's price, closing a change, and dropping the
// card-price processes after a change. Runs on its caller's connection;
// every value is bound.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/consulta_sql.hpp"
#include "data/generic_dao.hpp"
#include "forecourt/troca_preco.hpp"

namespace korvane {

using ListaTrocasPreco = std::vector<std::unique_ptr<TTrocaPreco>>;

class TTrocaPrecoDao : public TGenericDAO<TTrocaPreco> {
 public:
  using TGenericDAO::TGenericDAO;

  // Pending (SITU "N") authorised (AUTORIZADA "S") changes by CONTROLE.
  ListaTrocasPreco getTrocas();
  static ConsultaSql ConsultaTrocas();
  // No active nozzle of the change's product (of that controller when
  // pConcentrador > 0) has a price other than the change's, compared in
  // thousandths; a null price counts as 0. A table-B or C nozzle counts
  // only once its controller price (bic_vl_preco_automacao) is the change's
  // price for its table, when the change gives one. True for a change that
  // does not exist.
  bool todosBicosAlterados(std::int32_t pControle, std::int32_t pConcentrador);
  // Drops the card-price processes of one nozzle (controller and the
  // controller's code of the nozzle), which has just taken its new normal
  // price, then clears the card of that nozzle's pending fuelings that carry
  // one (renewing their seals). The processes of other nozzles stay, so
  // their time-out still brings their normal price back. Opens no
  // transaction of its own. True when every such fueling was updated.
  bool LimpaRegistrosCartaoPreco(std::int32_t pConcentrador, const std::string& pCodigoConcentrador);
  // SITU "S" for the change, and nothing else of its row.
  void ConcluiTroca(std::int32_t pControle);
};

}  // namespace korvane
