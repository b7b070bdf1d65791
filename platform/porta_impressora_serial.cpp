/*
 * Opens a serial device as a printer port. The speed is checked before the device is touched, then
 * the device is opened without blocking, set up as a terminal, and its DTR and RTS lines are
 * raised if the options ask for it. A failed check, open or setup ends in an ErroPortaImpressora
 * that starts with the same prefix naming the port.
 */
#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

#include "platform/porta_impressora_descritor.hpp"
#include "platform/porta_impressora_tipos.hpp"
#include "platform/terminal_serial.hpp"

namespace korvane::platform {

std::unique_ptr<PortaImpressora> AbrePortaSerialImpressora(const EnderecoImpressora& endereco,
                                                           const OpcoesPortaImpressora& opcoes) {
  const std::string prefixo = "Não foi possível abrir a porta da impressora \"" + endereco.texto + "\" (" +
                              endereco.local + "): ";
  if (opcoes.baud < kBaudMinimo || opcoes.baud > kBaudMaximo)
    throw ErroPortaImpressora(prefixo + "velocidade inválida " + std::to_string(opcoes.baud));
  // Non-blocking: a port whose modem lines are down must not hold open().
  Descritor fd(::open(endereco.local.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Valor() < 0) throw ErroPortaImpressora(prefixo + MotivoErroPorta(errno));
  // The error comes back as the return value, not in errno. EINVAL is reported as a refused speed,
  // because a speed inside the allowed range can still be one this device does not take.
  if (const int erro = ConfiguraTerminalSerial(fd.Valor(), opcoes.baud); erro != 0)
    throw ErroPortaImpressora(prefixo + (erro == EINVAL ? "a porta não aceita a velocidade " + std::to_string(opcoes.baud)
                                                        : MotivoErroPorta(erro)));
  if (opcoes.controleLinhas) {
    // A pseudo-terminal has no modem lines: their failure is not an error.
    int linhas = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd.Valor(), TIOCMBIS, &linhas);
  }
  // Solta hands the descriptor over to the port. Tipo::Dispositivo makes Le take a read of 0 bytes
  // as silence on the line unless poll reported a hang-up or an error.
  return std::make_unique<PortaDescritor>(fd.Solta(), PortaDescritor::Tipo::Dispositivo, endereco.texto,
                                          opcoes.tempoLimite);
}

}  // namespace korvane::platform
