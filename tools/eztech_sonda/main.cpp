// eztech-sonda: logs on to an EZTech forecourt server through the client
// library and prints every change of a pump's state, to check a station's
// library and server by hand.
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "drivers/biblioteca/biblioteca_fornecedor.hpp"
#include "drivers/eztech/ez_modulo.hpp"
#include "drivers/eztech/ezclient.hpp"

namespace {

constexpr const char* kUso =
    "uso: eztech-sonda SERVIDOR [--intervalo MS]\n"
    "Carrega EZClient.so (/EZForecourt ou $KORVANE_HOME/INTERFACE), conecta-se ao servidor\n"
    "como cliente 25 e mostra cada mudança de estado das bombas até Ctrl+C.\n";

std::atomic<bool> gParar{false};

// Why the library did not load, path by path: the loader's reason, or a
// library that opened but lacks a function the program needs.
void ExplicaFalhaDeCarga() {
  std::cerr << "Erro carregando EZClient.so; caminhos tentados:\n";
  for (const auto& caminho : korvane::CaminhosEZClient()) {
    std::string erro;
    const auto biblioteca = korvane::BibliotecaFornecedor::Abre(caminho, &erro);
    std::cerr << "  " << caminho.string() << ": "
              << (biblioteca ? "abriu, mas não tem todas as funções exigidas (veja o log do programa)" : erro)
              << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << kUso;
    return 2;
  }
  const std::string servidor = argv[1];
  long intervalo = 1000;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--intervalo" && i + 1 < argc) {
      char* fim = nullptr;
      intervalo = std::strtol(argv[++i], &fim, 10);
      if (*fim != '\0' || intervalo < 10) {
        std::cerr << kUso;
        return 2;
      }
    } else {
      std::cerr << kUso;
      return 2;
    }
  }
  signal(SIGINT, [](int) { gParar = true; });
  signal(SIGTERM, [](int) { gParar = true; });

  korvane::ezmodulo::tEztech sonda(servidor, [](const std::string& linha) { std::cout << linha << std::endl; });
  if (!sonda.Carregada()) {
    ExplicaFalhaDeCarga();
    return 1;
  }
  sonda.Iniciar();
  while (!gParar) {
    sonda.EZStatusBico();
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalo));
  }
  sonda.EZDesconectar();
  return 0;
}
