#pragma once
// Data access of the unregistered card reads: the generic insert, and the
// earlier reads of a card at one reader. Runs on its caller's connection;
// every value is bound. Read times are stored to the whole second, so a
// time is compared without its milliseconds.
#include <cstdint>
#include <string>

#include "core/data_hora.hpp"
#include "data/generic_dao.hpp"
#include "pricing/cartao_nao_cadastrado.hpp"

namespace korvane::pricing {

class TCartaoNaoCadastradoDao : public TGenericDAO<TCartaoNaoCadastrado> {
 public:
  using TGenericDAO::TGenericDAO;

  // Reads of the card at the reader of the controller strictly earlier than
  // pDataHora; empty when none.
  ListaCartoesNaoCadastrados getCartaoProcessoAbertoDataMenor(const std::string& pCodigoSensor,
                                                              const std::string& pCodigoCartao, TDateTime pDataHora,
                                                              std::int32_t pConcentrador);
};

}  // namespace korvane::pricing
