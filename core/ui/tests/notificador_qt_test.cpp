/*
 * Exercises the Qt notifier by answering its dialogs from inside the test. Each case sets up a
 * Respondedor with a callback, then makes the notifier call; the callback records what the dialog
 * shows and presses a button, which lets the call return. The expectations then compare the
 * recorded values and the returned answer. The last test calls from other threads, so there the
 * test thread has to process events itself.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <atomic>
#include <thread>

#include "core/ui/notificador_qt.hpp"
#include "core/ui/tests/ambiente_qt.hpp"

namespace korvane {
namespace {

using testing::Respondedor;

// Holds copies of a box's properties, so the expectations can run after the call has returned
// without touching the box again.
struct CaixaVista {
  QString titulo, texto;
  QMessageBox::Icon icone = QMessageBox::NoIcon;
  bool sempreNoTopo = false;
  Qt::TextFormat formato = Qt::AutoText;
  QMessageBox::StandardButtons botoes;
  QMessageBox::StandardButton padrao = QMessageBox::NoButton;
};

CaixaVista Observa(QMessageBox* caixa) {
  CaixaVista v;
  v.titulo = caixa->windowTitle();
  v.texto = caixa->text();
  v.icone = caixa->icon();
  v.sempreNoTopo = caixa->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  v.formato = caixa->textFormat();
  v.botoes = caixa->standardButtons();
  // Turns the default button's pointer into its enum value; a box without a default button gives
  // NoButton.
  v.padrao = caixa->defaultButton() ? caixa->standardButton(caixa->defaultButton()) : QMessageBox::NoButton;
  return v;
}

TEST(NotificadorQtTest, MostraUsaOIconeDaTabelaSempreNoTopo) {
  const struct {
    IconeMensagem icone;
    QMessageBox::Icon esperado;
  } casos[] = {
      {IconeMensagem::Informacao, QMessageBox::Information}, {IconeMensagem::Nenhum, QMessageBox::NoIcon},
      {IconeMensagem::Erro, QMessageBox::Critical},          {IconeMensagem::Advertencia, QMessageBox::Warning},
  };
  NotificadorQt notificador;
  for (const auto& caso : casos) {
    CaixaVista vista;
    // Must exist before the notifier call, since nothing else here would answer the box. The
    // callback writes to vista by reference, so vista is declared first and outlives it.
    Respondedor<QMessageBox> r([&](QMessageBox* caixa) {
      vista = Observa(caixa);
      caixa->button(QMessageBox::Ok)->click();
    });
    notificador.Mostra("Automação", "O configurador será fechado.\r\nFavor abrir <novamente>.", caso.icone);
    // Stops the test if the box was not answered exactly once, as vista would then not describe
    // this case.
    ASSERT_EQ(r.Vezes(), 1);
    EXPECT_EQ(vista.icone, caso.esperado);
    EXPECT_EQ(vista.titulo, QStringLiteral("Automação"));
    // The \r\n passed in is expected as a single \n, and the angle brackets must survive
    // literally, which the plain text format ensures.
    EXPECT_EQ(vista.texto, QStringLiteral("O configurador será fechado.\nFavor abrir <novamente>."));
    EXPECT_EQ(vista.formato, Qt::PlainText);
    EXPECT_TRUE(vista.sempreNoTopo);
    EXPECT_EQ(vista.botoes, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
}

TEST(NotificadorQtTest, ConfirmaTemNaoComoPadraoSalvoPedido) {
  const struct {
    // Each row clicks the button that is not the default, so the answer can only come from the
    // click: with false the default is No, Yes is clicked and true comes back.
    bool simComoPadrao;
    QMessageBox::StandardButton clica;
    QMessageBox::StandardButton padraoEsperado;
    bool resposta;
  } casos[] = {
      {false, QMessageBox::Yes, QMessageBox::No, true},
      {true, QMessageBox::No, QMessageBox::Yes, false},
  };
  NotificadorQt notificador;
  for (const auto& caso : casos) {
    CaixaVista vista;
    Respondedor<QMessageBox> r([&](QMessageBox* caixa) {
      vista = Observa(caixa);
      caixa->button(caso.clica)->click();
    });
    EXPECT_EQ(notificador.Confirma("T", "Continuar?", caso.simComoPadrao), caso.resposta);
    EXPECT_EQ(vista.icone, QMessageBox::Question);
    EXPECT_EQ(vista.botoes, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(vista.padrao, caso.padraoEsperado);
    EXPECT_TRUE(vista.sempreNoTopo);
  }
}

TEST(NotificadorQtTest, PerguntaMostraOsBotoesDoEstiloEDizQualFechou) {
  const struct {
    // A sum of a button set and an icon: 36 is 4 (Yes, No) + 32 (question), and 262179 is 262144 +
    // 32 + 3 (Yes, No, Cancel). With no icon part, as in 5, the box has no icon.
    int estilo;
    QMessageBox::StandardButtons botoes;
    QMessageBox::Icon icone;
    QMessageBox::StandardButton clica;
    BotaoMensagem resposta;
  } casos[] = {
      {262179, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Yes,
       BotaoMensagem::Sim},
      {262179, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::Cancel,
       BotaoMensagem::Cancelar},
      {36, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No, BotaoMensagem::Nao},
      {2 + 48, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Warning,
       QMessageBox::Ignore, BotaoMensagem::Ignorar},
      {1 + 64, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information, QMessageBox::Ok, BotaoMensagem::OK},
      {5, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoIcon, QMessageBox::Retry, BotaoMensagem::Repetir},
  };
  NotificadorQt notificador;
  for (const auto& caso : casos) {
    CaixaVista vista;
    Respondedor<QMessageBox> r([&](QMessageBox* caixa) {
      vista = Observa(caixa);
      caixa->button(caso.clica)->click();
    });
    EXPECT_EQ(notificador.Pergunta("Korvane Automação", "Confirma?", caso.estilo), caso.resposta);
    EXPECT_EQ(vista.botoes, caso.botoes);
    EXPECT_EQ(vista.icone, caso.icone);
    EXPECT_EQ(vista.titulo, QStringLiteral("Korvane Automação"));
    EXPECT_TRUE(vista.sempreNoTopo);
  }
}

TEST(NotificadorQtTest, DigitaDevolveOTextoOuNadaAoCancelar) {
  NotificadorQt notificador;
  QString titulo, prompt, inicial;
  {
    // The block ends this responder before the next one is created, so the accepting callback
    // cannot also answer the dialog meant to be cancelled.
    Respondedor<QInputDialog> r([&](QInputDialog* d) {
      titulo = d->windowTitle();
      prompt = d->labelText();
      inicial = d->textValue();
      // Replaces the initial "atual", so the result shows that the edited text is returned and not
      // the starting value.
      d->setTextValue(QStringLiteral("posto_novo"));
      d->accept();
    });
    EXPECT_EQ(notificador.Digita("Título", "Digite o nome do banco :", "atual"), "posto_novo");
  }
  EXPECT_EQ(titulo, QStringLiteral("Título"));
  EXPECT_EQ(prompt, QStringLiteral("Digite o nome do banco :"));
  EXPECT_EQ(inicial, QStringLiteral("atual"));
  Respondedor<QInputDialog> r([](QInputDialog* d) { d->reject(); });
  // Cancelling gives nullopt even though the field held "x", which keeps it distinct from an
  // accepted text.
  EXPECT_EQ(notificador.Digita("T", "P", "x"), std::nullopt);
}

// The log writer thread reports rotation failures through the notifier: it
// must not wait for a user, while a question from another thread still gets
// its answer from the GUI thread.
TEST(NotificadorQtTest, OutraThreadNaoEsperaAvisoMasEsperaResposta) {
  NotificadorQt notificador;
  // This thread processes no events until after the join, so a Mostra that waited for the box to
  // be closed would hang the test here.
  std::thread aviso([&] { notificador.Mostra("T", "falha ao compactar", IconeMensagem::Erro); });
  aviso.join();  // returned although nobody has seen the box yet

  QString textoAviso;
  {
    Respondedor<QMessageBox> r([&](QMessageBox* caixa) {
      textoAviso = caixa->text();
      caixa->button(QMessageBox::Ok)->click();
    });
    while (r.Vezes() == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(textoAviso, QStringLiteral("falha ao compactar"));

  // Atomic because this thread polls it while the other one sets it; resposta can stay a plain
  // bool, as it is read only after the join.
  std::atomic<bool> pronto{false};
  bool resposta = false;
  Respondedor<QMessageBox> r([](QMessageBox* caixa) { caixa->button(QMessageBox::Yes)->click(); });
  // Confirma needs its answer from this thread, so events are processed until pronto is set;
  // joining straight away would leave both threads waiting for each other.
  std::thread pergunta([&] {
    resposta = notificador.Confirma("T", "Sim?", false);
    pronto = true;
  });
  while (!pronto) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  pergunta.join();
  EXPECT_TRUE(resposta);
}

}  // namespace
}  // namespace korvane
