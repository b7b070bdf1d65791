#include "pos/entidades_pos.hpp"

#include "pos/caixa.hpp"
#include "pos/pdv.hpp"

namespace korvane {

void RegistraEntidadesPos() {
  RegistraEntidade<TPdv>();
  RegistraEntidade<TCaixa>();
}

}  // namespace korvane
