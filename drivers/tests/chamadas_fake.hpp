#pragma once
// The calls a fake vendor library recorded, read through its export that
// writes them one name per line; each call is handed out once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace korvane::testing {

// The names recorded since the last look (vistas: how many were seen).
inline std::vector<std::string> NovasChamadas(std::int32_t (*leitura)(char*, std::int32_t), std::size_t& vistas) {
  const auto tamanho = leitura(nullptr, 0);
  std::string texto(static_cast<std::size_t>(tamanho) + 1, '\0');
  leitura(texto.data(), static_cast<std::int32_t>(texto.size()));
  texto.resize(static_cast<std::size_t>(tamanho));
  std::vector<std::string> todas;
  std::istringstream linhas(texto);
  for (std::string linha; std::getline(linhas, linha);) todas.push_back(linha);
  std::vector<std::string> novas(todas.begin() + static_cast<std::ptrdiff_t>(std::min(vistas, todas.size())),
                                 todas.end());
  vistas = todas.size();
  return novas;
}

}  // namespace korvane::testing
