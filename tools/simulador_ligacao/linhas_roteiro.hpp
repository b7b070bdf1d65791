#pragma once
// The pieces the control lines of every simulator are read with: words,
// numbers, key=value options and card texts with escaped bytes; and the
// nozzle status lines, which every family takes alike.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::simulador {

// The words of a line, split at white space.
std::vector<std::string> Partes(std::string_view linha);
// "10,5" or "10.5"; none when it is not a whole finite number.
std::optional<double> Numero(std::string texto);
std::optional<std::int64_t> Inteiro(const std::string& texto, int base = 10);
// The integer word partes[i] within [minimo, maximo], or padrao when there is
// no such word.
std::optional<std::int64_t> Argumento(const std::vector<std::string>& partes, std::size_t i, std::int64_t minimo,
                                      std::int64_t maximo, std::optional<std::int64_t> padrao = std::nullopt);
// key=value words from partes[desde] on; none when a word is not one.
std::optional<std::map<std::string, std::string>> Opcoes(const std::vector<std::string>& partes, std::size_t desde);
// A card text with "\xHH" for any byte and "\\" for a backslash, so a test
// can put bytes that are not text into a record; none when an escape is
// malformed.
std::optional<std::string> DecodificaEscapes(const std::string& texto);
std::string Maiusculas(std::string_view texto);

// "levanta <bico> [valor]", "solta <bico>" and "estado <bico> <letra>"
// (partes[0] says which) on the nozzle's status letter and running value,
// in hundredths; the answer of the line.
std::string MudaEstado(const std::vector<std::string>& partes, char& estado, std::int64_t& valorAndamento);

}  // namespace korvane::simulador
