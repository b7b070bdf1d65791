#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "platform/processes.hpp"

namespace korvane {
namespace {

// File name part of a path written with either separator.
std::string NomeDoArquivo(std::string_view caminho) {
  const auto barra = caminho.find_last_of("/\\");
  return std::string(barra == std::string_view::npos ? caminho : caminho.substr(barra + 1));
}

}  // namespace

void ApagaProcessos(std::string_view nomeExecutavel) {
  // Written before anything ends, so the line is in the file.
  EscreveLog("Reinicia Processo!", true, "", true);

  // "DEBUG" runs by hand beside the service: its restart must not end the
  // service too.
  const auto& linha = LinhaComando();
  if (AparaBrancos(nomeExecutavel).empty() && linha.size() > 1 && linha[1] == "DEBUG") {
    EscreveLog("DEBUG: somente este processo termina", true, "", true);
    std::_Exit(EXIT_FAILURE);
  }

  const pid_t proprio = getpid();
  const std::string nomeProprio = platform::ExecutableNameOf(proprio);
  const bool semNome = AparaBrancos(nomeExecutavel).empty();
  const std::string nome = semNome ? nomeProprio : NomeDoArquivo(nomeExecutavel);

  if (!nome.empty()) {
    for (const pid_t pid : platform::ProcessesByExecutableName(nome)) {
      // A process that cannot be ended keeps running; the walk goes on.
      if (pid != proprio) platform::KillIfExecutableName(pid, nome);
    }
  }

  // Last, this process: the failure status makes systemd bring it back.
  if (semNome || nome == nomeProprio) std::_Exit(EXIT_FAILURE);
}

}  // namespace korvane
