#pragma once
// The result codes of the EZTech client library and their messages.
#include <string>

#include "drivers/biblioteca/mensagens_resultado_ez.hpp"
#include "drivers/eztech/ezclient_abi.hpp"

namespace korvane {

// True for 0, logging "EzGOODResult" when logaSucesso. Any other code logs
// "Retorno:<codigo> = <mensagem>" and answers false; a call the library
// could not take (TEZClient::kSemFuncao) was logged by the binding already.
bool VerificaRetornoEZ(ezclient::Int32 codigo, bool logaSucesso = false);

}  // namespace korvane
