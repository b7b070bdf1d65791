#include "service/sistema_gerenciamento.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "core/verificacao_ini.hpp"
#include "data/sistema_script_business.hpp"
#include "forecourt/indices_abastecimentos.hpp"
#include "platform/clock.hpp"
#include "platform/type_name.hpp"
#include "service/busca_atualizacao.hpp"

namespace korvane {
namespace {

std::unique_ptr<TSistemaGerenciamento> gInstancia;
std::mutex gMutexInstancia;

struct DadosErro {
  std::string classe;
  std::string mensagem;
};

DadosErro DescreveErro(const std::exception_ptr& erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const PedidoReinicio& pedido) {
    return {platform::TypeName(typeid(pedido)), pedido.origem};
  } catch (const std::exception& e) {
    return {platform::TypeName(typeid(e)), e.what()};
  } catch (...) {
    return {"Exception", "erro desconhecido"};
  }
}

// Tables the point-of-sale suite creates and the service's structure scripts
// change: an upgrade run before they exist would record its changes to them
// as failed for good.
constexpr const char* kTabelasEstacao[] = {"abastecimentos", "bombas", "concentrador", "empresa", "sistema_registro"};

std::string TabelasEstacaoAusentes(Conexao& conexao) {
  std::string ausentes;
  for (const char* tabela : kTabelasEstacao) {
    if (ExisteTabela(conexao, tabela)) continue;
    ausentes += (ausentes.empty() ? "" : ", ") + std::string(tabela);
  }
  return ausentes;
}

// The interval since the last try has gone by (or the clock went back).
bool Vencido(platform::SystemTime tentativa, std::chrono::seconds intervalo) {
  const platform::SystemTime agora = platform::Now();
  return agora < tentativa || agora - tentativa >= intervalo;
}

// The queued writer is taken out of use first, then stopped; a failure while
// stopping it must not keep the service from ending.
void LiberaLogRapido() {
  try {
    FinalizaLogRapido();
  } catch (...) {
  }
}

}  // namespace

TSistemaGerenciamento& getSistemaGerenciamento(std::unique_ptr<Conexao> pConexao) {
  std::lock_guard lock(gMutexInstancia);
  if (gInstancia) return *gInstancia;
  EscreveLog("SistemaGerenciamento - Criar");
  if (!pConexao) {
    try {
      pConexao = UtilsDB::getConexao(false, "SistemaGerenciamento");
    } catch (const std::exception& e) {
      EscreveLogEErroPadrao(e.what());
      ApagaProcessos();
      throw;
    }
  }
  gInstancia = std::make_unique<TSistemaGerenciamento>(std::move(pConexao));
  return *gInstancia;
}

TSistemaGerenciamento::TSistemaGerenciamento(std::unique_ptr<Conexao> pConexao)
    : FConexao(std::move(pConexao)),
      FFabricaServico([](const std::string& nome) { return platform::SystemdService(nome); }),
      FBuscaNomeServico([](std::string_view programa) { return GetServiceNameByExe(programa); }) {
  FServicoInicializado = false;
  iProcessamentos = 0;
  ValidaEstrutura();
}

int TSistemaGerenciamento::ExecutaSql(std::string_view psSql, bool pLog, const pg::Params& params) {
  UtilsDB::ExecutarSqlDireto(psSql, *FConexao, pLog, params);
  return 0;
}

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
  // Read later only through LeIniServidor, which gives no error: an Ip.ini
  // that exists and cannot be read would pass as every default. Pdv.ini's
  // keys are read in passing, LOGANTIGO only with the word on the command
  // line: each file fails the start here, whatever the mode.
  VerificaIniServidor();
  VerificaIniPdv();
  ProcuraNomeServico();
  EscreveLog("SistemaGerenciamento - ServicoIniciar - ServiceName = " + Aplicacao->AppDef.ServiceName);
  EscreveLog("SistemaGerenciamento - ServicoIniciar - Processamentos");
  iProcessamentos = 0;
  HoraProcessamentoDispositivo = TDateTime();
  HoraAtualizacaoSistema = TDateTime();
  EscreveLog("SistemaGerenciamento - ServicoIniciar - AtualizaEstruturaBanco");
  AtualizaEstrutura(false);
  // The wait for another process's upgrade ends at a stop request.
  if (platform::StopRequested()) {
    EscreveLog("SistemaGerenciamento - ServicoIniciar - parada solicitada");
    return false;
  }
  EscreveLog("SistemaGerenciamento - ServicoIniciar - CriaIndicesAbastecimentos");
  CriaIndices(false);
  EscreveLog("SistemaGerenciamento - ServicoIniciar - RegistrarAplicacao");
  RegistrarAplicacao(false);
  EscreveLog("SistemaGerenciamento - ServicoIniciar - Fim");
  VerificaCodigoClienteNovo();
  return true;
}

void TSistemaGerenciamento::AtualizaEstrutura(bool novaTentativa) {
  GaranteConexao("AtualizaEstruturaBanco");
  FTentativaEstrutura = platform::Now();
  const std::string ausentes = TabelasEstacaoAusentes(*FConexao);
  if (ausentes.empty()) {
    FEstruturaPendente = TSistemaScriptBusiness::AtualizaEstruturaBanco(*FConexao, nullptr, novaTentativa).pendente;
  } else {
    FEstruturaPendente = true;
    EscreveLogRotina("Estrutura aguarda tabelas",
                     "SistemaGerenciamento - Estrutura do banco aguarda as tabelas da estação: " + ausentes);
  }
  // Nothing goes on with a dead connection.
  GaranteConexao("AtualizaEstruturaBanco");
  if (novaTentativa && !FEstruturaPendente) {
    EscreveLog("SistemaGerenciamento - Estrutura do banco atualizada - leitura liberada");
  }
}

void TSistemaGerenciamento::CriaIndices(bool novaTentativa) {
  OpcoesIndices opcoes;
  if (novaTentativa) {
    opcoes.esperaMaxima = kEsperaIndicesNaPassagem;
    opcoes.novaTentativa = true;
  }
  const bool completos = CriaIndicesAbastecimentos(*FConexao, opcoes).Completo();
  // Each try that fails waits twice as long for the next one.
  FIntervaloIndices = !novaTentativa ? kIntervaloIndicesPendentes
                                     : std::min(FIntervaloIndices * 2, kIntervaloMaximoIndicesPendentes);
  FIndicesPendentes = !completos;
  FTentativaIndices = platform::Now();
  if (novaTentativa && completos) EscreveLog("SistemaGerenciamento - Índices dos abastecimentos completos");
}

void TSistemaGerenciamento::GaranteConexao(const char* origem) {
  if (FConexao->IsOpen()) return;
  try {
    FConexao->Open();
    EscreveLog("SistemaGerenciamento - conexão com o banco de dados perdida - reconectada");
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - conexão com o banco de dados perdida - falha ao reconectar: ") +
               e.what());
    throw PedidoReinicio(origem);
  }
}

void TSistemaGerenciamento::DefineBuscaNomeServico(BuscaNomeServico busca) { FBuscaNomeServico = std::move(busca); }

void TSistemaGerenciamento::ProcuraNomeServico() {
  // Outside systemd nothing is found; looking again every pass would only
  // cost a walk over every process of the machine.
  if (FNomeServicoProcurado || !Aplicacao->AppDef.ServiceName.empty()) return;
  FNomeServicoProcurado = true;
  Aplicacao->AppDef.ServiceName = FBuscaNomeServico(Aplicacao->AppDef.InternalName);
}

void TSistemaGerenciamento::VerificaCodigoClienteNovo() {
  if (!Aplicacao) return;
  try {
    const int tamanho = UtilsDB::ExecutarSqlConteudoCampo(
        "select character_maximum_length from information_schema.columns "
        "where table_name = $1 and column_name = $2",
        *FConexao, false, {"clientes", "cli_cod_a"});
    Aplicacao->UsaCodigoClienteNovo = tamanho == 6;
  } catch (...) {
    // The old code width stays in use.
  }
}

bool TSistemaGerenciamento::ServicoProcessar(int piSegundosWait, int piMaxProcessamentos) {
  // A connection lost in an earlier pass is opened again before anything runs on it.
  GaranteConexao("ServicoProcessar");
  // The lines of a pass as such come once a minute with their count; what a
  // pass does or finds is logged by the steps themselves.
  EscreveLogRotina("ServicoProcessar - Inicio", "SistemaGerenciamento - ServicoProcessar - Inicio");
  EscreveLogRotina("ServicoProcessar - RegistrarSistemaDispositivo",
                   "SistemaGerenciamento - ServicoProcessar - RegistrarSistemaDispositivo");
  RegistrarSistemaDispositivo();
  if (iProcessamentos > 0 && piSegundosWait > 0) {
    EscreveLogRotina("Servico aguardar",
                     "SistemaGerenciamento - Servico aguardar " + std::to_string(piSegundosWait) + " segundos");
    // A stop request ends the wait and the pass: no cycle after it.
    if (platform::WaitForStop(std::chrono::seconds(piSegundosWait))) return false;
  }
  ++iProcessamentos;
  if (iProcessamentos > piMaxProcessamentos) {
    // Ending the process here cost seconds without polling and a run record
    // each time; what a start loads is loaded again in place instead.
    EscreveLog("SistemaGerenciamento - Renovar apos numero maximo processamentos");
    iProcessamentos = 1;
    FRenovacaoPedida = true;
  }
  EscreveLogRotina("ServicoProcessar - numero",
                   "SistemaGerenciamento - ServicoProcessar - " + std::to_string(iProcessamentos));
  EscreveLogRotina("ServicoProcessar - ServicoVerificaAtualizacao",
                   "SistemaGerenciamento - ServicoProcessar - ServicoVerificaAtualizacao");
  ServicoVerificaAtualizacao();
  if (FEstruturaPendente) {
    // Not every pass: each try may hold the table's readers for as long as
    // a script waits for its lock.
    if (Vencido(FTentativaEstrutura, kIntervaloEstruturaPendente)) AtualizaEstrutura(true);
    // The reading cycle waits for the whole structure: the fuelings stay in
    // the controller meanwhile.
    if (FEstruturaPendente) return false;
  }
  // Without them the service only runs slower: they are tried again now and
  // then, each try holding this pass's cycle a few seconds at most.
  if (FIndicesPendentes && Vencido(FTentativaIndices, FIntervaloIndices)) CriaIndices(true);
  EscreveLogRotina("ServicoProcessar - Inicio (fim)", "SistemaGerenciamento - ServicoProcessar - Inicio");
  return true;
}

bool TSistemaGerenciamento::RenovacaoPedida() { return std::exchange(FRenovacaoPedida, false); }

bool TSistemaGerenciamento::ServicoFinalizar() {
  EscreveLog("SistemaGerenciamento - ServicoFinalizar");
  GravaEmcerramentoAplicacao();
  LiberaLogRapido();
  return true;
}

void TSistemaGerenciamento::ServicoGerouException(const std::exception_ptr& E) {
  const DadosErro erro = DescreveErro(E);
  // No stack trace is available: the text after the line break stays empty.
  EscreveLogEErroPadrao("ServicoGerouException - " + erro.classe + ": " + erro.mensagem);
  RegistrarExceptionLOG("Erro", erro.mensagem, erro.classe, "", "", "");
  ApagaProcessos();
  std::_Exit(EXIT_FAILURE);
}

bool TSistemaGerenciamento::AplicacaoIniciar() {
  EscreveLog("SistemaGerenciamento - IniciarAplicacao");
  InicializarSistema();
  HoraProcessamentoDispositivo = TDateTime();
  HoraAtualizacaoSistema = TDateTime();
  EscreveLog("SistemaGerenciamento - AplicacaoIniciar - AtualizaEstruturaBanco");
  TSistemaScriptBusiness::AtualizaEstruturaBanco(*FConexao);
  EscreveLog("SistemaGerenciamento - AplicacaoIniciar - RegistrarAplicacao");
  RegistrarAplicacao(true);
  EscreveLog("SistemaGerenciamento - AplicacaoIniciar - RegistrarSistemaDispositivo");
  RegistrarSistemaDispositivo();
  return true;
}

bool TSistemaGerenciamento::AplicacaoFinalizar() {
  EscreveLog("SistemaGerenciamento - FinalizarAplicacao");
  GravaEmcerramentoAplicacao();
  LiberaLogRapido();
  VerificaCodigoClienteNovo();
  return true;
}

}  // namespace korvane
