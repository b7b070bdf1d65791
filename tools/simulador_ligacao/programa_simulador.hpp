#pragma once
// The program a user runs by hand around a simulated controller: the options
// every simulator takes, its links, control lines from standard input, a
// control port or a script, and the stop on SIGTERM or SIGINT.
#include <map>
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

// The whole command line: the shared options, and the family's "--name
// value" options, whose names are the keys of proprias (holding their
// defaults). None on an option it does not know, or a missing or bad value.
std::optional<OpcoesLigacao> LeOpcoes(int argc, char** argv, std::map<std::string, std::string>& proprias);

// Makes a nozzle for each name in the comma-separated lista with the control
// line "bico <name> " + opcoes; false, with the refusal on standard error, at
// the first one refused.
bool CriaBicos(ControladorSimulado& simulador, const std::string& lista, const std::string& opcoes);

// Runs the script, opens the links (TCP on a free port when neither --tcp nor
// --pty was given), prints "tcp <address> <port>", "pty <slave>", "controle
// <address> <port>" and "pronto", serves until SIGTERM or SIGINT and ends the
// process. Returns only on a start failure, with the exit code.
int RodaSimulador(OpcoesLigacao opcoes, ControladorSimulado& simulador);

}  // namespace korvane::simulador
