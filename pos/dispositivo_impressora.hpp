#pragma once
// Builds a configured receipt printer component from the settings of a
// printer record (the non-fiscal printer of a POS, a trigger printer). The
// component comes back inactive: whether the printer can be reached shows
// only when it is activated.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pos/impressora_escpos.hpp"

namespace korvane {

struct AjustesImpressora {
  std::string modelo;  // model name, see ModeloImpressora
  std::string porta;
  std::int32_t baud = 9600;
  bool cortaPapel = true;
  std::int32_t linhasEntreCupons = 0;
  std::optional<std::int32_t> linhasBuffer;        // unset: the component's default
  std::int32_t espacoEntreLinhas = 0;              // the component keeps one byte of it
  std::optional<std::int32_t> colunasFonteNormal;  // unset: the component's default (48)
  bool ignorarLogo = true;
};

// Model, port, speed (the component's refusal of a speed outside 50..4000000
// is passed on), cut, spacing, lines, port control on, tags interpreted, the
// program's log as the component's log, the logo setting; a port text that
// names no kind of device becomes "RAW:" + that text (a system print queue);
// the CUSTOMPOS model prints its stored logo with key codes 1 and 0.
std::unique_ptr<ImpressoraEscPos> CriaImpressoraConfigurada(const AjustesImpressora& ajustes);

}  // namespace korvane
