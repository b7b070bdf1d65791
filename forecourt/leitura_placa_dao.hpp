#pragma once
// Lookups of the plates the camera integration read: which vehicle stands at
// a nozzle (for a fueling that has no plate, and for the reading cycle's
// plate check), the recent readings, and whether a reading exists. The age
// windows belong to the callers. Runs on its caller's connection; every value
// is bound.
#include <memory>
#include <string>

#include "core/data_hora.hpp"
#include "data/generic_dao.hpp"
#include "forecourt/leitura_placa.hpp"

namespace korvane {

class TLeituraPlacaDao : public TGenericDAO<TLeituraPlaca> {
 public:
  using TGenericDAO::TGenericDAO;

  // The newest reading of the nozzle's camera zone that no later fueling of
  // that nozzle took, younger than Minutos minutes by the database's clock
  // (no age limit when Minutos <= 0). Always an object: key 0 and an empty
  // plate when none qualifies.
  std::unique_ptr<TLeituraPlaca> consultarUltimaPlacaPorBico(const std::string& Bico, int Minutos);
  // The newest reading of the zone within the same kind of window, whatever
  // the fuelings; an empty reading when none.
  std::unique_ptr<TLeituraPlaca> consultarUltimaPlacaPorZona(int Zona, int Minutos);
  // At most 10 readings since the start of yesterday in a known zone, newest
  // key first: every column of leitura_placa, zona_camera and fipe, then
  // bicos, produto_fip, produto_cadastro and tem_desbloqueio.
  pg::Result consultarUltimasLeituras();
  // A reading of the plate in the zone within 300 seconds of dataHora, both
  // ends included.
  bool existe(const std::string& Placa, TDateTime dataHora, int Zona);
  // A reading of the plate at the nozzle at exactly dataHora, to the second.
  bool existePorBico(const std::string& Placa, TDateTime dataHora, const std::string& Bico);

 private:
  bool ConsultaBooleana(std::string_view sql, bool converteClasse, const pg::Params& params);
};

}  // namespace korvane
