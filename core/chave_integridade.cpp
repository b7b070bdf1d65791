#include "core/chave_integridade.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/arquivo_em_cache.hpp"
#include "core/segredos.hpp"
#include "core/utils_db.hpp"
#include "platform/ini_file.hpp"

namespace korvane {
namespace {

bool LetraOuDigitoAscii(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Names the file and the setting only: the value may be a mistyped key.
std::string MotivoChaveInvalida(const std::filesystem::path& arquivo) {
  return "Chave de integridade ausente ou inválida em " + arquivo.string() +
         " [INTEGRIDADE] CHAVE: a chave tem " + std::to_string(kTamanhoChaveIntegridade) +
         " caracteres, só letras ASCII (A-Z, a-z) e dígitos (0-9)";
}

}  // namespace

bool ChaveIntegridadeValida(std::string_view chave) {
  return chave.size() == kTamanhoChaveIntegridade && std::all_of(chave.begin(), chave.end(), LetraOuDigitoAscii);
}

std::optional<std::string> LeChaveIntegridade(const std::filesystem::path& arquivo, std::string* erro) {
  std::string chave;
  try {
    chave = platform::IniFile(arquivo).ReadString("INTEGRIDADE", "CHAVE", "");
  } catch (const std::runtime_error& e) {
    // Unreadable is no empty file: the reason, not "key missing".
    if (erro != nullptr) *erro = e.what();
    return std::nullopt;
  }
  if (ChaveIntegridadeValida(chave)) {
    DefineSegredo("chave_integridade", chave);
    if (erro != nullptr) erro->clear();
    return chave;
  }
  if (erro != nullptr) *erro = MotivoChaveInvalida(arquivo);
  return std::nullopt;
}

std::optional<std::string> LeChaveIntegridade(std::string* erro) {
  struct Lida {
    std::optional<std::string> chave;
    std::string erro;
  };
  // Asked for every pass and every fueling: the file is parsed again only
  // when it changed, so a key written while the program runs still counts.
  static ArquivoEmCache<Lida> cache;
  const Lida lida = cache.Obtem(UtilsDB::ArquivoConfiguracao(), [](const std::filesystem::path& arquivo) {
    Lida nova;
    nova.chave = LeChaveIntegridade(arquivo, &nova.erro);
    return nova;
  });
  if (erro != nullptr) *erro = lida.erro;
  return lida.chave;
}

std::string ChaveIntegridadeObrigatoria() {
  std::string erro;
  auto chave = LeChaveIntegridade(&erro);
  if (!chave) throw std::runtime_error(erro);
  return std::move(*chave);
}

}  // namespace korvane
