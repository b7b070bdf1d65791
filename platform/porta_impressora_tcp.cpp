/*
 * Connects to a network printer and wraps the connected socket in a PortaDescritor, which does the
 * later reads and writes. The same tempoLimite goes to the connection attempt and to the port's
 * stall limit.
 */
#include "platform/conecta_tcp.hpp"
#include "platform/porta_impressora_descritor.hpp"
#include "platform/porta_impressora_tipos.hpp"

namespace korvane::platform {

std::unique_ptr<PortaImpressora> AbrePortaTcpImpressora(const EnderecoImpressora& endereco,
                                                        const OpcoesPortaImpressora& opcoes) {
  const ConexaoTcpAberta c = ConectaTcp(endereco.local, endereco.portaTcp, opcoes.tempoLimite);
  // A text in falhaEndereco means the address was not found and is quoted as it stands; otherwise
  // the errno in c.erro gives the reason.
  if (c.fd < 0)
    throw ErroPortaImpressora("Não foi possível conectar à impressora na porta \"" + endereco.texto + "\": " +
                              (c.falhaEndereco.empty() ? MotivoErroPorta(c.erro)
                                                        : "endereço " + endereco.local + " não encontrado (" + c.falhaEndereco + ")"));
  // Tipo::Soquete makes Escreve use send with MSG_NOSIGNAL, so a printer that hangs up causes an
  // error and not a SIGPIPE.
  return std::make_unique<PortaDescritor>(c.fd, PortaDescritor::Tipo::Soquete, endereco.texto, opcoes.tempoLimite);
}

}  // namespace korvane::platform
