// The preset a stored fueling served: finished with the fueling's key and
// value, on the caller's connection and inside its transaction.
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/abastecimento_dao.hpp"
#include "forecourt/preset_dao.hpp"

namespace korvane {

void TAbastecimento::FinalizaPreset(pg::Connection& pConexao) {
  TPresetDao presetDao(pConexao);
  const std::string sensor = FBico ? Trim(FBico->bic_ds_sensor_idf) : std::string();
  const std::string bico = FBico ? FBico->bic_ds_referencia : abt_cd_bico;
  // Only a preset made before this fueling ended: an older fueling still in
  // the controller's memory when the preset was sent does not finish it.
  // Where the pump's totalizer from before the preset is known, the
  // fueling's starting totalizer decides instead.
  const TDateTime fim(abt_dt_abastecimento.Dias() + abt_tm_abastecimento.Dias());
  std::optional<TPresetDao::InicioAbastecimento> inicio;
  if (abt_vl_encerrante_automacao > 0)
    inicio = TPresetDao::InicioAbastecimento{bico, abt_vl_encerrante_automacao - abt_vl_quantidade_cbc};
  const std::unique_ptr<TPreset> preset =
      sensor.empty() ? presetDao.getPresetExecutandoPorBico(bico, fim, inicio)
                     : presetDao.getPresetExecutandoPorSensor(sensor, FBico->bic_cd_concentrador, fim, inicio);
  if (preset->idpreset <= 0) return;

  if (preset->codabastecimento <= 0) {
    // Only a row still running and unlinked changes: a terminal may have
    // cancelled or finished it since it was read.
    presetDao.FinalizaPresetEmExecucao(preset->idpreset, abt_cd_abastecimento, abt_vl_abastecimento);
  }
  if (Trim(abt_cd_funcionario).empty() && !Trim(preset->matfuncionario).empty()) {
    DefineFrentista(preset->matfuncionario);
    TAbastecimentoDao(pConexao).alterar(*this, false);
  }
}

}  // namespace korvane
