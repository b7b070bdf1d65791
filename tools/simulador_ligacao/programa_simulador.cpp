/*
 * Runs a simulated controller as a process of its own. The command line is split into shared link
 * options and the family's options, and nozzles are made through the same control lines a user
 * could type. RodaSimulador plays the script before opening a link, then lets the connection
 * threads and the stdin reader work on one controller object while the main thread waits for a
 * stop signal.
 */
#include "tools/simulador_ligacao/programa_simulador.hpp"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/simulador_ligacao/controle_linhas.hpp"
#include "tools/simulador_ligacao/ligacao_simulador.hpp"
#include "tools/simulador_ligacao/pty_simulador.hpp"
#include "tools/simulador_ligacao/servidor_tcp.hpp"

namespace korvane::simulador {

const char* const kUsoLigacao =
    "  [--endereco 127.0.0.1] [--tcp PORTA] [--pty [CAMINHO_DO_LINK]] [--controle PORTA]\n"
    "  [--script ARQUIVO] [--verboso]\n"
    "Sem --tcp nem --pty: TCP numa porta livre. Comandos de controle pela entrada padrão\n"
    "ou pela porta de controle; \"ajuda\" lista os comandos.\n";

namespace {

std::mutex saida;

// The whole text must be a number from 0 to 65535: "80x" stops at the x and is refused, and a
// number too big for long comes back as its limit and fails the range test. 0 is accepted and asks
// for a free port.
std::optional<int> Porta(const char* texto) {
  char* fim = nullptr;
  const long valor = std::strtol(texto, &fim, 10);
  if (fim == texto || *fim != '\0' || valor < 0 || valor > 65535) return std::nullopt;
  return static_cast<int>(valor);
}

// Frames may carry any byte (a card with "\xFF"); the echo shows them as
// "\xHH" so the terminal gets no control bytes.
std::string Visivel(const std::string& quadro) {
  std::string texto;
  for (char c : quadro) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      texto += c;
    } else {
      // Four characters and the NUL, as in "\x0A".
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      texto += hex;
    }
  }
  return texto;
}

// Connection threads, the stdin reader and the main thread all write here. One lock covers both
// streams, since they may share a terminal, and endl flushes so a program reading through a pipe
// sees each line at once.
void Escreve(std::ostream& fluxo, const std::string& texto) {
  std::lock_guard trava(saida);
  fluxo << texto << std::endl;
}

// Takes the option at argv[i] (and its value, moving i past it) when it is
// one of the shared ones. None: not a shared option; false: a shared option
// with a bad or missing value.
std::optional<bool> LeOpcaoLigacao(int argc, char** argv, int& i, OpcoesLigacao& o) {
  const std::string a = argv[i];
  // A word starting with '-' counts as the next option, not as a value, so "--pty --verboso"
  // leaves the link path empty and "--tcp -1" is refused as having no value.
  const bool temValor = i + 1 < argc && argv[i + 1][0] != '-';
  if (a == "--endereco") {
    if (!temValor) return false;
    o.endereco = argv[++i];
  } else if (a == "--tcp") {
    if (!temValor || !(o.tcp = Porta(argv[++i]))) return false;
  } else if (a == "--pty") {
    o.pty = true;
    if (temValor) o.ligacaoPty = argv[++i];
  } else if (a == "--controle") {
    if (!temValor || !(o.controle = Porta(argv[++i]))) return false;
  } else if (a == "--script") {
    if (!temValor) return false;
    o.script = argv[++i];
  } else if (a == "--verboso") {
    o.verboso = true;
  } else {
    return std::nullopt;
  }
  return true;
}

}  // namespace

std::optional<OpcoesLigacao> LeOpcoes(int argc, char** argv, std::map<std::string, std::string>& proprias) {
  OpcoesLigacao ligacao;
  for (int i = 1; i < argc; ++i) {
    // The condition asks whether the option was a shared one; *lida then says whether its value
    // was good. i has already moved past a value that was taken.
    if (const auto lida = LeOpcaoLigacao(argc, argv, i, ligacao)) {
      if (!*lida) return std::nullopt;
      continue;
    }
    // The keys are compared with the whole word, so they carry their leading dashes. Only keys
    // already in the map are accepted.
    const auto propria = proprias.find(argv[i]);
    const bool temValor = i + 1 < argc && argv[i + 1][0] != '-';
    if (propria == proprias.end() || !temValor) return std::nullopt;
    propria->second = argv[++i];
  }
  return ligacao;
}

bool CriaBicos(ControladorSimulado& simulador, const std::string& lista, const std::string& opcoes) {
  // The added comma ends the last name too: "01,02" becomes "01,02," and gives "01" and then "02".
  // Empty names, as in "01,,02", are skipped.
  std::string resto = lista + ",";
  for (auto virgula = resto.find(','); virgula != std::string::npos; virgula = resto.find(',')) {
    const std::string bico = resto.substr(0, virgula);
    resto.erase(0, virgula + 1);
    if (bico.empty()) continue;
    const std::string r = simulador.Executa("bico " + bico + " " + opcoes);
    // Nozzles made before the refused one stay in the controller.
    if (r.rfind("ok", 0) != 0) {
      std::cerr << "bico " << bico << ": " << r << "\n";
      return false;
    }
  }
  return true;
}

int RodaSimulador(OpcoesLigacao opcoes, ControladorSimulado& simulador) {
  if (!opcoes.tcp && !opcoes.pty) opcoes.tcp = 0;
  // Only the main thread takes the stop signals, through sigwait below.
  sigset_t sinais;
  // Blocked before the first thread starts, because threads inherit the mask. Otherwise a signal
  // could reach a thread that has it unblocked and end the process without the orderly stop below.
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  sigaddset(&sinais, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  // A write to a connection the peer has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  if (!opcoes.script.empty()) {
    std::ifstream arquivo(opcoes.script);
    if (!arquivo) {
      std::cerr << "script não encontrado: " << opcoes.script << "\n";
      return 2;
    }
    for (std::string linha; std::getline(arquivo, linha);) {
      // A refused line is only reported; the script goes on with the next one.
      const std::string r = ExecutaLinhaControle(simulador, linha);
      if (!r.empty()) Escreve(std::cerr, linha + " -> " + r);
    }
  }

  EcoQuadros eco;
  if (opcoes.verboso) eco = [](const std::string& direcao, const std::string& texto) {
    Escreve(std::cerr, direcao + " " + Visivel(texto));
  };

  std::unique_ptr<ServidorTcp> tcp, controle;
  std::unique_ptr<PtySimulador> pty;
  try {
    if (opcoes.tcp) {
      tcp = std::make_unique<ServidorTcp>(opcoes.endereco, *opcoes.tcp,
                                          [&simulador, eco](int fd, const std::atomic<bool>& parar) {
                                            AtendeLigacao(fd, TipoLigacao::Tcp, simulador, parar, eco);
                                          });
      Escreve(std::cout, "tcp " + opcoes.endereco + " " + std::to_string(tcp->Porta()));
    }
    if (opcoes.pty) {
      pty = std::make_unique<PtySimulador>(simulador, opcoes.ligacaoPty, eco);
      Escreve(std::cout, "pty " + pty->CaminhoEscravo());
    }
    if (opcoes.controle) {
      controle = std::make_unique<ServidorTcp>(opcoes.endereco, *opcoes.controle,
                                               [&simulador](int fd, const std::atomic<bool>& parar) {
                                                 AtendeControle(fd, simulador, parar);
                                               });
      Escreve(std::cout, "controle " + opcoes.endereco + " " + std::to_string(controle->Porta()));
    }
  } catch (const std::exception& erro) {
    std::cerr << erro.what() << "\n";
    return 1;
  }
  // Printed after every requested link is open, so whoever waits for this line can connect at
  // once.
  Escreve(std::cout, "pronto");

  // Control lines from stdin; at its end the simulator keeps running until
  // it is told to stop.
  std::thread([&simulador] {
    for (std::string linha; std::getline(std::cin, linha);) {
      const std::string r = ExecutaLinhaControle(simulador, linha);
      if (!r.empty()) Escreve(std::cout, r);
    }
  }).detach();

  int sinal = 0;
  sigwait(&sinais, &sinal);
  // Stopped explicitly because _Exit runs no destructors: these calls join the serving threads,
  // and the last one removes the link to the pseudo-terminal.
  if (controle) controle->Parar();
  if (tcp) tcp->Parar();
  if (pty) pty->Parar();
  std::cout.flush();
  std::_Exit(0);  // the stdin reader may still be blocked in getline
}

}  // namespace korvane::simulador
