#pragma once
// Edit-box routines for money and volume fields of the configurator's Qt
// line edits: digits only while typing, the value shown as whole cents (or
// thousandths) while the box has the focus, and with thousands grouping and
// its decimals once it loses it. The process's number settings ("," for
// decimals, "." for thousands) are the system's.
#include <QChar>

class QLineEdit;
class QObject;

namespace korvane {

class TFuncoes {
 public:
  // Nothing for an empty box. Entering: the text without "." read as a
  // number and shown multiplied by 100 (2 decimals) or 1000 (3) as a plain
  // number. Leaving: the text read as a number, divided by that factor and
  // shown as ",0.00" or ",0.000" (grouped, fixed decimals). A text that is
  // no number is left as it is.
  static void AjustaCasasDecimais(QLineEdit* edit, int decimais, bool entrando);

  // AjustaCasasDecimais on the sender, when it is a line edit.
  static void EventoOnEnter2Casas(QObject* sender);
  static void EventoOnExit2Casas(QObject* sender);
  static void EventoOnEnter3Casas(QObject* sender);
  static void EventoOnExit3Casas(QObject* sender);
  // Any key other than a digit or backspace becomes no key (a null QChar).
  static void EventoOnKeyPress(QObject* sender, QChar& key);

  // For 2 or 3 decimals the box's enter and exit events become the matching
  // pair above; in every case its key event becomes EventoOnKeyPress.
  static void Edit_SetaFormatacao(QLineEdit* edit, int decimais);
  // Only the key event.
  static void Edit_ApenasNumeros(QLineEdit* edit);
};

}  // namespace korvane
