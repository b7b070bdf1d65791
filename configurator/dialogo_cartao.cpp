/*
 * Lets the user type a card code or pick it from a grid of employees, and hands it to the
 * presenter to be registered. The dialog has two stacked pages built once by MontaJanela: the card
 * page, and the employee page whose grid is rebuilt after each successful load. Picking an
 * employee copies the presenter's answer into the card text and returns to the first page; saving
 * reads that text and the type box. Button events that call the presenter run under
 * EventoProtegido, so an exception ends as a message and the dialog stays open.
 */
#include "configurator/dialogo_cartao.hpp"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

#include "configurator/apresentador_cartao.hpp"
#include "configurator/evento_protegido.hpp"
#include "core/mensagens.hpp"
#include "core/notificador.hpp"

namespace korvane {
namespace {

// Used as both divisor and modulus in MostraFuncionarios, so it alone sets the width of the grid.
constexpr int kFuncionariosPorLinha = 5;

QString Qt8(const std::string& texto) { return QString::fromStdString(texto); }

void Mostra(const std::string& texto, IconeMensagem icone) {
  NotificadorAtual()->Mostra(TituloMensagens(), texto, icone);
}

// One employee of the grid; a click on it or on one of its texts picks it.
class PainelFuncionario : public QFrame {
 public:
  // The employee's texts are copied into labels here, so the panel keeps no reference to f. The
  // click arrives as a callback instead of a Qt signal, which spares this local class the Q_OBJECT
  // macro.
  PainelFuncionario(const FuncionarioCartao& f, std::function<void()> aoClicar, QWidget* pai)
      : QFrame(pai), aoClicar_(std::move(aoClicar)) {
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(150, 96);
    setCursor(Qt::PointingHandCursor);
    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    // The icon is placed by hand, outside the layout. It spans 4 to 20 pixels across, and the
    // layout's left margin of 24 keeps the texts clear of it.
    icone->move(4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 4, 4, 4);
    for (const std::string* texto : {&f.Codigo, &f.Nome, &f.Cod_Ident}) {
      auto* rotulo = new QLabel(Qt8(*texto), this);
      // Compares addresses, not contents: the code stays on one line while the name and the card
      // identification may wrap.
      rotulo->setWordWrap(texto != &f.Codigo);
      layout->addWidget(rotulo);
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* evento) override {
    // A QLabel ignores mouse presses by default, so a press on one of the texts travels up to this
    // frame and is handled here as well.
    if (evento->button() == Qt::LeftButton && aoClicar_) aoClicar_();
  }

 private:
  std::function<void()> aoClicar_;
};

}  // namespace

DialogoCartaoIdentificacao::DialogoCartaoIdentificacao(pg::Connection& conexao, int concentrador, QWidget* pai)
    : QDialog(pai), apresentador_(std::make_unique<ApresentadorCartao>(conexao, concentrador)) {
  // The widgets exist only after MontaJanela; the page and visibility calls below would use null
  // pointers if they came first.
  MontaJanela();
  paginas->setCurrentWidget(cxTabSheet1);
  const bool tipo = apresentador_->MostraTipo();
  lblControle->setVisible(tipo);
  cbbTipo->setVisible(tipo);
}

// Defined here, where ApresentadorCartao is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
DialogoCartaoIdentificacao::~DialogoCartaoIdentificacao() = default;

void DialogoCartaoIdentificacao::MontaJanela() {
  setObjectName(QStringLiteral("form_cadastro_identfid_servico"));
  setWindowTitle(QStringLiteral("Cadastro de Cartões IdentFid"));
  // CustomizeWindowHint drops the default title bar buttons and WindowTitleHint brings back only
  // the title, so the window offers no close button and is left through "Cancelar" or the Esc key.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(820, 460);

  paginas = new QStackedWidget(this);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(paginas);

  // Card page.
  cxTabSheet1 = new QWidget(paginas);
  auto* titulo = new QLabel(QString::fromUtf8("INFORMAÇÕES DO CARTÃO"), cxTabSheet1);
  QFont fonte = titulo->font();
  fonte.setPointSize(fonte.pointSize() + 4);
  fonte.setBold(true);
  titulo->setFont(fonte);
  auto* lblCartao = new QLabel(QStringLiteral("Código IdentFid"), cxTabSheet1);
  cxEditCartao = new QLineEdit(cxTabSheet1);
  cxEditCartao->setObjectName(QStringLiteral("cxEditCartao"));
  btnFuncionario = new QPushButton(cxTabSheet1);
  btnFuncionario->setObjectName(QStringLiteral("btnFuncionario"));
  btnFuncionario->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  btnFuncionario->setToolTip(QString::fromUtf8("Funcionários"));
  lblControle = new QLabel(QStringLiteral("Controle"), cxTabSheet1);
  cbbTipo = new QComboBox(cxTabSheet1);
  cbbTipo->setObjectName(QStringLiteral("cbbTipo"));
  cbbTipo->setEditable(true);
  // The user may type a type that is not listed. NoInsert keeps such a text out of the list;
  // btnGravarClick reads the edited text, not the selected row.
  cbbTipo->setInsertPolicy(QComboBox::NoInsert);
  for (const auto& tipo : ApresentadorCartao::TiposCartao()) cbbTipo->addItem(Qt8(tipo));
  // Comes after the items because adding the first item to an empty combo box selects it and would
  // replace this text.
  cbbTipo->setEditText(Qt8(std::string(ApresentadorCartao::kTipoInicial)));
  btnGravar = new QPushButton(QStringLiteral("Gravar"), cxTabSheet1);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  btnCancelar = new QPushButton(QStringLiteral("Cancelar"), cxTabSheet1);
  btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

  auto* cartao = new QGridLayout(cxTabSheet1);
  cartao->addWidget(titulo, 0, 0, 1, 3);
  cartao->addWidget(lblCartao, 1, 0);
  cartao->addWidget(cxEditCartao, 1, 1);
  cartao->addWidget(btnFuncionario, 1, 2);
  cartao->addWidget(lblControle, 2, 0);
  cartao->addWidget(cbbTipo, 2, 1);
  // The empty row 3 takes the spare height and keeps the buttons at the bottom of the page.
  cartao->setRowStretch(3, 1);
  auto* acoes = new QHBoxLayout;
  acoes->addStretch(1);
  acoes->addWidget(btnGravar);
  acoes->addWidget(btnCancelar);
  cartao->addLayout(acoes, 4, 0, 1, 3);
  paginas->addWidget(cxTabSheet1);

  // Employee page.
  cxTabSheet2 = new QWidget(paginas);
  auto* rolagem = new QScrollArea(cxTabSheet2);
  rolagem->setWidgetResizable(true);
  gradeFuncionarios = new QWidget(rolagem);
  gradeFuncionarios->setObjectName(QStringLiteral("gradeFuncionarios"));
  grade_ = new QGridLayout(gradeFuncionarios);
  // Without this alignment a few panels would be spread over the whole area instead of filling up
  // from the top left corner.
  grade_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  rolagem->setWidget(gradeFuncionarios);
  btnVoltar = new QPushButton(QStringLiteral("Voltar"), cxTabSheet2);
  btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
  btnSair = new QPushButton(QStringLiteral("Sair"), cxTabSheet2);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  auto* funcionarios = new QVBoxLayout(cxTabSheet2);
  funcionarios->addWidget(rolagem, 1);
  auto* rodape = new QHBoxLayout;
  rodape->addStretch(1);
  rodape->addWidget(btnVoltar);
  rodape->addWidget(btnSair);
  funcionarios->addLayout(rodape);
  paginas->addWidget(cxTabSheet2);

  connect(btnFuncionario, &QPushButton::clicked, this,
          [this] { Protegido(&DialogoCartaoIdentificacao::btnFuncionarioClick); });
  connect(btnGravar, &QPushButton::clicked, this, [this] { Protegido(&DialogoCartaoIdentificacao::btnGravarClick); });
  // Goes straight to QDialog::reject: nothing is saved on the way out, and cards registered before
  // it are not undone here.
  connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnVoltar, &QPushButton::clicked, this, [this] { Protegido(&DialogoCartaoIdentificacao::btnVoltarClick); });
  // "Sair" of the employee page has no action of its own.
}

void DialogoCartaoIdentificacao::Protegido(void (DialogoCartaoIdentificacao::*evento)()) {
  // Serves the handlers without arguments; FuncionarioClick carries a row number and therefore
  // calls EventoProtegido itself.
  EventoProtegido([this, evento] { (this->*evento)(); });
}

void DialogoCartaoIdentificacao::btnFuncionarioClick() {
  // The list is loaded again on every click, so the grid follows the presenter's current list.
  // When it reports nothing to show, the user stays on the card page and the old grid is left
  // untouched but hidden.
  if (!apresentador_->CarregaFuncionarios()) {
    paginas->setCurrentWidget(cxTabSheet1);
    Mostra("Nenhum funcionário cadastrado com IdentFid", IconeMensagem::Informacao);
    return;
  }
  MostraFuncionarios();
  paginas->setCurrentWidget(cxTabSheet2);
}

void DialogoCartaoIdentificacao::MostraFuncionarios() {
  // takeAt hands over the layout item but not its widget, so each is deleted separately. Taking
  // index 0 until it returns null empties the grid. Deleting at once is possible because the
  // rebuild starts from btnFuncionario, not from a click on one of these panels.
  while (QLayoutItem* item = grade_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const auto& lista = apresentador_->Funcionarios();
  for (std::size_t i = 0; i < lista.size(); ++i) {
    // The panel remembers its position in the presenter's list, not the employee. Positions and
    // list must stay in step, which is why a successful load is followed by a rebuild.
    auto* painel = new PainelFuncionario(lista[i], [this, i] { FuncionarioClick(static_cast<int>(i)); },
                                         gradeFuncionarios);
    painel->setObjectName(QStringLiteral("painelFuncionario%1").arg(i));
    // Fills row by row: with five per row, index 7 lands in row 1, column 2.
    grade_->addWidget(painel, static_cast<int>(i) / kFuncionariosPorLinha, static_cast<int>(i) % kFuncionariosPorLinha);
  }
}

void DialogoCartaoIdentificacao::FuncionarioClick(int linha) {
  EventoProtegido([this, linha] {
    // The page changes only after the selection succeeded; if it throws, the message appears over
    // the employee page.
    cxEditCartao->setText(Qt8(apresentador_->SelecionaFuncionario(static_cast<std::size_t>(linha))));
    paginas->setCurrentWidget(cxTabSheet1);
  });
}

void DialogoCartaoIdentificacao::btnVoltarClick() {
  paginas->setCurrentWidget(cxTabSheet1);
  cxEditCartao->setFocus();
}

void DialogoCartaoIdentificacao::btnGravarClick() {
  const TRetornoCadastroCartao retorno =
      apresentador_->Gravar(cxEditCartao->text().toStdString(), cbbTipo->currentText().toStdString());
  // The presenter decides whether a result deserves a message; an empty optional shows none. The
  // dialog remains open afterwards, ready for another card.
  if (const auto mensagem = ApresentadorCartao::MensagemRetorno(retorno)) Mostra(mensagem->texto, mensagem->icone);
}

}  // namespace korvane
