/*
 * Checks the warnings window from creation to destruction: first its title, size, flags and
 * children, found by object name, then the buttons once it is shown, and last that clicking OK
 * both hides and deletes it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "core/ui/form_exibe_erro.hpp"

namespace korvane {
namespace {

TEST(FormExibeErroTest, JanelaDeAdvertenciasFechaNoOkESemExportar) {
  QWidget dono;  // frees the window should the test end before it closes
  QPointer<Tform_exibe_erro> janela = new Tform_exibe_erro(&dono);
  Tform_exibe_erro& form = *janela;
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatório de Advertências"));
  EXPECT_EQ(form.size(), QSize(521, 312));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

  auto* arvore = form.findChild<QTreeWidget*>(QStringLiteral("tvErros"));
  ASSERT_NE(arvore, nullptr);
  EXPECT_EQ(arvore->geometry(), QRect(8, 8, 505, 260));
  EXPECT_EQ(arvore->indentation(), 19);
  auto* salvar = form.findChild<QFileDialog*>(QStringLiteral("dlgSaveTxt"));
  ASSERT_NE(salvar, nullptr);
  EXPECT_EQ(salvar->defaultSuffix(), QStringLiteral("txt"));

  // isVisible() is false for children of a window not yet shown, so before this the hidden export
  // button would prove nothing and the OK check would fail.
  form.show();
  auto* exportar = form.findChild<QPushButton*>(QStringLiteral("btnExportar"));
  auto* ok = form.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
  ASSERT_NE(exportar, nullptr);
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(exportar->isVisible());
  EXPECT_TRUE(ok->isVisible());
  EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
  // mapTo gives window coordinates whatever the button's parent: (438, 283) here.
  EXPECT_EQ(ok->mapTo(&form, QPoint(0, 0)), QPoint(521 - 185 + 102, 312 - 31 + 2));

  ok->click();
  EXPECT_FALSE(form.isVisible());
  // No event loop runs in this test, so the deferred deletion is delivered by hand; form dangles
  // afterwards.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(janela.isNull());  // closing freed it
}

}  // namespace
}  // namespace korvane
