#pragma once
// Data access of the integrity seals. The seal is computed by the database:
// the fueling's row of ABASTECIMENTOS as JSON without its null members, as
// text, followed by the station's key, MD5. The key travels as a bound value
// only, so it never reaches SQL text or the log.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/generic_dao.hpp"
#include "pos/cripto.hpp"

namespace korvane {

class TCriptoDao : public TGenericDAO<TCripto> {
 public:
  using TGenericDAO::TGenericDAO;

  // The seal row of the fueling whose CONTROLE is pId; an empty record
  // (cri_id_cripto 0) when it has none yet.
  std::unique_ptr<TCripto> ConsultarPorIdRegistro(std::int32_t pId);

  // The seal of the fueling's row as it stands now; empty when there is no
  // such fueling. Throws when the key is not a valid seal key.
  std::string CalculaSelo(std::int32_t pIdRegistro, std::string_view chave);

  // Recomputes the fueling's seal and writes it: the fueling's seal row is
  // updated, or a new one is inserted. Returns the seal. Throws when the key
  // is invalid or the fueling does not exist, writing nothing.
  std::string GravaSelo(std::int32_t pIdRegistro, std::string_view chave);
};

}  // namespace korvane
