#pragma once
// What the drivers that write their own frames check before a value goes
// into a command, each refusal with its log line: nothing is sent then.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

// The amount of a preset as six digits of hundredths; none when it is
// negative or does not fit (never cut: the pump would get another amount).
// operacao names the command in the log ("Preset", "PresetIdentificado").
std::optional<std::string> ValorPreset(double valor, const std::string& operacao, const std::string& codigo);

// The identification of an identified preset: one that is not 16
// characters long throws std::runtime_error "IdPreset fora do padrao.";
// false for one with characters a frame cannot carry.
bool IdPresetValido(const std::string& id, const std::string& codigo);

// A card of 16 printable characters without "(" and ")".
bool CartaoValido(const std::string& cartao, const std::string& operacao);

// The unit price in largura digits with the price decimals of the nozzle's
// decimal code; none for a nozzle without decimal code or a price that does
// not fit.
std::optional<std::string> DigitosPrecoBico(double preco, const std::string& codigo, const std::string& codVirgula,
                                            int largura);

}  // namespace korvane
