#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/porta_impressora_descritor.hpp"
#include "platform/porta_impressora_tipos.hpp"

namespace korvane::platform {

std::unique_ptr<PortaImpressora> AbrePortaArquivoImpressora(const EnderecoImpressora& endereco,
                                                            const OpcoesPortaImpressora& opcoes) {
  const std::string prefixo = "Não foi possível abrir a porta da impressora \"" + endereco.texto + "\" (" +
                              endereco.local + "): ";
  // Device files are never created: a printer that is not plugged in must
  // fail, not leave a plain file in its place.
  const bool dispositivo = endereco.local.rfind("/dev/", 0) == 0;
  struct stat info {};
  const bool caractere = ::stat(endereco.local.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
  // Non-blocking also for the open itself: a FIFO without reader or a busy
  // device answers at once instead of holding the caller.
  const int modo = (caractere ? O_RDWR : O_WRONLY | O_APPEND) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                   (dispositivo ? 0 : O_CREAT);
  Descritor fd(::open(endereco.local.c_str(), modo, 0644));
  if (fd.Valor() < 0) throw ErroPortaImpressora(prefixo + MotivoErroPorta(errno));
  return std::make_unique<PortaDescritor>(
      fd.Solta(), caractere ? PortaDescritor::Tipo::Dispositivo : PortaDescritor::Tipo::ArquivoComum,
      endereco.texto, opcoes.tempoLimite);
}

}  // namespace korvane::platform
