// horustech-simulador: a Horustech forecourt controller on loopback TCP or a
// pseudo-terminal, scripted by text lines on stdin or a control port.
#include <iostream>
#include <optional>
#include <string>

#include "tools/horustech_simulador/simulador_horustech.hpp"
#include "tools/simulador_ligacao/programa_simulador.hpp"

using namespace korvane::simulador;

namespace {

constexpr const char* kUso = "uso: horustech-simulador [--bicos 1,2,3,4] [--decimais 233] [--preco 5,49]\n";

struct Opcoes {
  OpcoesLigacao ligacao;
  std::string bicos = "1,2,3,4";
  std::string decimais = "233";
  std::string preco = "5,49";
};

std::optional<Opcoes> LeOpcoes(int argc, char** argv) {
  Opcoes o;
  for (int i = 1; i < argc; ++i) {
    if (const auto lida = LeOpcaoLigacao(argc, argv, i, o.ligacao)) {
      if (!*lida) return std::nullopt;
      continue;
    }
    const std::string a = argv[i];
    const bool temValor = i + 1 < argc && argv[i + 1][0] != '-';
    if (!temValor) return std::nullopt;
    if (a == "--bicos") {
      o.bicos = argv[++i];
    } else if (a == "--decimais") {
      o.decimais = argv[++i];
    } else if (a == "--preco") {
      o.preco = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto opcoes = LeOpcoes(argc, argv);
  if (!opcoes) {
    std::cerr << kUso << kUsoLigacao;
    return 2;
  }
  SimuladorHorustech simulador;
  std::string bicos = opcoes->bicos + ",";
  for (auto virgula = bicos.find(','); virgula != std::string::npos; virgula = bicos.find(',')) {
    const std::string numero = bicos.substr(0, virgula);
    bicos.erase(0, virgula + 1);
    if (numero.empty()) continue;
    const std::string r = simulador.Executa("bico " + numero + " decimais=" + opcoes->decimais + " preco=" +
                                            opcoes->preco + " preco1=" + opcoes->preco + " preco2=" + opcoes->preco);
    if (r.rfind("ok", 0) != 0) {
      std::cerr << "bico " << numero << ": " << r << "\n";
      return 2;
    }
  }
  return RodaSimulador(opcoes->ligacao, simulador);
}
