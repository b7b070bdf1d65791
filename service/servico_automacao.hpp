#pragma once
// The service "ServicoAutomacao": owns the worker thread; its start and stop
// events come from systemd (process start, SIGTERM/SIGINT).
#include <memory>

#include "platform/main_thread_dispatcher.hpp"
#include "service/servico_thread.hpp"

namespace korvane {

class TServicoAutomacao {
 public:
  TServicoAutomacao() = default;
  ~TServicoAutomacao();

  void ServiceStart(bool& Started);
  void ServiceStop(bool& Stopped);
  // The main thread's loop: runs the handed-over cycles until the stop.
  void ServiceExecute();

  bool IniciarServicoThread(int prioridade);
  bool PararServicoThread();

  platform::MainThreadDispatcher& Principal() { return principal_; }

  int fServicePri = 0;
  int fThreadPri = 0;
  std::unique_ptr<TServicoThread> ServicoThread;

 private:
  platform::MainThreadDispatcher principal_;
};

// Runs the service in the foreground until SIGTERM or SIGINT; the exit code.
int ExecutaServico();

}  // namespace korvane
