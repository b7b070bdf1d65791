#pragma once
// Brings the station database's structure up to date: runs, once each, the
// structure statements the database has not received yet, recording every
// run in sistema_script (current state per script id) and
// sistema_script_historico (one row per run). Other programs of the suite
// share both tables.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "core/utils_db.hpp"

namespace korvane {

// Longest wait of a script for a lock: a transaction left open at a point of
// sale must not hold the start, nor every reader of the table queued behind
// the waiting statement.
inline constexpr std::chrono::seconds kEsperaMaximaTravaScript{3};

// How a run ended. A failure that says nothing about the script (cancelled,
// a lock not had in time, a lost deadlock, a lost connection) is not
// recorded: the run stops there and the next run begins with that script.
struct ResultadoEstrutura {
  bool pendente = false;       // the run stopped before the end of the list
  int scriptPendente = -1;     // the script it stopped at; -1 before the first
  std::string motivo;          // the server's message
  bool conexaoPerdida = false;
};

class TSistemaScriptBusiness {
 public:
  // The one entry: the pending scripts of pvLista, or of the service's
  // structure list when none is given. Never raises. Runs hold a database
  // lock, so processes starting together run each script once. A repeated
  // run (novaTentativa) leaves out its opening line; the line of a run that
  // stops at a script comes at once, then at most once a minute.
  static ResultadoEstrutura AtualizaEstruturaBanco(Conexao& pconexao, std::vector<std::string>* pvLista = nullptr,
                                                   bool novaTentativa = false);

  // The caller keeps the connection and its list; without a list the engine
  // works on one of its own.
  TSistemaScriptBusiness(Conexao& pConexao, std::vector<std::string>* pvLista);
  TSistemaScriptBusiness(const TSistemaScriptBusiness&) = delete;
  TSistemaScriptBusiness& operator=(const TSistemaScriptBusiness&) = delete;

 private:
  int ExecutaComando(std::string_view texto, const pg::Params& valores = {});
  pg::Result ExecutaConsulta(std::string_view texto);
  int PreparaTabelasScript();
  bool ExecutaScript(int id, const std::string& texto, bool atualizar);
  void ProcessaScripts();
  void VerificaInconsistencias();
  void CarregaScriptsTeste();

  std::vector<std::string> FListaPropria;
  std::vector<std::string>* vLista;
  Conexao& FConexao;
  int FNumeroUltimoScript = 0;  // the run keeps its start number locally
};

// Adds sistema_script.scr_bl_origem_pdv when missing and flags the rows not
// written by the payment program. Swallows every failure.
void AjustaSistemaScript(Conexao& conexao);
// Whether the table has the column (names compared in lower case); false on
// any failure.
bool ExisteColuna(Conexao& conexao, std::string_view tabela, std::string_view coluna);

namespace sistema_script_internal {

// Whether the consistency pass runs for a program of that title whose
// company row holds that point-of-sale version.
bool ExigeVerificacao(std::string_view titulo, std::string_view versaoPdv);
// Key of the database advisory lock that serialises runs.
long long ChaveTrava();
// Test seam: the application title the engine sees; empty restores the
// executable's name.
void DefineTituloParaTestes(std::string titulo);

}  // namespace sistema_script_internal

}  // namespace korvane
