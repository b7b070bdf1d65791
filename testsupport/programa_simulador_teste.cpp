/*
 * Spawns a simulator with its standard output in a pipe, then blocks until the "pronto" line, so
 * that its ports are known once the constructor returns. Controle relies on the control port read
 * there and opens a new connection for each call. pid_ tells whether a child is still to be
 * reaped: Termina sets it to 0, which leaves the destructor nothing to do.
 */
#include "testsupport/programa_simulador_teste.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

#include "testsupport/ligacao_teste.hpp"

extern char** environ;

namespace korvane::testing {

ProgramaSimuladorTeste::ProgramaSimuladorTeste(const std::string& programa,
                                               const std::vector<std::string>& argumentos) {
  int saida[2];
  if (::pipe2(saida, O_CLOEXEC) != 0) throw std::runtime_error("pipe falhou");
  platform::Descritor escrita(saida[1]);
  saida_.emplace(saida[0]);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  // The pipe's own descriptors are close-on-exec, but the copy made by dup2 is not, so the program
  // keeps just its standard output.
  posix_spawn_file_actions_adddup2(&acoes, saida[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> palavras{programa};
  palavras.insert(palavras.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  // argv points into the strings of palavras, which must not change until posix_spawn has
  // returned.
  for (auto& p : palavras) argv.push_back(p.data());
  argv.push_back(nullptr);
  const int erro = posix_spawn(&pid_, programa.c_str(), &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (erro != 0) {
    pid_ = 0;
    throw std::runtime_error("não foi possível iniciar " + programa);
  }
  escrita.Fecha();  // the pipe ends when the program goes

  // A program that ends early or stays silent past LeAte's limit doesn't throw here: the ports it
  // did not announce stay 0.
  anuncio_ = LeAte(saida_->Valor(), "pronto\n");
  std::istringstream linhas(anuncio_);
  for (std::string palavra, endereco; linhas >> palavra;) {
    // The word after the keyword is read and dropped: "tcp X 4001" sets portaTcp_ to 4001.
    if (palavra == "tcp") linhas >> endereco >> portaTcp_;
    if (palavra == "controle") linhas >> endereco >> portaControle_;
    if (palavra == "pty") linhas >> pty_;
  }
}

std::string ProgramaSimuladorTeste::Controle(const std::string& linhas) const {
  platform::Descritor controle(ConectaLoopback(portaControle_));
  if (controle.Valor() < 0) return "sem conexão de controle";
  Escreve(controle.Valor(), linhas);
  return LeAte(controle.Valor(), "\n");
}

ProgramaSimuladorTeste::~ProgramaSimuladorTeste() {
  // Needed before the kill, since pid 0 would send the signal to the test's whole process group.
  if (pid_ == 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int ProgramaSimuladorTeste::Termina() {
  if (pid_ == 0) return -1;
  ::kill(pid_, SIGTERM);
  int estado = 0;
  // Waits without a time limit, so a program that ignores SIGTERM holds the test here.
  while (::waitpid(pid_, &estado, 0) < 0) {
    if (errno != EINTR) {
      estado = -1;
      break;
    }
  }
  pid_ = 0;
  return estado;
}

}  // namespace korvane::testing
