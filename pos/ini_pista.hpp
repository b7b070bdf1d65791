#pragma once
// The POS INI file C:\Korvane\Conf\Pdv.ini: which POS runs on this machine
// (section "CONFIGURAÇÃO", key "PDV") and the few switches kept beside it.
// No file stays open: every call opens the file, reads or writes once and
// closes it, so one process-wide object serves every thread without a lock.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvane {

// Section of the POS keys. Written in UTF-8; the INI reader also finds it in
// a file saved in Latin-1 on a Windows machine, as the suite writes it there.
inline constexpr std::string_view kSecaoConfiguracaoPdv = "CONFIGURAÇÃO";

class TIniPista {
 public:
  TIniPista();

  // Pdv.ini under the station folder, looked up at each call.
  static std::filesystem::path Arquivo();

  // The value (trimmed), or Padrao when the file, section or key is missing.
  std::string LeIniPdvString(std::string_view Secao, std::string_view Chave, std::string_view Padrao) const;
  // The value as a decimal integer, or Padrao when missing or not one.
  std::int32_t LeIniPdvInteger(std::string_view Secao, std::string_view Chave, std::int32_t Padrao) const;
  // The value (Padrao when the key is missing) is exactly "True".
  bool LeIniPdvBoolean(std::string_view Secao, std::string_view Chave, std::string_view Padrao) const;
  // Write the value, creating the section and key when missing; true once
  // saved. A refused write (no folder, no access) throws, naming the file.
  bool GravaIniPdvString(std::string_view Secao, std::string_view Chave, std::string_view Valor) const;
  bool GravaIniPdvInteger(std::string_view Secao, std::string_view Chave, std::int32_t Valor) const;

  // Kept for the other programs of the suite; nothing here reads them.
  bool LMCLivroUnico = false;
  std::int32_t VisualizacaodeAbastecimento = 0;
};

// The process's one POS INI object.
extern TIniPista IniPista;

// Reference of the POS of this machine: key "PDV" trimmed, "0" in front up
// to three characters ("7" gives "007", a missing key "000", "1234" stays).
std::string ReferenciaPdvLocal();

// Web address of the POS product shown in the footer of printed texts:
// key "SITE" of the POS section, kSitePadrao when it is not set.
inline constexpr std::string_view kSitePadrao = "www.korvane.com.br";
std::string SitePdv();

}  // namespace korvane
