/*
 * Builds the service page and ties its widgets to the presenter. A click runs a presenter command
 * through Protegido, and Mostra then copies the presenter's state to the buttons, the status label
 * and the execution callback; the presenter can also ask for Mostra itself through its change
 * callback. The log view works apart from this, on a timer that runs only while the check box is
 * ticked. Commands may wait in a nested event loop, so other clicks and ticks can arrive before a
 * command returns.
 */
#include "configurator/pagina_servico.hpp"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

#include "configurator/apresentador_servico.hpp"
#include "configurator/evento_protegido.hpp"
#include "core/log.hpp"
#include "core/ui/form_configura_conexao.hpp"
#include "platform/paths.hpp"

namespace korvane {
namespace {

constexpr const char* kIniConexao = "C:\\Korvane\\Conf\\PDVService.ini";

// One pause of a start or stop follow-up: the page keeps answering (the log
// timer and the other commands run meanwhile).
void EsperaProcessandoEventos(std::chrono::milliseconds duracao) {
  // A local loop rather than a sleep: events are still delivered until the single-shot timer quits
  // it, so this page's methods can be entered again during the wait.
  QEventLoop loop;
  QTimer::singleShot(duracao, &loop, &QEventLoop::quit);
  loop.exec();
}

// The program ends once the command that asked has finished.
void EncerraDepoisDoComando() {
  // A zero timeout fires only when control is back in an event loop, not inside the call that
  // asked for the end.
  QTimer::singleShot(0, [] {
    // std::exit does not unwind the stack, so the log is finished explicitly before it.
    FinalizaLogRapido();
    std::exit(0);
  });
}

QPushButton* NovoBotao(const char* texto, const char* nome, QWidget* pai) {
  auto* botao = new QPushButton(QString::fromUtf8(texto), pai);
  botao->setObjectName(QString::fromUtf8(nome));
  botao->setMinimumHeight(34);
  return botao;
}

// Only the runner and the wait are set; the other dependencies keep the defaults of the struct.
ApresentadorServico::Dependencias DependenciasDoPrograma(platform::CommandRunner runner) {
  ApresentadorServico::Dependencias dep;
  dep.runner = std::move(runner);
  dep.espera = EsperaProcessandoEventos;
  return dep;
}

}  // namespace

PaginaServico::PaginaServico(platform::CommandRunner runner, QWidget* pai)
    : PaginaServico(std::make_unique<ApresentadorServico>(DependenciasDoPrograma(std::move(runner))), pai) {}

PaginaServico::PaginaServico(std::unique_ptr<ApresentadorServico> apresentador, QWidget* pai)
    : QWidget(pai), apresentador_(std::move(apresentador)), encerra_(EncerraDepoisDoComando) {
  // The widgets must exist before the first Mostra, which uses their pointers without a null
  // check.
  MontaPagina();
  apresentador_->DefineAoMudar([this] { Mostra(); });
  // The lambda reads encerra_ when it is called, not now, so a later DefineEncerraPrograma also
  // reaches the presenter.
  apresentador_->DefineEncerraPrograma([this] { encerra_(); });
  Mostra();
}

// Defined here because the header only forward-declares ApresentadorServico, and unique_ptr needs
// the complete type to delete it.
PaginaServico::~PaginaServico() = default;

void PaginaServico::MontaPagina() {
  setObjectName(QStringLiteral("tsServico"));
  auto* titulo = new QLabel(QString::fromUtf8("Configurações Serviço"), this);
  QFont fonte = titulo->font();
  fonte.setPointSize(fonte.pointSize() + 6);
  fonte.setBold(true);
  titulo->setFont(fonte);

  btnInstalar = NovoBotao("Instalar Serviço", "btnInstalar", this);
  btnDesinstalar = NovoBotao("Desinstalar Serviço", "btnDesinstalar", this);
  btnStart = NovoBotao("Iniciar Serviço", "btnStart", this);
  btnStop = NovoBotao("Parar Serviço", "btnStop", this);
  // This button and btnCartao get no click handler on this page; BotaoLeituraDebug and BotaoCartao
  // hand them out for that.
  btnProcessoLeitura = NovoBotao("Leitura DEBUG", "btnProcessoLeitura", this);
  btnCartao = NovoBotao("Cartão Identificação", "btnCartao", this);
  btnConexao = NovoBotao("Configura Conexão", "btnConexao", this);

  mmoLog = new QPlainTextEdit(this);
  mmoLog->setObjectName(QStringLiteral("mmoLog"));
  mmoLog->setReadOnly(true);
  mmoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  cxCbxAtualizarLog = new QCheckBox(QStringLiteral("Atualizar Log"), this);
  cxCbxAtualizarLog->setObjectName(QStringLiteral("cxCbxAtualizarLog"));

  auto* barra = new QStatusBar(this);
  barra->setSizeGripEnabled(false);
  lblStatus = new QLabel(barra);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  barra->addWidget(lblStatus, 1);

  auto* botoes = new QVBoxLayout;
  for (QPushButton* b : {btnInstalar, btnDesinstalar, btnStart, btnStop, btnProcessoLeitura, btnCartao, btnConexao})
    botoes->addWidget(b);
  botoes->addStretch(1);
  auto* log = new QVBoxLayout;
  log->addWidget(mmoLog, 1);
  log->addWidget(cxCbxAtualizarLog);
  auto* meio = new QHBoxLayout;
  meio->addLayout(botoes);
  meio->addLayout(log, 1);
  auto* pagina = new QVBoxLayout(this);
  pagina->addWidget(titulo);
  pagina->addLayout(meio, 1);
  pagina->addWidget(barra);

  tmrLog = new QTimer(this);
  tmrLog->setInterval(static_cast<int>(ApresentadorServico::kIntervalo.count()));
  connect(tmrLog, &QTimer::timeout, this, [this] {
    // The timer goes on while the page is hidden, but such ticks skip reading the file; the
    // refresh resumes by itself once the page is shown again.
    if (isVisible() && cxCbxAtualizarLog->isChecked()) AtualizaLog();
  });
  // toggled also fires when setChecked changes the state in code, so DefineAtualizarLog starts and
  // stops the timer through this same handler.
  connect(cxCbxAtualizarLog, &QCheckBox::toggled, this, [this](bool ligado) {
    if (ligado) {
      tmrLog->start();
    } else {
      tmrLog->stop();
    }
  });

  connect(btnInstalar, &QPushButton::clicked, this, [this] { Protegido([this] { apresentador_->Instalar(); }); });
  connect(btnDesinstalar, &QPushButton::clicked, this,
          [this] { Protegido([this] { apresentador_->Desinstalar(); }); });
  connect(btnStart, &QPushButton::clicked, this, [this] { Protegido([this] { apresentador_->Iniciar(); }); });
  connect(btnStop, &QPushButton::clicked, this, [this] { Protegido([this] { apresentador_->Parar(); }); });
  connect(btnConexao, &QPushButton::clicked, this, [this] {
    Protegido([this] {
      Tform_configura_conexao dialogo(this, platform::MapWindowsPath(kIniConexao), false);
      // The dialog receives a copy of encerra_ as it stands at the click. It must be set before
      // exec, which returns only when the dialog closes.
      dialogo.DefineEncerraPrograma(encerra_);
      dialogo.exec();
    });
  });
}

void PaginaServico::Mostra() {
  const BotoesServico b = apresentador_->Botoes();
  btnInstalar->setEnabled(b.instalar);
  btnDesinstalar->setEnabled(b.desinstalar);
  btnStart->setEnabled(b.iniciar);
  btnStop->setEnabled(b.parar);
  btnConexao->setEnabled(b.conexao);
  lblStatus->setText(QString::fromStdString(apresentador_->Status()));
  const bool executando = apresentador_->Executando();
  // Tells the callback only about a change: states true, true, false give two calls. Without a
  // callback nothing is recorded, so no state counts as already told.
  if (aoMudarExecucao_ && (!execucaoAvisada_ || *execucaoAvisada_ != executando)) {
    // Recorded before the call, so that a Mostra triggered from inside the callback does not
    // report the same state again.
    execucaoAvisada_ = executando;
    aoMudarExecucao_(executando);
  }
}

// Mostra follows the command even if the presenter announced no change, so the buttons match its
// state after each click.
void PaginaServico::Protegido(const std::function<void()>& comando) {
  EventoProtegido(comando);
  Mostra();
}

QPushButton* PaginaServico::BotaoLeituraDebug() const { return btnProcessoLeitura; }
QPushButton* PaginaServico::BotaoCartao() const { return btnCartao; }

void PaginaServico::VerificarServico() {
  Protegido([this] { apresentador_->VerificarServico(); });
}

void PaginaServico::DefineAtualizarLog(bool ligado) { cxCbxAtualizarLog->setChecked(ligado); }

void PaginaServico::DefineAoMudarExecucao(std::function<void(bool)> aoMudar) {
  aoMudarExecucao_ = std::move(aoMudar);
  // Forgetting the last told state makes the Mostra below report to the new callback at once, even
  // if the state is the same as before.
  execucaoAvisada_.reset();
  Mostra();
}

void PaginaServico::DefineEncerraPrograma(std::function<void()> encerra) {
  // An empty function brings the default back, so encerra_ can be called without a test.
  encerra_ = encerra ? std::move(encerra) : std::function<void()>(EncerraDepoisDoComando);
}

// Called from a timer slot, and exceptions must not travel through Qt's event loop, so they all
// stop here.
void PaginaServico::AtualizaLog() {
  try {
    auto texto = ApresentadorServico::LeLog();
    // Unchanged: the view keeps where the reader scrolled to.
    if (!texto || *texto == logMostrado_) return;
    // The raw text is kept for the next comparison, because the widget holds a converted copy. An
    // empty file at the start equals the empty initial value and changes nothing.
    logMostrado_ = std::move(*texto);
    mmoLog->setPlainText(QString::fromUtf8(logMostrado_.data(), static_cast<qsizetype>(logMostrado_.size())));
    mmoLog->moveCursor(QTextCursor::End);
    mmoLog->ensureCursorVisible();
  } catch (...) {
    // A tick that fails leaves the view as it was.
  }
}

}  // namespace korvane
