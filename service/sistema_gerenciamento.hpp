#pragma once
// The service manager: one per process, with its own connection. Starts the
// service, runs the housekeeping of each processing pass and turns an error
// of the worker into a logged restart.
#include <exception>
#include <memory>

#include "core/utils_db.hpp"

namespace korvane {

class TSistemaGerenciamento {
 public:
  explicit TSistemaGerenciamento(std::unique_ptr<Conexao> pConexao);

  static void InicializarSistema();

  bool ServicoIniciar(bool pbVerificaInicializado);
  bool ServicoProcessar(int piSegundosWait, int piMaxProcessamentos);
  bool ServicoFinalizar();
  // Logs the error and ends the process for a restart.
  [[noreturn]] void ServicoGerouException(const std::exception_ptr& erro);

  bool ServicoInicializado() const { return FServicoInicializado; }
  int Processamentos() const { return iProcessamentos; }

 private:
  std::unique_ptr<Conexao> FConexao;
  bool FServicoInicializado = false;
  int iProcessamentos = 0;
};

// The single instance, created on first use (opens "SistemaGerenciamento").
TSistemaGerenciamento& getSistemaGerenciamento();

}  // namespace korvane
