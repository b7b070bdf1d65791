#pragma once
// The database connection settings of section "BANCO DE DADOS".
#include <filesystem>
#include <string>

namespace korvane {

struct ConfiguracaoBanco {
  std::string ip = "localhost";
  std::string porta = "5432";
  std::string nomeBase = "posto";
  std::string usuario = "postgres";
  std::string senha;
};

// Keys missing from the file (or a missing file) give the defaults above.
ConfiguracaoBanco LeConfiguracaoBanco(const std::filesystem::path& arquivo);

}  // namespace korvane
