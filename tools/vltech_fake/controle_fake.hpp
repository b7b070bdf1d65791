#pragma once
// The exports that only the fake VL Tech library has: tests fill the
// controller's fueling memory, its status and totals answers, script the
// result codes and look at the calls the system made. Loaded by dlsym like
// the library's own exports.
#include "drivers/vltech/vlone_abi.hpp"

#pragma GCC visibility push(default)
extern "C" {

// Empty memory, empty status, no totals, port opening, nothing scripted, no calls.
void VlFakeReinicia();
// A record at the end of the fueling memory: tamanho bytes, any of them.
void VlFakeEnfileiraAbastecimento(const char* bytes, korvane::vlone::Int32 tamanho);
korvane::vlone::Int32 VlFakeAbastecimentosPendentes();
// The answer of VL_AllStatus.
void VlFakeDefineStatus(const char* bytes, korvane::vlone::Int32 tamanho);
// The answer of VL_LerDadosAtuais for that nozzle; other nozzles answer 6.
void VlFakeDefineTotais(korvane::vlone::Int32 bico, const char* bytes, korvane::vlone::Int32 tamanho);
// The next call of that export answers that code and does nothing else
// (for VL_AbrePorta: that Boolean); several may wait, taken in order.
void VlFakeProximoResultado(const char* funcao, korvane::vlone::Int32 codigo);
// The calls since VlFakeReinicia, one per line, the export's name and its
// number arguments ("VL_MudarPrecoBomba 1 549"), cut to fit tamanho with
// its NUL; answers the whole length.
korvane::vlone::Int32 VlFakeChamadas(char* destino, korvane::vlone::Int32 tamanho);

}  // extern "C"
#pragma GCC visibility pop
