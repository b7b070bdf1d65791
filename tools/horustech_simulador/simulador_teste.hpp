#pragma once
// A simulated Horustech controller for tests, running in the test process
// over TCP or behind a pseudo-terminal (SimuladorTeste).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/simulador_ligacao/simulador_teste.hpp"

namespace korvane::testing {

class SimuladorHorustechTeste : public SimuladorTeste<simulador::SimuladorHorustech> {
 public:
  // The controller starts with nozzles 1 to 4, two decimals in the total,
  // three in volume and price, price 5,490 at every level.
  explicit SimuladorHorustechTeste(Modo modo = Modo::Tcp, std::filesystem::path ligacaoPty = {})
      : SimuladorTeste(modo, std::move(ligacaoPty), Bicos()) {}

 private:
  static std::vector<std::string> Bicos() {
    std::vector<std::string> linhas;
    for (int numero = 1; numero <= 4; ++numero)
      linhas.push_back("bico " + std::to_string(numero) + " decimais=233 preco=5,49 preco1=5,49 preco2=5,49");
    return linhas;
  }
};

}  // namespace korvane::testing
