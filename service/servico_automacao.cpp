#include "service/servico_automacao.hpp"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "core/log.hpp"
#include "platform/clock.hpp"
#include "platform/priority.hpp"

namespace korvane {

TServicoAutomacao::~TServicoAutomacao() { PararServicoThread(); }

void TServicoAutomacao::ServiceStart(bool& Started) {
  Started = false;
  fServicePri = 32;
  fThreadPri = 2;
  platform::SetProcessPriorityClass(fServicePri);
  if (IniciarServicoThread(fThreadPri)) {
    Started = true;
  } else {
    PararServicoThread();
  }
}

void TServicoAutomacao::ServiceStop(bool& Stopped) { Stopped = PararServicoThread(); }

void TServicoAutomacao::ServiceExecute() { principal_.Run(); }

bool TServicoAutomacao::IniciarServicoThread(int prioridade) {
  if (ServicoThread) return false;
  try {
    ServicoThread = std::make_unique<TServicoThread>(true, &principal_);
    ServicoThread->SetPriority(prioridade);
    ServicoThread->Resume();
    return !ServicoThread->Suspended();
  } catch (const std::exception&) {
    return false;
  }
}

bool TServicoAutomacao::PararServicoThread() {
  if (!ServicoThread) return true;
  try {
    // A worker that never started is only freed: starting it to stop it
    // would run a whole service start.
    ServicoThread->Terminate();
    ServicoThread->WaitFor();
    ServicoThread.reset();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int ExecutaServico() {
  // Signals are taken by one thread with sigwait; every other thread
  // (created after this) inherits the blocked mask.
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGTERM);
  sigaddset(&sinais, SIGINT);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);

  TServicoAutomacao servico;
  bool iniciado = false;
  servico.ServiceStart(iniciado);
  if (!iniciado) {
    EscreveLogErro("Servico nao iniciado");
    return 1;
  }

  // Plays the service framework's control thread: the stop waits for the
  // worker while the main thread keeps serving its hand-overs, so a worker
  // blocked on a cycle can finish it and see the request.
  std::thread controle([&servico, sinais] {
    int sinal = 0;
    sigwait(&sinais, &sinal);
    // First, so that connection attempts and waits under way end now:
    // systemd kills the service 30 s after its SIGTERM.
    platform::RequestStop();
    EscreveLog("Parada do servico solicitada (sinal " + std::to_string(sinal) + ")");
    bool parado = false;
    servico.ServiceStop(parado);
    servico.Principal().Stop();
  });
  servico.ServiceExecute();
  controle.join();
  return 0;
}

}  // namespace korvane
