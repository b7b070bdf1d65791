#include "core/fast_logger.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "core/log.hpp"
#include "core/log_archive.hpp"

namespace korvane {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr std::size_t kBuffer = 4096;
// The longest a queued line waits for the file.
constexpr auto kIntervalo = 50ms;
constexpr auto kEsperaRotacao = 3000ms;
// A broken archive folder must not cost the 3000 ms wait on every drain.
constexpr auto kNovaTentativaRotacao = 1min;
constexpr char kBom[] = "\xEF\xBB\xBF";

}  // namespace

TLoggerThread::TLoggerThread(TFastLogger& owner)
    : FOwner(owner), FThread([this](std::stop_token pedido) { Execute(pedido); }) {}

TLoggerThread::~TLoggerThread() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
}

void TLoggerThread::Acorda() {
  {
    std::lock_guard trava(FMutex);
    if (FPendente) return;
    FPendente = true;
    FPrazo = std::chrono::steady_clock::now() + kIntervalo;
  }
  FAcorda.notify_one();
}

void TLoggerThread::Execute(std::stop_token pedido) {
  // Named, so that a look at the process tells it from the others.
  pthread_setname_np(pthread_self(), "korvane-log");
  while (!pedido.stop_requested()) {
    {
      std::unique_lock trava(FMutex);
      // An idle service leaves this thread asleep: no timer, no look at the file.
      if (!FAcorda.wait(trava, pedido, [this] { return FPendente; })) return;
      ++FDespertares;
      // Lines queued until the deadline join the first one's batch.
      FAcorda.wait_until(trava, pedido, FPrazo, [] { return false; });
      FPendente = false;
    }
    try {
      FOwner.ProcessQueue();
    } catch (...) {
      // The writer thread must outlive a bad batch.
    }
  }
}

TFastLogger::TFastLogger(const fs::path& pasta, std::string_view aplicativo, int maxSizeMB)
    : FArquivo(pasta / (std::string(aplicativo) + ".log")), FMaxSizeMB(maxSizeMB) {
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec) throw std::runtime_error("Não foi possível criar a pasta \"" + pasta.string() + "\": " + ec.message());
  EnsureFile();
  FWriter = Abre(FArquivo, false);
  if (!FWriter) {
    throw std::runtime_error("Não foi possível abrir o arquivo \"" + FArquivo.string() +
                             "\": " + std::strerror(errno));
  }
  FThread = std::make_unique<TLoggerThread>(*this);
}

TFastLogger::~TFastLogger() { Encerra(); }

TFastLogger::Escritor TFastLogger::Abre(const fs::path& caminho, bool vazio) {
  // O_APPEND: a direct write from elsewhere never gets overwritten.
  const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | (vazio ? O_TRUNC : 0);
  const int fd = ::open(caminho.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  Escritor escritor(::fdopen(fd, "a"));
  if (!escritor) {
    ::close(fd);
    return nullptr;
  }
  std::setvbuf(escritor.get(), nullptr, _IOFBF, kBuffer);
  return escritor;
}

void TFastLogger::EnsureFile() {
  std::error_code ec;
  if (fs::exists(FArquivo, ec) || ec) return;
  Escritor novo = Abre(FArquivo, false);
  if (!novo) return;
  const std::string linha = FArquivo.string() + "\r\n";
  std::fwrite(linha.data(), 1, linha.size(), novo.get());
}

bool TFastLogger::Log(std::string_view msg) {
  if (!FActive) return false;
  std::string linha = log_internal::CarimboDeTempo(platform::Now());
  linha.reserve(linha.size() + 1 + msg.size() + 2);
  linha.append(" ").append(msg).append("\r\n");
  bool primeira = false;
  {
    std::lock_guard trava(FQueueLock);
    // Checked again under the lock: a line queued here is drained by Encerra.
    if (!FActive) return false;
    primeira = FQueue.empty();
    FQueue.push_back(std::move(linha));
  }
  // The lines behind the first one ride on its wake-up.
  if (primeira && FThread) FThread->Acorda();
  return true;
}

std::uint64_t TFastLogger::Despertares() const { return FThread ? FThread->Despertares() : 0; }

void TFastLogger::ProcessQueue() {
  if (!FActive) return;
  std::lock_guard trava(FLock);
  // A notifier that logs from inside a rotation only queues its line.
  if (FDrenando) return;
  FDrenando = true;
  struct Fim {
    bool& drenando;
    ~Fim() { drenando = false; }
  } fim{FDrenando};
  // The file's size changes only by what is written here.
  if (Drena()) CheckRotation();
}

void TFastLogger::Flush() {
  std::lock_guard trava(FLock);
  ProcessQueue();
  if (FWriter) std::fflush(FWriter.get());
}

bool TFastLogger::Drena() {
  std::deque<std::string> lote;
  {
    std::lock_guard trava(FQueueLock);
    lote.swap(FQueue);
  }
  if (lote.empty()) return false;
  if (!FWriter) {
    EnsureFile();
    FWriter = Abre(FArquivo, false);
    if (!FWriter) {
      // Nowhere to write: the batch is lost, and that is said.
      log_internal::GravacaoFalhou(FArquivo, std::strerror(errno));
      return false;
    }
  }
  const std::string nota = log_internal::NotaDeFalha(fileno(FWriter.get()));
  if (!nota.empty()) std::fwrite(nota.data(), 1, nota.size(), FWriter.get());
  for (const std::string& linha : lote) std::fwrite(linha.data(), 1, linha.size(), FWriter.get());
  if (std::fflush(FWriter.get()) != 0 || std::ferror(FWriter.get())) {
    const int erro = errno;
    // Closed: what is stuck in its buffer must not reach the file late.
    FWriter.reset();
    log_internal::GravacaoFalhou(FArquivo, std::strerror(erro));
    return false;
  }
  log_internal::GravacaoFuncionou();
  return true;
}

void TFastLogger::CheckRotation() {
  if (!FWriter) return;
  if (FProximaRotacao && platform::Now() < *FProximaRotacao) return;
  struct stat dados {};
  if (::fstat(::fileno(FWriter.get()), &dados) != 0) return;
  if (static_cast<double>(dados.st_size) / 1048576.0 < FMaxSizeMB) return;

  FWriter.reset();
  platform::SleepFor(kEsperaRotacao);
  const bool arquivado = RotacionaLog(FArquivo, true);
  EnsureFile();
  if (arquivado) {
    FProximaRotacao.reset();
    FWriter = Abre(FArquivo, true);
    if (FWriter) {
      std::fwrite(kBom, 1, sizeof kBom - 1, FWriter.get());
      std::fflush(FWriter.get());
    }
  } else {
    // Emptying the log now would lose every line since the last archive.
    FProximaRotacao = platform::Now() + kNovaTentativaRotacao;
    FWriter = Abre(FArquivo, false);
  }
}

void TFastLogger::Encerra() {
  {
    std::lock_guard trava(FQueueLock);
    FActive = false;
  }
  FThread.reset();
  std::lock_guard trava(FLock);
  Drena();
  FWriter.reset();
}

}  // namespace korvane
