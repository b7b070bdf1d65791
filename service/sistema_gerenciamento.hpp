#pragma once
// The service manager: one per process, with its own connection. Starts the
// service, runs the housekeeping of each processing pass, keeps the run
// record and turns an error of the worker into a logged restart.
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"
#include "core/utils_db.hpp"
#include "core/variante.hpp"
#include "platform/clock.hpp"
#include "platform/systemd_service.hpp"

namespace korvane {

struct TSistemaDispositivo;

// The column of the program's row in sistema_versao.
enum class TTipoVersao { Versao, Link, srvObrigatoria, srvNotificacao };

class TSistemaGerenciamento {
 public:
  // Takes over the connection. Tests build their own instance this way
  // instead of using the process-wide one.
  explicit TSistemaGerenciamento(std::unique_ptr<Conexao> pConexao);
  // Cancels a release fetch still running and waits for its end.
  ~TSistemaGerenciamento();
  TSistemaGerenciamento(const TSistemaGerenciamento&) = delete;
  TSistemaGerenciamento& operator=(const TSistemaGerenciamento&) = delete;

  // One statement on the manager's connection; errors reach the caller. Returns 0.
  int ExecutaSql(std::string_view psSql, bool pLog, const pg::Params& params = {});

  // Log mode and the application record; needs no instance.
  static void InicializarSistema();

  // Ends in a restart request (PedidoReinicio) when the manager's connection
  // was lost and cannot be opened again. False when a stop request ended the
  // wait for another process's structure upgrade (nothing registered).
  bool ServicoIniciar(bool pbVerificaInicializado);
  // Throws PedidoReinicio when the lost connection cannot be opened again.
  // False when no reading cycle may follow: a stop request, or a structure
  // upgrade still pending (tried again at a pass once
  // kIntervaloEstruturaPendente has gone by since the last try). Once the pass
  // count goes past piMaxProcessamentos the count starts again and a renewal
  // of the reading cycle is asked for (RenovacaoPedida) in place of a restart
  // of the process: the controllers' polling goes on.
  bool ServicoProcessar(int piSegundosWait, int piMaxProcessamentos);
  // True once after a pass that went past the limit.
  bool RenovacaoPedida();
  bool ServicoFinalizar();
  // Logs and records the error, then ends the process for a restart.
  [[noreturn]] void ServicoGerouException(const std::exception_ptr& E);

  void GravaEmcerramentoAplicacao();
  void RegistrarUsuario(std::string_view psUsuario);
  bool AplicacaoIniciar();
  bool AplicacaoFinalizar();
  // Start or stop the systemd service named in AppDef.ServiceName
  // ("ServicoAutomacao" when empty), waiting while it is on its way.
  void IniciarServico();
  void PararServico();

  // Device registration in sistema_dispositivo and with the back office, at
  // most every 1800 s; what it asks outside (the public address, at most
  // 2 s, and the web part) ends within 6 s. Errors are logged, never passed on.
  void RegistrarSistemaDispositivo();
  // The web part; everything it sends (tokens and retries included) ends
  // within limite.
  void RegistrarSistemaDispositivoWEB(const TSistemaDispositivo& dispositivo,
                                      std::chrono::milliseconds limite = std::chrono::seconds(6));

  // Self-update check, at most every 600 s. A newer obligatory release is
  // fetched and verified on a thread of its own (BaixarAtualizacao), so the
  // reading cycle goes on; each check first finishes a fetch that ended
  // (ConcluiAtualizacaoPendente). An installed update ends in a restart
  // request (PedidoReinicio); anything that fails leaves the running program
  // in place and is logged. Always true.
  bool ServicoVerificaAtualizacao();
  // One column of the program's row (text, or Boolean for srvObrigatoria);
  // empty text or false when there is none or on error.
  Variante SistemaVersaoBuscaDado(std::string_view psIdentificador, TTipoVersao Tipo);
  // Starts the download and verification (a signed manifest naming program,
  // version and digest) of the release the row offers; linha names the row
  // (version and link). Nothing when a fetch is running already.
  void BaixarAtualizacao(const std::string& linha);
  // A fetch that ended is finished here, between cycles: a verified release
  // replaces the running executable (PedidoReinicio); a refused one is
  // logged, and one refused for what it is is not fetched again until its
  // row changes. esperar: waits for a running fetch first.
  void ConcluiAtualizacaoPendente(bool esperar);
  bool AtualizacaoEmAndamento() const;
  // Writes an exception record file while the run has a code; the result
  // is not read by anyone.
  bool RegistrarExceptionLOG(std::string_view psTipo, std::string_view psDescricao, std::string_view psClasse,
                             std::string_view psUnit, std::string_view psFormulario, std::string_view psComponente);
  // Inserts the record directly; errors are swallowed.
  void RegistrarException(std::string_view psTipo, std::string_view psDescricao, std::string_view psClasse,
                          std::string_view psUnit, std::string_view psFormulario, std::string_view psComponente);
  // Stores the record files of the folder; a file goes only after its record is stored.
  void GravarExceptionLOGs();

  // Test seams: the executable an update replaces (default: this process's),
  // and the authorities trusted for the download (default: the system's).
  void DefineExecutavel(std::filesystem::path caminho);
  void DefineAutoridadesDownload(std::string arquivoCA);

  // The run record's INSERT with its values, and what its log line shows.
  struct ComandoRegistro {
    std::string sql;
    pg::Params params;
    std::string aplicativo;
    std::string versao;
    std::string aplicacaoFlag;  // "True" / "False"
  };
  // In service use (pAplicacao false) also sets AppDef.FileVersion to the
  // service's version.
  static ComandoRegistro MontarSqlRegistro(int piCodigo, bool pAplicacao);

  // How the service is reached; tests put a recording runner behind it.
  using FabricaServicoSistema = std::function<platform::SystemdService(const std::string& nome)>;
  void DefineServicoSistema(FabricaServicoSistema fabrica);
  // How the service's name is found from the program's (default:
  // GetServiceNameByExe, a walk over every process of the machine).
  using BuscaNomeServico = std::function<std::string(std::string_view programa)>;
  void DefineBuscaNomeServico(BuscaNomeServico busca);

  // The structure upgrade stopped at a failure that may pass, or the
  // station's own tables are not there yet.
  bool EstruturaPendente() const { return FEstruturaPendente; }
  static constexpr std::chrono::seconds kIntervaloEstruturaPendente{10};
  // The fueling road's indexes that the start could not build (a writer or
  // an old transaction held them past the wait): tried again at a pass
  // kIntervaloIndicesPendentes after the start, then at twice the interval
  // of the try before, up to the maximum, each waiting at most
  // kEsperaIndicesNaPassagem for locks, until all are there and valid.
  bool IndicesPendentes() const { return FIndicesPendentes; }
  static constexpr std::chrono::seconds kIntervaloIndicesPendentes{10};
  static constexpr std::chrono::seconds kIntervaloMaximoIndicesPendentes{600};
  static constexpr std::chrono::seconds kEsperaIndicesNaPassagem{3};

  bool RegistraException() const { return FRegistraException; }
  bool ServicoInicializado() const { return FServicoInicializado; }
  bool ServicoStartado() const { return servicoStartado; }
  int Processamentos() const { return iProcessamentos; }
  TDateTime HoraAtualizacao() const { return HoraAtualizacaoSistema; }
  TDateTime HoraDispositivo() const { return HoraProcessamentoDispositivo; }

 private:
  void ValidaEstrutura();
  void AtualizaEstrutura(bool novaTentativa);
  void CriaIndices(bool novaTentativa);
  // Opens the connection again when it was lost; a restart request for
  // origem when that fails.
  void GaranteConexao(const char* origem);
  void RegistrarAplicacao(bool pAplicacao);
  void VerificaCodigoClienteNovo();
  std::string NomeServicoSistema() const;
  void ProcuraNomeServico();

  std::unique_ptr<Conexao> FConexao;
  bool FRegistraException = false;
  bool FServicoInicializado = false;
  FabricaServicoSistema FFabricaServico;
  BuscaNomeServico FBuscaNomeServico;
  // The name is looked up once: a process does not change its unit.
  bool FNomeServicoProcurado = false;
  std::filesystem::path FExecutavel;
  std::string FAutoridadesDownload;
  bool servicoStartado = false;
  int iProcessamentos = 0;
  bool FRenovacaoPedida = false;
  TDateTime HoraAtualizacaoSistema;
  TDateTime HoraProcessamentoDispositivo;
  std::string FVersaoRecusada;  // the row (version and link) of a refused release
  bool FEstruturaPendente = false;
  platform::SystemTime FTentativaEstrutura;
  bool FIndicesPendentes = false;
  platform::SystemTime FTentativaIndices;
  std::chrono::seconds FIntervaloIndices = kIntervaloIndicesPendentes;
  struct BuscaAtualizacao;  // service/busca_atualizacao.hpp
  std::unique_ptr<BuscaAtualizacao> FBusca;  // a release fetch started and not yet finished
};

// The single instance, created on first use on the given connection or, with
// none, on one of its own ("SistemaGerenciamento"). When that cannot be
// opened the process ends for a restart.
TSistemaGerenciamento& getSistemaGerenciamento(std::unique_ptr<Conexao> pConexao = nullptr);

}  // namespace korvane
