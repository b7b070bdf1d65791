#pragma once
// The worker thread of the service: start-up, the processing passes with their
// waits, and shut-down; each pass hands one reading cycle to the main thread
// and waits for it, so cycle code never runs on two threads at once.
#include <atomic>
#include <memory>
#include <thread>

#include "platform/main_thread_dispatcher.hpp"
#include "service/automacao.hpp"

namespace korvane {

class TServicoThread {
 public:
  // principal: where Executa runs; may be null when the loop never runs ("DEBUG").
  TServicoThread(bool CreateSuspended, platform::MainThreadDispatcher* principal);
  ~TServicoThread();
  TServicoThread(const TServicoThread&) = delete;
  TServicoThread& operator=(const TServicoThread&) = delete;

  // Priority index applied when the thread starts running.
  void SetPriority(int indice) { prioridade_ = indice; }
  void Resume();
  bool Suspended() const { return !thread_.joinable(); }
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void WaitFor();

  // One reading cycle, on the main thread.
  void Executa();

  std::unique_ptr<TAutomacao> vAutomacao;

 private:
  void Execute();

  platform::MainThreadDispatcher* principal_;
  std::atomic<bool> terminated_{false};
  int prioridade_ = -1;
  std::thread thread_;
};

}  // namespace korvane
