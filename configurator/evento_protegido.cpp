/*
 * Runs an event and shows any std::exception escaping it as an error message; other thrown types
 * pass through.
 */
#include "configurator/evento_protegido.hpp"

#include <exception>

#include "core/mensagens.hpp"
#include "core/notificador.hpp"

namespace korvane {

void EventoProtegido(const std::function<void()>& evento) {
  try {
    evento();
  } catch (const std::exception& e) {
    NotificadorAtual()->Mostra(TituloMensagens(), e.what(), IconeMensagem::Erro);
  }
}

}  // namespace korvane
