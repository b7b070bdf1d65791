#pragma once
// The state of a fake for the length of one call: the process's own copy,
// under its lock, and, when the environment variable names a file, the copy
// kept there (under flock) so that the test and the program it runs see one
// controller: read when the call starts, written back when it ends. Header
// only, standard library plus POSIX; each fake (a module of its own, hidden
// symbols) gets its own copy of the statics.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/fake_comum/arquivo_travado.hpp"

namespace korvane::fakes {

template <class Estado>
class EstadoCompartilhado {
 public:
  using Leitor = std::function<bool(Estado&, const std::string&)>;
  using Escritor = std::function<std::string(const Estado&)>;

  // le answers false for a text it cannot take (a new, empty file is a
  // fresh controller, not the one this process held).
  EstadoCompartilhado(const char* variavel, const Leitor& le, Escritor grava)
      : trava_(Mutex()), grava_(std::move(grava)) {
    const char* caminho = std::getenv(variavel);
    if (caminho == nullptr || *caminho == '\0') return;
    arquivo_.emplace(caminho);
    if (!arquivo_->Aberto()) {
      arquivo_.reset();
      return;
    }
    if (!le(Memoria(), arquivo_->Le())) Memoria() = Estado{};
  }
  ~EstadoCompartilhado() {
    if (arquivo_) arquivo_->Grava(grava_(Memoria()));
  }
  EstadoCompartilhado(const EstadoCompartilhado&) = delete;
  EstadoCompartilhado& operator=(const EstadoCompartilhado&) = delete;

  Estado& estado() { return Memoria(); }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static Estado& Memoria() {
    static Estado estado;
    return estado;
  }

  std::unique_lock<std::mutex> trava_;
  Escritor grava_;
  std::optional<ArquivoTravado> arquivo_;
};

// At most this many calls are kept (the newest): a long run with the state
// in a file must not rewrite an ever-growing file at every call.
inline constexpr std::size_t kMaximoChamadas = 5000;

inline void AnotaChamada(std::vector<std::string>& chamadas, std::string chamada) {
  chamadas.push_back(std::move(chamada));
  if (chamadas.size() > kMaximoChamadas)
    chamadas.erase(chamadas.begin(), chamadas.begin() + static_cast<long>(chamadas.size() - kMaximoChamadas));
}

}  // namespace korvane::fakes
