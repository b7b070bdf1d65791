#pragma once
// Data access of the identified presets: the generic operations and the
// lookup by preset identification string.
#include <memory>
#include <string>

#include "data/generic_dao.hpp"
#include "forecourt/preset_identificado.hpp"

namespace korvane {

class TPresetIdentificadoDao : public TGenericDAO<TPresetIdentificado> {
 public:
  using TGenericDAO::TGenericDAO;

  // The row whose identification string equals pIdPreset, both sides
  // trimmed; nullptr when there is none. Among several, the first the
  // database returns.
  std::unique_ptr<TPresetIdentificado> ConsultaPorIdPreset(const std::string& pIdPreset);
};

}  // namespace korvane
