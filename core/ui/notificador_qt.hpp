#pragma once
// The configurator's notifier: real message boxes, always on top.
#include "core/notificador.hpp"

namespace korvane {

// Boxes are shown on the GUI thread. Called from another thread, Mostra
// queues the box and returns at once (a log writer must never wait for a
// user), while Confirma, Digita and Pergunta wait for the answer. Without a
// QApplication the boxes go to the log.
class NotificadorQt final : public Notificador {
 public:
  void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) override;
  bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) override;
  std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                    std::string_view conteudo) override;
  BotaoMensagem Pergunta(std::string_view titulo, std::string_view texto, int estilo) override;
};

// Makes NotificadorQt the process notifier ("CONFIG" mode).
void InstalaNotificadorQt();

}  // namespace korvane
