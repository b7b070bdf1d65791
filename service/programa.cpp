#include "service/programa.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "configurator/configurador.hpp"
#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "forecourt/entidades_forecourt.hpp"
#include "pos/entidades_pos.hpp"
#include "pricing/entidades_pricing.hpp"
#include "platform/paths.hpp"
#include "service/instalacao_servico.hpp"
#include "service/servico_automacao.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/versao.hpp"

namespace korvane {
namespace {

// The vendor libraries' folder joins the search path of the process and of
// every program it starts.
void AcrescentaPastaInterface() {
  const char* atual = std::getenv("PATH");
  std::string caminho = atual != nullptr ? atual : "";
  caminho += ":" + platform::MapWindowsPath("C:\\KORVANE\\INTERFACE\\").string();
  setenv("PATH", caminho.c_str(), 1);
}

// One start, one processing pass and one reading cycle in the foreground.
int ExecutaDebug() {
  TServicoAutomacao servico;
  servico.ServicoThread = std::make_unique<TServicoThread>(true, nullptr);
  auto& gerenciamento = getSistemaGerenciamento();
  gerenciamento.ServicoIniciar(false);
  gerenciamento.ServicoProcessar(0, 100);
  servico.ServicoThread->Executa();
  return 0;
}

int Despacha(const std::string& modo) {
  if (modo == "DEBUG") return ExecutaDebug();
  if (modo == "CONFIG") return ExecutaConfigurador();
  if (modo == "RESTART") ApagaProcessos();
  if (ExisteParametro("/INSTALL")) {
    auto servico = ServicoSistema();
    return InstalaServico(servico);
  }
  if (ExisteParametro("/UNINSTALL")) {
    auto servico = ServicoSistema();
    return DesinstalaServico(servico);
  }
  return ExecutaServico();
}

}  // namespace

int GravaArquivoVersao() {
  const auto pasta = platform::ExecutableFolder();
  EscreveLog(pasta.string());
  const auto arquivo = pasta / "version.txt";
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida << VersaoPrograma;
  saida.close();
  if (!saida) {
    std::cerr << "Não foi possível gravar " << arquivo.string() << "\n";
    return 1;
  }
  return 0;
}

int ExecutaPrograma(int argc, char** argv) {
  DefineLinhaComando(std::vector<std::string>(argv, argv + argc));
  const std::string modo = argc > 1 ? argv[1] : "";
  if (modo == "--version") return GravaArquivoVersao();

  AcrescentaPastaInterface();
  // Class-SQL finds the entities of every subsystem by name.
  RegistraEntidadesForecourt();
  RegistraEntidadesPos();
  RegistraEntidadesPricing();
  int codigo = 1;
  try {
    codigo = Despacha(modo);
  } catch (const PedidoReinicio& pedido) {
    EscreveLog("ApagaProcessos:" + pedido.origem);
    ApagaProcessos();
  } catch (const std::exception& e) {
    EscreveLogErro(e.what());
    std::cerr << e.what() << "\n";
    codigo = 1;
  }
  // Lines still queued for the fast writer reach the file before the end.
  FinalizaLogRapido();
  return codigo;
}

}  // namespace korvane
