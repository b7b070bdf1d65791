// horustech-simulador: a Horustech forecourt controller on loopback TCP or a
// pseudo-terminal, scripted by text lines on stdin or a control port.
#include <iostream>
#include <map>
#include <string>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/simulador_ligacao/programa_simulador.hpp"

using namespace korvane::simulador;

namespace {

constexpr const char* kUso = "uso: horustech-simulador [--bicos 1,2,3,4] [--decimais 233] [--preco 5,49]\n";

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> opcoes = {{"--bicos", "1,2,3,4"}, {"--decimais", "233"}, {"--preco", "5,49"}};
  const auto ligacao = LeOpcoes(argc, argv, opcoes);
  if (!ligacao) {
    std::cerr << kUso << kUsoLigacao;
    return 2;
  }
  SimuladorHorustech simulador;
  const std::string& preco = opcoes["--preco"];
  if (!CriaBicos(simulador, opcoes["--bicos"],
                 "decimais=" + opcoes["--decimais"] + " preco=" + preco + " preco1=" + preco + " preco2=" + preco))
    return 2;
  return RodaSimulador(*ligacao, simulador);
}
