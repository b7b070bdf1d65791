#pragma once
// Data access of the card-price processes: the open processes of a card read
// earlier than a new read, and the refresh of a process's event time. The
// processes are opened with the generic insert and concluded by
// TCartaoPrecoDao. Runs on its caller's connection; every value is bound.
//
// Event times are kept to the whole second, as the generic writers store
// them, so a read time is compared and written without its milliseconds: a
// repeated read within the same second is never "later".
#include <cstdint>
#include <string>

#include "core/data_hora.hpp"
#include "data/generic_dao.hpp"
#include "pricing/alteracao_preco_cartao.hpp"

namespace korvane {

class TAlteracaoPrecoCartaoDao : public TGenericDAO<TAlteracaoPrecoCartao> {
 public:
  using TGenericDAO::TGenericDAO;

  // Open processes of the card at the reader of the controller whose event
  // time is strictly earlier than pDataHora; empty when none.
  ListaAlteracoesPrecoCartao getCartaoProcessoAbertoDataMenor(const std::string& pCodigoSensor,
                                                              const std::string& pCodigoCartao, TDateTime pDataHora,
                                                              std::int32_t pConcentrador);
  // Moves the process's event time to pDataHora; no other column is
  // written. A time not later than the stored one changes nothing.
  void AtualizaEvento(std::int32_t pCodigo, TDateTime pDataHora);
};

}  // namespace korvane
