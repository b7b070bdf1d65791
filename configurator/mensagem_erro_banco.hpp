#pragma once
// What a failed database statement means, in the user's words. The server's
// own text (English, with SQL details) is for the log, not for the window.
#include <string>

#include "platform/pg_connection.hpp"

namespace korvane {

// "<oQueFalhou>: <why, by the error's SQLSTATE>", e.g. "Não foi possível
// gravar o concentrador: já existe um registro com a mesma chave".
std::string MensagemErroBanco(const std::string& oQueFalhou, const pg::Error& erro);

}  // namespace korvane
