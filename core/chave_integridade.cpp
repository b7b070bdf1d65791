#include "core/chave_integridade.hpp"

#include <algorithm>
#include <stdexcept>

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
    if (erro != nullptr) erro->clear();
    return chave;
  }
  if (erro != nullptr) *erro = MotivoChaveInvalida(arquivo);
  return std::nullopt;
}

std::optional<std::string> LeChaveIntegridade(std::string* erro) {
  return LeChaveIntegridade(std::filesystem::path(UtilsDB::ArquivoConfiguracao()), erro);
}

std::string ChaveIntegridadeObrigatoria() {
  std::string erro;
  auto chave = LeChaveIntegridade(&erro);
  if (!chave) throw std::runtime_error(erro);
  return std::move(*chave);
}

}  // namespace korvane
