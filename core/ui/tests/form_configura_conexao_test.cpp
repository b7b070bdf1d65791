/*
 * Drives the connection window as a user would, clicking widgets found by object name, and then
 * checks the files, databases and messages that result. Some cases need only a temporary home
 * folder, while the others run against a PostgreSQL test server. A recorder takes the place of the
 * message boxes and supplies typed answers. The end-of-program callback is replaced by a counter,
 * since the default one would exit the test process.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/ui/form_configura_conexao.hpp"
#include "core/ui/tests/ambiente_qt.hpp"
#include "core/utils_db.hpp"
#include "platform/clock.hpp"
#include "platform/ini_file.hpp"
#include "testsupport/notificador_gravador.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::GravadorInstalado;
using testing::MensagemGravada;
using testing::TempKorvaneHome;

constexpr const char* kMensagemFechar = "O configurador será fechado.\r\nFavor abrir novamente.";
constexpr const char* kMensagemErroScript =
    "Ocorreu algo inesperado. Favor verificar os arquivos para configuração.";

std::string LeArquivo(const fs::path& caminho) {
  // Binary mode keeps "\r\n" visible to the comparisons. A file that does not exist reads as an
  // empty string.
  std::ifstream in(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A loopback port that nothing listens on.
std::string PortaFechada() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address asks for port 0, so the system picks a free port, and getsockname then
  // reads back which one. Closing the socket leaves that port with no listener.
  bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
  socklen_t tamanho = sizeof endereco;
  getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  close(s);
  return std::to_string(ntohs(endereco.sin_port));
}

class Janela {
 public:
  // Showing the window runs FormShow, so the edit boxes already hold the file's values when the
  // constructor ends.
  Janela(const fs::path& ini, bool integracao) : form(nullptr, ini, integracao) {
    form.DefineEncerraPrograma([this] { ++encerramentos; });
    form.show();
  }
  // Looks a widget up by type and object name, so a renamed widget is reported here with the name
  // that was not found.
  template <class T>
  T* Filho(const char* nome) {
    auto* w = form.findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
  }
  QLineEdit* Ip() { return Filho<QLineEdit>("edtIp"); }
  QLineEdit* Porta() { return Filho<QLineEdit>("edtPorta"); }
  QComboBox* Bancos() { return Filho<QComboBox>("cbbNomeBanco"); }
  // click() runs the handler before it returns, so a test can check the results on the next line.
  void Clica(const char* botao) { Filho<QPushButton>(botao)->click(); }
  // Checks each control that MostraControlesConectado switches. Desconectada demands the opposite
  // of every one of them and is not just the negation of this, so a window that is only half
  // switched satisfies neither.
  bool Conectada() {
    return Filho<QWidget>("lblNomeBanco")->isVisible() && Bancos()->isVisible() &&
           Filho<QWidget>("btnGravar")->isVisible() && Filho<QWidget>("btnNovoBanco")->isVisible() &&
           !Ip()->isEnabled() && !Porta()->isEnabled() && !Filho<QWidget>("btnConectar")->isEnabled();
  }
  bool Desconectada() {
    return !Filho<QWidget>("lblNomeBanco")->isVisible() && !Bancos()->isVisible() &&
           !Filho<QWidget>("btnGravar")->isVisible() && !Filho<QWidget>("btnNovoBanco")->isVisible() &&
           Ip()->isEnabled() && Porta()->isEnabled() && Filho<QWidget>("btnConectar")->isEnabled();
  }

  Tform_configura_conexao form;
  int encerramentos = 0;
};

class ConexaoSemBancoTest : public ::testing::Test {
 protected:
  TempKorvaneHome home;
  GravadorInstalado gravador;
};

TEST_F(ConexaoSemBancoTest, SemArquivoMostraPadroesESoOsControlesDeConexao) {
  // Nothing has created this file, so the values checked below are the defaults of FormShow.
  Janela janela(home.Path() / "Conf" / "PDVService.ini", false);
  EXPECT_EQ(janela.Ip()->text(), QStringLiteral("localhost"));
  EXPECT_EQ(janela.Porta()->text(), QStringLiteral("5432"));
  EXPECT_TRUE(janela.Desconectada());
  EXPECT_EQ(janela.form.size(), QSize(419, 128));
  // The close box belongs to integration mode, as the window flags set in MontaJanela show.
  EXPECT_FALSE(janela.form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(gravador->Mensagens().empty());
}

TEST_F(ConexaoSemBancoTest, ConexaoQueFalhaNoConfiguradorAbreAJanelaDoArquivoUsado) {
  // The closed port makes the connection fail, which is what opens the window. The address differs
  // from the default "localhost", so the check on it proves that this file was read.
  home.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=127.0.0.1\r\nPORTA=" + PortaFechada() + "\r\n");
  platform::SetSleeperForTests([](std::chrono::milliseconds) {});
  InstalaDialogoConexao();
  QString ipMostrado;
  // The window runs its own modal loop inside getConexao, so it has to be answered from a timer
  // that fires in that loop. reject() closes it and lets getConexao return. The address is copied
  // out here because the window no longer exists after that.
  testing::Respondedor<Tform_configura_conexao> fecha([&](Tform_configura_conexao* form) {
    ipMostrado = form->findChild<QLineEdit*>(QStringLiteral("edtIp"))->text();
    form->reject();
  });
  const auto conexao = UtilsDB::getConexao(true, "getConexao1");
  // The dialog callback and the sleeper outlive this test, so both are cleared before the checks.
  UtilsDB::DefineDialogoConexao({});
  platform::SetSleeperForTests({});
  EXPECT_EQ(fecha.Vezes(), 1);
  EXPECT_EQ(ipMostrado, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(conexao == nullptr || !conexao->IsOpen());
}

class ConexaoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // going on.
    if (IsSkipped()) return;
    Aplicacao = std::make_unique<TAplicacao>();
    // The tests expect this name as the title of the boxes.
    Aplicacao->AppDef.ProductName = "Korvane";
    // Nobody waits the 3 s between connection attempts here.
    platform::SetSleeperForTests([](std::chrono::milliseconds) {});
  }
  void TearDown() override {
    platform::SetSleeperForTests({});
    Aplicacao.reset();
    if (criados_.empty()) return;
    // A session cannot drop the database it is connected to, so the clean-up connects to postgres.
    const auto conexao = db().Connect("postgres");
    for (const auto& nome : criados_) {
      // FORCE ends sessions still open on the database. IF EXISTS covers a name that was noted but
      // whose database was never created.
      conexao->Execute("DROP DATABASE IF EXISTS " + conexao->QuoteIdentifier(nome) + " WITH (FORCE)");
    }
  }

  fs::path Ini() const { return home.Path() / "Conf" / "PDVService.ini"; }
  void EscreveIni(const std::string& ip, const std::string& porta, const std::string& base,
                  const std::string& senha = "") {
    home.WriteFile("Conf/PDVService.ini", "[BANCO DE DADOS]\r\nIP=" + ip + "\r\nPORTA=" + porta +
                                              "\r\nNOME_BASE=" + base + "\r\nUSUARIO=" + db().User() +
                                              "\r\nSENHA=" + senha + "\r\n");
  }
  // The installation's script: records what it was given and ends with status.
  void EscreveScript(int status) {
    // The script writes what it sees into files next to itself: its arguments one per line, the
    // password file's path, content and mode, whether PGPASSWORD holds anything, and the
    // connection variables. The password file has to be recorded during the run because it is
    // deleted right after.
    const fs::path script = home.WriteFile("instala/criabanco.sh", R"(#!/bin/sh
d=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a"; done > "$d/args.txt"
printf '%s' "$PGPASSFILE" > "$d/passfile.txt"
cat "$PGPASSFILE" > "$d/pass.txt"
stat -c %a "$PGPASSFILE" > "$d/mode.txt"
if [ -n "${PGPASSWORD:-}" ]; then echo set; else echo unset; fi > "$d/pgpassword.txt"
printf '%s|%s|%s' "$PGHOST" "$PGPORT" "$PGUSER" > "$d/env.txt"
exit )" + std::to_string(status) + "\n");
    // The owner needs execute permission, because the script is run directly by its path.
    fs::permissions(script, fs::perms::owner_all);
  }
  bool BancoExiste(const std::string& nome) {
    return db().Connect("postgres")->Execute("SELECT 1 FROM pg_database WHERE datname = $1", {nome}).Rows() == 1;
  }
  // A failed ASSERT leaves only this helper, and the calling test continues.
  void Conecta(Janela& janela) {
    janela.Clica("btnConectar");
    ASSERT_TRUE(janela.Conectada());
  }

  TempKorvaneHome home;
  GravadorInstalado gravador;
  std::vector<std::string> criados_;
};

TEST_F(ConexaoTest, ConectarListaOsBancosEEscolheONomeDoArquivo) {
  EscreveIni(db().Host(), db().Port(), db().Name());
  Janela janela(Ini(), false);
  EXPECT_EQ(janela.Ip()->text().toStdString(), db().Host());
  EXPECT_EQ(janela.Porta()->text().toStdString(), db().Port());

  Conecta(janela);
  const auto& bancos = janela.form.cdsBancos();
  // The test database has to be listed, while postgres and template1 have to be filtered out by
  // the query.
  EXPECT_NE(std::find(bancos.begin(), bancos.end(), db().Name()), bancos.end());
  EXPECT_EQ(std::find(bancos.begin(), bancos.end(), "postgres"), bancos.end());
  EXPECT_EQ(std::find(bancos.begin(), bancos.end(), "template1"), bancos.end());
  EXPECT_TRUE(std::is_sorted(bancos.begin(), bancos.end()));
  EXPECT_EQ(janela.Bancos()->count(), static_cast<int>(bancos.size()));
  EXPECT_EQ(janela.Bancos()->currentText().toStdString(), db().Name());
  EXPECT_TRUE(gravador->Mensagens().empty());
}

TEST_F(ConexaoTest, ConectarSemServidorDeixaAJanelaComoEstava) {
  EscreveIni("127.0.0.1", PortaFechada(), db().Name());
  Janela janela(Ini(), false);
  // A server that does not answer is no error for the window: no box appears and the host can be
  // corrected at once.
  janela.Clica("btnConectar");
  EXPECT_TRUE(janela.Desconectada());
  EXPECT_TRUE(janela.form.cdsBancos().empty());
  EXPECT_TRUE(gravador->Mensagens().empty());
}

TEST_F(ConexaoTest, SalvarSemArquivoCriaOComAsTresChavesEEncerraDepoisDoAviso) {
  Janela janela(Ini(), false);
  ASSERT_EQ(janela.Ip()->text(), QStringLiteral("localhost"));
  janela.Ip()->setText(QString::fromStdString(db().Host()));
  janela.Porta()->setText(QString::fromStdString(db().Port()));
  if (db().User() != "postgres") GTEST_SKIP() << "without a settings file the user is postgres";
  Conecta(janela);
  // With nothing selected a save would do nothing, so the test picks the database itself on the
  // next line.
  ASSERT_EQ(janela.Bancos()->currentIndex(), -1);  // no NOME_BASE yet
  janela.Bancos()->setCurrentIndex(janela.Bancos()->findText(QString::fromStdString(db().Name())));

  std::vector<std::string> vistasAoEncerrar;
  // Replaces the plain counter of Janela. Copying the messages at the moment of the call proves
  // that the notice is shown before the program ends.
  janela.form.DefineEncerraPrograma([&] {
    ++janela.encerramentos;
    vistasAoEncerrar = gravador->TextosMostrados();
  });
  janela.Clica("btnGravar");

  ASSERT_EQ(janela.encerramentos, 1);
  EXPECT_EQ(vistasAoEncerrar, std::vector<std::string>{kMensagemFechar});
  const auto mensagens = gravador->Mensagens();
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0].titulo, "Korvane");
  EXPECT_EQ(mensagens[0].icone, IconeMensagem::Informacao);
  EXPECT_FALSE(janela.form.isVisible());
  // The whole content is compared, so an extra key, another order or other line breaks would fail.
  EXPECT_EQ(LeArquivo(Ini()), "[BANCO DE DADOS]\r\nIP=" + db().Host() + "\r\nPORTA=" + db().Port() +
                                  "\r\nNOME_BASE=" + db().Name() + "\r\n");
}

TEST_F(ConexaoTest, SalvarTrocaSoAsTresChavesDoArquivoExistente) {
  // The stored name differs from the one picked later, so the change is visible. The password and
  // user are there to show that a save leaves them alone.
  EscreveIni(db().Host(), db().Port(), "posto", "segredo");
  Janela janela(Ini(), false);
  Conecta(janela);
  janela.Bancos()->setCurrentIndex(janela.Bancos()->findText(QString::fromStdString(db().Name())));
  janela.Clica("btnGravar");
  EXPECT_EQ(janela.encerramentos, 1);
  const platform::IniFile ini(Ini());
  EXPECT_EQ(ini.ReadString("BANCO DE DADOS", "NOME_BASE", ""), db().Name());
  EXPECT_EQ(ini.ReadString("BANCO DE DADOS", "SENHA", ""), "segredo");
  EXPECT_EQ(ini.ReadString("BANCO DE DADOS", "USUARIO", ""), db().User());
}

TEST_F(ConexaoTest, SalvarComServidorQueNaoRespondeNaoMudaNadaENaoMostraNada) {
  EscreveIni(db().Host(), db().Port(), db().Name());
  const std::string antes = LeArquivo(Ini());
  Janela janela(Ini(), false);
  Conecta(janela);
  // setText works on disabled boxes, so the test can switch to a dead server after connecting,
  // which a user could not do by typing.
  janela.Ip()->setText(QStringLiteral("127.0.0.1"));
  janela.Porta()->setText(QString::fromStdString(PortaFechada()));
  janela.Clica("btnGravar");
  EXPECT_EQ(LeArquivo(Ini()), antes);
  EXPECT_TRUE(gravador->Mensagens().empty());
  EXPECT_EQ(janela.encerramentos, 0);
  EXPECT_TRUE(janela.form.isVisible());
}

TEST_F(ConexaoTest, SalvarSemBancoEscolhidoNaoGravaUmNomeVazio) {
  // The server has no database with this name, so the picker stays empty after connecting.
  EscreveIni(db().Host(), db().Port(), "nao_existe");
  const std::string antes = LeArquivo(Ini());
  Janela janela(Ini(), false);
  Conecta(janela);
  ASSERT_EQ(janela.Bancos()->currentText(), QString());
  janela.Clica("btnGravar");
  EXPECT_EQ(LeArquivo(Ini()), antes);
  EXPECT_EQ(janela.encerramentos, 0);
}

TEST_F(ConexaoTest, ModoIntegracaoAcrescentaALinhaSemEncerrar) {
  EscreveIni(db().Host(), db().Port(), db().Name());
  const std::string antes = LeArquivo(Ini());
  // This line has no line break at its end, so the test covers the one that GravaIntegracao has to
  // add before its own entry.
  home.WriteFile("Conf/Tessaryndo.ini", "FIREBIRD:servidor:3050:base");
  Janela janela(Ini(), true);
  EXPECT_TRUE(janela.form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  Conecta(janela);
  janela.Clica("btnGravar");
  EXPECT_EQ(LeArquivo(home.Path() / "Conf" / "Tessaryndo.ini"),
            "FIREBIRD:servidor:3050:base\r\nPOSTGRES:" + db().Host() + ":" + db().Port() + ":" + db().Name() + "\r\n");
  // In this mode the connection settings file is only read, so it has to stay byte for byte the
  // same.
  EXPECT_EQ(LeArquivo(Ini()), antes);
  EXPECT_EQ(janela.encerramentos, 0);
  EXPECT_TRUE(gravador->Mensagens().empty());
  EXPECT_FALSE(janela.form.isVisible());
}

TEST_F(ConexaoTest, NovoBancoRecusaNomeExistenteEParaComNomeVazio) {
  EscreveIni(db().Host(), db().Port(), db().Name());
  EscreveScript(0);
  Janela janela(Ini(), false);
  Conecta(janela);
  // The answers are used in order. The existing name is refused and asked for again, and the empty
  // one ends the loop, which gives three records: question, notice, question.
  gravador->RespondeDigita(db().Name());
  gravador->RespondeDigita(std::string());
  janela.Clica("btnNovoBanco");

  const auto mensagens = gravador->Mensagens();
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_EQ(mensagens[0].tipo, MensagemGravada::Tipo::Digita);
  EXPECT_EQ(mensagens[0].titulo, "Korvane");
  EXPECT_EQ(mensagens[0].texto, "Digite o nome do banco :");
  EXPECT_EQ(mensagens[0].conteudo, "");
  EXPECT_EQ(mensagens[1].tipo, MensagemGravada::Tipo::Mostra);
  EXPECT_EQ(mensagens[1].texto, "O banco " + db().Name() + " já existe, favor inserir outro.");
  EXPECT_EQ(mensagens[2].tipo, MensagemGravada::Tipo::Digita);
  // The script writes this file whenever it runs, so its absence proves that it was not started.
  EXPECT_FALSE(fs::exists(home.Path() / "instala" / "args.txt"));
}

TEST_F(ConexaoTest, NovoBancoCriaOBancoERodaOScriptDaInstalacao) {
  // Contains both characters that a password file needs escaped. The literal's double backslash is
  // one character, so the value is s3:gr\edo and the file has to show s3\:gr\\edo.
  const std::string senha = "s3:gr\\edo";
  EscreveIni(db().Host(), db().Port(), db().Name(), senha);
  const struct {
    const char* nome;
    int status;  // -1: no script installed
    const char* mensagem;
    IconeMensagem icone;
  } casos[] = {
      {"script termina bem", 0, "Banco de Dados criado com sucesso!", IconeMensagem::Informacao},
      {"script falha", 1, kMensagemErroScript, IconeMensagem::Erro},
      {"script ausente", -1, kMensagemErroScript, IconeMensagem::Erro},
  };
  int n = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Removes the script and the records of the previous case. Without this, the case with no
    // script would find the old one.
    fs::remove_all(home.Path() / "instala");
    if (caso.status >= 0) EscreveScript(caso.status);
    // The process id and a counter keep names apart between runs and cases: process 4321 uses
    // 4321_0, then 4321_1 and 4321_2.
    const std::string sufixo = std::to_string(getpid()) + "_" + std::to_string(n++);
    // Upper case folds to lower case; the quote and the blank stay part of the name.
    const std::string digitado = "UiNovo \"X\" " + sufixo;
    const std::string criado = "uinovo \"x\" " + sufixo;
    // Noted before the database is created, so TearDown drops it even if an assertion ends the
    // test early.
    criados_.push_back(criado);

    // A new recorder for each case, so the count of messages below starts from zero.
    GravadorInstalado gravadorDoCaso;
    Janela janela(Ini(), false);
    Conecta(janela);
    gravadorDoCaso->RespondeDigita(digitado);
    janela.Clica("btnNovoBanco");

    // Holds in all three cases, because the database is created before the script is started.
    EXPECT_TRUE(BancoExiste(criado));
    const auto mostradas = gravadorDoCaso->Mensagens();
    // One record is the question for the name and the other is the box with the result.
    ASSERT_EQ(mostradas.size(), 2u);
    EXPECT_EQ(mostradas[1].texto, caso.mensagem);
    EXPECT_EQ(mostradas[1].icone, caso.icone);
    const auto& bancos = janela.form.cdsBancos();
    // Only a successful run connects again and reloads the list. After a failure the window keeps
    // the earlier one, without the new name.
    EXPECT_EQ(std::find(bancos.begin(), bancos.end(), criado) != bancos.end(), caso.status == 0);
    // The files read below are written by the script, so there is nothing to check when none was
    // installed.
    if (caso.status < 0) continue;

    const fs::path pasta = home.Path() / "instala";
    EXPECT_EQ(LeArquivo(pasta / "args.txt"), db().Port() + "\n" + criado + "\n");
    EXPECT_EQ(LeArquivo(pasta / "pass.txt"),
              db().Host() + ":" + db().Port() + ":*:" + db().User() + ":s3\\:gr\\\\edo\n");
    // libpq ignores a password file that group or others can access, so this mode is needed for
    // the script to log in.
    EXPECT_EQ(LeArquivo(pasta / "mode.txt"), "600\n");
    EXPECT_EQ(LeArquivo(pasta / "pgpassword.txt"), "unset\n");
    EXPECT_EQ(LeArquivo(pasta / "env.txt"), db().Host() + "|" + db().Port() + "|" + db().User());
    const std::string arquivoSenha = LeArquivo(pasta / "passfile.txt");
    EXPECT_FALSE(arquivoSenha.empty());
    EXPECT_FALSE(fs::exists(arquivoSenha)) << "the password file must be gone after the script";
  }
}

}  // namespace
}  // namespace korvane
