#pragma once
// The system's message boxes, captioned with the product name. They go
// through the current notifier, so a service never blocks on one.
#include <string>
#include <string_view>

namespace korvane {

// Caption of every message box: the product name of the application record,
// empty while there is no record.
std::string TituloMensagens();

class TMensagens {
 public:
  TMensagens() = delete;

  // OK box with the information icon; a blank text shows nothing.
  static void MensagemAviso(std::string_view psMensagem);
  // The same box as MensagemAviso (information icon, not an error icon).
  static void MensagemErro(std::string_view psMensagem);
  // OK box without icon; a blank text shows nothing.
  static void MensagemSistema(std::string_view psMensagem);
  // Yes/No question, asked even for an empty text; true for Yes.
  static bool MensagemConfirmacao(std::string_view psMensagem, bool pbSimComoPadrao);
  // One line of text; psConteudo when the user cancels.
  static std::string MensagemDigitar(std::string_view psTitulo, std::string_view psSubTitulo,
                                     std::string_view psConteudo);
};

}  // namespace korvane
