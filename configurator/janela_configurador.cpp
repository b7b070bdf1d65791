/*
 * Connects the controls of the configurator window to the state held by the presenter. What the
 * user picks or types goes straight into the presenter's record, and the Mostra methods copy its
 * state back to the grids, fields and pages. Commands pass through Protegido, which runs them
 * under EventoProtegido and then shows the page the presenter is on. The first show opens the
 * database and fills the controller list. A debug reading works on another thread but has its
 * cycles run here through principal_, so that queue must be drained until the reading has ended.
 */
#include "configurator/janela_configurador.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <chrono>
#include <future>

#include "configurator/dialogo_cartao.hpp"
#include "configurator/evento_protegido.hpp"
#include "configurator/pagina_servico.hpp"
#include "core/log.hpp"
#include "core/mensagens.hpp"
#include "core/notificador.hpp"
#include "core/parametros.hpp"

namespace korvane {
namespace {

QString Qt8(const std::string& texto) { return QString::fromStdString(texto); }

QTableWidgetItem* Celula(const QString& texto) { return new QTableWidgetItem(texto); }

// A controller never read has the zero date: an empty cell.
QString TextoCampo(const TField& campo) {
  if (EhTipoData(campo.DataType()) && campo.AsDateTime().Zero()) return {};
  return Qt8(campo.AsString());
}

// The tick is display only: without Qt::ItemIsUserCheckable a click selects the row and leaves the
// mark as it was.
QTableWidgetItem* CelulaMarca(bool marcada) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
  return item;
}

// Read-only grid columns of the controller list, after "Habilitado".
struct ColunaConcentrador {
  const char* campo;
  bool marca;
};
// The position here is the grid column, so the order must follow the header titles given in
// MontaConsulta: entry 0 is "Habilitado", entry 2 "Ultima Leitura". Adding or moving an entry
// means doing the same to the titles.
constexpr ColunaConcentrador kColunas[] = {
    {"con_bl_ativo", true},           {"con_cd_concentrador", false},        {"con_ts_ultimaleitura", false},
    {"con_ds_ip", false},             {"con_cd_porta_tcp", false},           {"con_cd_porta_serial", false},
    {"con_fl_usa_rede", false},       {"con_ds_modelo", false},              {"con_ds_protocolo", false},
    {"con_cd_tempo_retorno", false},  {"con_bl_usa_cartao_preco", true},     {"con_bl_encerrante_fiscal", true},
    {"con_bl_dupla_identificacao", true}, {"con_bl_abst_valor_zerado", true},
};

constexpr std::chrono::milliseconds kIntervaloLeitura{50};

}  // namespace

Tform_configuracao_automacao::Tform_configuracao_automacao(std::string versao, IniciaLeituraDebug iniciaLeituraDebug,
                                                           FabricaPaginaServico fabrica,
                                                           ApresentadorConcentradores::AbreConexao abre,
                                                           QWidget* pai)
    : QWidget(pai),
      apresentador_(std::move(abre)),
      versao_(std::move(versao)),
      iniciaLeituraDebug_(std::move(iniciaLeituraDebug)) {
  // The widgets must exist before the connections below use them. Signals sent while the pages are
  // being built, such as the first currentChanged of the tabs, do not reach these handlers.
  MontaJanela(fabrica);

  // A row picked in a list runs its visibility rule.
  const auto escolha = [this](QComboBox* lista, void (DadosConcentrador::*escolhe)(int)) {
    // activated comes from a user's pick and not from setCurrentIndex, so MostraDados can refill
    // the same lists without calling back in here. The refill is needed because a choice may show
    // or hide panels and change the port label.
    connect(lista, &QComboBox::activated, this, [this, escolhe](int i) {
      (apresentador_.Dados().*escolhe)(i);
      MostraDados();
    });
  };
  escolha(cbbConcentradorConectadoPDV, &DadosConcentrador::EscolheTipo);
  escolha(cbbPossuiIdentifid, &DadosConcentrador::EscolhePossuiIdentifid);
  escolha(cbbTipoConexao, &DadosConcentrador::EscolheTipoConexao);
  escolha(cbbUtilizaTrocaPrecoIDF, &DadosConcentrador::EscolheTrocaPrecoIdf);
  connect(cbbModeloConcentrador, &QComboBox::activated, this, [this](int i) { apresentador_.Dados().modelo.DefineIndice(i); });
  const auto texto = [this](QLineEdit* edit, std::string DadosConcentrador::*campo) {
    // textEdited is silent when setText fills the box, so the field is written for typing and not
    // for loading.
    connect(edit, &QLineEdit::textEdited, this,
            [this, campo](const QString& t) { apresentador_.Dados().*campo = t.toStdString(); });
  };
  texto(editPortaConcentrador, &DadosConcentrador::porta);
  texto(editIpConcentrador, &DadosConcentrador::ip);
  texto(editTempoVoltarPreco, &DadosConcentrador::tempoRetorno);
  const auto caixa = [this](QCheckBox* c, bool DadosConcentrador::*campo) {
    connect(c, &QCheckBox::clicked, this, [this, campo](bool marcada) { apresentador_.Dados().*campo = marcada; });
  };
  caixa(cxCheckBoxEncerranteFiscal, &DadosConcentrador::encerranteFiscal);
  caixa(cxCbxDuplaIdentificacao, &DadosConcentrador::duplaIdentificacao);
  caixa(cxCbxAbastValorZerado, &DadosConcentrador::abastValorZerado);
  caixa(cxDescartarAbastBicoNaoCadastrado, &DadosConcentrador::descartarAbastBico);
  caixa(cbCbxSincronizarIDF, &DadosConcentrador::sincronizarIdf);
  caixa(cbCbxBloquearLeituraDataTurno, &DadosConcentrador::verificarDataCaixa);
  // Each click on a tick is stored at once.
  connect(grdBicos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged also fires for changes made by code, so carregando_ keeps the filling in
    // MostraBicos from being stored as clicks. Column 0 is the one with the tick.
    if (carregando_ || item->column() != 0) return;
    apresentador_.MarcaBico(item->row(), item->checkState() == Qt::Checked);
  });
  connect(pgcDados, &QTabWidget::currentChanged, this,
          [this](int i) { apresentador_.DefineAba(i == 1 ? AbaDados::Bicos : AbaDados::Dados); });

  connect(paginaServico_->BotaoLeituraDebug(), &QPushButton::clicked, this,
          [this] { Protegido([this] { btnProcessoLeituraClick(); }); });
  connect(paginaServico_->BotaoCartao(), &QPushButton::clicked, this,
          [this] { Protegido([this] { btnCartaoClick(); }); });
  // While the service runs its controllers are not edited here.
  paginaServico_->DefineAoMudarExecucao([this](bool executando) {
    // Both are switched: the button shows the state, and the action is what F2 triggers without
    // touching the button.
    btnAlterar->setEnabled(!executando);
    actAlterar->setEnabled(!executando);
  });
  // Runs the work queued by the reading on the window's thread; the timer stays idle until
  // btnProcessoLeituraClick starts it.
  connect(&tmrPrincipal_, &QTimer::timeout, this, [this] { principal_.RunPending(); });
  MostraPagina();
}

// The reading must end before the members go: principal_ is declared after leitura_ and so would
// be destroyed first, while the worker could still need it.
Tform_configuracao_automacao::~Tform_configuracao_automacao() { EncerraLeituraDebug(); }

void Tform_configuracao_automacao::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt sends a show event again after the window was hidden or minimized; the database is opened
  // for the first one only.
  if (mostrada_) return;
  mostrada_ = true;
  Protegido([this] { FormShow(); });
}

void Tform_configuracao_automacao::FormShow() {
  lblVersao->setText(Qt8(versao_));
  aberta_ = apresentador_.Abrir();
  if (!aberta_) {
    NotificadorAtual()->Mostra(TituloMensagens(), "Erro ao conectar no banco de dados", IconeMensagem::Erro);
    close();
    return;
  }
  MostraPagina();
  MostraConcentradores();
  paginaServico_->DefineAtualizarLog(true);
  paginaServico_->BotaoLeituraDebug()->setVisible(ModoDebug(true));
}

void Tform_configuracao_automacao::Protegido(const std::function<void()>& comando) {
  EventoProtegido(comando);
  // Whatever the command reached, the window shows the presenter's state.
  MostraPagina();
}

void Tform_configuracao_automacao::actIncluirExecute() {
  MostraEdicao([this] { apresentador_.Incluir(); });
}

void Tform_configuracao_automacao::actAlterarExecute() {
  MostraEdicao([this] { apresentador_.Alterar(grdConcentradores->currentRow()); });
}

void Tform_configuracao_automacao::MostraEdicao(const std::function<void()>& comando) {
  // The data page shows what was loaded also when the nozzle list failed.
  try {
    comando();
  } catch (...) {
    MostraDados();
    MostraBicos();
    throw;
  }
  MostraDados();
  MostraBicos();
}

void Tform_configuracao_automacao::actSalvarExecute() {
  // F10 works anywhere in the window, so on the list or the service page it has to do nothing.
  if (apresentador_.Pagina() != PaginaConfigurador::Dados) return;
  apresentador_.Salvar();
  MostraConcentradores();
}

void Tform_configuracao_automacao::actSairExecute() {
  if (apresentador_.Sair()) close();
}

void Tform_configuracao_automacao::actConfigurarServicoExecute() {
  if (apresentador_.Pagina() != PaginaConfigurador::Consulta) return;
  // Checked before the page changes: if this throws, the list stays in front.
  paginaServico_->VerificarServico();
  apresentador_.ConfigurarServico();
}

void Tform_configuracao_automacao::btnProcessoLeituraClick() {
  if (!iniciaLeituraDebug_) return;
  // One worker: the service manager it starts is one per process.
  if (leitura_) {
    EscreveLog("Leitura DEBUG já em execução");
    return;
  }
  leitura_ = iniciaLeituraDebug_(principal_);
  tmrPrincipal_.start(kIntervaloLeitura);
}

void Tform_configuracao_automacao::btnCartaoClick() {
  if (apresentador_.ConexaoJanela() == nullptr) return;
  Conexao& conexao = apresentador_.ConexaoViva();
  DialogoCartaoIdentificacao dialogo(conexao, apresentador_.ChaveConcentrador(grdConcentradores->currentRow()), this);
  // exec runs its own event loop, so the timer goes on serving a debug reading while the dialog is
  // open.
  dialogo.exec();
}

// Destroying leitura_ waits for the worker, which may itself be waiting for this thread. The
// destruction therefore runs on a helper thread while this one keeps draining principal_, with
// waits of up to 50 ms in between. Resetting it here directly could leave both threads waiting for
// each other.
void Tform_configuracao_automacao::EncerraLeituraDebug() {
  if (!leitura_) return;
  tmrPrincipal_.stop();
  // The worker ends after the pass in progress, whose cycle still needs this thread.
  auto fim = std::async(std::launch::async, [leitura = std::move(leitura_)]() mutable { leitura.reset(); });
  while (fim.wait_for(kIntervaloLeitura) != std::future_status::ready) principal_.RunPending();
  // Takes work queued between the last drain and the end of the worker.
  principal_.RunPending();
}

void Tform_configuracao_automacao::MostraPagina() {
  switch (apresentador_.Pagina()) {
    case PaginaConfigurador::Consulta:
      pgcPrincipal->setCurrentWidget(tsConsulta);
      break;
    case PaginaConfigurador::Dados:
      pgcPrincipal->setCurrentWidget(tsDados);
      // Index 1 is the tab added second in MontaDados. When this changes the tab, currentChanged
      // writes back the same value that was just read.
      pgcDados->setCurrentIndex(apresentador_.Aba() == AbaDados::Bicos ? 1 : 0);
      break;
    case PaginaConfigurador::Servico:
      pgcPrincipal->setCurrentWidget(tsServico);
      break;
  }
}

void Tform_configuracao_automacao::MostraConcentradores() {
  TClientDataSet& cds = apresentador_.Concentradores();
  // Read before the rows are removed, since setRowCount(0) clears the current row.
  const int atual = grdConcentradores->currentRow();
  grdConcentradores->setRowCount(0);
  if (!cds.Active()) return;
  grdConcentradores->setRowCount(cds.RecordCount());
  for (int linha = 0; linha < cds.RecordCount(); ++linha) {
    // Records count from 1 and grid rows from 0: row 0 shows record 1. The fields must be read
    // after this move.
    cds.SetRecNo(linha + 1);
    for (int coluna = 0; coluna < static_cast<int>(std::size(kColunas)); ++coluna) {
      const TField campo = cds.FieldByName(kColunas[coluna].campo);
      grdConcentradores->setItem(linha, coluna,
                                 kColunas[coluna].marca ? CelulaMarca(campo.AsBoolean())
                                                        : Celula(TextoCampo(campo)));
    }
  }
  grdConcentradores->resizeColumnsToContents();
  // The controller last opened or saved stays selected; rows move when one is added.
  const int daChave = apresentador_.LinhaConcentrador(apresentador_.ChaveSelecionada());
  if (daChave >= 0) {
    grdConcentradores->selectRow(daChave);
  } else if (cds.RecordCount() > 0) {
    // Without a row for the selected key the former position is kept if it still exists: with 4
    // records, row 2 stays 2, while 5 or -1 becomes 0.
    grdConcentradores->selectRow(atual >= 0 && atual < cds.RecordCount() ? atual : 0);
  }
}

// Fills hidden fields too and then applies the visibility, so a panel revealed by a later pick
// already has its value. The setters used here do not emit the user signals the constructor
// listens to, so nothing is written back.
void Tform_configuracao_automacao::MostraDados() {
  const DadosConcentrador& dados = apresentador_.Dados();
  cbbConcentradorConectadoPDV->setCurrentIndex(dados.tipo.Indice());
  cbbPossuiIdentifid->setCurrentIndex(dados.possuiIdentifid.Indice());
  cbbTipoConexao->setCurrentIndex(dados.tipoConexao.Indice());
  cbbUtilizaTrocaPrecoIDF->setCurrentIndex(dados.trocaPrecoIdf.Indice());
  cbbModeloConcentrador->setCurrentIndex(dados.modelo.Indice());
  editPortaConcentrador->setText(Qt8(dados.porta));
  editIpConcentrador->setText(Qt8(dados.ip));
  editTempoVoltarPreco->setText(Qt8(dados.tempoRetorno));
  cxCheckBoxEncerranteFiscal->setChecked(dados.encerranteFiscal);
  cxCbxDuplaIdentificacao->setChecked(dados.duplaIdentificacao);
  cxCbxAbastValorZerado->setChecked(dados.abastValorZerado);
  cxDescartarAbastBicoNaoCadastrado->setChecked(dados.descartarAbastBico);
  cbCbxSincronizarIDF->setChecked(dados.sincronizarIdf);
  cbCbxBloquearLeituraDataTurno->setChecked(dados.verificarDataCaixa);

  const PaineisDados& paineis = dados.Paineis();
  pnlIdentifid->setVisible(paineis.identifid);
  cxCbxDuplaIdentificacao->setVisible(paineis.duplaIdentificacao);
  pnlUtilizaTrocaPrecoIDF->setVisible(paineis.trocaPrecoIdf);
  pnlModeloConcentrador->setVisible(paineis.modelo);
  lblIpConcentrador->setVisible(paineis.ip);
  editIpConcentrador->setVisible(paineis.ip);
  lblPortaConcentrador->setText(Qt8(paineis.rotuloPorta));
}

void Tform_configuracao_automacao::MostraBicos() {
  TClientDataSet& cds = apresentador_.Bicos();
  carregando_ = true;
  grdBicos->setRowCount(cds.RecordCount());
  for (int linha = 0; linha < cds.RecordCount(); ++linha) {
    auto* marca = new QTableWidgetItem;
    marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    marca->setCheckState(apresentador_.BicoMarcado(linha) ? Qt::Checked : Qt::Unchecked);
    grdBicos->setItem(linha, 0, marca);
    int coluna = 1;
    for (const char* campo : {"bic_ds_referencia", "pro_ds_produto", "bic_ds_concentrador"}) {
      grdBicos->setItem(linha, coluna++, Celula(Qt8(cds.FieldByName(campo).AsString())));
    }
  }
  // Column 0 is skipped because it has the fixed width set in MontaAbaBicos.
  for (int coluna = 1; coluna < grdBicos->columnCount(); ++coluna) grdBicos->resizeColumnToContents(coluna);
  carregando_ = false;
}

}  // namespace korvane
