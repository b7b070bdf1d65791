#pragma once
// The two legacy structure lists of the configurator, kept in
// data/estrutura/legado_servico.sql and legado_pdv.sql and embedded into the
// program at build time. A statement's position is what the company counters
// IDSCRIPTSERVICOS and IDSCRIPTPDV count.
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The service list: 297 statements, replacing the list's content.
void MontaScriptsServicoLegado(std::vector<std::string>& lista);
// Positions 0 to 472 of the point-of-sale list, replacing the list's content.
void MontaScriptsPdvLegado(std::vector<std::string>& lista);
// Appends positions 473 to 1755 of the point-of-sale list.
void ComplementaScriptsPdvLegado(std::vector<std::string>& lista);

namespace estrutura_internal {

// The embedded files as written (generated sources).
std::string_view TextoLegadoServico();
std::string_view TextoLegadoPdv();
// The entries of such a file: SeparaScripts, then every entry written as the
// single line --texto:"<text>" becomes <text> (texts with edge blanks).
std::vector<std::string> SeparaScriptsLegado(std::string_view texto);

}  // namespace estrutura_internal

}  // namespace korvane
