/*
 * Reads and writes keys of Pdv.ini through an IniFile built anew for each call. LeIniPdvString is
 * the reader and GravaIniPdvString the writer beneath the other forms, which only convert the
 * value. The two free functions at the end go through the global IniPista object.
 */
#include "pos/ini_pista.hpp"

#include "core/textos.hpp"
#include "pos/inteiro_texto.hpp"
#include "platform/ini_file.hpp"
#include "platform/paths.hpp"

namespace korvane {

TIniPista IniPista;

TIniPista::TIniPista() : VisualizacaodeAbastecimento(0) {}

std::filesystem::path TIniPista::Arquivo() { return platform::MapWindowsPath("C:\\Korvane\\Conf\\Pdv.ini"); }

std::string TIniPista::LeIniPdvString(std::string_view Secao, std::string_view Chave,
                                      std::string_view Padrao) const {
  return platform::IniFile(Arquivo()).ReadString(Secao, Chave, Padrao);
}

std::int32_t TIniPista::LeIniPdvInteger(std::string_view Secao, std::string_view Chave,
                                        std::int32_t Padrao) const {
  // The empty default makes a missing key fail the parse, so it ends in Padrao just as a malformed
  // value does.
  return InteiroOuPadrao(LeIniPdvString(Secao, Chave, ""), Padrao);
}

bool TIniPista::LeIniPdvBoolean(std::string_view Secao, std::string_view Chave, std::string_view Padrao) const {
  // The comparison is case-sensitive and covers Padrao too: "true" or "1" gives false, whether
  // stored or passed as the default.
  return LeIniPdvString(Secao, Chave, Padrao) == "True";
}

bool TIniPista::GravaIniPdvString(std::string_view Secao, std::string_view Chave, std::string_view Valor) const {
  platform::IniFile(Arquivo()).WriteString(Secao, Chave, Valor);
  return true;
}

bool TIniPista::GravaIniPdvInteger(std::string_view Secao, std::string_view Chave, std::int32_t Valor) const {
  return GravaIniPdvString(Secao, Chave, std::to_string(Valor));
}

std::string ReferenciaPdvLocal() {
  return CompletaZeros(IniPista.LeIniPdvString(kSecaoConfiguracaoPdv, "PDV", ""), 3);
}

std::string SitePdv() {
  // A key that is present but blank also trims to empty and falls back to kSitePadrao.
  const std::string site = Trim(IniPista.LeIniPdvString(kSecaoConfiguracaoPdv, "SITE", ""));
  return site.empty() ? std::string(kSitePadrao) : site;
}

}  // namespace korvane
