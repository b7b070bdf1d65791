// The configurator window as a widget (offscreen) on the sample station:
// its keys drive the pages, its grids show the controllers and nozzles, and
// the service page it hosts answers from a scripted systemd.
#include "configurator/janela_configurador.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "configurator/apresentador_cartao.hpp"
#include "configurator/dialogo_cartao.hpp"
#include "configurator/pagina_servico.hpp"
#include "configurator/tests/estacao_configurador.hpp"
#include "configurator/tests/systemd_teste.hpp"
#include "core/log.hpp"
#include "core/ui/tests/ambiente_qt.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

// toStdString gives UTF-8, which compares with the accented literals and prints readably when a
// check fails.
std::string Texto(const QString& texto) { return texto.toStdString(); }

// Tests prepare the rows, call Abre, then work the window by keys and read its widgets. The base
// class gives the sample database and the message recorder, while the two factories passed in Abre
// replace the debug reading and systemd, so a test can count the starts of one and script the
// answers of the other.
class JanelaConfiguradorTest : public testing::EstacaoConfiguradorTest {
 protected:
  // Opens the window on the station as it is now.
  void Abre() {
    // The service page's station folder is the current one: it needs the connection settings too.
    const std::filesystem::path conf = std::filesystem::path(std::getenv("KORVANE_HOME")) / "Conf";
    std::filesystem::create_directories(conf);
    // The source is the file the base SetUp wrote. Overwriting matters because the target folder
    // can still hold the copy of an earlier test, with that test's settings.
    std::filesystem::copy_file(home_.Path() / "Conf" / "PDVService.ini", conf / "PDVService.ini",
                               std::filesystem::copy_options::overwrite_existing);
    // The window gets its version text, a factory for the debug reading and a factory for the
    // service page. Both factories capture this, so the fixture has to outlive the window.
    janela_ = std::make_unique<Tform_configuracao_automacao>(
        "26.04.5.1",
        [this](platform::MainThreadDispatcher& principal) {
          ++leituras_;
          return IniciaLeitura(principal);
        },
        [this](QWidget* pai) {
          // The page is created with pai as its Qt parent, which then owns it.
          return new PaginaServico(std::make_unique<ApresentadorServico>(systemd_.Dependencias()), pai);
        });
    // Tecla sends keys to the focused widget, so the window has to be active before a test presses
    // the first one.
    Reativa();
    ASSERT_TRUE(janela_->Aberta());
  }
  // The window goes first, while systemd_, the counters and the other members its factories refer
  // to are still alive.
  void TearDown() override { janela_.reset(); }
  void Reativa() {
    janela_->show();
    janela_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela_.get()));
  }

  // A worker that hands one call to the window's thread and ends when released.
  LeituraDebug IniciaLeitura(platform::MainThreadDispatcher& principal) {
    // The thread object is shared so that the handle returned below can keep it alive after this
    // function ends.
    auto trabalhador = std::make_shared<std::thread>([this, &principal] {
      // The id is recorded inside the call, so it tells which thread really ran it. The flag is
      // set only after Invoke returns, and the test reads the id after it has seen the flag.
      principal.Invoke([this] { threadDoCiclo_ = std::this_thread::get_id(); });
      cicloRodou_ = true;
    });
    // The deleter holds the shared pointer and joins, so releasing the handle waits for the
    // worker. A std::thread destroyed while still joinable would end the program.
    return LeituraDebug(trabalhador.get(), [trabalhador](void*) { trabalhador->join(); });
  }

  // Keys go where a real keyboard would send them, to the widget with focus, and to the window
  // itself when none has it.
  void Tecla(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela_.get(), tecla); }

  QWidget* PaginaAtual() const { return janela_->pgcPrincipal->currentWidget(); }

  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so it is
  // emitted here by hand. A text that is not in the list fails the test.
  static void Escolhe(QComboBox* lista, const char* texto) {
    const int i = lista->findText(QString::fromUtf8(texto));
    ASSERT_GE(i, 0) << texto;
    lista->setCurrentIndex(i);
    emit lista->activated(i);
  }

  // The old text is selected so that the first key replaces it. With an empty texto no key is
  // sent, and the old text stays, still selected.
  static void Digita(QLineEdit* campo, const char* texto) {
    campo->setFocus();
    campo->selectAll();
    QTest::keyClicks(campo, QString::fromUtf8(texto));
  }

  // Looks the nozzle up by the code in column 1, so tests do not depend on the row order; -1 when
  // no row has it.
  int LinhaDoBico(const char* codbom) const {
    for (int i = 0; i < janela_->grdBicos->rowCount(); ++i) {
      if (Texto(janela_->grdBicos->item(i, 1)->text()) == codbom) return i;
    }
    return -1;
  }

  std::string Celula(int linha, int coluna) const {
    return Texto(janela_->grdConcentradores->item(linha, coluna)->text());
  }

  testing::SystemdTeste systemd_;
  std::unique_ptr<Tform_configuracao_automacao> janela_;
  int leituras_ = 0;
  // Atomic because the worker sets it while the window's thread polls it.
  std::atomic<bool> cicloRodou_{false};
  std::thread::id threadDoCiclo_;
};

TEST_F(JanelaConfiguradorTest, AbreNaListaComAVersaoEOsConcentradores) {
  Abre();
  EXPECT_EQ(Texto(janela_->windowTitle()), "Configurador Concentrador");
  EXPECT_EQ(PaginaAtual(), janela_->tsConsulta);
  EXPECT_EQ(Texto(janela_->lblVersao->text()), "26.04.5.1");
  ASSERT_EQ(janela_->grdConcentradores->rowCount(), 1);
  EXPECT_EQ(Texto(janela_->grdConcentradores->horizontalHeaderItem(0)->text()), "Habilitado");
  // Cells are read by column number: 1 is the key, 3 the address, 4 the TCP port, 0 the check box.
  // Moving a column in the grid moves these checks with it.
  EXPECT_EQ(Celula(0, 1), "1");
  EXPECT_EQ(Celula(0, 3), "127.0.0.1");
  EXPECT_EQ(Celula(0, 4), "2001");
  EXPECT_EQ(Celula(0, 6), "S");
  EXPECT_EQ(Celula(0, 8), "IDENTFID2");
  EXPECT_EQ(janela_->grdConcentradores->item(0, 0)->checkState(), Qt::Unchecked) << "no service claimed it here";
  EXPECT_TRUE(janela_->Servico()->cxCbxAtualizarLog->isChecked());
  EXPECT_FALSE(janela_->Servico()->BotaoLeituraDebug()->isVisibleTo(janela_.get())) << "no debugger attached";
}

TEST_F(JanelaConfiguradorTest, F1PreencheF10GravaEAGradeMostraONovo) {
  Abre();
  Tecla(Qt::Key_F1);
  ASSERT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(janela_->pgcDados->currentWidget(), janela_->cxTabDados);
  EXPECT_FALSE(janela_->pnlIdentifid->isVisibleTo(janela_.get()));
  EXPECT_EQ(Texto(janela_->editPortaConcentrador->text()), "0");

  // The panels open in steps: the protocol shows the Identfid panel, and only "Sim" in that panel
  // shows the price change one.
  Escolhe(janela_->cbbConcentradorConectadoPDV, "COMPANYTEC");
  EXPECT_TRUE(janela_->pnlIdentifid->isVisibleTo(janela_.get()));
  EXPECT_FALSE(janela_->pnlUtilizaTrocaPrecoIDF->isVisibleTo(janela_.get()));
  Escolhe(janela_->cbbPossuiIdentifid, "Sim");
  EXPECT_TRUE(janela_->pnlUtilizaTrocaPrecoIDF->isVisibleTo(janela_.get()));
  EXPECT_FALSE(janela_->pnlModeloConcentrador->isVisibleTo(janela_.get()));
  Escolhe(janela_->cbbTipoConexao, "Rede");
  // The one port field serves both connection types, and its label tells which is meant. The
  // address appears only for the network.
  EXPECT_EQ(Texto(janela_->lblPortaConcentrador->text()), "Porta TCP do concentrador:");
  EXPECT_TRUE(janela_->editIpConcentrador->isVisibleTo(janela_.get()));
  Digita(janela_->editPortaConcentrador, "2001");

  janela_->pgcDados->setCurrentWidget(janela_->cxTabBicos);
  ASSERT_EQ(janela_->grdBicos->rowCount(), 3);
  // The nozzle belongs to controller 1 until the save, which has to move it to the new controller.
  janela_->grdBicos->item(LinhaDoBico("02"), 0)->setCheckState(Qt::Checked);

  Tecla(Qt::Key_F10);
  EXPECT_EQ(PaginaAtual(), janela_->tsConsulta);
  EXPECT_TRUE(mensagens_->Mensagens().empty());
  ASSERT_EQ(janela_->grdConcentradores->rowCount(), 2);
  EXPECT_EQ(Celula(1, 1), "2");
  EXPECT_EQ(Celula(1, 4), "2001");
  EXPECT_EQ(Celula(1, 6), "S");
  // The model was never chosen, its panel being hidden for this protocol, and the saved row still
  // has one.
  EXPECT_EQ(Celula(1, 7), "CBC04");
  EXPECT_EQ(Celula(1, 8), "IDENTFID2");
  EXPECT_EQ(Valor("SELECT bic_cd_concentrador::text FROM bombas WHERE codbom = '02'"), "2");
  // Nozzle 01 was left unchecked, so it stays with controller 1.
  EXPECT_EQ(Valor("SELECT bic_cd_concentrador::text FROM bombas WHERE codbom = '01'"), "1");
}

TEST_F(JanelaConfiguradorTest, F2CarregaOSelecionadoEEscVoltaEFecha) {
  // There is no WHERE, so this has to run before the INSERT below, or controller 5 would become a
  // serial one too.
  conexao_->Execute("UPDATE concentrador SET con_fl_usa_rede = 'N', con_cd_porta_serial = 3, con_bl_sincronizar_idf = true");
  conexao_->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_protocolo, con_fl_usa_rede, con_cd_porta_tcp, "
      "con_ds_modelo, con_bl_usa_cartao_preco) VALUES (5, 'EZTECH', 'S', 5555, 'EZTECH', true)");
  Abre();
  ASSERT_EQ(janela_->grdConcentradores->rowCount(), 2);

  janela_->grdConcentradores->selectRow(0);
  Tecla(Qt::Key_F2);
  ASSERT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(Texto(janela_->cbbConcentradorConectadoPDV->currentText()), "COMPANYTEC");
  EXPECT_EQ(Texto(janela_->cbbPossuiIdentifid->currentText()), "Sim");
  EXPECT_EQ(Texto(janela_->cbbTipoConexao->currentText()), "Serial");
  // The row still has its TCP port, but with con_fl_usa_rede at 'N' the field shows
  // con_cd_porta_serial, the 3 set above.
  EXPECT_EQ(Texto(janela_->editPortaConcentrador->text()), "3");
  EXPECT_EQ(Texto(janela_->lblPortaConcentrador->text()), "Porta Serial do concentrador:");
  EXPECT_FALSE(janela_->editIpConcentrador->isVisibleTo(janela_.get()));
  EXPECT_TRUE(janela_->cbCbxSincronizarIDF->isChecked());
  Tecla(Qt::Key_Escape);
  EXPECT_EQ(PaginaAtual(), janela_->tsConsulta);

  janela_->grdConcentradores->selectRow(1);
  Tecla(Qt::Key_F2);
  EXPECT_EQ(Texto(janela_->cbbConcentradorConectadoPDV->currentText()), "EZTECH");
  EXPECT_FALSE(janela_->pnlIdentifid->isVisibleTo(janela_.get()));
  EXPECT_FALSE(janela_->cxCbxDuplaIdentificacao->isVisibleTo(janela_.get()));
  EXPECT_TRUE(janela_->pnlModeloConcentrador->isVisibleTo(janela_.get()));
  EXPECT_EQ(Texto(janela_->cbbModeloConcentrador->currentText()), "EZTECH");
  // This controller uses the network, so the same field now shows con_cd_porta_tcp.
  EXPECT_EQ(Texto(janela_->editPortaConcentrador->text()), "5555");
  // The first Escape leaves the data page for the list and the second, pressed on the list, closes
  // the window.
  Tecla(Qt::Key_Escape);
  Tecla(Qt::Key_Escape);
  EXPECT_FALSE(janela_->isVisible());
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "2") << "leaving saves nothing";
}

TEST_F(JanelaConfiguradorTest, ErroDeConversaoApareceComOCampoEAPaginaFica) {
  Abre();
  Tecla(Qt::Key_F1);
  Digita(janela_->editPortaConcentrador, "");
  // Digita with an empty text has only selected the old one; this key deletes it.
  QTest::keyClick(janela_->editPortaConcentrador, Qt::Key_Backspace);
  QTest::keyClicks(janela_->editPortaConcentrador, "abc");  // letters are refused
  ASSERT_EQ(Texto(janela_->editPortaConcentrador->text()), "");
  Tecla(Qt::Key_F10);
  EXPECT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(mensagens_->TextosMostrados(),
            std::vector<std::string>{"Campo \"Porta Serial do concentrador\": '' não é um valor inteiro válido"});
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
}

TEST_F(JanelaConfiguradorTest, SalvarUmConcentradorExcluidoPorOutroAvisaEAListaFica) {
  conexao_->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_protocolo, con_fl_usa_rede, con_ds_ip, con_cd_porta_tcp) "
      "VALUES (5, 'HORUSTECH', 'S', '10.0.0.5', 3001)");
  Abre();
  ASSERT_EQ(janela_->grdConcentradores->rowCount(), 2);
  // Row 1 is controller 5, the one inserted above.
  janela_->grdConcentradores->selectRow(1);
  Tecla(Qt::Key_F2);
  ASSERT_EQ(PaginaAtual(), janela_->tsDados);
  // Another user deletes it meanwhile.
  conexao_->Execute("DELETE FROM concentrador WHERE con_cd_concentrador = 5");
  Tecla(Qt::Key_F10);
  EXPECT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(mensagens_->TextosMostrados(),
            std::vector<std::string>{
                "O concentrador 5 não existe mais: foi excluído por outro usuário. Nada foi gravado."});
  // Only the sample's controller is left: the save did not insert the deleted one again.
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
  Tecla(Qt::Key_Escape);
  ASSERT_EQ(PaginaAtual(), janela_->tsConsulta);
  // Escape does not read the table again, so the deleted controller is still listed and still
  // selected.
  EXPECT_EQ(janela_->grdConcentradores->rowCount(), 2) << "the list as it was";
  EXPECT_EQ(janela_->grdConcentradores->currentRow(), 1);
}

TEST_F(JanelaConfiguradorTest, ChaveAtrasadaNaSequenciaEErroDoBancoEmPortugues) {
  // The sequence lags behind the keys stored: its next value is 1, taken.
  conexao_->Execute("SELECT setval('public.concentrador_con_cd_concentrador_seq', 1, false)");
  // Adds a controller with just the connection type and the port filled in, leaving the rest as F1
  // sets it. It ends on F10, so the caller checks whether the save was accepted.
  const auto incluiEmRede = [this](const char* porta) {
    Tecla(Qt::Key_F1);
    Escolhe(janela_->cbbTipoConexao, "Rede");
    Digita(janela_->editPortaConcentrador, porta);
    Tecla(Qt::Key_F10);
  };
  Abre();
  incluiEmRede("2001");
  // The text after << is evaluated only when the check fails, when there is a message to show.
  // front() on an empty list would not be valid.
  EXPECT_TRUE(mensagens_->Mensagens().empty()) << mensagens_->TextosMostrados().front();
  EXPECT_EQ(PaginaAtual(), janela_->tsConsulta);
  // The new row got key 2: the taken 1 was passed over without the user seeing an error.
  EXPECT_EQ(Valor("SELECT string_agg(con_cd_concentrador::text, ',' ORDER BY 1) FROM concentrador"), "1,2");

  // A statement the table refuses: the user reads what failed, the log the server's words.
  conexao_->Execute("ALTER TABLE concentrador ADD CONSTRAINT porta_reservada CHECK (con_cd_porta_tcp <> 2002)");
  // The rows already stored have port 2001 and satisfy the constraint, so only this save breaks
  // it.
  incluiEmRede("2002");
  EXPECT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(mensagens_->TextosMostrados(),
            std::vector<std::string>{"Não foi possível gravar o concentrador: um valor não atende às regras da tabela"});
  // The constraint's name is kept from the user's message but has to be in the log, where it tells
  // which rule failed.
  EXPECT_NE(testing::TextoDoArquivo(CaminhoArquivoLog()).find("porta_reservada"), std::string::npos);
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "2");
}

TEST_F(JanelaConfiguradorTest, PortaSerialZeroERecusada) {
  Abre();
  Tecla(Qt::Key_F1);
  // A new controller starts as a serial one, so the port typed below is checked as a serial port.
  ASSERT_EQ(Texto(janela_->lblPortaConcentrador->text()), "Porta Serial do concentrador:");
  Digita(janela_->editPortaConcentrador, "0");
  Tecla(Qt::Key_F10);
  EXPECT_EQ(PaginaAtual(), janela_->tsDados);
  EXPECT_EQ(mensagens_->TextosMostrados(),
            std::vector<std::string>{"Campo \"Porta Serial do concentrador\": informe um número de 1 a 99999 ('0')"});
  EXPECT_EQ(Valor("SELECT count(*) FROM concentrador"), "1");
}

TEST_F(JanelaConfiguradorTest, CamposAceitamSoOQueSuaColunaGuarda) {
  Abre();
  Tecla(Qt::Key_F1);
  // The cases hold pointers to the window's own edits, so the table can only be filled once the
  // window is open.
  struct Caso {
    QLineEdit* campo;
    const char* digitado;
    std::string fica;
  };
  const std::vector<Caso> casos = {
      {janela_->editPortaConcentrador, "20a0-1", "2001"},
      {janela_->editPortaConcentrador, "1234567", "12345"},
      {janela_->editTempoVoltarPreco, "1x5", "15"},
      {janela_->editTempoVoltarPreco, "9999999", "99999"},
      {janela_->editIpConcentrador, "192.168.100.100.5", "192.168.100.100"},
      {janela_->editIpConcentrador, "posto 1_a", "posto1a"},
  };
  for (const Caso& caso : casos) {
    Digita(caso.campo, caso.digitado);
    EXPECT_EQ(Texto(caso.campo->text()), caso.fica) << caso.digitado;
  }
}

TEST_F(JanelaConfiguradorTest, F3MostraOServicoEComEleRodandoF2NaoAge) {
  Abre();
  // The service is installed only after the window has opened, so the running state has to be
  // picked up when F3 shows the page.
  systemd_.Instala();
  systemd_.estados = {"active"};
  Tecla(Qt::Key_F3);
  ASSERT_EQ(PaginaAtual(), janela_->tsServico);
  // systemd is asked through argument vectors, never a shell.
  ASSERT_FALSE(systemd_.comandos.empty());
  // Each command is a list of arguments whose first item is the program. A "-c" among them would
  // point to a command line handed to a shell.
  for (const testing::Comando& comando : systemd_.comandos) {
    EXPECT_EQ(comando.front(), "systemctl");
    EXPECT_EQ(std::find(comando.begin(), comando.end(), "-c"), comando.end());
  }
  EXPECT_FALSE(janela_->Servico()->btnStart->isEnabled());
  EXPECT_TRUE(janela_->Servico()->btnStop->isEnabled());
  EXPECT_FALSE(janela_->btnAlterar->isEnabled());
  Tecla(Qt::Key_Escape);
  ASSERT_EQ(PaginaAtual(), janela_->tsConsulta);
  Tecla(Qt::Key_F2);
  // The key has to respect the disabled button: it must not open the data page by a way of its
  // own.
  EXPECT_EQ(PaginaAtual(), janela_->tsConsulta) << "F2 refused while the service runs";

  // The new state shows after F3 opens the service page again, and that enables F2 on the list
  // too.
  systemd_.estados = {"inactive"};
  Tecla(Qt::Key_F3);
  EXPECT_TRUE(janela_->btnAlterar->isEnabled());
  Tecla(Qt::Key_Escape);
  Tecla(Qt::Key_F2);
  EXPECT_EQ(PaginaAtual(), janela_->tsDados);
}

TEST_F(JanelaConfiguradorTest, LeituraDebugRodaOCicloNaThreadDaJanela) {
  Abre();
  // The button is hidden when no debugger is attached, but click() works on a hidden button as
  // long as it is enabled.
  QPushButton* leitura = janela_->Servico()->BotaoLeituraDebug();
  leitura->click();
  leitura->click();  // one worker at a time
  EXPECT_EQ(leituras_, 1);
  // The worker's call can run only when this thread handles events, and qWait does that between
  // two looks at the flag. A plain sleep would leave the call waiting. The limit turns a hang into
  // a failure.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!cicloRodou_ && std::chrono::steady_clock::now() < limite) QTest::qWait(10);
  ASSERT_TRUE(cicloRodou_);
  // The call ran on the thread of the test, which is the window's thread, and not on the worker's.
  EXPECT_EQ(threadDoCiclo_, std::this_thread::get_id());
  janela_->EncerraLeituraDebug();
}

TEST_F(JanelaConfiguradorTest, CartaoAbreODialogoDoConcentradorSelecionado) {
  conexao_->Execute(
      "INSERT INTO concentrador (con_cd_concentrador, con_ds_protocolo, con_fl_usa_rede) VALUES (4, 'HORUSTECH', 'S')");
  Abre();
  ASSERT_EQ(janela_->grdConcentradores->rowCount(), 2);
  // The controller of the dialog the card button opens.
  const auto concentradorDoCartao = [this] {
    // Stays at -1 if no dialog appears, which matches no controller.
    int concentrador = -1;
    // The responder has to exist before the click, because it answers the dialog that the click
    // opens: it notes the controller and rejects the dialog.
    korvane::testing::Respondedor<DialogoCartaoIdentificacao> responde([&](DialogoCartaoIdentificacao* dialogo) {
      concentrador = dialogo->Apresentador().Concentrador().con_cd_concentrador;
      dialogo->reject();
    });
    janela_->Servico()->BotaoCartao()->click();
    EXPECT_EQ(responde.Vezes(), 1);
    return concentrador;
  };

  // Controller 1 saved: it is still the selected one, and the dialog is its own.
  janela_->grdConcentradores->selectRow(0);
  Tecla(Qt::Key_F2);
  ASSERT_EQ(PaginaAtual(), janela_->tsDados);
  // Nothing was changed, but the save still goes back to the list, and row 0 has to be selected
  // there for the service page to use it.
  Tecla(Qt::Key_F10);
  ASSERT_EQ(PaginaAtual(), janela_->tsConsulta);
  EXPECT_EQ(janela_->grdConcentradores->currentRow(), 0);
  Tecla(Qt::Key_F3);
  ASSERT_EQ(PaginaAtual(), janela_->tsServico);
  EXPECT_EQ(concentradorDoCartao(), 1);

  Tecla(Qt::Key_Escape);
  janela_->grdConcentradores->selectRow(1);
  Tecla(Qt::Key_F3);
  ASSERT_EQ(PaginaAtual(), janela_->tsServico);
  // Selecting another row between two visits is enough to change the controller that the card
  // dialog gets.
  EXPECT_EQ(concentradorDoCartao(), 4);
  EXPECT_TRUE(mensagens_->Mensagens().empty());
}

}  // namespace
}  // namespace korvane
