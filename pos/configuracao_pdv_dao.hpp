#pragma once
// Loads the configuration of one POS from configpista: every key of the POS's
// configuration groups arrives in one statement as one JSON text
// {"CAM":[names],"DAD":[values]}, which the record loads by key name. A blank
// or null value yields the key's default (valor_padrao).
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "data/generic_dao.hpp"
#include "pos/configuracao_pdv.hpp"

namespace korvane {

class TConfigPistaPDVDao : public TGenericDAO<TConfigPistaPDV> {
 public:
  using TGenericDAO::TGenericDAO;

  // The configuration of the POS whose id (PDV.IDQ) is the value. A POS
  // without keys (or without a row) gives the plain empty record, without
  // the defaults of TConfigPistaPDV::create. Never null.
  std::unique_ptr<TConfigPistaPDV> Read(const Variante& pValue) override;
  // The same for the POS with this reference (PDV.CODPDV).
  std::unique_ptr<TConfigPistaPDV> readReferencia(std::string_view pValue);
  // Reference of the first POS (by codpdv) whose TEMPO_ABASTECIMENTO_AUTOMATICO
  // is set to something other than "0"; empty when none.
  std::string BuscaCodigoPdvBaixaAutomatica();

  // The groups that make up a POS's configuration, in order.
  static std::span<const std::string_view> GruposConfiguracao();
};

}  // namespace korvane
