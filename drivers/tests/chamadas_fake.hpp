#pragma once
// What the tests of the families behind a vendor's library or plug-in share:
// the fake put where the driver looks for it, the test's own handle on it,
// and the calls it recorded.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"

namespace korvane::testing {

// Copies the fake to the path the driver loads.
inline void CopiaFake(const std::filesystem::path& fake, const std::filesystem::path& destino) {
  std::filesystem::create_directories(destino.parent_path());
  std::filesystem::copy_file(fake, destino);
}

// Opens the installed copy: the same library, and so the same controller,
// as the driver will load.
inline BibliotecaFornecedor AbreFake(const std::filesystem::path& destino) {
  auto aberta = BibliotecaFornecedor::Abre(destino);
  if (!aberta) throw std::runtime_error("fake " + destino.filename().string() + " não abriu");
  return std::move(*aberta);
}

inline BibliotecaFornecedor InstalaFake(const std::filesystem::path& fake, const std::filesystem::path& destino) {
  CopiaFake(fake, destino);
  return AbreFake(destino);
}

// Binds one of the fake's control exports; a missing one stops the test.
template <class F>
void LigaControle(const BibliotecaFornecedor& fake, F& destino, const char* nome) {
  if (!fake.Liga(destino, nome)) throw std::runtime_error(std::string("fake sem ") + nome);
}

// The calls a fake recorded, read through its export that writes them one
// name per line; each call is handed out once.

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
