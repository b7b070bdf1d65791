/*
 * Serves the simulated controller on the master side of a pseudo-terminal, from one thread. The
 * constructor prepares the slave and the optional link before starting that thread; Parar ends the
 * thread first and then releases what it used.
 */
#include "tools/simulador_ligacao/pty_simulador.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvane::simulador {

namespace {

std::runtime_error Erro(const std::string& oque) {
  return std::runtime_error(oque + ": " + std::strerror(errno));
}

}  // namespace

PtySimulador::PtySimulador(ControladorSimulado& simulador, std::filesystem::path ligacao, EcoQuadros eco)
    : ligacao_(std::move(ligacao)) {
  mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (mestre_ < 0) throw Erro("posix_openpt");
  char nome[128];
  if (::grantpt(mestre_) != 0 || ::unlockpt(mestre_) != 0 || ::ptsname_r(mestre_, nome, sizeof nome) != 0) {
    // The error text is taken before close, which may change errno. The descriptor is closed by
    // hand because the destructor does not run when a constructor throws.
    const auto erro = Erro("pseudo-terminal");
    ::close(mestre_);
    throw erro;
  }
  escravo_ = nome;
  escravoProprio_ = ::open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (escravoProprio_ < 0) {
    const auto erro = Erro("abrir " + escravo_);
    ::close(mestre_);
    throw erro;
  }
  // Raw from the start: an echoing line discipline would send the replies
  // back to the simulator as if they were frames.
  termios modo{};
  ::tcgetattr(escravoProprio_, &modo);
  ::cfmakeraw(&modo);
  ::tcsetattr(escravoProprio_, TCSANOW, &modo);
  if (!ligacao_.empty()) {
    std::error_code erro;
    std::filesystem::create_directories(ligacao_.parent_path(), erro);
    std::filesystem::remove(ligacao_, erro);
    std::filesystem::create_symlink(escravo_, ligacao_, erro);
    // Each call resets erro, so only the outcome of create_symlink counts. A bare file name has no
    // parent directory to create, and that earlier error does no harm.
    if (erro) {
      ::close(escravoProprio_);
      ::close(mestre_);
      throw std::runtime_error("Não foi possível criar " + ligacao_.string() + ": " + erro.message());
    }
  }
  // Started last, so no throw above leaves a running thread. It keeps a reference to simulador,
  // which must outlive it.
  linha_ = std::thread([this, &simulador, eco = std::move(eco)] {
    AtendeLigacao(mestre_, TipoLigacao::Pty, simulador, parar_, eco);
  });
}

PtySimulador::~PtySimulador() { Parar(); }

// May be called again, as the destructor does: the thread is then no longer joinable and the
// descriptors are -1. The master is closed only after the join, since the thread uses it.
void PtySimulador::Parar() {
  parar_ = true;
  if (linha_.joinable()) linha_.join();
  if (!ligacao_.empty()) {
    std::error_code ignorado;
    if (std::filesystem::is_symlink(ligacao_, ignorado)) std::filesystem::remove(ligacao_, ignorado);
  }
  if (escravoProprio_ >= 0) ::close(escravoProprio_);
  if (mestre_ >= 0) ::close(mestre_);
  escravoProprio_ = mestre_ = -1;
}

}  // namespace korvane::simulador
