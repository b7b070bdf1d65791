/*
 * Reads the database connection settings from an INI file, either by path or already parsed; the
 * path form only loads the file and passes it on.
 */
#include "core/configuracao_banco.hpp"

#include "core/segredos.hpp"
#include "platform/ini_file.hpp"

namespace korvane {

ConfiguracaoBanco LeConfiguracaoBanco(const std::filesystem::path& arquivo) {
  return LeConfiguracaoBanco(platform::IniFile(arquivo));
}

ConfiguracaoBanco LeConfiguracaoBanco(const platform::IniFile& ini) {
  constexpr const char* kSecao = "BANCO DE DADOS";
  // Supplies the fallback for each key, so the defaults are defined only in the struct.
  ConfiguracaoBanco padrao;
  ConfiguracaoBanco c;
  c.ip = ini.ReadString(kSecao, "IP", padrao.ip);
  c.nomeBase = ini.ReadString(kSecao, "NOME_BASE", padrao.nomeBase);
  c.senha = ini.ReadString(kSecao, "SENHA", padrao.senha);
  DefineSegredo("senha_banco", c.senha);
  c.usuario = ini.ReadString(kSecao, "USUARIO", padrao.usuario);
  c.porta = ini.ReadString(kSecao, "PORTA", padrao.porta);
  return c;
}

}  // namespace korvane
