/*
 * Passes four POS classes one by one to the RegisterClass template of RegistroClasses, which gets
 * each type as a template argument and no object.
 */
#include "pos/registro_classes_pos.hpp"

#include "data/registro_classes.hpp"
#include "pos/abastecimento_impressora.hpp"
#include "pos/cripto.hpp"
#include "pos/impressora_disparo.hpp"
#include "pos/pdv.hpp"

namespace korvane {

void RegistraClassesPos() {
  RegistroClasses::RegisterClass<TPdv>();
  RegistroClasses::RegisterClass<TImpressoraDisparo>();
  RegistroClasses::RegisterClass<TAbastecimentoImpressora>();
  RegistroClasses::RegisterClass<TCripto>();
}

}  // namespace korvane
