#pragma once
// The key of the fuelings' integrity seals: section "INTEGRIDADE", key "CHAVE"
// of the database connection settings file. Every program that computes or
// checks seals of one database shares it, so it is a setting of the
// installation, never part of the program. It is a secret: never logged,
// shown or put into SQL text.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::size_t kTamanhoChaveIntegridade = 52;

// Exactly 52 ASCII letters and digits.
bool ChaveIntegridadeValida(std::string_view chave);

// The key of UtilsDB::ArquivoConfiguracao(); none when it is missing or
// invalid, and then erro (when given) says why, without the key itself. The
// file is parsed again only when its modification time or size changed.
std::optional<std::string> LeChaveIntegridade(std::string* erro = nullptr);
// The same from the given settings file.
std::optional<std::string> LeChaveIntegridade(const std::filesystem::path& arquivo, std::string* erro = nullptr);

// The key of UtilsDB::ArquivoConfiguracao(); throws std::runtime_error with
// the reason when there is no valid one.
std::string ChaveIntegridadeObrigatoria();

}  // namespace korvane
