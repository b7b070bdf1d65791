#include "service/sistema_gerenciamento.hpp"

#include <chrono>
#include <mutex>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "platform/clock.hpp"
#include "platform/type_name.hpp"

namespace korvane {
namespace {

std::unique_ptr<TSistemaGerenciamento> gInstancia;
std::mutex gMutexInstancia;

std::string DescreveErro(const std::exception_ptr& erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const PedidoReinicio& pedido) {
    return "PedidoReinicio: " + pedido.origem;
  } catch (const std::exception& e) {
    return platform::TypeName(typeid(e)) + ": " + e.what();
  } catch (...) {
    return "Exception: erro desconhecido";
  }
}

}  // namespace

TSistemaGerenciamento& getSistemaGerenciamento() {
  std::lock_guard lock(gMutexInstancia);
  if (gInstancia) return *gInstancia;
  EscreveLog("SistemaGerenciamento - Criar");
  std::unique_ptr<Conexao> conexao;
  try {
    conexao = UtilsDB::getConexao("SistemaGerenciamento");
  } catch (const std::exception& e) {
    EscreveLog(e.what());
    ApagaProcessos();
    throw;
  }
  gInstancia = std::make_unique<TSistemaGerenciamento>(std::move(conexao));
  return *gInstancia;
}

TSistemaGerenciamento::TSistemaGerenciamento(std::unique_ptr<Conexao> pConexao) : FConexao(std::move(pConexao)) {}

void TSistemaGerenciamento::InicializarSistema() {
  bool rapido = !ExisteParametro("LOGANTIGO");
  if (!rapido) rapido = LeIni("CONFIGURAÇÃO", "LOGANTIGO", "") != "SIM";
  LogRapido = rapido;
  if (rapido) {
    IniciaLogRapido();
    EscreveLog("SistemaGerenciamento - LOGRAPIDO = SIM");
  } else {
    EscreveLog("SistemaGerenciamento - LOGRAPIDO = NAO");
  }
  if (!Aplicacao || Aplicacao->AppDef.FileVersion.empty()) InicializacaoVariaveis();
}

bool TSistemaGerenciamento::ServicoIniciar(bool pbVerificaInicializado) {
  EscreveLog("SistemaGerenciamento - ServicoIniciar - Inicio");
  if (pbVerificaInicializado && FServicoInicializado) return false;
  FServicoInicializado = true;
  EscreveLog("SistemaGerenciamento - ServicoIniciar - InicializarSistema");
  InicializarSistema();
  if (Aplicacao->AppDef.ServiceName.empty()) {
    Aplicacao->AppDef.ServiceName = GetServiceNameByExe(Aplicacao->AppDef.InternalName);
  }
  EscreveLog("SistemaGerenciamento - ServicoIniciar - ServiceName = " + Aplicacao->AppDef.ServiceName);
  EscreveLog("SistemaGerenciamento - ServicoIniciar - Processamentos");
  iProcessamentos = 0;
  EscreveLog("SistemaGerenciamento - ServicoIniciar - Fim");
  return true;
}

bool TSistemaGerenciamento::ServicoProcessar(int piSegundosWait, int piMaxProcessamentos) {
  EscreveLog("SistemaGerenciamento - ServicoProcessar - Inicio");
  if (iProcessamentos > 0 && piSegundosWait > 0) {
    EscreveLog("SistemaGerenciamento - Servico aguardar " + std::to_string(piSegundosWait) + " segundos");
    platform::SleepFor(std::chrono::seconds(piSegundosWait));
  }
  ++iProcessamentos;
  if (iProcessamentos > piMaxProcessamentos) {
    EscreveLog("SistemaGerenciamento - Reiniciar numero maximo processamentos");
    throw PedidoReinicio("ServicoProcessar");
  }
  EscreveLog("SistemaGerenciamento - ServicoProcessar - " + std::to_string(iProcessamentos));
  EscreveLog("SistemaGerenciamento - ServicoProcessar - Inicio");
  return true;
}

bool TSistemaGerenciamento::ServicoFinalizar() {
  EscreveLog("SistemaGerenciamento - ServicoFinalizar");
  try {
    FinalizaLogRapido();
  } catch (...) {
    // Freeing the writer must not keep the service from stopping.
  }
  return true;
}

void TSistemaGerenciamento::ServicoGerouException(const std::exception_ptr& erro) {
  EscreveLog("ServicoGerouException - " + DescreveErro(erro) + "\r\n");
  ApagaProcessos();
  std::_Exit(EXIT_FAILURE);
}

}  // namespace korvane
