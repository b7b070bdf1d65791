#pragma once
// Loads the non-fiscal printer keys of a POS: the local one (key "PDV" of
// Pdv.ini), one by id (PDV.IDQ) or one by reference (configpista.codpdv).
// A blank or null value yields the key's default (valor_padrao). Every read
// gives a new record, empty when the POS has no such keys; never null.
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/generic_dao.hpp"
#include "pos/configuracao_nao_fiscal.hpp"

namespace korvane {

class TConfigPistaNaoFiscalDao : public TGenericDAO<TConfigPistaNaoFiscal> {
 public:
  using TGenericDAO::TGenericDAO;

  // The POS this machine runs (ReferenciaPdvLocal).
  std::unique_ptr<TConfigPistaNaoFiscal> Read();
  // The POS with this id; an id without a PDV row gives the empty record.
  std::unique_ptr<TConfigPistaNaoFiscal> Read(std::int32_t pdv_cd_pdv);
  // The POS with this reference, sent as a bound value.
  std::unique_ptr<TConfigPistaNaoFiscal> Read(std::string_view pdv_ds_referencia);
};

}  // namespace korvane
