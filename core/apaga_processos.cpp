#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/partida_falha.hpp"
#include "core/textos.hpp"
#include "platform/clock.hpp"
#include "platform/processes.hpp"

namespace korvane {
namespace {

const std::chrono::steady_clock::time_point kInicioProcesso = std::chrono::steady_clock::now();
std::atomic<bool> gPartidaConcluida{false};

// File name part of a path written with either separator.
std::string NomeDoArquivo(std::string_view caminho) {
  const auto barra = caminho.find_last_of("/\\");
  return std::string(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
}

std::string_view Primeiro(const std::vector<std::string>& linha) {
  return linha.size() > 1 ? std::string_view(linha[1]) : std::string_view();
}

// A process of this program in one of its other modes: a configurator, a
// DEBUG run, a restart or an installation someone started by hand.
bool OutroModo(const std::vector<std::string>& linha) {
  constexpr std::string_view kModos[] = {"CONFIG", "DEBUG", "RESTART", "--version", "--help", "/INSTALL", "/UNINSTALL"};
  const std::string_view primeiro = Primeiro(linha);
  for (const std::string_view modo : kModos)
    if (primeiro == modo) return true;
  return false;
}

// A service that fails before its start went through (its settings, its
// database) fails the same way at once when started again: it waits here,
// so systemd's 500 ms restart does not turn into a start every second.
void EsperaAntesDeReiniciar() {
  if (gPartidaConcluida || !PrimeiroArgumentoDeServico(Primeiro(LinhaComando()))) return;
  const auto espera = std::chrono::ceil<std::chrono::seconds>(EsperaAntesDaNovaPartida());
  if (espera.count() <= 0) return;
  EscreveLog(AvisoNovaPartida(espera), true, "", true);
  if (platform::WaitForStop(std::chrono::duration_cast<std::chrono::milliseconds>(espera))) {
    EscreveLog("Parada do servico solicitada durante a espera para reiniciar", true, "", true);
    FinalizaLogRapido();
    std::_Exit(EXIT_SUCCESS);
  }
}

}  // namespace

void MarcaPartidaConcluida() { gPartidaConcluida = true; }

std::chrono::milliseconds EsperaAntesDaNovaPartida() {
  const auto vivido = std::chrono::steady_clock::now() - kInicioProcesso;
  if (vivido >= kVidaMinimaPartidaFalha) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(kVidaMinimaPartidaFalha - vivido);
}

std::string AvisoNovaPartida(std::chrono::seconds espera) {
  return "Partida do servico falhou: nova partida em " + std::to_string(espera.count()) + " s";
}

void ApagaProcessos(std::string_view nomeExecutavel) {
  const pid_t proprio = getpid();
  const std::string nomeProprio = platform::ExecutableNameOf(proprio);
  const bool semNome = AparaBrancos(nomeExecutavel).empty();
  const std::string nome = semNome ? nomeProprio : NomeDoArquivo(nomeExecutavel);
  // Only a call that ends this process waits.
  if (semNome || nome == nomeProprio) EsperaAntesDeReiniciar();
  // Written before anything ends, so the line is in the file.
  EscreveLog("Reinicia Processo!", true, "", true);

  // "DEBUG" runs by hand beside the service: its restart must not end the
  // service too.
  const auto& linha = LinhaComando();
  if (AparaBrancos(nomeExecutavel).empty() && linha.size() > 1 && linha[1] == "DEBUG") {
    EscreveLog("DEBUG: somente este processo termina", true, "", true);
    std::_Exit(EXIT_FAILURE);
  }

  if (!nome.empty()) {
    for (const pid_t pid : platform::ProcessesByExecutableName(nome)) {
      // Only service instances: a configurator the operator opened to mend
      // the settings stays. A process that cannot be ended keeps running.
      if (pid != proprio && !OutroModo(platform::CommandLineWordsOf(pid))) {
        platform::KillIfExecutableName(pid, nome);
      }
    }
  }

  // Last, this process: the failure status makes systemd bring it back.
  if (semNome || nome == nomeProprio) std::_Exit(EXIT_FAILURE);
}

}  // namespace korvane
