/*
 * Runs a private copy of a program either under a supervisor thread, which launches it, waits for
 * its end, records the status and pauses before the next round, or once in the calling thread. The
 * mutex guards pid_, parar_, the start count and the statuses, and mudou_ tells waiting threads
 * that the supervisor changed them. Inicia and Para must come in pairs: the thread stays joinable
 * until Para joins it, and until then a second Inicia or an ExecutaUmaVez throws.
 */
#include "testsupport/programa_supervisionado.hpp"
#include "testsupport/arquivos_teste.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace korvane::testing {
namespace {

using namespace std::chrono_literals;

// Waits for the child to end without reaping it, so that its pid cannot be
// taken by another process while a signal to it may still be on its way.
void EsperaFimSemColher(pid_t pid) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

int Colhe(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

ProgramaSupervisionado::ProgramaSupervisionado(const std::filesystem::path& programa,
                                               const std::filesystem::path& pastaHome) {
  static std::atomic<int> contador{0};
  // For a program "x" in process 812, the second supervisor gets "x_pp_812_2".
  nome_ = programa.filename().string() + "_pp_" + std::to_string(getpid()) + "_" + std::to_string(++contador);
  const auto pasta = pastaHome / "bin";
  std::filesystem::create_directories(pasta);
  executavel_ = pasta / nome_;
  std::filesystem::copy_file(programa, executavel_, std::filesystem::copy_options::overwrite_existing);
  log_ = pastaHome / "LOG" / nome_ / (nome_ + ".log");
  saida_ = pasta / (nome_ + ".saida");
}

ProgramaSupervisionado::~ProgramaSupervisionado() { Para(5s); }

pid_t ProgramaSupervisionado::Lanca(const std::vector<std::string>& argumentos) {
  std::vector<std::string> palavras{executavel_.string()};
  palavras.insert(palavras.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (auto& p : palavras) argv.push_back(p.data());
  argv.push_back(nullptr);
  // What the program prints goes to a file beside it, not into the test's output.
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Appending keeps the output of earlier copies when the program is started again.
  posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order they were added, so standard output is already the file when it
  // is duplicated.
  posix_spawn_file_actions_adddup2(&acoes, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  return erro == 0 ? pid : -1;
}

void ProgramaSupervisionado::Inicia(const std::vector<std::string>& argumentos, std::chrono::milliseconds pausa) {
  std::lock_guard trava(mutex_);
  if (supervisor_.joinable()) throw std::logic_error("programa já supervisionado");
  // Clears the stop left by an earlier Para, so supervision can begin again after it.
  parar_ = false;
  supervisor_ = std::thread([this, argumentos, pausa] { Supervisiona(argumentos, pausa); });
}

void ProgramaSupervisionado::Supervisiona(std::vector<std::string> argumentos, std::chrono::milliseconds pausa) {
  for (;;) {
    pid_t pid = 0;
    {
      std::lock_guard trava(mutex_);
      // The check and the launch share one lock, so Para either stops the launch or finds the new
      // pid in pid_ to signal; no copy can start unseen between the two.
      if (parar_) return;
      pid = Lanca(argumentos);
      if (pid > 0) {
        pid_ = pid;
        ++inicios_;
      }
    }
    mudou_.notify_all();
    // A failed launch is not counted as a start and leaves no status; it is tried again after the
    // pause.
    if (pid > 0) {
      EsperaFimSemColher(pid);
      std::lock_guard trava(mutex_);
      // Reaping and clearing pid_ under one lock keeps MataComSigkill and Para from signalling a
      // pid that the system may already have given to another process.
      saidas_.push_back(Colhe(pid));
      pid_ = 0;
    }
    mudou_.notify_all();
    std::unique_lock trava(mutex_);
    // The pause ends early when Para sets parar_, so stopping doesn't have to sit out a long
    // pausa.
    if (mudou_.wait_for(trava, pausa, [this] { return parar_; })) return;
  }
}

bool ProgramaSupervisionado::Para(std::chrono::seconds limite) {
  bool terminouNoPedido = true;
  {
    std::unique_lock trava(mutex_);
    parar_ = true;
    if (pid_ > 0) kill(pid_, SIGTERM);
    mudou_.notify_all();
    // The wait releases the mutex, which the supervisor needs to record the end. With no copy
    // running, as during a pause or before any start, it succeeds at once.
    if (!mudou_.wait_for(trava, limite, [this] { return pid_ == 0; })) {
      terminouNoPedido = false;
      kill(pid_, SIGKILL);
    }
  }
  // Joined after the lock is released: the supervisor takes the mutex to finish its round, and
  // holding it here would deadlock.
  if (supervisor_.joinable()) supervisor_.join();
  return terminouNoPedido;
}

int ProgramaSupervisionado::ExecutaUmaVez(const std::vector<std::string>& argumentos, std::chrono::seconds limite) {
  pid_t pid = 0;
  {
    std::lock_guard trava(mutex_);
    if (supervisor_.joinable()) throw std::logic_error("programa já supervisionado");
    pid = Lanca(argumentos);
    if (pid <= 0) return -1;
    pid_ = pid;
    ++inicios_;
  }
  const int status = EsperaFim(pid, limite);
  std::lock_guard trava(mutex_);
  pid_ = 0;
  saidas_.push_back(status);
  return status;
}

int ProgramaSupervisionado::ExecutaAoLado(const std::vector<std::string>& argumentos, std::chrono::seconds limite) {
  // Kept out of pid_, the start count and the statuses, so MataComSigkill and Para don't reach
  // this process and Saidas() doesn't list it.
  const pid_t pid = Lanca(argumentos);
  return pid > 0 ? EsperaFim(pid, limite) : -1;
}

int ProgramaSupervisionado::EsperaFim(pid_t pid, std::chrono::seconds limite) {
  const auto fim = std::chrono::steady_clock::now() + limite;
  int status = 0;
  pid_t colhido = 0;
  while ((colhido = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < fim) {
    std::this_thread::sleep_for(20ms);
  }
  if (colhido == 0) {
    kill(pid, SIGKILL);
    // The killed child is still reaped, so no zombie stays behind; its real status is dropped for
    // -1, which sets a timeout apart from a death by signal.
    Colhe(pid);
    status = -1;
  }
  return status;
}

bool ProgramaSupervisionado::MataComSigkill() {
  std::lock_guard trava(mutex_);
  if (pid_ <= 0) return false;
  // True means the signal was sent; the end itself appears in Saidas() a little later, once the
  // supervisor has reaped the copy.
  return kill(pid_, SIGKILL) == 0;
}

int ProgramaSupervisionado::Inicios() const {
  std::lock_guard trava(mutex_);
  return inicios_;
}

std::vector<int> ProgramaSupervisionado::Saidas() const {
  std::lock_guard trava(mutex_);
  return saidas_;
}

bool ProgramaSupervisionado::EsperaInicios(int n, std::chrono::seconds limite) const {
  std::unique_lock trava(mutex_);
  return mudou_.wait_for(trava, limite, [&] { return inicios_ >= n; });
}

std::string ProgramaSupervisionado::Log() const { return testing::TextoDoArquivo(log_); }

int ProgramaSupervisionado::ContaNoLog(const std::string& texto) const {
  const std::string log = Log();
  int n = 0;
  // Goes on after the whole match, so occurrences don't overlap: "aa" is counted twice in "aaaa".
  for (auto p = log.find(texto); p != std::string::npos; p = log.find(texto, p + texto.size())) ++n;
  return n;
}

bool ProgramaSupervisionado::EsperaNoLog(const std::string& texto, std::chrono::seconds limite) const {
  const auto fim = std::chrono::steady_clock::now() + limite;
  while (std::chrono::steady_clock::now() < fim) {
    // Searches the whole log at each look, so a line written before the call, even by an earlier
    // copy, counts as well.
    if (Log().find(texto) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

}  // namespace korvane::testing
