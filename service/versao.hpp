#pragma once
#include <string_view>

namespace korvane {

// The program's version: written by "--version", logged by the worker,
// stored in the run record and compared by the update check.
inline constexpr std::string_view VersaoPrograma = "26.04.5.1";

inline constexpr std::string_view NomeServico = "ServicoAutomacao";
inline constexpr std::string_view NomeExibicaoServico = "lumaDockLeituraAutomacao";

}  // namespace korvane
