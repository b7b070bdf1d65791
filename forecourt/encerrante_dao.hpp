#pragma once
// Data access of the till totalizer rows (FECHABOMBA): the open row of a
// till and nozzle, the rows of a till's opening and the closing totalizers
// of a till's closing. Runs on its caller's connection and inside its
// caller's transaction; every value is bound. A lookup that finds nothing
// returns an empty row (enc_cd_encerrante 0), never null.
#include <cstdint>
#include <memory>
#include <string>

#include "data/generic_dao.hpp"
#include "forecourt/encerrante.hpp"

namespace korvane {

struct TCaixa;

class TEncerranteDao : public TGenericDAO<TEncerrante> {
 public:
  using TGenericDAO::TGenericDAO;

  // The open row of the till (its CAI_CD_CAIXA) for the nozzle.
  std::unique_ptr<TEncerrante> read(std::int32_t pEncCdCaixa, const std::string& pBicDsReferencia);
  // The nozzle's open row in the highest-numbered till that has one, open or closed.
  std::unique_ptr<TEncerrante> getPorUltimoCaixaAberto(const std::string& pBicDsReferencia);

  // One open row per active nozzle of the station in the new till, starting
  // where the nozzle's newest row on the till's point of sale ended (or at
  // the nozzle's totalizer when there is none). True when it wrote a row.
  bool AberturaDeCaixa(const TCaixa& vCaixa);
  // Writes each active nozzle's totalizer (when > 0) as the closing of its
  // open row in the till; the rows stay open. True when it wrote a row.
  bool FechamentoDeCaixa(const TCaixa& vCaixa);

  // Closes an open row for good: writes its closing totalizer and two prices
  // and sets ALTERA_PRECO "A", nothing else. False when it was no longer open.
  bool FechaLinha(const TEncerrante& vEncerrante);
  // Writes only the closing totalizer of an open row. False when it was no longer open.
  bool GravaFechamento(std::int32_t pEncCdEncerrante, double pEncVlFechamento);
};

}  // namespace korvane
