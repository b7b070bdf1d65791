#pragma once
// Registers an identification card in a controller's memory, the card code
// typed or taken from the employees that have one. The logic lives in
// ApresentadorCartao; this is its view.
#include <QDialog>
#include <memory>

#include "platform/pg_connection.hpp"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace korvane {

class ApresentadorCartao;

class DialogoCartaoIdentificacao : public QDialog {
 public:
  // concentrador: the controller's key (con_cd_concentrador).
  DialogoCartaoIdentificacao(pg::Connection& conexao, int concentrador, QWidget* pai = nullptr);
  ~DialogoCartaoIdentificacao() override;

  ApresentadorCartao& Apresentador() const { return *apresentador_; }

  void btnFuncionarioClick();
  void btnGravarClick();
  void btnVoltarClick();
  // A panel of the employee grid was clicked.
  void FuncionarioClick(int linha);

  QStackedWidget* paginas = nullptr;
  QWidget* cxTabSheet1 = nullptr;  // card page
  QWidget* cxTabSheet2 = nullptr;  // employee page
  QLineEdit* cxEditCartao = nullptr;
  QPushButton* btnFuncionario = nullptr;
  QLabel* lblControle = nullptr;
  QComboBox* cbbTipo = nullptr;
  QPushButton* btnGravar = nullptr;
  QPushButton* btnCancelar = nullptr;
  QWidget* gradeFuncionarios = nullptr;
  QPushButton* btnVoltar = nullptr;
  QPushButton* btnSair = nullptr;

 private:
  void MontaJanela();
  void MostraFuncionarios();
  void Protegido(void (DialogoCartaoIdentificacao::*evento)());

  std::unique_ptr<ApresentadorCartao> apresentador_;
  QGridLayout* grade_ = nullptr;
};

}  // namespace korvane
