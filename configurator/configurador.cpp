#include "configurator/configurador.hpp"

#include <iostream>

#include "core/log.hpp"

namespace korvane {

int ExecutaConfigurador() {
  const char* mensagem = "O configurador ainda não está disponível nesta versão para Linux.";
  EscreveLogErro(mensagem);
  std::cerr << mensagem << "\n";
  return 2;
}

}  // namespace korvane
