// companytec-simulador: a Companytec forecourt controller on loopback TCP or
// a pseudo-terminal, scripted by text lines on stdin or a control port.
#include <iostream>
#include <optional>
#include <string>

#include "tools/companytec_simulador/simulador_companytec.hpp"
#include "tools/simulador_ligacao/programa_simulador.hpp"

using namespace korvane::simulador;

namespace {

constexpr const char* kUso =
    "uso: companytec-simulador [--modelo cbc06|cbc04] [--bicos 04,05,06,07] [--cv 3E] [--preco 5,49]\n";

struct Opcoes {
  Modelo modelo = Modelo::CBC06;
  OpcoesLigacao ligacao;
  std::string bicos = "04,05,06,07";
  std::string cv = "3E";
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
    if (a == "--modelo") {
      const std::string m = argv[++i];
      if (m != "cbc06" && m != "cbc04") return std::nullopt;
      o.modelo = m == "cbc04" ? Modelo::CBC04 : Modelo::CBC06;
    } else if (a == "--bicos") {
      o.bicos = argv[++i];
    } else if (a == "--cv") {
      o.cv = argv[++i];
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
  SimuladorCompanytec simulador(opcoes->modelo);
  std::string bicos = opcoes->bicos + ",";
  for (auto virgula = bicos.find(','); virgula != std::string::npos; virgula = bicos.find(',')) {
    const std::string codigo = bicos.substr(0, virgula);
    bicos.erase(0, virgula + 1);
    if (codigo.empty()) continue;
    const std::string r = simulador.Executa("bico " + codigo + " cv=" + opcoes->cv + " preco=" + opcoes->preco +
                                            " preco1=" + opcoes->preco + " preco2=" + opcoes->preco);
    if (r.rfind("ok", 0) != 0) {
      std::cerr << "bico " << codigo << ": " << r << "\n";
      return 2;
    }
  }
  return RodaSimulador(opcoes->ligacao, simulador);
}
