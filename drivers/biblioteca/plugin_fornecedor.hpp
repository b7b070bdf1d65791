#pragma once
// A plug-in that bridges to a vendor's forecourt server: a shared library
// with one extern "C" factory that makes the object behind an abstract
// interface of ours. The factory is told which version of the interface the
// driver was built against and answers null when it speaks another one, so a
// stale plug-in is refused instead of called through the wrong table.
//
// The factory is an unmangled C symbol: extern "C" I* KorvaneCriaPlugin(int
// versao). The caller owns the object and deletes it through the interface's
// virtual destructor; the library is never unloaded.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"

namespace korvane {

// The one export every plug-in has.
inline constexpr const char* kFabricaPlugin = "KorvaneCriaPlugin";

// Opens the plug-in at that path and makes one object of interface I, whose
// version is I::kVersao. Throws std::runtime_error naming the plug-in and the
// reason when it cannot be opened, has no factory, or refuses the version.
// The library is never closed (see BibliotecaFornecedor), so the object may
// outlive everything here.
template <class I>
std::unique_ptr<I> CarregaPlugin(const std::filesystem::path& caminho) {
  std::string erro;
  auto biblioteca = BibliotecaFornecedor::Abre(caminho, &erro);
  if (!biblioteca)
    throw std::runtime_error("Não foi possível carregar o plug-in " + caminho.string() + ": " + erro);
  using Fabrica = I* (*)(int versao);
  Fabrica fabrica = nullptr;
  if (!biblioteca->Liga(fabrica, kFabricaPlugin))
    throw std::runtime_error(std::string("Função ") + kFabricaPlugin + " não encontrada em " + caminho.string());
  std::unique_ptr<I> objeto(fabrica(I::kVersao));
  if (!objeto)
    throw std::runtime_error("O plug-in " + caminho.string() + " não atende a versão " + std::to_string(I::kVersao) +
                             " da interface");
  return objeto;
}

}  // namespace korvane
