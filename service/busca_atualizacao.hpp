#pragma once
// A release fetch running on a thread of its own for the service manager:
// what it ends with, and the handle the manager keeps meanwhile.
#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "service/sistema_gerenciamento.hpp"

namespace korvane {

// The end of a fetch: the verified executable, or the log line that says why not.
struct ResultadoBusca {
  std::optional<std::string> conteudo;
  std::string motivo;
  bool definitiva = false;  // refused for what the release is
};

// The destructor cancels a fetch still running and waits for its end.
struct TSistemaGerenciamento::BuscaAtualizacao {
  std::string linha;  // the row (version and link) it serves
  std::filesystem::path executavel;
  std::atomic<bool> cancelar{false};
  std::future<ResultadoBusca> resultado;

  ~BuscaAtualizacao() {
    cancelar = true;
    if (resultado.valid()) resultado.wait();
  }
};

}  // namespace korvane
