#pragma once
// The fast way of the log: callers only enqueue a line; a writer thread drains
// the queue into the file at most 50 ms after a line was queued and rotates
// the file at its size limit.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.hpp"

namespace korvane {

class TFastLogger;

// Sleeps while nothing is queued; a queued line wakes it, and it drains its
// owner's queue at that line's flush deadline (50 ms later), so the lines of
// those 50 ms go in one batch. The destructor stops it at once.
class TLoggerThread {
 public:
  explicit TLoggerThread(TFastLogger& owner);
  ~TLoggerThread();
  TLoggerThread(const TLoggerThread&) = delete;
  TLoggerThread& operator=(const TLoggerThread&) = delete;

  // A line was queued into an empty queue.
  void Acorda();
  // Times the thread woke up since it started.
  std::uint64_t Despertares() const { return FDespertares; }

 private:
  void Execute(std::stop_token pedido);

  TFastLogger& FOwner;
  std::mutex FMutex;
  std::condition_variable_any FAcorda;
  bool FPendente = false;  // guarded by FMutex
  std::chrono::steady_clock::time_point FPrazo;
  std::atomic<std::uint64_t> FDespertares{0};
  std::jthread FThread;  // last: starts once the members above exist
};

class TFastLogger {
 public:
  // Creates the folder and, when missing, the log file (its path as first
  // line), opens it for appending and starts the writer thread. Throws when
  // the folder or the file cannot be created or opened.
  TFastLogger(const std::filesystem::path& pasta, std::string_view aplicativo, int maxSizeMB);
  ~TFastLogger();
  TFastLogger(const TFastLogger&) = delete;
  TFastLogger& operator=(const TFastLogger&) = delete;

  // Queues "time stamp + blank + msg". False when the writer no longer accepts lines.
  bool Log(std::string_view msg);
  // Writes every queued line, then rotates the file when it reached its limit.
  void ProcessQueue();
  void Flush();
  // Stops accepting lines and the thread, writes out the queue and closes the
  // file. Runs once; the destructor calls it when nobody did.
  void Encerra();

  const std::filesystem::path& Arquivo() const { return FArquivo; }
  bool Ativo() const { return FActive; }
  // Wake-ups of the writer thread so far (0 once it stopped).
  std::uint64_t Despertares() const;

 private:
  struct FechaArquivo {
    void operator()(std::FILE* arquivo) const { std::fclose(arquivo); }
  };
  using Escritor = std::unique_ptr<std::FILE, FechaArquivo>;

  // True when lines were written.
  bool Drena();
  void CheckRotation();
  void EnsureFile();
  static Escritor Abre(const std::filesystem::path& caminho, bool vazio);

  const std::filesystem::path FArquivo;
  const int FMaxSizeMB;
  std::atomic<bool> FActive{true};

  std::mutex FQueueLock;  // only the queue: Log never waits for a drain
  std::deque<std::string> FQueue;

  // Serialises drains and rotation; re-entrant for a notifier that logs from
  // inside a rotation.
  std::recursive_mutex FLock;
  Escritor FWriter;
  bool FDrenando = false;
  std::optional<platform::SystemTime> FProximaRotacao;  // after a failed one

  std::unique_ptr<TLoggerThread> FThread;
};

// The process-wide fast writer; none before IniciaLogRapido and after FinalizaLogRapido.
std::shared_ptr<TFastLogger> FastLoggerAtual();

}  // namespace korvane
