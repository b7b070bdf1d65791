#include "service/programa.hpp"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "configurator/configurador.hpp"
#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/partida_falha.hpp"
#include "core/pedido_reinicio.hpp"
#include "forecourt/entidades_forecourt.hpp"
#include "pos/entidades_pos.hpp"
#include "pricing/entidades_pricing.hpp"
#include "platform/paths.hpp"
#include "service/instalacao_servico.hpp"
#include "service/registro_classes_partida.hpp"
#include "service/servico_automacao.hpp"
#include "service/sistema_dispositivo.hpp"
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
  // No cycle on a structure still being upgraded.
  if (gerenciamento.ServicoProcessar(0, 100)) servico.ServicoThread->Executa();
  return 0;
}

enum class Modo { Servico, Debug, Configurador, Reinicio, Instala, Desinstala, Ajuda, Desconhecido };

Modo EscolheModo(const std::string& primeiro) {
  if (primeiro == "DEBUG") return Modo::Debug;
  if (primeiro == "CONFIG") return Modo::Configurador;
  if (primeiro == "RESTART") return Modo::Reinicio;
  if (ExisteParametro("/INSTALL")) return Modo::Instala;
  if (ExisteParametro("/UNINSTALL")) return Modo::Desinstala;
  if (primeiro == "--help") return Modo::Ajuda;
  // A typo must not start the service beside the real one.
  if (!PrimeiroArgumentoDeServico(primeiro)) return Modo::Desconhecido;
  return Modo::Servico;
}

void MostraUso(std::ostream& saida) {
  const std::string nome = platform::ExecutablePath().filename().string();
  saida << "Uso: " << nome << " [modo]\n"
        << "  (sem argumento)  o serviço de leitura dos concentradores, como o systemd o inicia\n"
        << "  HOMOLOGACAO      o serviço, com o endereço de homologação da retaguarda\n"
        << "  LOGANTIGO        o serviço, com o log gravado linha a linha\n"
        << "  SEM_IMPRESSAO    o serviço, com os tickets em relatórios em vez da impressora\n"
        << "  DEBUG            uma partida, uma passagem e um ciclo de leitura, com o log no terminal\n"
        << "  CONFIG           o configurador\n"
        << "  RESTART          encerra as instâncias do serviço (o systemd as inicia de novo)\n"
        << "  /INSTALL         instala e habilita a unidade systemd do serviço\n"
        << "  /UNINSTALL       para e remove a unidade systemd do serviço\n"
        << "  --version        grava version.txt na pasta do programa\n"
        << "  --help           mostra este uso\n";
}

// Without a station folder (KORVANE_HOME) these modes say what they do on the
// terminal only: the default folder is not made for them.
void LogSomenteNaPastaExistente() {
  const char* home = std::getenv("KORVANE_HOME");
  if (home != nullptr && *home != '\0') return;
  std::error_code erro;
  if (!std::filesystem::is_directory(std::filesystem::path(CaminhoArquivoLog()).parent_path(), erro)) {
    DesligaLogEmArquivo();
  }
}

int Despacha(Modo modo) {
  switch (modo) {
    case Modo::Debug:
      return ExecutaDebug();
    case Modo::Configurador:
      // "Leitura DEBUG": the service's worker, its cycles run by the window.
      return ExecutaConfigurador(std::string(VersaoPrograma), [](platform::MainThreadDispatcher& principal) {
        return LeituraDebug(std::make_shared<TServicoThread>(false, &principal));
      });
    case Modo::Reinicio:
      ApagaProcessos();  // ends this process too
      return EXIT_FAILURE;
    case Modo::Instala: {
      auto servico = ServicoSistema();
      return InstalaServico(servico);
    }
    case Modo::Desinstala: {
      auto servico = ServicoSistema();
      return DesinstalaServico(servico);
    }
    case Modo::Ajuda:
    case Modo::Desconhecido:
    case Modo::Servico:
      break;
  }
  return ExecutaServico();
}

// Started again, a service without its log fails the same way at once: it
// waits out the floor of a failing start first (a stop ends the wait, with
// success), so systemd does not start it twice a second.
int PartidaSemLog() {
  const auto espera = EsperaAntesDaNovaPartida();
  if (espera.count() <= 0) return EXIT_FAILURE;
  std::cerr << AvisoNovaPartida(std::chrono::ceil<std::chrono::seconds>(espera)) << "\n";
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGTERM);
  sigaddset(&sinais, SIGINT);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  const auto fim = std::chrono::steady_clock::now() + espera;
  for (auto resta = espera; resta.count() > 0;
       resta = std::chrono::ceil<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now())) {
    const timespec limite{static_cast<time_t>(resta.count() / 1000), static_cast<long>(resta.count() % 1000) * 1000000};
    if (sigtimedwait(&sinais, nullptr, &limite) >= 0) return EXIT_SUCCESS;
  }
  return EXIT_FAILURE;
}

// The service and DEBUG tell what they do only through the log: without one
// they would run blind, so they end, saying why where systemd's journal (or
// the person at the terminal) sees it.
bool LogUtilizavel() {
  try {
    VerificaLogGravavel();
    return true;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return false;
  }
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
  const std::string primeiro = argc > 1 ? argv[1] : "";
  if (primeiro == "--version") {
    LogSomenteNaPastaExistente();
    return GravaArquivoVersao();
  }
  const Modo modo = EscolheModo(primeiro);
  if (modo == Modo::Ajuda) {
    MostraUso(std::cout);
    return EXIT_SUCCESS;
  }
  if (modo == Modo::Desconhecido) {
    std::cerr << "Argumento desconhecido: " << primeiro << "\n";
    MostraUso(std::cerr);
    return 2;
  }
  if (modo == Modo::Instala || modo == Modo::Desinstala) LogSomenteNaPastaExistente();
  if (modo == Modo::Debug || modo == Modo::Servico) {
    if (!LogUtilizavel()) return modo == Modo::Servico ? PartidaSemLog() : EXIT_FAILURE;
  }
  // A person runs DEBUG at a terminal and follows it there.
  if (modo == Modo::Debug) DefineEcoNoTerminal(true);

  AcrescentaPastaInterface();
  // Class-SQL finds the entities of every subsystem by name.
  RegistraEntidadesForecourt();
  RegistraEntidadesPos();
  RegistraEntidadesPricing();
  RegistraEntidade<TSistemaDispositivo>();
  RegistraClassesNaPartida();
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
