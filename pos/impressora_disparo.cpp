/*
 * Maps the trigger printer's row and turns a loaded record into a printer component. getDevice
 * only translates columns into AjustesImpressora; CriaImpressoraConfigurada does the actual setup.
 */
#include "pos/impressora_disparo.hpp"

#include "pos/dispositivo_impressora.hpp"

namespace korvane {

const Mapeamento& TImpressoraDisparo::Mapear() {
  using Self = TImpressoraDisparo;
  static const Mapeamento mapa = Mapeia<Self>(
      "TImpressoraDisparo", {TableName("impressora_disparo"), KeyField("imd_cd_impressora")},
      {
          KORVANE_CAMPO(imd_cd_impressora, FieldName("imd_cd_impressora")),
          KORVANE_CAMPO(imd_ds_porta, FieldName("imd_ds_porta")),
          KORVANE_CAMPO(imd_ds_modelo, FieldName("imd_ds_modelo")),
          KORVANE_CAMPO(imd_bl_corta_papel, FieldName("imd_bl_corta_papel")),
          KORVANE_CAMPO(imd_cd_velocidade_porta, FieldName("imd_cd_velocidade_porta")),
          KORVANE_CAMPO(imd_cd_espaco_linhas, FieldName("imd_cd_espaco_linhas")),
          KORVANE_CAMPO(imd_cd_linha_entre_cupons, FieldName("imd_cd_linha_entre_cupons")),
          KORVANE_CAMPO(imd_ds_md5, FieldName("imd_ds_md5")),
          KORVANE_CAMPO(imd_bl_pedido_cozinha, FieldName("imd_bl_pedido_cozinha")),
      });
  return mapa;
}

// Buffer lines and columns have no column in this table, so they stay unset and the component
// keeps its own defaults.
std::unique_ptr<ImpressoraEscPos> TImpressoraDisparo::getDevice() const {
  AjustesImpressora ajustes;
  ajustes.modelo = imd_ds_modelo;
  ajustes.porta = imd_ds_porta;
  // Replaces the 9600 default of AjustesImpressora even when the stored speed is 0, so a missing
  // speed is refused rather than defaulted.
  ajustes.baud = imd_cd_velocidade_porta;
  // With 0, which a null column also gives, printing sends no line-spacing command.
  ajustes.espacoEntreLinhas = imd_cd_espaco_linhas;
  ajustes.linhasEntreCupons = imd_cd_linha_entre_cupons;
  ajustes.cortaPapel = imd_bl_corta_papel;
  ajustes.ignorarLogo = true;
  return CriaImpressoraConfigurada(ajustes);
}

}  // namespace korvane
