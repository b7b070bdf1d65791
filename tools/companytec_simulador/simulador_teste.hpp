#pragma once
// A simulated Companytec controller for tests, running in the test process
// over TCP or behind a pseudo-terminal (SimuladorTeste).
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/companytec_simulador/simulador_companytec.hpp"
#include "tools/simulador_ligacao/simulador_teste.hpp"

namespace korvane::testing {

class SimuladorCompanytecTeste : public SimuladorTeste<simulador::SimuladorCompanytec> {
 public:
  // The controller starts with nozzles 04 to 07, decimal code 3E (2 decimals
  // in the total, 3 in volume and price), price 5,490 at every level.
  explicit SimuladorCompanytecTeste(Modo modo = Modo::Tcp, std::filesystem::path ligacaoPty = {},
                                    simulador::Modelo modelo = simulador::Modelo::CBC06)
      : SimuladorTeste(modo, std::move(ligacaoPty), Bicos(), modelo) {}

 private:
  static std::vector<std::string> Bicos() {
    std::vector<std::string> linhas;
    for (const char* codigo : {"04", "05", "06", "07"})
      linhas.push_back(std::string("bico ") + codigo + " cv=3E preco=5,49 preco1=5,49 preco2=5,49");
    return linhas;
  }
};

}  // namespace korvane::testing
