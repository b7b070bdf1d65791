#pragma once
// How the driver judges a result code of the VL Tech library.
#include "drivers/vltech/vlone_abi.hpp"

namespace korvane {

// Where a restart asked for by a result code comes from.
inline constexpr const char* kOrigemReinicioVL = "TVLTECH.VerificaRetornoVL";

// The code's log line; none for 0.
const char* TextoRetornoVL(vlone::Int32 codigo);
// The codes after which the port cannot be trusted until the process starts
// again: write, read and checksum errors and a closed port.
bool ReinicioRetornoVL(vlone::Int32 codigo);

// True for 0. Any other code writes its line and gives false; a code that
// needs a restart then throws PedidoReinicio(kOrigemReinicioVL).
bool VerificaRetornoVL(vlone::Int32 codigo);

}  // namespace korvane
