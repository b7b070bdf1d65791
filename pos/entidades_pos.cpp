/*
 * Registers the entities one by one; another entity that class-SQL must find by name needs its own
 * line here.
 */
#include "pos/entidades_pos.hpp"

#include "pos/abastecimento_impressora.hpp"
#include "pos/caixa.hpp"
#include "pos/cripto.hpp"
#include "pos/impressora_disparo.hpp"
#include "pos/pdv.hpp"

namespace korvane {

void RegistraEntidadesPos() {
  RegistraEntidade<TPdv>();
  RegistraEntidade<TCaixa>();
  RegistraEntidade<TImpressoraDisparo>();
  RegistraEntidade<TAbastecimentoImpressora>();
  RegistraEntidade<TCripto>();
}

}  // namespace korvane
