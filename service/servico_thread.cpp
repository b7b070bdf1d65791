#include "service/servico_thread.hpp"

#include <chrono>
#include <exception>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "core/utils_db.hpp"
#include "platform/priority.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/versao.hpp"

namespace korvane {
namespace {

// Stopped while the database was still away: nothing to finish, and no
// restart, which would also end the other copies of the program.
void ParadoSemBanco(const ConexaoInterrompida& interrupcao) {
  EscreveLog("Servico parado antes de conectar no banco de dados - " + interrupcao.origem);
}

}  // namespace

TServicoThread::TServicoThread(bool CreateSuspended, platform::MainThreadDispatcher* principal)
    : principal_(principal) {
  EscreveLog("Criou Thread");
  EscreveLog("Versão Serviço:" + std::string(VersaoPrograma));
  if (!CreateSuspended) Resume();
}

TServicoThread::~TServicoThread() {
  Terminate();
  WaitFor();
}

void TServicoThread::Resume() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    platform::SetCurrentThreadPriority(prioridade_);
    Execute();
  });
}

void TServicoThread::WaitFor() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TServicoThread::Execute() {
  try {
    // The structure upgrade comes first: the reading object reads the
    // suite's tables, and a column a pending script adds would fail every
    // start before the script could run.
    auto& gerenciamento = getSistemaGerenciamento();
    if (!gerenciamento.ServicoIniciar(false)) return;
    while (!Terminated()) {
      const int espera = ModoDebug(true) ? 5 : 1;
      if (gerenciamento.ServicoProcessar(espera, 2000)) {
        // Built at the first pass with the whole structure in place.
        if (!vAutomacao) {
          vAutomacao = std::make_unique<TAutomacao>();
          MarcaPartidaConcluida();
        }
        const bool renova = gerenciamento.RenovacaoPedida();
        principal_->Invoke([this, renova] {
          // In this pass's own cycle: the polling does not pause for it.
          if (renova) vAutomacao->Renova();
          Executa();
        });
      }
    }
    gerenciamento.ServicoFinalizar();
  } catch (const PedidoReinicio& pedido) {
    EscreveLogEErroPadrao("ApagaProcessos:" + pedido.origem);
    ApagaProcessos();
  } catch (const ConexaoInterrompida& interrupcao) {
    ParadoSemBanco(interrupcao);
  } catch (...) {
    const std::exception_ptr erro = std::current_exception();
    try {
      // Also reached when the service manager could not be created; creating
      // it now connects, which a stop request may cut short.
      getSistemaGerenciamento().ServicoGerouException(erro);
    } catch (const ConexaoInterrompida& interrupcao) {
      ParadoSemBanco(interrupcao);
    }
  }
}

void TServicoThread::Executa() {
  EscreveLogRotina("ProcessoLeitura", "ProcessoLeitura");
  if (PrimeiroArgumento() == "DEBUG") {
    vAutomacao = std::make_unique<TAutomacao>();
  }
  vAutomacao->ProcessoLeitura();
  EscreveLogRotina("Pausa 500ms", "Pausa 500ms");
}

}  // namespace korvane
