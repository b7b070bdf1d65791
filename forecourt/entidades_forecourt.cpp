#include "forecourt/entidades_forecourt.hpp"

#include "forecourt/abastecimento.hpp"
#include "forecourt/bico.hpp"

namespace korvane {

void RegistraEntidadesForecourt() {
  RegistraEntidade<TBico>();
  RegistraEntidade<TAbastecimento>();
}

}  // namespace korvane
