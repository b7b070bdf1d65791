/*
 * Registers the nine forecourt entity types, one call each; a further entity of this group needs
 * both its header and its own call here.
 */
#include "forecourt/entidades_forecourt.hpp"

#include "forecourt/abastecimento.hpp"
#include "forecourt/bico.hpp"
#include "forecourt/descontinuidade.hpp"
#include "forecourt/encerrante.hpp"
#include "forecourt/leitura_placa.hpp"
#include "forecourt/preset.hpp"
#include "forecourt/preset_identificado.hpp"
#include "forecourt/tanque.hpp"
#include "forecourt/troca_preco.hpp"

namespace korvane {

void RegistraEntidadesForecourt() {
  RegistraEntidade<TBico>();
  RegistraEntidade<TAbastecimento>();
  RegistraEntidade<TEncerrante>();
  RegistraEntidade<TDescontinuidade>();
  RegistraEntidade<TLeituraPlaca>();
  RegistraEntidade<TTanque>();
  RegistraEntidade<TPreset>();
  RegistraEntidade<TPresetIdentificado>();
  RegistraEntidade<TTrocaPreco>();
}

}  // namespace korvane
