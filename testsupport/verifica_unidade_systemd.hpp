#pragma once
// systemd's own check of a unit file, for the units this program writes.
#include <filesystem>
#include <optional>
#include <string>

namespace korvane::testing {

struct VerificacaoUnidade {
  int status = 0;         // exit status of systemd-analyze
  std::string mensagens;  // what it wrote, standard output and error together
};

// "systemd-analyze verify <unidade>"; none when systemd-analyze is not on
// this machine.
std::optional<VerificacaoUnidade> VerificaUnidadeSystemd(const std::filesystem::path& unidade);

}  // namespace korvane::testing
