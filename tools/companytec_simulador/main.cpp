// companytec-simulador: a Companytec forecourt controller on loopback TCP or
// a pseudo-terminal, scripted by text lines on stdin or a control port.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/companytec_simulador/controle_linhas.hpp"
#include "tools/companytec_simulador/ligacao_simulador.hpp"
#include "tools/companytec_simulador/pty_simulador.hpp"
#include "tools/companytec_simulador/servidor_tcp.hpp"
#include "tools/companytec_simulador/simulador_companytec.hpp"

using namespace korvane::simulador;

namespace {

constexpr const char* kUso =
    "uso: companytec-simulador [--modelo cbc06|cbc04] [--endereco 127.0.0.1] [--tcp PORTA]\n"
    "                          [--pty [CAMINHO_DO_LINK]] [--controle PORTA] [--script ARQUIVO]\n"
    "                          [--bicos 04,05,06,07] [--cv 3E] [--preco 5,49] [--verboso]\n"
    "Sem --tcp nem --pty: TCP numa porta livre. Comandos de controle pela entrada padrão\n"
    "ou pela porta de controle; \"ajuda\" lista os comandos.\n";

struct Opcoes {
  Modelo modelo = Modelo::CBC06;
  std::string endereco = "127.0.0.1";
  std::optional<int> tcp;
  bool pty = false;
  std::string ligacaoPty;
  std::optional<int> controle;
  std::string script;
  std::string bicos = "04,05,06,07";
  std::string cv = "3E";
  std::string preco = "5,49";
  bool verboso = false;
};

std::optional<int> Porta(const char* texto) {
  char* fim = nullptr;
  const long valor = std::strtol(texto, &fim, 10);
  if (fim == texto || *fim != '\0' || valor < 0 || valor > 65535) return std::nullopt;
  return static_cast<int>(valor);
}

std::optional<Opcoes> LeOpcoes(int argc, char** argv) {
  Opcoes o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool temValor = i + 1 < argc && argv[i + 1][0] != '-';
    if (a == "--modelo" && temValor) {
      const std::string m = argv[++i];
      if (m != "cbc06" && m != "cbc04") return std::nullopt;
      o.modelo = m == "cbc04" ? Modelo::CBC04 : Modelo::CBC06;
    } else if (a == "--endereco" && temValor) {
      o.endereco = argv[++i];
    } else if (a == "--tcp" && temValor) {
      if (!(o.tcp = Porta(argv[++i]))) return std::nullopt;
    } else if (a == "--pty") {
      o.pty = true;
      if (temValor) o.ligacaoPty = argv[++i];
    } else if (a == "--controle" && temValor) {
      if (!(o.controle = Porta(argv[++i]))) return std::nullopt;
    } else if (a == "--script" && temValor) {
      o.script = argv[++i];
    } else if (a == "--bicos" && temValor) {
      o.bicos = argv[++i];
    } else if (a == "--cv" && temValor) {
      o.cv = argv[++i];
    } else if (a == "--preco" && temValor) {
      o.preco = argv[++i];
    } else if (a == "--verboso") {
      o.verboso = true;
    } else {
      return std::nullopt;
    }
  }
  if (!o.tcp && !o.pty) o.tcp = 0;
  return o;
}

std::mutex saida;

// Frames may carry any byte (a card with "\xFF"); the echo shows them as
// "\xHH" so the terminal gets no control bytes.
std::string Visivel(const std::string& quadro) {
  std::string saida;
  for (char c : quadro) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      saida += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      saida += hex;
    }
  }
  return saida;
}

void Escreve(std::ostream& fluxo, const std::string& texto) {
  std::lock_guard trava(saida);
  fluxo << texto << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const auto opcoes = LeOpcoes(argc, argv);
  if (!opcoes) {
    std::cerr << kUso;
    return 2;
  }
  // Only the main thread takes the stop signals, through sigwait below.
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  sigaddset(&sinais, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  signal(SIGPIPE, SIG_IGN);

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
  if (!opcoes->script.empty()) {
    std::ifstream arquivo(opcoes->script);
    if (!arquivo) {
      std::cerr << "script não encontrado: " << opcoes->script << "\n";
      return 2;
    }
    for (std::string linha; std::getline(arquivo, linha);) {
      const std::string r = ExecutaLinhaControle(simulador, linha);
      if (!r.empty()) Escreve(std::cerr, linha + " -> " + r);
    }
  }

  EcoQuadros eco;
  if (opcoes->verboso) eco = [](const std::string& direcao, const std::string& texto) {
    Escreve(std::cerr, direcao + " " + Visivel(texto));
  };

  std::unique_ptr<ServidorTcp> tcp, controle;
  std::unique_ptr<PtySimulador> pty;
  try {
    if (opcoes->tcp) {
      tcp = std::make_unique<ServidorTcp>(opcoes->endereco, *opcoes->tcp,
                                          [&simulador, eco](int fd, const std::atomic<bool>& parar) {
                                            AtendeLigacao(fd, TipoLigacao::Tcp, simulador, parar, eco);
                                          });
      Escreve(std::cout, "tcp " + opcoes->endereco + " " + std::to_string(tcp->Porta()));
    }
    if (opcoes->pty) {
      pty = std::make_unique<PtySimulador>(simulador, opcoes->ligacaoPty, eco);
      Escreve(std::cout, "pty " + pty->CaminhoEscravo());
    }
    if (opcoes->controle) {
      controle = std::make_unique<ServidorTcp>(opcoes->endereco, *opcoes->controle,
                                               [&simulador](int fd, const std::atomic<bool>& parar) {
                                                 AtendeControle(fd, simulador, parar);
                                               });
      Escreve(std::cout, "controle " + opcoes->endereco + " " + std::to_string(controle->Porta()));
    }
  } catch (const std::exception& erro) {
    std::cerr << erro.what() << "\n";
    return 1;
  }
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
  if (controle) controle->Parar();
  if (tcp) tcp->Parar();
  if (pty) pty->Parar();
  std::cout.flush();
  std::_Exit(0);  // the stdin reader may still be blocked in getline
}
