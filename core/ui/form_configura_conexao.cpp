/*
 * Lets a user choose the PostgreSQL server and database that the program will use. Connecting
 * comes first: a successful connection fills the database list, locks the host and port, and
 * reveals the controls for saving or creating a database. The button handlers and the show event
 * run through one wrapper that turns exceptions into an error box. Each step reads host and port
 * from the edit boxes, and user and password again from the settings file. A save tries the chosen
 * database before it writes anything.
 */
#include "core/ui/form_configura_conexao.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "core/configuracao_banco.hpp"
#include "core/log.hpp"
#include "core/mensagens.hpp"
#include "core/notificador.hpp"
#include "core/utils_db.hpp"
#include "platform/ini_file.hpp"
#include "platform/paths.hpp"
#include "platform/processes.hpp"

namespace korvane {
namespace {

constexpr const char* kSecao = "BANCO DE DADOS";
constexpr const char* kOrigem = "getConexao2";
// Template databases and the postgres database are left out, so the user cannot pick them. The
// list is ordered by its only column, the name.
constexpr const char* kSqlBancos =
    "SELECT datname         FROM pg_database where datistemplate = false   and datname != 'postgres' order by 1";
constexpr const char* kScriptCriaBanco = "C:\\Korvane\\instala\\criabanco.sh";
constexpr const char* kArquivoIntegracao = "C:\\Korvane\\Conf\\Tessaryndo.ini";

std::string Texto(const QLineEdit* edit) { return edit->text().toStdString(); }

QString Qt8(const std::string& texto) { return QString::fromStdString(texto); }

// std::exit does not unwind the stack, so locals of the calling handlers are not destroyed. The
// log is finished first because nothing after the exit call in this function would run.
void EncerraPorPadrao() {
  FinalizaLogRapido();
  std::exit(0);
}

// A field of a libpq password file: ":" and "\" are escaped with "\".
std::string CampoPgpass(const std::string& valor) {
  std::string out;
  for (const char c : valor) {
    // A value such as a:b\c becomes a\:b\\c, so libpq does not take the colon inside it for the
    // end of the field.
    if (c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The database password handed to the installation script: a private file
// that only lives while the script runs, never a command-line argument or an
// environment variable that other users could read.
class ArquivoSenhaTemporario {
 public:
  explicit ArquivoSenhaTemporario(const std::string& conteudo) {
    std::string modelo = (std::filesystem::temp_directory_path() / "korvane-pgpass-XXXXXX").string();
    // mkstemp replaces the six X characters in place and creates the file itself, so modelo holds
    // the real path only after this call.
    const int fd = mkstemp(modelo.data());
    if (fd < 0) throw std::runtime_error("Erro ao criar o arquivo temporário de senha");
    caminho_ = modelo;
    bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    size_t escrito = 0;
    // write may accept fewer bytes than asked: if it takes 40 of 100, escrito becomes 40 and the
    // next turn sends the other 60. A call interrupted by a signal is retried, and a zero or any
    // other error ends the loop.
    while (ok && escrito < conteudo.size()) {
      const ssize_t n = write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else escrito += static_cast<size_t>(n);
    }
    // close can report a write error that came late, so its result counts as well.
    if (close(fd) != 0) ok = false;
    if (!ok) {
      // The destructor does not run for an object whose constructor throws, so the file has to be
      // deleted here.
      Remove();
      throw std::runtime_error("Erro ao gravar o arquivo temporário de senha");
    }
  }
  ~ArquivoSenhaTemporario() { Remove(); }
  // A copy would share the path, and the first one destroyed would delete the file while the other
  // still needs it.
  ArquivoSenhaTemporario(const ArquivoSenhaTemporario&) = delete;
  ArquivoSenhaTemporario& operator=(const ArquivoSenhaTemporario&) = delete;

  const std::filesystem::path& Caminho() const { return caminho_; }

 private:
  void Remove() {
    // With an error_code, remove reports a filesystem error there instead of throwing, which
    // matters because the destructor calls this too.
    std::error_code ec;
    if (!caminho_.empty()) std::filesystem::remove(caminho_, ec);
  }
  std::filesystem::path caminho_;
};

}  // namespace

Tform_configura_conexao::Tform_configura_conexao(QWidget* AOwner, std::filesystem::path vCaminhoIni,
                                                 bool bModoConfigurador)
    : QDialog(AOwner), ini_(std::move(vCaminhoIni)), bConfigurador_(bModoConfigurador), encerra_(EncerraPorPadrao) {
  MontaJanela();
}

// Places every widget at a fixed position, with no layouts. The row for choosing a database starts
// hidden, and MostraControlesConectado reveals it after a connection.
void Tform_configura_conexao::MontaJanela() {
  setObjectName(QStringLiteral("form_configura_conexao"));
  setWindowTitle(QStringLiteral("Configuração da Conexão"));
  // No border icons; integration mode gets its close box.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (bConfigurador_) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setFixedSize(419, 128);

  // Widgets below are owned by their Qt parents.
  pgcConfiguracao = new QStackedWidget(this);
  pgcConfiguracao->setObjectName(QStringLiteral("pgcConfiguracao"));
  pgcConfiguracao->setGeometry(0, 0, 419, 128);
  tsConfiguracao = new QWidget(pgcConfiguracao);
  tsConfiguracao->setObjectName(QStringLiteral("tsConfiguracao"));
  pgcConfiguracao->addWidget(tsConfiguracao);
  QWidget* pagina = tsConfiguracao;

  const auto rotulo = [pagina](const char* nome, const QString& texto, int x, int y) {
    auto* label = new QLabel(texto, pagina);
    label->setObjectName(QString::fromLatin1(nome));
    label->move(x, y);
    label->adjustSize();
    return label;
  };
  lbl8 = rotulo("lbl8", QStringLiteral("Configurações Conexão Banco de Dados"), 9, 2);
  QFont titulo(QStringLiteral("Arial"));
  titulo.setBold(true);
  titulo.setPixelSize(16);
  lbl8->setFont(titulo);
  // rotulo measured the label with the window's small font, so it is measured again for the larger
  // bold one, or the text would be cut.
  lbl8->adjustSize();
  lblIp = rotulo("lblIp", QStringLiteral("Ip"), 9, 25);
  lblPorta = rotulo("lblPorta", QStringLiteral("Porta"), 136, 25);

  edtIp = new QLineEdit(pagina);
  edtIp->setObjectName(QStringLiteral("edtIp"));
  edtIp->setGeometry(9, 44, 121, 21);
  edtPorta = new QLineEdit(pagina);
  edtPorta->setObjectName(QStringLiteral("edtPorta"));
  edtPorta->setGeometry(136, 44, 121, 21);

  btnConectar = new QPushButton(QStringLiteral("Conectar"), pagina);
  btnConectar->setObjectName(QStringLiteral("btnConectar"));
  btnConectar->setGeometry(263, 44, 138, 21);
  // Qt does not support exceptions that leave a slot, so each button reaches its handler through
  // Protegido.
  connect(btnConectar, &QPushButton::clicked, this, [this] { Protegido(&Tform_configura_conexao::btnConectarClick); });

  lblNomeBanco = rotulo("lblNomeBanco", QStringLiteral("Nome Banco"), 9, 73);
  lblNomeBanco->setVisible(false);

  btnNovoBanco = new QPushButton(QStringLiteral("Novo banco"), pagina);
  btnNovoBanco->setObjectName(QStringLiteral("btnNovoBanco"));
  btnNovoBanco->setFlat(true);
  btnNovoBanco->setGeometry(176, 72, 81, 19);
  btnNovoBanco->setVisible(false);
  connect(btnNovoBanco, &QPushButton::clicked, this,
          [this] { Protegido(&Tform_configura_conexao::btnNovoBancoClick); });

  cbbNomeBanco = new QComboBox(pagina);
  cbbNomeBanco->setObjectName(QStringLiteral("cbbNomeBanco"));
  cbbNomeBanco->setGeometry(9, 92, 248, 21);
  cbbNomeBanco->setEditable(false);
  cbbNomeBanco->setVisible(false);

  btnGravar = new QPushButton(QStringLiteral("Salvar"), pagina);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  btnGravar->setGeometry(263, 74, 138, 41);
  btnGravar->setVisible(false);
  connect(btnGravar, &QPushButton::clicked, this, [this] { Protegido(&Tform_configura_conexao::btnGravarClick); });
}

void Tform_configura_conexao::DefineEncerraPrograma(EncerraPrograma encerra) {
  // An empty function brings back the default, so encerra_ can be called later without a check.
  encerra_ = encerra ? std::move(encerra) : EncerraPrograma(EncerraPorPadrao);
}

void Tform_configura_conexao::showEvent(QShowEvent* event) {
  // Each time the window is shown, FormShow loads the edit boxes from the file again and replaces
  // what was typed in them.
  QDialog::showEvent(event);
  Protegido(&Tform_configura_conexao::FormShow);
}

// Handlers report a failure by throwing. The text of what() becomes the body of the box, so
// messages in exceptions are read by the user.
void Tform_configura_conexao::Protegido(void (Tform_configura_conexao::*evento)()) {
  try {
    (this->*evento)();
  } catch (const std::exception& e) {
    NotificadorAtual()->Mostra(TituloMensagens(), e.what(), IconeMensagem::Erro);
  }
}

void Tform_configura_conexao::FormShow() {
  const platform::IniFile ini(ini_);
  edtIp->setText(Qt8(ini.ReadString(kSecao, "IP", "localhost")));
  edtPorta->setText(Qt8(ini.ReadString(kSecao, "PORTA", "5432")));
}

// Switches the window between its two states. While connected, host and port are locked, so the
// listed databases belong to the server that btnGravarClick and CriaBanco will read from those
// same boxes.
void Tform_configura_conexao::MostraControlesConectado(bool conectado) {
  lblNomeBanco->setVisible(conectado);
  cbbNomeBanco->setVisible(conectado);
  btnGravar->setVisible(conectado);
  btnNovoBanco->setVisible(conectado);
  edtIp->setEnabled(!conectado);
  edtPorta->setEnabled(!conectado);
  btnConectar->setEnabled(!conectado);
}

// Fills the kept list and the picker in the same order, then selects nomeBase. findText gives -1
// when there is no exact match, and index -1 clears the selection, which btnGravarClick then sees
// as an empty name.
void Tform_configura_conexao::CarregaBancos(const std::vector<std::string>& bancos, const std::string& nomeBase) {
  cdsBancos_ = bancos;
  cbbNomeBanco->clear();
  for (const auto& banco : cdsBancos_) cbbNomeBanco->addItem(Qt8(banco));
  // A name that is not on the server leaves the picker empty.
  cbbNomeBanco->setCurrentIndex(cbbNomeBanco->findText(Qt8(nomeBase), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Connects with an empty database name, since none is chosen yet. A server that does not answer
// leaves conectado false, and the window stays as it was, without a message.
void Tform_configura_conexao::btnConectarClick() {
  const ConfiguracaoBanco c = LeConfiguracaoBanco(ini_);
  bool conectado = false;
  try {
    const auto conexao =
        UtilsDB::getConexao(conectado, Texto(edtIp), "", Texto(edtPorta), kOrigem, c.usuario, c.senha);
    if (conectado) {
      // The old list goes before the query runs, so a failing query cannot leave names from an
      // earlier connection on view.
      cdsBancos_.clear();
      cbbNomeBanco->clear();
      const pg::Result bancos = conexao->Execute(kSqlBancos);
      std::vector<std::string> nomes;
      for (int linha = 0; linha < bancos.Rows(); ++linha) nomes.emplace_back(bancos.Text(linha, 0));
      const platform::IniFile ini(ini_);
      CarregaBancos(nomes, ini.ReadString(kSecao, "NOME_BASE", ""));
    }
  } catch (...) {
    // conectado may already be true when the query fails, so the controls follow the flag and not
    // the exception. The rethrow lets Protegido show the error.
    MostraControlesConectado(conectado);
    throw;
  }
  MostraControlesConectado(conectado);
}

void Tform_configura_conexao::btnGravarClick() {
  const std::string banco = cbbNomeBanco->currentText().toStdString();
  // An empty choice would reach the user's default database, never the station's.
  if (banco.empty()) return;
  const std::string host = Texto(edtIp);
  const std::string porta = Texto(edtPorta);
  const ConfiguracaoBanco c = LeConfiguracaoBanco(ini_);
  bool conectado = false;
  // A trial connection to the very database about to be saved. Just the flag matters, so the
  // connection is released at once; if it failed, nothing is written and the window stays open.
  UtilsDB::getConexao(conectado, host, banco, porta, kOrigem, c.usuario, c.senha).reset();
  if (!conectado) return;

  if (!bConfigurador_) {
    // The file and its folder are created on the first write.
    platform::IniFile ini(ini_);
    // These three keys are replaced, while others in the section, such as USUARIO and SENHA, keep
    // their values.
    ini.WriteString(kSecao, "IP", host);
    ini.WriteString(kSecao, "PORTA", porta);
    ini.WriteString(kSecao, "NOME_BASE", banco);
  } else {
    GravaIntegracao(host, porta, banco);
  }

  // The window closes before the notice is shown, and encerra_ comes last because its default does
  // not return.
  accept();
  if (!bConfigurador_) {
    NotificadorAtual()->Mostra(TituloMensagens(), "O configurador será fechado.\r\nFavor abrir novamente.",
                               IconeMensagem::Informacao);
    encerra_();
  }
}

void Tform_configura_conexao::GravaIntegracao(const std::string& host, const std::string& porta,
                                              const std::string& banco) {
  const std::filesystem::path arquivo = platform::MapWindowsPath(kArquivoIntegracao);
  std::string conteudo;
  {
    // The inner block closes the reader before the same file is opened for writing. Binary mode
    // keeps the existing line breaks unchanged.
    std::ifstream in(arquivo, std::ios::binary);
    if (in) conteudo.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A last line without a line break would run into the new entry. "FIREBIRD:servidor:3050:base"
  // gets "\r\n" first, while an empty or absent file needs nothing.
  if (!conteudo.empty() && conteudo.back() != '\n') conteudo += "\r\n";
  conteudo += "POSTGRES:" + host + ":" + porta + ":" + banco + "\r\n";
  // An ofstream does not create folders, so this has to come before the file is opened.
  std::filesystem::create_directories(arquivo.parent_path());
  std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
  out << conteudo;
  // Some write errors appear only when the buffer is flushed, so the stream is flushed before its
  // state is tested.
  out.flush();
  if (!out) throw std::runtime_error("Erro ao gravar o arquivo " + arquivo.string());
}

void Tform_configura_conexao::btnNovoBancoClick() {
  const std::string titulo = TituloMensagens();
  while (true) {
    const auto resposta = NotificadorAtual()->Digita(titulo, "Digite o nome do banco :", "");
    // Cancelling gives no value, and OK on an empty box gives an empty text. Both end the request
    // with nothing created.
    if (!resposta || resposta->empty()) return;
    const std::string& nome = *resposta;
    if (std::find(cdsBancos_.begin(), cdsBancos_.end(), nome) != cdsBancos_.end()) {
      NotificadorAtual()->Mostra(titulo, "O banco " + nome + " já existe, favor inserir outro.",
                                 IconeMensagem::Informacao);
      continue;
    }
    // The lower-case form is the one used from here on, for the database and for the script:
    // "UiNovo" becomes "uinovo".
    const std::string criado = QString::fromStdString(nome).toLower().toStdString();
    CriaBanco(criado);
    if (ExecutaCriaBanco(criado)) {
      // Connecting again reloads the list, so the new database can be picked and a later request
      // for the same name is refused.
      btnConectarClick();
      NotificadorAtual()->Mostra(titulo, "Banco de Dados criado com sucesso!", IconeMensagem::Informacao);
    } else {
      NotificadorAtual()->Mostra(titulo, "Ocorreu algo inesperado. Favor verificar os arquivos para configuração.",
                                 IconeMensagem::Erro);
    }
    return;
  }
}

bool Tform_configura_conexao::CriaBanco(const std::string& nome) {
  const ConfiguracaoBanco c = LeConfiguracaoBanco(ini_);
  bool conectado = false;
  const auto conexao = UtilsDB::getConexao(conectado, Texto(edtIp), "", Texto(edtPorta), kOrigem, c.usuario, c.senha);
  if (!conectado) return false;
  // CREATE DATABASE takes no bind parameters, so the name goes into the text as a quoted
  // identifier. Blanks and quotes typed by the user stay part of the name.
  conexao->Execute("CREATE DATABASE " + conexao->QuoteIdentifier(nome));
  return true;
}

bool Tform_configura_conexao::ExecutaCriaBanco(const std::string& nome) {
  const ConfiguracaoBanco c = LeConfiguracaoBanco(ini_);
  const std::string host = Texto(edtIp);
  const std::string porta = Texto(edtPorta);
  // The fields are host, port, database, user and password. The * matches any database, so the
  // script can connect to others besides the new one. This object has to stay in scope until
  // RunProgram returns, since its destructor deletes the file.
  const ArquivoSenhaTemporario senha(CampoPgpass(host) + ":" + CampoPgpass(porta) + ":*:" + CampoPgpass(c.usuario) +
                                     ":" + CampoPgpass(c.senha) + "\n");
  std::map<std::string, std::string> ambiente = {
      {"PGPASSFILE", senha.Caminho().string()}, {"PGHOST", host}, {"PGPORT", porta}, {"PGUSER", c.usuario}};
  // A password inherited from our own environment would win over the file.
  if (std::getenv("PGPASSWORD") != nullptr) ambiente["PGPASSWORD"] = "";
  const std::string script = platform::MapWindowsPath(kScriptCriaBanco).string();
  // Port and name go as arguments. Host, port, user and the path of the password file go in
  // environment variables that libpq reads by itself.
  const int status = platform::RunProgram({script, porta, nome}, ambiente);
  if (status != 0) {
    EscreveLogErro("Criacao do banco " + nome + " - " + script + " terminou com o codigo " + std::to_string(status));
  }
  return status == 0;
}

void InstalaDialogoConexao() {
  UtilsDB::DefineDialogoConexao([](const std::string& arquivoIni) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
      EscreveLog("Configurador de conexao indisponivel - " + arquivoIni);
      return;
    }
    // The window is a local and exec blocks until it closes, so the connection attempt that opened
    // it waits here. With false as the last argument, a save edits arquivoIni and then ends the
    // program.
    Tform_configura_conexao form(QApplication::activeWindow(), arquivoIni, false);
    form.exec();
  });
}

}  // namespace korvane
