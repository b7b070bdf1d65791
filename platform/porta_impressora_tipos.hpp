/*
 * Declares one opening function for each kind of port, all with the same parameters and result, so
 * the caller chooses once and then works through PortaImpressora alone.
 */
#pragma once
// The opening of each kind of printer port (used by AbrePortaImpressora).
#include <memory>
#include <string>

#include "platform/porta_impressora.hpp"

namespace korvane::platform {

std::unique_ptr<PortaImpressora> AbrePortaSerialImpressora(const EnderecoImpressora& endereco,
                                                           const OpcoesPortaImpressora& opcoes);
// Connects before it returns, so an unreachable printer is reported here and not at the first
// write.
std::unique_ptr<PortaImpressora> AbrePortaTcpImpressora(const EnderecoImpressora& endereco,
                                                        const OpcoesPortaImpressora& opcoes);
std::unique_ptr<PortaImpressora> AbrePortaArquivoImpressora(const EnderecoImpressora& endereco,
                                                            const OpcoesPortaImpressora& opcoes);
// Returns without contacting the queue: lp runs in Conclui, so a wrong queue name shows up only
// there.
std::unique_ptr<PortaImpressora> AbrePortaRawImpressora(const EnderecoImpressora& endereco,
                                                        const OpcoesPortaImpressora& opcoes);

}  // namespace korvane::platform
