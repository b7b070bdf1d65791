#pragma once
// The service manager: one per process, with its own connection. Starts the
// service, runs the housekeeping of each processing pass, keeps the run
// record and turns an error of the worker into a logged restart.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/data_hora.hpp"
#include "core/utils_db.hpp"
#include "core/variante.hpp"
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
  TSistemaGerenciamento(const TSistemaGerenciamento&) = delete;
  TSistemaGerenciamento& operator=(const TSistemaGerenciamento&) = delete;

  // One statement on the manager's connection; errors reach the caller. Returns 0.
  int ExecutaSql(std::string_view psSql, bool pLog, const pg::Params& params = {});

  // Log mode and the application record; needs no instance.
  static void InicializarSistema();

  bool ServicoIniciar(bool pbVerificaInicializado);
  // Once the pass count goes past piMaxProcessamentos the count starts again
  // and a renewal of the reading cycle is asked for (RenovacaoPedida) in
  // place of a restart of the process: the controllers' polling goes on.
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
  // most every 1800 s; errors are logged, never passed on.
  void RegistrarSistemaDispositivo();
  void RegistrarSistemaDispositivoWEB(const TSistemaDispositivo& dispositivo);

  // Self-update check, at most every 600 s. An installed update ends in a
  // restart request (PedidoReinicio); anything that fails leaves the running
  // program in place and is logged. Always true.
  bool ServicoVerificaAtualizacao();
  // One column of the program's row (text, or Boolean for srvObrigatoria);
  // empty text or false when there is none or on error.
  Variante SistemaVersaoBuscaDado(std::string_view psIdentificador, TTipoVersao Tipo);
  // Download, verification (a signed manifest naming program, version and
  // digest) and replacement of the running executable. False when the
  // release was refused for what it is: it is not fetched again until the
  // program's row changes.
  bool BaixarAtualizacao();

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

  bool RegistraException() const { return FRegistraException; }
  bool ServicoInicializado() const { return FServicoInicializado; }
  bool ServicoStartado() const { return servicoStartado; }
  int Processamentos() const { return iProcessamentos; }
  TDateTime HoraAtualizacao() const { return HoraAtualizacaoSistema; }
  TDateTime HoraDispositivo() const { return HoraProcessamentoDispositivo; }

 private:
  void ValidaEstrutura();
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
};

// The single instance, created on first use on the given connection or, with
// none, on one of its own ("SistemaGerenciamento"). When that cannot be
// opened the process ends for a restart.
TSistemaGerenciamento& getSistemaGerenciamento(std::unique_ptr<Conexao> pConexao = nullptr);

}  // namespace korvane
