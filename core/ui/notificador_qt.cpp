/*
 * Shows the program's messages and questions as modal Qt boxes and turns the answers back into the
 * program's own types. The public methods share one path: without a QApplication the call goes to
 * the log notifier, on the GUI thread the box opens directly, and from another thread it is handed
 * to the GUI thread. Texts become QString before that switch, so a queued box does not depend on
 * the caller's string views.
 */
#include "core/ui/notificador_qt.hpp"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QString>
#include <QThread>

namespace korvane {
namespace {

// The cast gives null when no application object exists and also when it is a plain
// QCoreApplication, which cannot show widgets.
QApplication* AplicacaoQt() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Qt widgets may be used only on the thread that owns the application object. The callers have
// already ruled out a null app.
bool NaThreadDaInterface(const QApplication* app) { return QThread::currentThread() == app->thread(); }

// The system's texts break lines with "\r\n"; a lone "\r" would show as a glyph.
QString TextoQt(std::string_view texto) {
  QString s = QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
  // The pair has to be replaced first; in the other order "\r\n" would become two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

QMessageBox::Icon IconeQt(IconeMensagem icone) {
  switch (icone) {
    case IconeMensagem::Informacao:
      return QMessageBox::Information;
    case IconeMensagem::Advertencia:
      return QMessageBox::Warning;
    case IconeMensagem::Erro:
      return QMessageBox::Critical;
    case IconeMensagem::Pergunta:
      return QMessageBox::Question;
    case IconeMensagem::Nenhum:
      break;
  }
  return QMessageBox::NoIcon;
}

void MostraCaixa(const QString& titulo, const QString& texto, QMessageBox::Icon icone) {
  QMessageBox caixa(icone, titulo, texto, QMessageBox::Ok);
  caixa.setTextFormat(Qt::PlainText);  // database messages may hold "<"
  caixa.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  caixa.exec();
}

bool PerguntaSimNao(const QString& titulo, const QString& texto, bool simComoPadrao) {
  QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No);
  caixa.setTextFormat(Qt::PlainText);
  caixa.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  caixa.setDefaultButton(simComoPadrao ? QMessageBox::Yes : QMessageBox::No);
  // Escape and the close box count as No, even when Yes is the default button.
  caixa.setEscapeButton(QMessageBox::No);
  return caixa.exec() == QMessageBox::Yes;
}

std::optional<std::string> PedeTexto(const QString& titulo, const QString& prompt, const QString& conteudo) {
  QInputDialog dialogo;
  dialogo.setWindowTitle(titulo);
  dialogo.setLabelText(prompt);
  dialogo.setTextValue(conteudo);
  dialogo.setInputMode(QInputDialog::TextInput);
  dialogo.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // A cancelled box gives nullopt, while an accepted empty one gives an empty string, so callers
  // can tell them apart.
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  return dialogo.textValue().toStdString();
}

// The same estilo also carries the icon, which CaixaDeBotoes reads separately. A button code not
// listed here gets a lone OK.
QMessageBox::StandardButtons BotoesQt(int estilo) {
  switch (BotoesDoEstilo(estilo)) {
    case 1: return QMessageBox::Ok | QMessageBox::Cancel;
    case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 4: return QMessageBox::Yes | QMessageBox::No;
    case 5: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

// The reverse of BotoesQt, covering each button it can offer. A button added there needs a case
// here too, or its answer comes back as Nenhum.
BotaoMensagem BotaoDoQt(int botao) {
  switch (botao) {
    case QMessageBox::Ok: return BotaoMensagem::OK;
    case QMessageBox::Cancel: return BotaoMensagem::Cancelar;
    case QMessageBox::Abort: return BotaoMensagem::Abortar;
    case QMessageBox::Retry: return BotaoMensagem::Repetir;
    case QMessageBox::Ignore: return BotaoMensagem::Ignorar;
    case QMessageBox::Yes: return BotaoMensagem::Sim;
    case QMessageBox::No: return BotaoMensagem::Nao;
    default: return BotaoMensagem::Nenhum;
  }
}

BotaoMensagem CaixaDeBotoes(const QString& titulo, const QString& texto, int estilo) {
  QMessageBox caixa(IconeQt(IconeDoEstilo(estilo)), titulo, texto, BotoesQt(estilo));
  caixa.setTextFormat(Qt::PlainText);
  caixa.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  return BotaoDoQt(caixa.exec());
}

}  // namespace

void NotificadorQt::Mostra(std::string_view titulo, std::string_view texto, IconeMensagem icone) {
  QApplication* app = AplicacaoQt();
  if (app == nullptr) return NotificadorLog().Mostra(titulo, texto, icone);
  const QString t = TextoQt(titulo);
  const QString m = TextoQt(texto);
  const QMessageBox::Icon i = IconeQt(icone);
  if (NaThreadDaInterface(app)) return MostraCaixa(t, m, i);
  // The values are captured by copy because this method returns before the box opens.
  QMetaObject::invokeMethod(app, [t, m, i] { MostraCaixa(t, m, i); }, Qt::QueuedConnection);
}

bool NotificadorQt::Confirma(std::string_view titulo, std::string_view texto, bool simComoPadrao) {
  QApplication* app = AplicacaoQt();
  if (app == nullptr) return NotificadorLog().Confirma(titulo, texto, simComoPadrao);
  const QString t = TextoQt(titulo);
  const QString m = TextoQt(texto);
  if (NaThreadDaInterface(app)) return PerguntaSimNao(t, m, simComoPadrao);
  bool resposta = simComoPadrao;
  // Capturing by reference works because the blocking call keeps this frame alive until the user
  // answers. The GUI thread has to be running its event loop: if it were waiting for this thread,
  // both would hang. The same call made on the GUI thread would deadlock, hence the check above.
  QMetaObject::invokeMethod(
      app, [&] { resposta = PerguntaSimNao(t, m, simComoPadrao); }, Qt::BlockingQueuedConnection);
  return resposta;
}

std::optional<std::string> NotificadorQt::Digita(std::string_view titulo, std::string_view prompt,
                                                 std::string_view conteudo) {
  QApplication* app = AplicacaoQt();
  if (app == nullptr) return NotificadorLog().Digita(titulo, prompt, conteudo);
  const QString t = TextoQt(titulo);
  const QString p = TextoQt(prompt);
  const QString c = TextoQt(conteudo);
  if (NaThreadDaInterface(app)) return PedeTexto(t, p, c);
  // Stays empty, the same as a cancelled box, if the call cannot be delivered.
  std::optional<std::string> resposta;
  QMetaObject::invokeMethod(
      app, [&] { resposta = PedeTexto(t, p, c); }, Qt::BlockingQueuedConnection);
  return resposta;
}

BotaoMensagem NotificadorQt::Pergunta(std::string_view titulo, std::string_view texto, int estilo) {
  QApplication* app = AplicacaoQt();
  if (app == nullptr) return NotificadorLog().Pergunta(titulo, texto, estilo);
  const QString t = TextoQt(titulo);
  const QString m = TextoQt(texto);
  if (NaThreadDaInterface(app)) return CaixaDeBotoes(t, m, estilo);
  // The answer counts as a cancel unless the box replaces it.
  BotaoMensagem resposta = BotaoMensagem::Cancelar;
  QMetaObject::invokeMethod(
      app, [&] { resposta = CaixaDeBotoes(t, m, estilo); }, Qt::BlockingQueuedConnection);
  return resposta;
}

void InstalaNotificadorQt() { DefineNotificador(std::make_shared<NotificadorQt>()); }

}  // namespace korvane
