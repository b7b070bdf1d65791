// companytec-simulador: a Companytec forecourt controller on loopback TCP or
// a pseudo-terminal, scripted by text lines on stdin or a control port.
#include <iostream>
#include <map>
#include <string>

#include "tools/companytec_simulador/simulador_companytec.hpp"
#include "tools/simulador_ligacao/programa_simulador.hpp"

using namespace korvane::simulador;

namespace {

constexpr const char* kUso =
    "uso: companytec-simulador [--modelo cbc06|cbc04] [--bicos 04,05,06,07] [--cv 3E] [--preco 5,49]\n";

}  // namespace

int main(int argc, char** argv) {
  // These values hold for options the command line leaves out.
  std::map<std::string, std::string> opcoes = {
      {"--modelo", "cbc06"}, {"--bicos", "04,05,06,07"}, {"--cv", "3E"}, {"--preco", "5,49"}};
  const auto ligacao = LeOpcoes(argc, argv, opcoes);
  const std::string& modelo = opcoes["--modelo"];
  // An unknown model ends the program with the usage text, so the choice below can treat whatever
  // is not cbc04 as CBC06.
  if (!ligacao || (modelo != "cbc06" && modelo != "cbc04")) {
    std::cerr << kUso << kUsoLigacao;
    return 2;
  }
  SimuladorCompanytec simulador(modelo == "cbc04" ? Modelo::CBC04 : Modelo::CBC06);
  const std::string& preco = opcoes["--preco"];
  // One price fills the three levels: the defaults give "cv=3E preco=5,49 preco1=5,49 preco2=5,49"
  // for the whole nozzle list.
  if (!CriaBicos(simulador, opcoes["--bicos"],
                 "cv=" + opcoes["--cv"] + " preco=" + preco + " preco1=" + preco + " preco2=" + preco))
    return 2;
  // The simulator lives in main, so it outlasts the run.
  return RodaSimulador(*ligacao, simulador);
}
