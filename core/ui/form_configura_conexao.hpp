#pragma once
// The database connection settings window: server and port, the list of the
// server's databases, a new database, and saving the choice into the
// connection settings file. A successful save ends the program so that it
// starts again with the new settings.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace korvane {

class Tform_configura_conexao : public QDialog {
 public:
  using EncerraPrograma = std::function<void()>;

  // vCaminhoIni: the settings file to edit; bModoConfigurador: integration
  // mode (appends to Tessaryndo.ini instead, and keeps the program running).
  Tform_configura_conexao(QWidget* AOwner, std::filesystem::path vCaminhoIni, bool bModoConfigurador);

  void FormShow();
  void btnConectarClick();
  void btnNovoBancoClick();
  void btnGravarClick();

  // What "end the program" does after a save; the default flushes the log
  // and exits with status 0.
  void DefineEncerraPrograma(EncerraPrograma encerra);

  // The databases listed by the last successful Conectar.
  const std::vector<std::string>& cdsBancos() const { return cdsBancos_; }

  QStackedWidget* pgcConfiguracao = nullptr;
  QWidget* tsConfiguracao = nullptr;
  QLabel* lbl8 = nullptr;
  QLabel* lblIp = nullptr;
  QLabel* lblPorta = nullptr;
  QLineEdit* edtIp = nullptr;
  QLineEdit* edtPorta = nullptr;
  QPushButton* btnConectar = nullptr;
  QLabel* lblNomeBanco = nullptr;
  QPushButton* btnNovoBanco = nullptr;
  QComboBox* cbbNomeBanco = nullptr;
  QPushButton* btnGravar = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MontaJanela();
  void MostraControlesConectado(bool conectado);
  void CarregaBancos(const std::vector<std::string>& bancos, const std::string& nomeBase);
  bool CriaBanco(const std::string& nome);
  // Runs the installation's database script; true when it ended with status 0.
  bool ExecutaCriaBanco(const std::string& nome);
  void GravaIntegracao(const std::string& host, const std::string& porta, const std::string& banco);
  // Runs an event handler, showing its failure as the error box.
  void Protegido(void (Tform_configura_conexao::*evento)());

  std::filesystem::path ini_;
  bool bConfigurador_;
  std::vector<std::string> cdsBancos_;
  EncerraPrograma encerra_;
};

// Lets UtilsDB::getConexao(true, ...) open this window when it cannot connect.
void InstalaDialogoConexao();

}  // namespace korvane
