/*
 * Turns printer settings into a component: it copies them one by one, then adjusts the two cases
 * that depend on what was copied, a port of no known kind and the CustomPos model.
 */
#include "pos/dispositivo_impressora.hpp"

#include "core/impressora_pos.hpp"
#include "core/log.hpp"

namespace korvane {

std::unique_ptr<ImpressoraEscPos> CriaImpressoraConfigurada(const AjustesImpressora& ajustes) {
  auto impressora = std::make_unique<ImpressoraEscPos>();
  impressora->DefineModelo(ModeloImpressora(ajustes.modelo));
  impressora->DefinePorta(ajustes.porta);
  impressora->IgnorarTags = false;
  // A refused speed throws here, and the unique_ptr releases the half-configured component.
  impressora->DefineBaud(ajustes.baud);
  impressora->CortaPapel = ajustes.cortaPapel;
  impressora->LinhasEntreCupons = ajustes.linhasEntreCupons;
  if (ajustes.linhasBuffer) impressora->LinhasBuffer = *ajustes.linhasBuffer;
  // A byte: the value modulo 256 (300 gives 44).
  impressora->EspacoEntreLinhas = static_cast<std::uint8_t>(ajustes.espacoEntreLinhas);
  if (ajustes.colunasFonteNormal) impressora->ColunasFonteNormal = *ajustes.colunasFonteNormal;
  impressora->ControlePorta = true;
  impressora->ArqLOG = CaminhoArquivoLog();
  impressora->Logo.IgnorarLogo = ajustes.ignorarLogo;
  // Must come after DefinePorta, since it classifies the stored text. Without the prefix, a bare
  // queue name would stay a port of kind Nenhum.
  if (impressora->TipoDispositivoPorta() == TipoDispositivo::Nenhum) impressora->DefinePorta("RAW:" + impressora->Porta());
  if (impressora->Modelo() == ModeloImpressoraPos::CustomPos) {
    impressora->Logo.KeyCode1 = 1;
    impressora->Logo.KeyCode2 = 0;
  }
  return impressora;
}

}  // namespace korvane
