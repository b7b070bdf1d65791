#pragma once
// "Relatório de Advertências": a tree of warnings with an OK button. It frees
// itself when closed, so it is made on the heap, owned by a parent or by Qt.
#include <QDialog>

class QFileDialog;
class QFrame;
class QPushButton;
class QTreeWidget;

namespace korvane {

class Tform_exibe_erro : public QDialog {
 public:
  explicit Tform_exibe_erro(QWidget* AOwner = nullptr);

  void BitBtn2Click();
  // The button stays hidden; exporting was never finished.
  void btnExportarClick();

  QTreeWidget* tvErros = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* btnExportar = nullptr;
  QFileDialog* dlgSaveTxt = nullptr;
};

}  // namespace korvane
