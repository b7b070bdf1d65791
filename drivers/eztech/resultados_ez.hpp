#pragma once
// The result codes of the EZTech client library and their messages.
#include <string>

#include "drivers/eztech/ezclient_abi.hpp"

namespace korvane {

// The vendor's name of the code, ": " and what it means; empty for a code
// the library does not give (outside -23..-1 and 1..62).
std::string MensagemResultadoEZ(ezclient::Int32 codigo);

// True for 0, logging "EzGOODResult" when logaSucesso. Any other code logs
// "Retorno:<codigo> = <mensagem>" and answers false; a call the library
// could not take (TEZClient::kSemFuncao) was logged by the binding already.
bool VerificaRetornoEZ(ezclient::Int32 codigo, bool logaSucesso = false);

}  // namespace korvane
