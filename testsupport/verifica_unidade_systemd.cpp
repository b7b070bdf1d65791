/*
 * Looks for systemd-analyze on the PATH and, if it is there, runs its check on a unit file through
 * the shell, keeping exit status and messages.
 */
#include "testsupport/verifica_unidade_systemd.hpp"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/processes.hpp"

namespace korvane::testing {
namespace {

// Tries each PATH folder in turn: "/usr/bin:/bin" gives two. Empty entries are skipped, and an
// unset PATH finds nothing.
bool ExisteNoPath(std::string_view programa) {
  const char* path = std::getenv("PATH");
  std::string_view resto = path != nullptr ? path : "";
  while (!resto.empty()) {
    const auto fim = resto.find(':');
    const std::string_view pasta = resto.substr(0, fim);
    if (!pasta.empty() && ::access((std::filesystem::path(pasta) / programa).c_str(), X_OK) == 0) return true;
    if (fim == std::string_view::npos) break;
    resto.remove_prefix(fim + 1);
  }
  return false;
}

}  // namespace

std::optional<VerificacaoUnidade> VerificaUnidadeSystemd(const std::filesystem::path& unidade) {
  if (!ExisteNoPath("systemd-analyze")) return std::nullopt;
  // The path travels as the shell's $1, so spaces or quotes in it are not parsed as script.
  VerificacaoUnidade resultado;
  // Its complaints go to standard error; the shell joins them to what is kept.
  resultado.status = platform::RunProgramOutput(
      {"sh", "-c", "exec systemd-analyze verify \"$1\" 2>&1", "sh", unidade.string()}, resultado.mensagens);
  return resultado;
}

}  // namespace korvane::testing
