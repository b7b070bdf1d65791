#pragma once

namespace korvane {

// TPdv, TImpressoraDisparo, TAbastecimentoImpressora and TCripto enter the
// run-time class registry, in that order; a later call changes nothing.
void RegistraClassesPos();

}  // namespace korvane
