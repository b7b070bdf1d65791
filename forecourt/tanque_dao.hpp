#pragma once
// Data access of the tanks: the stock and shift-sales movement of a stored
// fueling, the litres still pending at the point of sale and the tank's LMC
// product description. Runs on its caller's connection and inside its
// caller's transaction; every value is bound.
#include <string>

#include "data/generic_dao.hpp"
#include "forecourt/tanque.hpp"

namespace korvane {

class TTanqueDao : public TGenericDAO<TTanque> {
 public:
  explicit TTanqueDao(Conexao& pConexao, bool pValorZeroComoNull = false);

  // Lowers the tank's volume by pLitros and raises its shift sales by pValor
  // in one statement relative to the stored values, so a change made by
  // another program between a read and a write is never lost. False, with a
  // log line, when no tank has that code.
  bool AtualizaEstoqueVendas(const std::string& pTanDsReferencia, double pLitros, double pValor);
  // Litres of the tank's fuelings pending at the point of sale; only those up
  // to and including idAbastecimento when it is > 0. 0 when none.
  double getAbastecimentosAbertos(const std::string& pTanDsReferencia, int idAbastecimento);
  // prl_ds_produto_lmc of the tank behind a nozzle of the product; empty
  // when no nozzle sells it or the tank has none.
  std::string getDescricaoProdutoLMC(const std::string& CodPro);
};

}  // namespace korvane
