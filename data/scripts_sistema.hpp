#pragma once
// The service's structure statements, kept in data/estrutura/scripts_servico.sql
// and embedded into the program at build time. A statement's position is its
// script id in sistema_script.
#include <string>
#include <string_view>
#include <vector>

#include "core/utils_db.hpp"

namespace korvane {

// Appends the service statements in id order without emptying the list; the
// connection is not used.
void MontaScriptsSistema(Conexao& conexao, std::vector<std::string>& lista);

namespace estrutura_internal {

// The embedded file as written (generated source).
std::string_view TextoScriptsServico();
// Splits text made of "--@@ <id>" marker lines, each followed by its
// statement; ids must run 0, 1, 2... Throws on a malformed text.
std::vector<std::string> SeparaScripts(std::string_view texto);

}  // namespace estrutura_internal

}  // namespace korvane
