#pragma once
// Data access of the POS table. The inherited Read selects by id (IDQ) and
// ReadReference by reference (CODPDV); a POS that is not found comes back as
// an empty record (id 0, empty reference).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "data/generic_dao.hpp"
#include "pos/pdv.hpp"

namespace korvane {

class TPdvDao : public TGenericDAO<TPdv> {
 public:
  using TGenericDAO::TGenericDAO;

  // Id, name and reference (columns pdv_cd_pdv, pdv_ds_pdv, pdv_ds_referencia)
  // of every mobile POS, by reference.
  pg::Result ConsultaPDVMobile();
  // The POS with this reference, compared as text ("01" is not "001").
  std::unique_ptr<TPdv> ReadReferencia(std::string_view pPdvDsReferencia);
  // Every POS, by reference.
  std::vector<std::unique_ptr<TPdv>> Consultar();
  // Id of the POS whose key TEF_NUMERO_TERMINAL holds the number; 0 when none.
  std::int32_t getPdvCdPdvPorNumeroTerminal(std::string_view pNumeroTerminal);
  // Account code of the POS; 0 when there is none or it is null.
  std::int32_t getConta(std::string_view pPdvDsReferencia);
  // The POS takes part in the BR Vibra integration (its code is not null).
  bool BrVibraAtivo(std::string_view CodigoReferencia);

 private:
  std::int32_t InteiroPrimeiraLinha(std::string_view sql, const pg::Params& params);
};

}  // namespace korvane
