/*
 * Asks the service to set its recovery actions and, if refused, shows an error box asking for
 * manual setup; the caller gets no result.
 */
#include "core/recuperacao_servico.hpp"

#include "core/mensagens.hpp"
#include "core/notificador.hpp"

namespace korvane {

void ConfiguraRecuperacaoServico(platform::SystemdService& servico) {
  if (servico.SetRecoveryActions()) return;
  NotificadorAtual()->Mostra(TituloMensagens(),
                             "Não foi possivel colocar as configurações de Recuperação.\r\nFavor fazer manualmente.",
                             IconeMensagem::Erro);
}

}  // namespace korvane
