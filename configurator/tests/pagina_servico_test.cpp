// The service page as a widget (offscreen): its buttons follow the
// presenter, the window hears when the service runs, the log view follows
// the log file only while the page is shown with "Atualizar Log" ticked, and
// "Configura Conexão" opens the connection settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "configurator/apresentador_servico.hpp"
#include "configurator/pagina_servico.hpp"
#include "configurator/tests/systemd_teste.hpp"
#include "core/log.hpp"
#include "core/ui/form_configura_conexao.hpp"
#include "core/ui/tests/ambiente_qt.hpp"
#include "platform/paths.hpp"
#include "testsupport/notificador_gravador.hpp"

namespace korvane {
namespace {

using testing::GravadorInstalado;
using testing::SystemdTeste;

// Fixture with the real page and presenter over the scripted systemd. The presenter's runner, wait
// and clock are lambdas that point into systemd, so systemd is declared before pagina and
// destroyed after it. The two callbacks just record: avisos keeps the order of the running and
// stopped notices, and encerramentos counts the requests to end the program.
class PaginaServicoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    pagina = std::make_unique<PaginaServico>(std::make_unique<ApresentadorServico>(systemd.Dependencias()));
    pagina->DefineAoMudarExecucao([this](bool executando) { avisos.push_back(executando); });
    pagina->DefineEncerraPrograma([this] { ++encerramentos; });
  }

  // One tick of the log timer, as the timer itself would deliver it.
  void Tique() { QMetaObject::invokeMethod(pagina->tmrLog, "timeout"); }

  // The temporary stream closes at the end of its statement, so the whole text is in the file
  // before the next Tique. Each call replaces the file, and binary mode writes the bytes as given.
  static void GravaLog(const std::string& texto) {
    std::filesystem::create_directories(std::filesystem::path(CaminhoArquivoLog()).parent_path());
    std::ofstream(CaminhoArquivoLog(), std::ios::binary | std::ios::trunc) << texto;
  }

  GravadorInstalado mensagens;
  SystemdTeste systemd;
  std::unique_ptr<PaginaServico> pagina;
  std::vector<bool> avisos;
  int encerramentos = 0;
};

TEST_F(PaginaServicoTeste, BotoesEStatusSeguemOServico) {
  // Until VerificarServico has asked systemd, nothing is known about the service and these five
  // buttons stay off.
  for (QPushButton* b : {pagina->btnInstalar, pagina->btnDesinstalar, pagina->btnStart, pagina->btnStop,
                         pagina->btnConexao})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString() << " antes da primeira verificação";
  EXPECT_EQ(pagina->BotaoLeituraDebug()->text().toStdString(), "Leitura DEBUG");
  EXPECT_EQ(pagina->BotaoCartao()->text().toStdString(), "Cartão Identificação");

  systemd.Instala();
  // One answer is enough: SystemdTeste repeats the last entry of estados for each later query.
  systemd.estados = {"active"};
  pagina->VerificarServico();
  EXPECT_FALSE(pagina->btnInstalar->isEnabled());
  EXPECT_FALSE(pagina->btnDesinstalar->isEnabled());
  EXPECT_FALSE(pagina->btnStart->isEnabled());
  EXPECT_TRUE(pagina->btnStop->isEnabled());
  EXPECT_FALSE(pagina->btnConexao->isEnabled());
  EXPECT_EQ(pagina->lblStatus->text().toStdString(), "Serviço em Execução");

  // The first query after the click reads "deactivating" and the later ones "inactive", so the
  // page has to ask more than once to see the stop finish. A wait in between moves the scripted
  // clock and takes no real time.
  systemd.estados = {"deactivating", "inactive"};
  pagina->btnStop->click();
  EXPECT_EQ(pagina->lblStatus->text().toStdString(), "Serviço Parado");
  EXPECT_TRUE(pagina->btnStart->isEnabled());
  EXPECT_TRUE(pagina->btnDesinstalar->isEnabled());
  EXPECT_TRUE(pagina->btnConexao->isEnabled());
  EXPECT_FALSE(pagina->btnStop->isEnabled());
  // "F2 - Alterar" of the window: told once per change.
  EXPECT_EQ(avisos, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(encerramentos, 0);
}

TEST_F(PaginaServicoTeste, SemSystemdPedeOFimDoPrograma) {
  // Makes the version query return 1, which is how an unreachable systemd looks to the presenter.
  systemd.gerenciador = false;
  pagina->VerificarServico();
  EXPECT_EQ(encerramentos, 1);
  ASSERT_EQ(mensagens->Mensagens().size(), 1u);
  EXPECT_EQ(mensagens->Mensagens()[0].icone, IconeMensagem::Erro);
}

TEST_F(PaginaServicoTeste, LogSegueOArquivoSoComAPaginaVisivelEAtualizarMarcado) {
  EXPECT_EQ(pagina->tmrLog->interval(), 1000);
  EXPECT_FALSE(pagina->tmrLog->isActive());
  GravaLog("linha 1\nlinha 2\n");

  // Ticking starts the timer even while the page is hidden; it is the tick that must then leave
  // the view empty.
  pagina->DefineAtualizarLog(true);
  EXPECT_TRUE(pagina->cxCbxAtualizarLog->isChecked());
  EXPECT_TRUE(pagina->tmrLog->isActive());
  Tique();
  EXPECT_TRUE(pagina->mmoLog->toPlainText().isEmpty()) << "page not shown";

  pagina->show();
  Tique();
  EXPECT_EQ(pagina->mmoLog->toPlainText().toStdString(), "linha 1\nlinha 2\n");
  // The cursor has to end up behind the last line, where new log text appears.
  EXPECT_TRUE(pagina->mmoLog->textCursor().atEnd());

  GravaLog("linha 1\nlinha 2\nlinha 3 com acentuação\n");
  pagina->DefineAtualizarLog(false);
  EXPECT_FALSE(pagina->tmrLog->isActive());
  // Tique emits timeout even though the timer is stopped, so this proves that a late tick is
  // ignored as well.
  Tique();
  EXPECT_EQ(pagina->mmoLog->toPlainText().toStdString(), "linha 1\nlinha 2\n") << "Atualizar Log unticked";

  pagina->DefineAtualizarLog(true);
  Tique();
  EXPECT_EQ(pagina->mmoLog->toPlainText().toStdString(), "linha 1\nlinha 2\nlinha 3 com acentuação\n");

  std::filesystem::remove(CaminhoArquivoLog());
  Tique();
  EXPECT_EQ(pagina->mmoLog->toPlainText().toStdString(), "linha 1\nlinha 2\nlinha 3 com acentuação\n")
      << "a missing file leaves the view as it was";
}

TEST_F(PaginaServicoTeste, ConfiguraConexaoAbreAsConfiguracoesDoServico) {
  const auto ini = platform::MapWindowsPath("C:\\Korvane\\Conf\\PDVService.ini");
  std::filesystem::create_directories(ini.parent_path());
  std::ofstream(ini) << "[BANCO DE DADOS]\nIP=10.1.2.3\nPORTA=5433\n";
  // No unit was installed here, so the button must be on for a missing service too, not just for a
  // stopped one.
  pagina->VerificarServico();
  ASSERT_TRUE(pagina->btnConexao->isEnabled());
  QString titulo;
  // Set up before the click, because the modal dialog is opened and answered before click()
  // returns.
  testing::Respondedor<Tform_configura_conexao> fecha([&](Tform_configura_conexao* dialogo) {
    titulo = dialogo->windowTitle();
    EXPECT_TRUE(dialogo->isModal());
    EXPECT_EQ(dialogo->edtIp->text().toStdString(), "10.1.2.3");
    dialogo->reject();
  });
  pagina->btnConexao->click();
  EXPECT_EQ(fecha.Vezes(), 1);
  EXPECT_FALSE(titulo.isEmpty());
  EXPECT_EQ(encerramentos, 0);
}

}  // namespace
}  // namespace korvane
