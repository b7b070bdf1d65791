#pragma once
// The program a user runs by hand around a simulated controller: the options
// every simulator takes, its links, control lines from standard input, a
// control port or a script, and the stop on SIGTERM or SIGINT.
#include <optional>
#include <string>

#include "tools/simulador_ligacao/controlador_simulado.hpp"

namespace korvane::simulador {

struct OpcoesLigacao {
  std::string endereco = "127.0.0.1";
  std::optional<int> tcp;
  bool pty = false;
  std::string ligacaoPty;
  std::optional<int> controle;
  std::string script;
  bool verboso = false;
};

// The usage lines of the options above.
extern const char* const kUsoLigacao;

// Takes the option at argv[i] (and its value, moving i past it) when it is
// one of the shared ones. None: not a shared option; false: a shared option
// with a bad or missing value.
std::optional<bool> LeOpcaoLigacao(int argc, char** argv, int& i, OpcoesLigacao& opcoes);

// Runs the script, opens the links (TCP on a free port when neither --tcp nor
// --pty was given), prints "tcp <address> <port>", "pty <slave>", "controle
// <address> <port>" and "pronto", serves until SIGTERM or SIGINT and ends the
// process. Returns only on a start failure, with the exit code.
int RodaSimulador(OpcoesLigacao opcoes, ControladorSimulado& simulador);

}  // namespace korvane::simulador
