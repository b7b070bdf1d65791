#pragma once
// A controller vendor's shared library, opened at run time and bound by export
// name. Once opened it is never closed: the functions taken from it stay valid
// for the life of the process, whatever happens to the object that opened it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace korvane {

class BibliotecaFornecedor {
 public:
  // What one attempt of AbrePrimeira gave: the position of the candidate
  // (from 0), its path, whether it opened, and the loader's reason when it
  // did not.
  struct Tentativa {
    std::size_t indice = 0;
    std::filesystem::path caminho;
    bool abriu = false;
    std::string erro;
  };
  using AoTentar = std::function<void(const Tentativa&)>;

  // Opens the library at that path (dlopen, every symbol resolved now, none
  // made visible to other libraries); none when it cannot be opened, with the
  // reason in *erro when given.
  static std::optional<BibliotecaFornecedor> Abre(const std::filesystem::path& caminho, std::string* erro = nullptr);
  // Tries the candidates in order and keeps the first that opens; aoTentar
  // hears of every attempt made, so the caller logs them in its own words.
  static std::optional<BibliotecaFornecedor> AbrePrimeira(std::span<const std::filesystem::path> candidatos,
                                                          const AoTentar& aoTentar = {});

  const std::filesystem::path& Caminho() const { return caminho_; }

  // The address of the export with that name; nullptr when there is none.
  void* Endereco(const char* nome) const;
  // Puts the export with that name in a function pointer; false (and the
  // pointer empty) when there is none.
  template <class F>
  bool Liga(F& destino, const char* nome) const {
    destino = reinterpret_cast<F>(Endereco(nome));
    return destino != nullptr;
  }

 private:
  BibliotecaFornecedor(void* handle, std::filesystem::path caminho) : handle_(handle), caminho_(std::move(caminho)) {}

  void* handle_;  // deliberately never released
  std::filesystem::path caminho_;
};

}  // namespace korvane
