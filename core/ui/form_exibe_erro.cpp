/*
 * Builds a fixed-size window with a tree above a footer that holds the OK button. The constructor
 * does the whole layout and adds no rows to the tree, which is reachable through tvErros. Closing
 * the window also deletes it, so no pointer to it may be used afterwards.
 */
#include "core/ui/form_exibe_erro.hpp"

#include <QFileDialog>
#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace korvane {
namespace {

constexpr int kLargura = 521;
constexpr int kAltura = 312;
constexpr int kAlturaRodape = 31;
constexpr int kLarguraPainelDireito = 185;

// Child positions are relative to their panel, so a widget given another parent would land
// elsewhere.
QFrame* Painel(QWidget* pai, const char* nome) {
  auto* painel = new QFrame(pai);  // owned by its parent widget
  painel->setObjectName(QString::fromLatin1(nome));
  painel->setFrameShape(QFrame::NoFrame);
  return painel;
}

}  // namespace

Tform_exibe_erro::Tform_exibe_erro(QWidget* AOwner) : QDialog(AOwner) {
  setObjectName(QStringLiteral("form_exibe_erro"));
  setWindowTitle(QStringLiteral("Relatório de Advertências"));
  // A window of its own (taskbar button), close box only, above the others.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setFixedSize(kLargura, kAltura);
  // Made once and not kept by anyone: closing it frees it.
  setAttribute(Qt::WA_DeleteOnClose);

  tvErros = new QTreeWidget(this);
  tvErros->setObjectName(QStringLiteral("tvErros"));
  tvErros->setGeometry(8, 8, 505, 260);
  tvErros->setIndentation(19);
  tvErros->setHeaderHidden(true);

  Panel1 = Painel(this, "Panel1");
  // The footer starts at 312 - 31 = 281, below the tree, which ends at 8 + 260 = 268.
  Panel1->setGeometry(0, kAltura - kAlturaRodape, kLargura, kAlturaRodape);
  Panel2 = Painel(Panel1, "Panel2");
  // The panel starts at 521 - 185 = 336, so the OK button spans 438 to 513 and lines up with the
  // tree's right edge, 8 + 505 = 513.
  Panel2->setGeometry(kLargura - kLarguraPainelDireito, 0, kLarguraPainelDireito, kAlturaRodape);

  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("&OK"), Panel2);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(102, 2, 75, 25);
  BitBtn2->setCursor(Qt::PointingHandCursor);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  btnExportar =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Exportar"), Panel1);
  btnExportar->setObjectName(QStringLiteral("btnExportar"));
  btnExportar->setGeometry(8, 2, 75, 25);
  btnExportar->setVisible(false);
  connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });

  dlgSaveTxt = new QFileDialog(this);
  dlgSaveTxt->setObjectName(QStringLiteral("dlgSaveTxt"));
  dlgSaveTxt->setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one, so "lista" becomes "lista.txt".
  dlgSaveTxt->setDefaultSuffix(QStringLiteral("txt"));
  dlgSaveTxt->setNameFilter(QStringLiteral("Arquivo (*.txt)"));
}

// close() triggers WA_DeleteOnClose, which hiding the window would not do.
void Tform_exibe_erro::BitBtn2Click() { close(); }

void Tform_exibe_erro::btnExportarClick() {}

}  // namespace korvane
