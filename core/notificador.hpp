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

class Notificador {
 public:
  virtual ~Notificador() = default;
  virtual void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) = 0;
  // Yes/No question; true for Yes.
  virtual bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) = 0;
  // One line of text; none when the user cancels.
  virtual std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                            std::string_view conteudo) = 0;
};

// Writes boxes to the log; questions take their default answer, input is cancelled.
class NotificadorLog final : public Notificador {
 public:
  void Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) override;
  bool Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) override;
  std::optional<std::string> Digita(std::string_view titulo, std::string_view prompt,
                                    std::string_view conteudo) override;
};

// The process-wide notifier; a NotificadorLog until someone installs another.
std::shared_ptr<Notificador> NotificadorAtual();
// Installs a notifier for the process; nullptr goes back to the log.
void DefineNotificador(std::shared_ptr<Notificador> notificador);

}  // namespace korvane
