// The widgets of the configurator window: pages, grids, the data tab's
// panels and the commands with their keys.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "configurator/janela_configurador.hpp"
#include "configurator/pagina_servico.hpp"

namespace korvane {
namespace {

QString Qt8(const std::string& texto) { return QString::fromStdString(texto); }

// Sets the object name and returns the widget with its own type, so a new widget can be named and
// assigned in one expression. The name is what findChild and style sheets look for.
template <class W>
W* Nomeado(W* widget, const char* nome) {
  widget->setObjectName(QString::fromLatin1(nome));
  return widget;
}

QLabel* Rotulo(const char* texto, QWidget* pai) { return new QLabel(QString::fromUtf8(texto), pai); }

QPushButton* Botao(const char* texto, const char* nome, QWidget* pai) {
  auto* botao = Nomeado(new QPushButton(QString::fromUtf8(texto), pai), nome);
  botao->setMinimumHeight(34);
  // A click leaves the focus in the field being edited, and Tab goes past the buttons.
  botao->setFocusPolicy(Qt::NoFocus);
  return botao;
}

// Rows are added in the order of Opcoes(), so a row number of the box is a position in that list;
// MostraDados relies on this when it passes Indice() to the box. The value travels with its text
// as the item's data.
QComboBox* Lista(const ListaValores& lista, const char* nome, QWidget* pai) {
  auto* combo = Nomeado(new QComboBox(pai), nome);
  for (const OpcaoLista& opcao : lista.Opcoes()) combo->addItem(Qt8(opcao.texto), Qt8(opcao.valor));
  // Qt selects the first row as soon as one is added; -1 shows the box empty until MostraDados
  // sets the loaded choice.
  combo->setCurrentIndex(-1);
  return combo;
}

QCheckBox* Caixa(const char* texto, const char* nome, QWidget* pai) {
  return Nomeado(new QCheckBox(QString::fromUtf8(texto), pai), nome);
}

QTableWidget* Grade(const QStringList& titulos, const char* nome, QWidget* pai) {
  auto* grade = Nomeado(new QTableWidget(0, static_cast<int>(titulos.size()), pai), nome);
  grade->setHorizontalHeaderLabels(titulos);
  // Stops text editing in the cells; a cell with Qt::ItemIsUserCheckable can still be ticked.
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->verticalHeader()->setVisible(false);
  grade->horizontalHeader()->setStretchLastSection(true);
  return grade;
}

// A borderless frame used for grouping: hiding it hides the controls inside it together.
QFrame* Painel(const char* nome, QWidget* pai) {
  auto* painel = Nomeado(new QFrame(pai), nome);
  painel->setFrameShape(QFrame::NoFrame);
  return painel;
}

}  // namespace

// Builds the pages first and the commands last, because the final loop needs both the buttons and
// the actions. The presenter must already exist, since the lists on the data page take their
// options from it.
void Tform_configuracao_automacao::MontaJanela(const FabricaPaginaServico& fabrica) {
  setObjectName(QStringLiteral("form_configuracao_automacao"));
  setWindowTitle(QStringLiteral("Configurador Concentrador"));
  resize(1200, 620);

  pgcPrincipal = Nomeado(new QStackedWidget(this), "pgcPrincipal");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pgcPrincipal);
  tsConsulta = MontaConsulta();
  tsDados = MontaDados();
  tsServico = MontaServico(fabrica);
  pgcPrincipal->addWidget(tsConsulta);
  pgcPrincipal->addWidget(tsDados);
  pgcPrincipal->addWidget(tsServico);

  // The keys act wherever the focus is inside the window; each button runs its command.
  const auto comando = [this](QAction*& acao, const char* nome, const char* texto, Qt::Key tecla,
                              void (Tform_configuracao_automacao::*executa)()) {
    acao = Nomeado(new QAction(QString::fromUtf8(texto), this), nome);
    acao->setShortcut(QKeySequence(tecla));
    acao->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only once its action belongs to a widget; without this the keys would do
    // nothing while the buttons still worked.
    addAction(acao);
    // executa is captured by value because the parameter is gone by the time the action fires.
    // Going through Protegido makes the visible page follow the presenter after the command.
    connect(acao, &QAction::triggered, this, [this, executa] { Protegido([this, executa] { (this->*executa)(); }); });
  };
  comando(actIncluir, "actIncluir", "F1 - Incluir", Qt::Key_F1, &Tform_configuracao_automacao::actIncluirExecute);
  comando(actAlterar, "actAlterar", "F2 - Alterar", Qt::Key_F2, &Tform_configuracao_automacao::actAlterarExecute);
  comando(actConfigurarServico, "actConfigurarServico", "F3 - Configurar Serviço", Qt::Key_F3,
          &Tform_configuracao_automacao::actConfigurarServicoExecute);
  comando(actSalvar, "actSalvar", "F10 - Salvar", Qt::Key_F10, &Tform_configuracao_automacao::actSalvarExecute);
  comando(actSair, "actSair", "Esc - Sair", Qt::Key_Escape, &Tform_configuracao_automacao::actSairExecute);
  // The pairs copy the pointers, so this must follow the calls above. A button triggers its action
  // rather than the method, so key and button share one path, and a disabled action stops both.
  for (auto [botao, acao] : {std::pair{btnIncluir, actIncluir}, std::pair{btnAlterar, actAlterar},
                             std::pair{btnConfigurarServico, actConfigurarServico}, std::pair{btnSalvar, actSalvar},
                             std::pair{btnSair, actSair}}) {
    connect(botao, &QPushButton::clicked, acao, &QAction::trigger);
  }
}

QWidget* Tform_configuracao_automacao::MontaConsulta() {
  auto* pagina = Nomeado(new QWidget(this), "tsConsulta");
  auto* titulo = Rotulo("Concentradores", pagina);
  QFont fonte = titulo->font();
  // Relative to the default font of the label: 9 points become 15.
  fonte.setPointSize(fonte.pointSize() + 6);
  fonte.setBold(true);
  titulo->setFont(fonte);
  // Empty until FormShow writes the version given to the constructor.
  lblVersao = Nomeado(Rotulo("", pagina), "lblVersao");
  lblVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* topo = new QHBoxLayout;
  topo->addWidget(titulo);
  topo->addStretch();
  topo->addWidget(lblVersao);

  // Fourteen titles, one for each entry of kColunas in the same order. The cells are placed by
  // position, so a title moved here alone would head the wrong data.
  grdConcentradores = Grade({QStringLiteral("Habilitado"), QStringLiteral("Id"), QStringLiteral("Ultima Leitura"),
                             QStringLiteral("IP"), QStringLiteral("Porta-TCP"), QStringLiteral("COM"),
                             QStringLiteral("Em Rede"), QStringLiteral("Modelo"), QStringLiteral("Protocolo"),
                             QString::fromUtf8("Tempo Retorno Cartão Preço"), QString::fromUtf8("Usa Cartão de Preço"),
                             QStringLiteral("Encerrante Fiscal"), QString::fromUtf8("Dupla Identificação"),
                             QStringLiteral("Permite Abastecimento Zerado")},
                            "grdConcentradores", pagina);

  btnIncluir = Botao("F1 - Incluir", "btnIncluir", pagina);
  btnAlterar = Botao("F2 - Alterar", "btnAlterar", pagina);
  btnConfigurarServico = Botao("F3 - Configurar Serviço", "btnConfigurarServico", pagina);
  btnSair = Botao("Esc - Sair", "btnSair", pagina);
  auto* botoes = new QHBoxLayout;
  for (QPushButton* botao : {btnIncluir, btnAlterar, btnConfigurarServico}) botoes->addWidget(botao);
  botoes->addStretch();
  botoes->addWidget(btnSair);

  auto* layout = new QVBoxLayout(pagina);
  layout->addLayout(topo);
  layout->addWidget(grdConcentradores, 1);
  layout->addLayout(botoes);
  return pagina;
}

QWidget* Tform_configuracao_automacao::MontaDados() {
  auto* pagina = Nomeado(new QWidget(this), "tsDados");
  pgcDados = Nomeado(new QTabWidget(pagina), "pgcDados");
  cxTabDados = MontaAbaDados();
  cxTabBicos = MontaAbaBicos();
  // The order is relied on: MostraPagina and the currentChanged handler take index 0 as "Dados"
  // and 1 as "Bicos".
  pgcDados->addTab(cxTabDados, QStringLiteral("Dados"));
  pgcDados->addTab(cxTabBicos, QStringLiteral("Bicos"));
  btnSalvar = Botao("F10 - Salvar", "btnSalvar", pagina);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  rodape->addWidget(btnSalvar);
  auto* layout = new QVBoxLayout(pagina);
  layout->addWidget(pgcDados, 1);
  layout->addLayout(rodape);
  return pagina;
}

// Creates the controls of the data tab and fills the lists with their options; the values come
// later from MostraDados. Controls that are hidden as a group sit in their own panel, so the
// visibility rule switches a few widgets instead of each label and box.
QWidget* Tform_configuracao_automacao::MontaAbaDados() {
  auto* aba = Nomeado(new QWidget(this), "cxTabDados");
  const DadosConcentrador& dados = apresentador_.Dados();

  // Controller type, connection type, port and IP: always shown.
  auto* configuracao = Painel("pnlConfiguracaoConcentrador", aba);
  auto* grade = new QGridLayout(configuracao);
  cbbConcentradorConectadoPDV = Lista(dados.tipo, "cbbConcentradorConectadoPDV", configuracao);
  cbbConcentradorConectadoPDV->setMaxVisibleItems(9);
  grade->addWidget(Rotulo("Concentrador conectado a este PDV:", configuracao), 0, 0);
  grade->addWidget(cbbConcentradorConectadoPDV, 0, 1);

  pnlIdentifid = Painel("pnlIdentifid", configuracao);
  auto* identifid = new QHBoxLayout(pnlIdentifid);
  identifid->setContentsMargins(0, 0, 0, 0);
  cbbPossuiIdentifid = Lista(dados.possuiIdentifid, "cbbPossuiIdentifid", pnlIdentifid);
  identifid->addWidget(Rotulo("Possui Identifid?", pnlIdentifid));
  identifid->addWidget(cbbPossuiIdentifid, 1);
  grade->addWidget(pnlIdentifid, 0, 2);

  cbbTipoConexao = Lista(dados.tipoConexao, "cbbTipoConexao", configuracao);
  grade->addWidget(Rotulo("Tipo de conexão:", configuracao), 1, 0);
  grade->addWidget(cbbTipoConexao, 1, 1);
  // Kept as a member because MostraDados replaces this text with the label for the current
  // choices.
  lblPortaConcentrador = Nomeado(Rotulo("Porta do concentrador:", configuracao), "lblPortaConcentrador");
  editPortaConcentrador = Nomeado(new QLineEdit(configuracao), "editPortaConcentrador");
  editPortaConcentrador->setToolTip(QString::fromUtf8("Utilize somente números para identificar a porta"));
  grade->addWidget(lblPortaConcentrador, 2, 0);
  grade->addWidget(editPortaConcentrador, 2, 1);
  lblIpConcentrador = Nomeado(Rotulo("IP do concentrador:", configuracao), "lblIpConcentrador");
  editIpConcentrador = Nomeado(new QLineEdit(configuracao), "editIpConcentrador");
  // Each field holds what its column holds.
  editPortaConcentrador->setMaxLength(kTamanhoPorta);
  // The pattern has to match the whole text, so "80" is taken and the "a" of "80a" is refused
  // while typing. The star also accepts an empty box. The box is the validator's parent and
  // deletes it.
  editPortaConcentrador->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), editPortaConcentrador));
  editIpConcentrador->setMaxLength(kTamanhoIp);
  // Letters and the hyphen are allowed, so a host name such as "pdv-01" can be typed as well as a
  // dotted address; a space or a colon cannot.
  editIpConcentrador->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9.-]*"), editIpConcentrador));
  grade->addWidget(lblIpConcentrador, 3, 0);
  grade->addWidget(editIpConcentrador, 3, 1);

  pnlUtilizaTrocaPrecoIDF = Painel("pnlUtilizaTrocaPrecoIDF", aba);
  auto* troca = new QHBoxLayout(pnlUtilizaTrocaPrecoIDF);
  cbbUtilizaTrocaPrecoIDF = Lista(dados.trocaPrecoIdf, "cbbUtilizaTrocaPrecoIDF", pnlUtilizaTrocaPrecoIDF);
  troca->addWidget(Rotulo("Utiliza troca de preço via cartão IDF?", pnlUtilizaTrocaPrecoIDF));
  troca->addWidget(cbbUtilizaTrocaPrecoIDF, 1);

  // Holds the model and the return time, so both come and go together.
  pnlModeloConcentrador = Painel("pnlModeloConcentrador", aba);
  auto* modelo = new QGridLayout(pnlModeloConcentrador);
  cbbModeloConcentrador = Lista(dados.modelo, "cbbModeloConcentrador", pnlModeloConcentrador);
  editTempoVoltarPreco = Nomeado(new QLineEdit(pnlModeloConcentrador), "editTempoVoltarPreco");
  modelo->addWidget(Rotulo("Modelo concentrador:", pnlModeloConcentrador), 0, 0);
  modelo->addWidget(cbbModeloConcentrador, 0, 1);
  modelo->addWidget(Rotulo("Tempo para voltar preço da bomba:", pnlModeloConcentrador), 1, 0);
  editTempoVoltarPreco->setMaxLength(kTamanhoTempoRetorno);
  // Digits only, with the unit in a separate label, so the text handed to the presenter is the
  // bare number.
  editTempoVoltarPreco->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), editTempoVoltarPreco));
  modelo->addWidget(editTempoVoltarPreco, 1, 1);
  modelo->addWidget(Rotulo("Minutos", pnlModeloConcentrador), 1, 2);

  // The six ticks are placed straight on the tab rather than in a panel; MostraDados shows or
  // hides cxCbxDuplaIdentificacao by itself.
  cxCheckBoxEncerranteFiscal = Caixa("Apurar encerrante Fiscal", "cxCheckBoxEncerranteFiscal", aba);
  cxCbxDuplaIdentificacao = Caixa("Dupla Identificação (Cartão de Cliente)", "cxCbxDuplaIdentificacao", aba);
  cxCbxAbastValorZerado = Caixa(
      "Permitir Abastecimentos Com Valor Zerado(O sistema ira calcular pela diferença do encerrante)",
      "cxCbxAbastValorZerado", aba);
  cxDescartarAbastBicoNaoCadastrado =
      Caixa("Descartar Abastecimento de Bico Não Cadastrado", "cxDescartarAbastBicoNaoCadastrado", aba);
  cbCbxSincronizarIDF = Caixa("Sincronizar cartões do sistema com a automação.", "cbCbxSincronizarIDF", aba);
  cbCbxBloquearLeituraDataTurno =
      Caixa("Bloquear leitura caso data do caixa seja diferente da data corrente.", "cbCbxBloquearLeituraDataTurno",
            aba);

  auto* layout = new QVBoxLayout(aba);
  layout->addWidget(configuracao);
  layout->addWidget(pnlUtilizaTrocaPrecoIDF);
  layout->addWidget(pnlModeloConcentrador);
  // This is the order from top to bottom. A hidden tick takes no room, so the ones below it move
  // up.
  for (QCheckBox* caixa : {cxCheckBoxEncerranteFiscal, cxCbxDuplaIdentificacao, cxCbxAbastValorZerado,
                           cxDescartarAbastBicoNaoCadastrado, cbCbxSincronizarIDF, cbCbxBloquearLeituraDataTurno}) {
    layout->addWidget(caixa);
  }
  layout->addStretch();
  return aba;
}

// The grid starts empty and MostraBicos fills it. The column order must match that method: the
// tick first, then reference, product and controller code.
QWidget* Tform_configuracao_automacao::MontaAbaBicos() {
  auto* aba = Nomeado(new QWidget(this), "cxTabBicos");
  grdBicos = Grade({QString(), QString::fromUtf8("Referência"), QStringLiteral("Produto"),
                    QStringLiteral("Cod. Concentrador")},
                   "grdBicos", aba);
  // Fixed means the user cannot drag this column; MostraBicos also leaves it out when it fits the
  // others to their contents, so the 52 pixels stay.
  grdBicos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
  grdBicos->setColumnWidth(0, 52);
  auto* layout = new QVBoxLayout(aba);
  layout->addWidget(grdBicos);
  return aba;
}

// An empty factory means the standard page. A factory has to return a page, because the
// constructor uses its buttons right after MontaJanela. It is called while the window is still
// being built, with the window as parent, so Qt deletes the page along with it.
QWidget* Tform_configuracao_automacao::MontaServico(const FabricaPaginaServico& fabrica) {
  paginaServico_ = fabrica ? fabrica(this) : new PaginaServico(platform::SystemRunner(), this);
  return paginaServico_;
}

}  // namespace korvane
