#pragma once
// Every message box of the system goes through the current notifier: a Qt box
// in the configurator, the log in service and debug runs, a recorder in tests.
// A service never blocks on a box that nobody can dismiss.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

enum class IconeMensagem { Nenhum, Informacao, Advertencia, Erro, Pergunta };

// The button that closed a box; Nenhum when no box was shown.
enum class BotaoMensagem { Nenhum, OK, Cancelar, Abortar, Repetir, Ignorar, Sim, Nao };

// A message-box style as the back office sends it: buttons in the low four
// bits (0 OK, 1 OK/Cancel, 2 Abort/Retry/Ignore, 3 Yes/No/Cancel, 4 Yes/No,
// 5 Retry/Cancel), icon in the next four (16 error, 32 question, 48 warning,
// 64 information).
int BotoesDoEstilo(int estilo);
IconeMensagem IconeDoEstilo(int estilo);

class Notificador {
 public:
  virtual ~Notificador() = default;
  virtual void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) = 0;
  // Yes/No question; true for Yes.
  virtual bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) = 0;
  // One line of text; none when the user cancels.
  virtual std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                            std::string_view conteudo) = 0;
  // A box with the buttons of the style; the button that closed it. A
  // notifier that shows no such box answers Cancel.
  virtual BotaoMensagem Pergunta(std::string_view /*titulo*/, std::string_view /*texto*/, int /*estilo*/) {
    return BotaoMensagem::Cancelar;
  }
};

// Writes boxes to the log; questions take their default answer, input is
// cancelled, and a box of buttons is closed with Cancel (nobody is there).
class NotificadorLog final : public Notificador {
 public:
  void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) override;
  bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) override;
  std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                    std::string_view conteudo) override;
  BotaoMensagem Pergunta(std::string_view titulo, std::string_view texto, int estilo) override;
};

// The process-wide notifier; a NotificadorLog until someone installs another.
std::shared_ptr<Notificador> NotificadorAtual();
// Installs a notifier for the process; nullptr goes back to the log.
void DefineNotificador(std::shared_ptr<Notificador> notificador);

}  // namespace korvane
