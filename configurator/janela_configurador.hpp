#pragma once
// "Configurador Concentrador": the window of the "CONFIG" mode. Three pages
// without tabs: the controller list, the data page of one controller (tabs
// "Dados" and "Bicos") and the service page. The logic lives in
// ApresentadorConcentradores; this is its view.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "configurator/apresentador_concentradores.hpp"
#include "configurator/configurador.hpp"
#include "platform/main_thread_dispatcher.hpp"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTabWidget;

namespace korvane {

class PaginaServico;

class Tform_configuracao_automacao : public QWidget {
 public:
  // Makes the service page as a child of the given widget.
  using FabricaPaginaServico = std::function<PaginaServico*(QWidget* pai)>;

  // iniciaLeituraDebug: what "Leitura DEBUG" starts (nothing when empty);
  // without a factory the service page drives the real systemctl; without
  // an opener connections come from UtilsDB::getConexao.
  Tform_configuracao_automacao(std::string versao, IniciaLeituraDebug iniciaLeituraDebug,
                               FabricaPaginaServico fabrica = {}, ApresentadorConcentradores::AbreConexao abre = {},
                               QWidget* pai = nullptr);
  ~Tform_configuracao_automacao() override;

  ApresentadorConcentradores& Apresentador() { return apresentador_; }
  PaginaServico* Servico() const { return paginaServico_; }
  // The database was reached when the window was first shown.
  bool Aberta() const { return aberta_; }
  // Ends a reading started by "Leitura DEBUG" and waits for it.
  void EncerraLeituraDebug();

  void actIncluirExecute();
  void actAlterarExecute();
  void actSalvarExecute();
  void actSairExecute();
  void actConfigurarServicoExecute();
  void btnProcessoLeituraClick();
  void btnCartaoClick();

  QStackedWidget* pgcPrincipal = nullptr;
  QWidget* tsConsulta = nullptr;
  QWidget* tsDados = nullptr;
  QWidget* tsServico = nullptr;
  QLabel* lblVersao = nullptr;
  QTableWidget* grdConcentradores = nullptr;
  QPushButton* btnIncluir = nullptr;
  QPushButton* btnAlterar = nullptr;
  QPushButton* btnConfigurarServico = nullptr;
  QPushButton* btnSair = nullptr;
  QTabWidget* pgcDados = nullptr;
  QWidget* cxTabDados = nullptr;
  QWidget* cxTabBicos = nullptr;
  QPushButton* btnSalvar = nullptr;
  QComboBox* cbbConcentradorConectadoPDV = nullptr;
  QFrame* pnlIdentifid = nullptr;
  QComboBox* cbbPossuiIdentifid = nullptr;
  QComboBox* cbbTipoConexao = nullptr;
  QLabel* lblPortaConcentrador = nullptr;
  QLineEdit* editPortaConcentrador = nullptr;
  QLabel* lblIpConcentrador = nullptr;
  QLineEdit* editIpConcentrador = nullptr;
  QFrame* pnlUtilizaTrocaPrecoIDF = nullptr;
  QComboBox* cbbUtilizaTrocaPrecoIDF = nullptr;
  QFrame* pnlModeloConcentrador = nullptr;
  QComboBox* cbbModeloConcentrador = nullptr;
  QLineEdit* editTempoVoltarPreco = nullptr;
  QCheckBox* cxCheckBoxEncerranteFiscal = nullptr;
  QCheckBox* cxCbxDuplaIdentificacao = nullptr;
  QCheckBox* cxCbxAbastValorZerado = nullptr;
  QCheckBox* cxDescartarAbastBicoNaoCadastrado = nullptr;
  QCheckBox* cbCbxSincronizarIDF = nullptr;
  QCheckBox* cbCbxBloquearLeituraDataTurno = nullptr;
  QTableWidget* grdBicos = nullptr;
  QAction* actIncluir = nullptr;
  QAction* actAlterar = nullptr;
  QAction* actSalvar = nullptr;
  QAction* actSair = nullptr;
  QAction* actConfigurarServico = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MontaJanela(const FabricaPaginaServico& fabrica);
  QWidget* MontaConsulta();
  QWidget* MontaDados();
  QWidget* MontaAbaDados();
  QWidget* MontaAbaBicos();
  QWidget* MontaServico(const FabricaPaginaServico& fabrica);
  void FormShow();
  // Controls from the presenter and back.
  void MostraPagina();
  void MostraConcentradores();
  void MostraDados();
  void MostraBicos();
  // Runs F1 or F2 and shows the data page it loaded.
  void MostraEdicao(const std::function<void()>& comando);
  void Protegido(const std::function<void()>& comando);

  ApresentadorConcentradores apresentador_;
  std::string versao_;
  IniciaLeituraDebug iniciaLeituraDebug_;
  LeituraDebug leitura_;
  // The reading cycles of "Leitura DEBUG" run here, between the window's events.
  platform::MainThreadDispatcher principal_;
  QTimer tmrPrincipal_;
  PaginaServico* paginaServico_ = nullptr;
  bool mostrada_ = false;
  bool aberta_ = false;
  // Set while the controls are filled from the presenter, so their change
  // signals do not count as the user's picks.
  bool carregando_ = false;
};

}  // namespace korvane
