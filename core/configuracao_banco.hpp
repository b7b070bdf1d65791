#pragma once
// The database connection settings of section "BANCO DE DADOS".
#include <filesystem>
#include <string>

#include "platform/ini_file.hpp"

namespace korvane {

struct ConfiguracaoBanco {
  std::string ip = "localhost";
  std::string porta = "5432";
  std::string nomeBase = "posto";
  std::string usuario = "postgres";
  std::string senha;
};

// Keys missing from the file (or a missing file) give the defaults above; a
// file that exists and cannot be read throws with its path and the reason.
ConfiguracaoBanco LeConfiguracaoBanco(const std::filesystem::path& arquivo);
// The same from a file already read.
ConfiguracaoBanco LeConfiguracaoBanco(const platform::IniFile& ini);

}  // namespace korvane
