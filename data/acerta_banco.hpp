#pragma once
// The configurator's legacy structure upgrade, UtilsDB.AcertaBanco: the two
// old numbered lists (service and point of sale), each run from its counter
// in the company row while no sistema_script row is flagged
// scr_bl_origem_pdv, then the structure upgrade engine, the repair of a few
// key sequences and the expiry of stale pre-sales. It lives beside the engine
// it ends with; the service itself never runs it.
#include "core/utils_db.hpp"

namespace korvane {

// UtilsDB.AcertaBanco of the configurator. Never raises: a failure that ends
// the upgrade is logged as "UtilsDB.AcertaBanco - ERRO - " and its message.
void AcertaBanco(Conexao& pconexao);

namespace acerta_banco_internal {

// VERSAO_KORVANEPDV of the company as a number without its dots
// ("26.04.1.1" gives 260411); 2030 when it cannot be read. Nothing uses it.
int VersaoPdvBanco(Conexao& conexao);
// The text as an SQL string literal (quotes doubled), for the one statement
// that takes no parameters; the session has standard_conforming_strings on.
std::string LiteralSql(std::string_view texto);

}  // namespace acerta_banco_internal

}  // namespace korvane
