/*
 * Gives line edits numeric behaviour: digits only while typing, and a value scaled to a whole
 * number during editing and shown with fixed decimals afterwards. The two Edit_ methods configure
 * a single event filter per box, which calls the TFuncoes handlers on focus and key events. With
 * two decimals, 12.5 becomes 1250 on entry and 12.50 again on exit. Entry and exit must alternate,
 * since each call rescales whatever text it finds.
 */
#include "configurator/funcoes_edicao.hpp"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "core/formato.hpp"
#include "core/numeros.hpp"
#include "core/variante.hpp"

namespace korvane {

namespace {

constexpr const char* kNomeFiltro = "TFuncoesEventos";

// Text that is no number and results that are not finite both give an empty optional, which the
// caller takes as a reason to leave the box alone.
std::optional<double> LeNumero(const std::string& texto) {
  try {
    const double valor = Variante(texto).Numero(kFormatoSistema);
    if (std::isfinite(valor)) return valor;
  } catch (const ErroConversao&) {
  }
  return std::nullopt;
}

// The value with its decimals fixed and its thousands grouped.
std::string ComMascara(double valor, int decimais) {
  char texto[64];
  // The sign is left out here so that the grouping below counts digits only; it is put back at the
  // end.
  std::snprintf(texto, sizeof texto, "%.*f", decimais, std::fabs(valor));
  std::string numero(texto);
  const std::size_t ponto = numero.find('.');
  std::string inteira = numero.substr(0, ponto);
  const std::string fracao = ponto == std::string::npos ? std::string() : numero.substr(ponto + 1);
  std::string agrupada;
  for (std::size_t i = 0; i < inteira.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: for 1234567 that is before
    // the 2 and before the 5.
    if (i > 0 && (inteira.size() - i) % 3 == 0) agrupada += kFormatoSistema.separadorMilhar;
    agrupada += inteira[i];
  }
  // The rounded text is tested, not the value, so that -0.001 with two decimals does not show a
  // minus sign before zero.
  std::string saida = (valor < 0 && std::stod(numero) != 0 ? "-" : "") + agrupada;
  if (!fracao.empty()) saida += kFormatoSistema.separadorDecimal + fracao;
  return saida;
}

// The box's events as TFuncoes sets them: one filter per box, a child of it.
class EventosEdicao : public QObject {
 public:
  explicit EventosEdicao(QLineEdit* edit) : QObject(edit) {
    setObjectName(kNomeFiltro);
    edit->installEventFilter(this);
  }
  static EventosEdicao& Da(QLineEdit* edit) {
    // Reusing the existing filter matters: a second one on the same box would scale the value
    // twice at each focus change. The dynamic_cast confirms the type, as an object name alone
    // proves nothing.
    for (QObject* filho : edit->children())
      if (filho->objectName() == kNomeFiltro)
        if (auto* eventos = dynamic_cast<EventosEdicao*>(filho)) return *eventos;
    return *new EventosEdicao(edit);  // owned by the box
  }

  int casas = 0;  // 2 or 3 when the enter and exit events are set
  bool teclas = false;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    switch (evento->type()) {
      case QEvent::FocusIn:
        if (casas == 2) TFuncoes::EventoOnEnter2Casas(objeto);
        if (casas == 3) TFuncoes::EventoOnEnter3Casas(objeto);
        break;
      case QEvent::FocusOut:
        if (casas == 2) TFuncoes::EventoOnExit2Casas(objeto);
        if (casas == 3) TFuncoes::EventoOnExit3Casas(objeto);
        break;
      case QEvent::KeyPress: {
        const QString texto = static_cast<QKeyEvent*>(evento)->text();
        // Keys without a character (arrows, delete) are no key presses.
        if (!teclas || texto.isEmpty()) break;
        QChar tecla = texto.at(0);
        TFuncoes::EventoOnKeyPress(objeto, tecla);
        // A null character is the handler's way of refusing the key; returning true keeps the
        // event from the box.
        if (tecla.isNull()) return true;
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(objeto, evento);
  }
};

}  // namespace

void TFuncoes::AjustaCasasDecimais(QLineEdit* edit, int decimais, bool entrando) {
  if (edit == nullptr || edit->text().isEmpty()) return;
  // Any count other than 3 is treated as 2, here and in the mask below.
  const double fator = decimais == 3 ? 1000 : 100;
  std::string texto = edit->text().toStdString();
  // Points are removed on entry as thousands separators, which ComMascara may have put there on
  // the last exit.
  if (entrando) std::erase(texto, '.');
  const auto valor = LeNumero(texto);
  if (!valor) return;
  const std::string novo =
      entrando ? Texto15Digitos(*valor * fator, kFormatoSistema) : ComMascara(*valor / fator, decimais == 3 ? 3 : 2);
  edit->setText(QString::fromStdString(novo));
}

// qobject_cast gives null for a sender that is not a line edit, and AjustaCasasDecimais then does
// nothing.
void TFuncoes::EventoOnEnter2Casas(QObject* sender) { AjustaCasasDecimais(qobject_cast<QLineEdit*>(sender), 2, true); }
void TFuncoes::EventoOnExit2Casas(QObject* sender) { AjustaCasasDecimais(qobject_cast<QLineEdit*>(sender), 2, false); }
void TFuncoes::EventoOnEnter3Casas(QObject* sender) { AjustaCasasDecimais(qobject_cast<QLineEdit*>(sender), 3, true); }
void TFuncoes::EventoOnExit3Casas(QObject* sender) { AjustaCasasDecimais(qobject_cast<QLineEdit*>(sender), 3, false); }

void TFuncoes::EventoOnKeyPress(QObject*, QChar& key) {
  const bool digito = key >= QChar('0') && key <= QChar('9');
  // Backspace arrives as a character and has to be let through, or typed digits could not be
  // erased.
  if (!digito && key != QChar('\b')) key = QChar();
}

void TFuncoes::Edit_SetaFormatacao(QLineEdit* edit, int decimais) {
  if (edit == nullptr) return;
  EventosEdicao& eventos = EventosEdicao::Da(edit);
  // Other counts leave the focus behaviour as it was; only the digit filter is switched on.
  if (decimais == 2 || decimais == 3) eventos.casas = decimais;
  eventos.teclas = true;
}

void TFuncoes::Edit_ApenasNumeros(QLineEdit* edit) {
  if (edit == nullptr) return;
  EventosEdicao::Da(edit).teclas = true;
}

}  // namespace korvane
