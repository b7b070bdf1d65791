#pragma once
// The result codes of the Ionics APE3 library and the letters of its nozzle
// states.
#include <string>

#include "drivers/ionics/ionics_abi.hpp"

namespace korvane {

// The library's text of a result code; "ERRO GENERICO." for a code it does
// not list.
std::string MensagemRetornoIonics(ionics::Int32 codigo);

// True for 0; any other code writes its text to the log and gives false.
bool VerificaRetornoIonics(ionics::Int32 codigo);

// The state letter of a nozzle whose state the library read.
char LetraEstadoIonics(ionics::Byte estado);

}  // namespace korvane
