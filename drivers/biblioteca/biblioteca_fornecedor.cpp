/*
 * Opens a vendor's shared library with dlopen and looks up its exports by name, from one path or
 * from the first of several candidates that loads.
 */
#include "drivers/biblioteca/biblioteca_fornecedor.hpp"

#include <dlfcn.h>

#include <utility>

namespace korvane {

std::optional<BibliotecaFornecedor> BibliotecaFornecedor::Abre(const std::filesystem::path& caminho,
                                                               std::string* erro) {
  // RTLD_LOCAL: two vendors (or two copies of one) exporting the same names
  // must not resolve each other's functions.
  void* handle = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (erro != nullptr) {
      // dlerror hands over the latest failure and clears it, so it is read once, right after
      // dlopen, and its null is handled.
      const char* motivo = ::dlerror();
      *erro = motivo != nullptr ? motivo : "";
    }
    return std::nullopt;
  }
  return BibliotecaFornecedor(handle, caminho);
}

std::optional<BibliotecaFornecedor> BibliotecaFornecedor::AbrePrimeira(
    std::span<const std::filesystem::path> candidatos, const AoTentar& aoTentar) {
  for (std::size_t i = 0; i < candidatos.size(); ++i) {
    Tentativa tentativa{i, candidatos[i], false, {}};
    auto biblioteca = Abre(candidatos[i], &tentativa.erro);
    tentativa.abriu = biblioteca.has_value();
    // The callback runs before the return, so the attempt that succeeds is reported too.
    if (aoTentar) aoTentar(tentativa);
    if (biblioteca) return biblioteca;
  }
  return std::nullopt;
}

void* BibliotecaFornecedor::Endereco(const char* nome) const { return ::dlsym(handle_, nome); }

}  // namespace korvane
