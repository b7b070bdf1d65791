#pragma once
// A form as the entity sees it when it fills itself from the form's controls:
// the controls found by name and, for each, what kind it is and the values
// the entity reads from it. The data layer has no widgets; the user
// interface gives its windows this face.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/textos.hpp"
#include "core/variante.hpp"

namespace korvane {

enum class TipoControle {
  EdicaoData,       // date (and time) edit
  EdicaoTexto,      // plain edit
  EdicaoMascara,    // edit with an input mask
  EdicaoMoeda,      // currency edit
  EdicaoGiratoria,  // spin edit
  GrupoOpcoes,      // radio group
  ListaBusca,       // lookup combo box
  Outro,
};

// What one control holds; only the fields of its kind are filled.
struct ControleTela {
  TipoControle tipo = TipoControle::Outro;
  TDateTime data{};               // date edit
  std::string texto{};            // plain / mask edit; the lookup combo's edit value
  double valor = 0;               // currency edit
  int casasDecimais = 0;          // currency edit
  std::int64_t valorInteiro = 0;  // spin edit
  Variante valorEdicao{};         // radio group / lookup combo; null when nothing is chosen
};

class TFormulario {
 public:
  virtual ~TFormulario() = default;

  // The first control whose name is nome, letter case ignored.
  std::optional<ControleTela> Busca(std::string_view nome) const {
    return Primeiro([nome](std::string_view nomeControle) { return IguaisSemCaixaAscii(nomeControle, nome); });
  }

 protected:
  // The first control, in the form's order, whose name satisfies casa.
  virtual std::optional<ControleTela> Primeiro(const std::function<bool(std::string_view)>& casa) const = 0;
};

}  // namespace korvane
