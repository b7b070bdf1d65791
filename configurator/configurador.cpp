#include "configurator/configurador.hpp"

#include <QApplication>

#include "configurator/janela_configurador.hpp"
#include "core/aplicacao.hpp"
#include "core/ui/form_configura_conexao.hpp"
#include "core/ui/form_exibe_erro.hpp"
#include "core/ui/notificador_qt.hpp"

namespace korvane {

int ExecutaConfigurador(std::string versao, IniciaLeituraDebug iniciaLeituraDebug) {
  int argc = 1;
  char nome[] = "lumaDockLeituraAutomacao";
  char* argv[] = {nome, nullptr};
  QApplication aplicacao(argc, argv);
  // The product name captions every message box.
  GetEXEVersionData();
  InstalaNotificadorQt();
  InstalaDialogoConexao();
  Tform_configuracao_automacao janela(std::move(versao), std::move(iniciaLeituraDebug));
  // The warnings window is made with the others; nothing fills or shows it yet.
  new Tform_exibe_erro(&janela);  // owned by the window
  janela.show();
  // No database after the settings dialog: the window has already said so.
  if (!janela.Aberta()) return 1;
  const int codigo = QApplication::exec();
  janela.EncerraLeituraDebug();
  return codigo;
}

}  // namespace korvane
