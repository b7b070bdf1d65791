/*
 * Looks up an identified preset by its trimmed identification string and turns the reader's empty
 * object, key 0, into nullptr.
 */
#include "forecourt/preset_identificado_dao.hpp"

#include "core/textos.hpp"

namespace korvane {

std::unique_ptr<TPresetIdentificado> TPresetIdentificadoDao::ConsultaPorIdPreset(const std::string& pIdPreset) {
  auto preset = ReadObject(
      "select * from TPresetIdentificado  where trim( TPresetIdentificado.pri_ds_string_preset ) = $1 ", true,
      {Trim(pIdPreset)});
  if (preset->pri_cd_preset == 0) return nullptr;
  return preset;
}

}  // namespace korvane
