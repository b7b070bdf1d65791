/*
 * Splits control lines into words and reads numbers, options and escapes from them. The readers
 * answer nullopt on bad text instead of throwing, so a caller can turn it into an "erro" answer.
 * MudaEstado builds on Numero to apply a nozzle's state change.
 */
#include "tools/simulador_ligacao/linhas_roteiro.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace korvane::simulador {

std::vector<std::string> Partes(std::string_view linha) {
  std::vector<std::string> partes;
  std::istringstream fluxo{std::string(linha)};
  for (std::string p; fluxo >> p;) partes.push_back(p);
  return partes;
}

std::optional<double> Numero(std::string texto) {
  // std::from_chars takes only a dot whatever the locale, so "5,50" becomes "5.50" and reads as
  // 5.5.
  std::replace(texto.begin(), texto.end(), ',', '.');
  double valor = 0;
  const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // The whole word must be used, so "12x" fails. from_chars accepts "inf" and "nan", hence the
  // finite check.
  if (texto.empty() || r.ec != std::errc() || r.ptr != texto.data() + texto.size() || !std::isfinite(valor))
    return std::nullopt;
  return valor;
}

std::optional<std::int64_t> Inteiro(const std::string& texto, int base) {
  std::int64_t valor = 0;
  const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor, base);
  if (texto.empty() || r.ec != std::errc() || r.ptr != texto.data() + texto.size()) return std::nullopt;
  return valor;
}

std::optional<std::int64_t> Argumento(const std::vector<std::string>& partes, std::size_t i, std::int64_t minimo,
                                      std::int64_t maximo, std::optional<std::int64_t> padrao) {
  // The default covers just a missing word: with a default of 1, no word gives 1, but "x" or a
  // number out of range gives nullopt.
  if (i >= partes.size()) return padrao;
  const auto valor = Inteiro(partes[i]);
  if (!valor || *valor < minimo || *valor > maximo) return std::nullopt;
  return valor;
}

std::optional<std::map<std::string, std::string>> Opcoes(const std::vector<std::string>& partes, std::size_t desde) {
  std::map<std::string, std::string> opcoes;
  for (std::size_t i = desde; i < partes.size(); ++i) {
    const auto igual = partes[i].find('=');
    // Splits at the first "=", so "a=b=c" maps a to "b=c". "a=" gives an empty value, "=b" is
    // refused, and a repeated name keeps its last value.
    if (igual == std::string::npos || igual == 0) return std::nullopt;
    opcoes[partes[i].substr(0, igual)] = partes[i].substr(igual + 1);
  }
  return opcoes;
}

std::optional<std::string> DecodificaEscapes(const std::string& texto) {
  const auto hex = [&](std::size_t j) {
    return j < texto.size() && std::isxdigit(static_cast<unsigned char>(texto[j]));
  };
  std::string saida;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\\') {
      saida += texto[i];
    } else if (i + 1 < texto.size() && texto[i + 1] == '\\') {
      saida += '\\';
      ++i;
    } else if (i + 1 < texto.size() && texto[i + 1] == 'x' && hex(i + 2) && hex(i + 3)) {
      // Both digits were checked, so stoi cannot throw. Adding 3 here and 1 in the loop passes the
      // four characters of "\x41", which gives "A".
      saida += static_cast<char>(std::stoi(texto.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return saida;
}

std::string Maiusculas(std::string_view texto) {
  std::string saida(texto);
  for (char& c : saida) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return saida;
}

// Needs at least one word in partes. On an error both outputs keep their values, and a plain
// letter change leaves valorAndamento alone.
std::string MudaEstado(const std::vector<std::string>& partes, char& estado, std::int64_t& valorAndamento) {
  if (partes[0] == "levanta") {
    const auto valor = partes.size() > 2 ? Numero(partes[2]) : std::optional<double>(0.0);
    if (!valor || *valor < 0) return "erro valor inválido";
    estado = 'A';
    // Held in hundredths, rounded to the nearest: "12,34" gives 1234, and no value gives 0.
    valorAndamento = std::llround(*valor * 100);
  } else if (partes[0] == "solta") {
    estado = 'L';
    valorAndamento = 0;
  } else {
    if (partes.size() < 3 || partes[2].size() != 1) return "erro falta a letra";
    estado = partes[2][0];
  }
  return "ok";
}

}  // namespace korvane::simulador
