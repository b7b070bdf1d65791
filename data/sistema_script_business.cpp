#include "data/sistema_script_business.hpp"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <stdexcept>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/log_rotina.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "data/estado_indice.hpp"
#include "data/scripts_sistema.hpp"
#include "platform/clock.hpp"
#include "platform/pg_session.hpp"

namespace korvane {
namespace {

constexpr std::string_view kCriaSistemaScript =
    "CREATE TABLE sistema_script ("
    "scr_cd_registro SERIAL, "
    "scr_cd_id INTEGER NOT NULL, "
    "scr_ts_cadastro TIMESTAMP WITHOUT TIME ZONE DEFAULT now(), "
    "scr_ts_execucao TIMESTAMP, "
    "scr_ts_falha TIMESTAMP, "
    "scr_ds_app VARCHAR(50), "
    "scr_ds_versao VARCHAR(50), "
    "scr_ds_script TEXT, "
    "scr_ds_falha TEXT, "
    "scr_ds_md5 VARCHAR(50), "
    "scr_cd_execucoes INTEGER, "
    "scr_ts_atualizacao TIMESTAMP WITHOUT TIME ZONE, "
    "CONSTRAINT sistema_script_pkey PRIMARY KEY (scr_cd_registro))";

constexpr std::string_view kCriaSistemaScriptHistorico =
    "CREATE TABLE sistema_script_historico ("
    "sch_cd_registro SERIAL, "
    "sch_cd_id INTEGER NOT NULL, "
    "sch_ts_cadastro TIMESTAMP WITHOUT TIME ZONE DEFAULT now(), "
    "sch_ds_app VARCHAR(50), "
    "sch_ds_versao VARCHAR(50), "
    "sch_ds_script TEXT, "
    "sch_ds_falha TEXT, "
    "CONSTRAINT sistema_script_historico_pkey PRIMARY KEY (sch_cd_registro))";

constexpr std::string_view kVersaoPdvVerificada = "26.04.1.1";
constexpr auto kIntervaloTrava = std::chrono::milliseconds(200);

constexpr std::int64_t HashNome(std::string_view nome) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a 64
  for (char c : nome) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<std::int64_t>(hash);
}

constexpr long long kChaveTrava = HashNome("sistema_script");

// A run stopped by a failure that may pass; already logged.
struct RodadaInterrompida {
  ResultadoEstrutura resultado;
};

// Session advisory lock of the database (keyed on "sistema_script") held for
// one run, so that two processes starting together do not both take the same
// start number. It is polled rather than waited for inside a statement: a
// session waiting in a statement keeps a snapshot, and the other process's
// CREATE INDEX CONCURRENTLY would wait for that session in turn. The wait
// has no end of its own, so a stop request ends it (the run stays pending).
class TravaSistemaScript {
 public:
  explicit TravaSistemaScript(Conexao& conexao) : conexao_(conexao) {
    bool avisou = false;
    while (!Tenta()) {
      if (!avisou) {
        EscreveLog("AtualizaEstruturaBanco - aguardando outra atualização do banco em andamento");
        avisou = true;
      }
      if (platform::WaitForStop(kIntervaloTrava)) {
        EscreveLog("AtualizaEstruturaBanco - espera encerrada por pedido de parada");
        throw RodadaInterrompida{{true, -1, "pedido de parada", false}};
      }
    }
  }
  ~TravaSistemaScript() {
    try {
      conexao_.Execute("select pg_advisory_unlock($1)", {sistema_script_internal::ChaveTrava()});
    } catch (...) {
      // A lost session has released the lock with it.
    }
  }
  TravaSistemaScript(const TravaSistemaScript&) = delete;
  TravaSistemaScript& operator=(const TravaSistemaScript&) = delete;

 private:
  bool Tenta() {
    const pg::Result r = conexao_.Execute("select pg_try_advisory_lock($1)", {sistema_script_internal::ChaveTrava()});
    return r.Rows() > 0 && r.Text(0, 0) == "t";
  }

  Conexao& conexao_;
};

// Logs why the run stops (once, then at most once a minute per script) and
// stops it.
[[noreturn]] void Interrompe(std::string_view inicio, int id, const pg::Error& erro, const Conexao& conexao) {
  ResultadoEstrutura resultado{true, id, erro.what(), pg::ConnectionLost(erro, conexao)};
  const std::string porque = resultado.conexaoPerdida ? "conexão com o banco de dados perdida, atualização interrompida"
                                                      : "falha passageira, fica para a próxima tentativa";
  const std::string alvo = id < 0 ? std::string() : std::to_string(id) + " - ";
  EscreveLogRotina("AtualizaEstruturaBanco interrompida " + std::to_string(id),
                   std::string(inicio) + alvo + porque + " ### VALIDAÇÃO: " + resultado.motivo);
  throw RodadaInterrompida{std::move(resultado)};
}

// A failure of what a statement does is recorded; one that may pass stops the run.
void InterrompeSePassageira(std::string_view inicio, int id, const std::exception& e, const Conexao& conexao) {
  const auto* erro = dynamic_cast<const pg::Error*>(&e);
  if (erro != nullptr && pg::PassingFailure(*erro, conexao)) Interrompe(inicio, id, *erro, conexao);
}

// A script that builds an index concurrently and left it unusable (timed out
// or cancelled, or another session still builds it): not recorded, so a
// later run builds it again.
[[noreturn]] void IndiceInacabado(int id, std::string_view indice) {
  const std::string motivo = "índice " + std::string(indice) + " inválido ou em construção";
  EscreveLogRotina("AtualizaEstruturaBanco interrompida " + std::to_string(id),
                   "Script NÃO executado: " + std::to_string(id) + " - " + motivo +
                       ", fica para a próxima tentativa");
  throw RodadaInterrompida{{true, id, motivo, false}};
}

std::mutex mutexTitulo;
std::string tituloParaTestes;

std::string TituloAplicacao() {
  {
    std::lock_guard<std::mutex> trava(mutexTitulo);
    if (!tituloParaTestes.empty()) return tituloParaTestes;
  }
  return NomeAplicativo();
}

std::string NomeApp() { return Aplicacao ? Aplicacao->AppDef.InternalName : std::string(); }
std::string VersaoApp() { return Aplicacao ? Aplicacao->AppDef.FileVersion : std::string(); }

}  // namespace

namespace sistema_script_internal {

bool ExigeVerificacao(std::string_view titulo, std::string_view versaoPdv) {
  return titulo == "KorvanePDV" && versaoPdv < kVersaoPdvVerificada && !versaoPdv.empty();
}

long long ChaveTrava() { return kChaveTrava; }

void DefineTituloParaTestes(std::string titulo) {
  std::lock_guard<std::mutex> trava(mutexTitulo);
  tituloParaTestes = std::move(titulo);
}

}  // namespace sistema_script_internal

ResultadoEstrutura TSistemaScriptBusiness::AtualizaEstruturaBanco(Conexao& pconexao, std::vector<std::string>* pvLista,
                                                                  bool novaTentativa) {
  try {
    if (!novaTentativa) EscreveLog("--> AtualizaEstruturaBanco");
    std::vector<std::string> listaServico;
    if (pvLista == nullptr) {
      MontaScriptsSistema(pconexao, listaServico);
      pvLista = &listaServico;
    }
    TSistemaScriptBusiness engine(pconexao, pvLista);
    engine.ProcessaScripts();
  } catch (const RodadaInterrompida& interrompida) {
    return interrompida.resultado;
  } catch (...) {
    // The caller's start-up goes on with the database as it is.
  }
  return {};
}

TSistemaScriptBusiness::TSistemaScriptBusiness(Conexao& pConexao, std::vector<std::string>* pvLista)
    : vLista(pvLista != nullptr ? pvLista : &FListaPropria), FConexao(pConexao) {}

int TSistemaScriptBusiness::ExecutaComando(std::string_view texto, const pg::Params& valores) {
  // The server takes a blank text as a statement that did nothing; it is no
  // statement, so it fails like any other.
  if (AparaBrancos(texto).empty()) {
    throw std::runtime_error("Comando SQL vazio");
  }
  // Without values each text goes alone as a simple query, outside any
  // transaction block, so CREATE INDEX CONCURRENTLY can run.
  return static_cast<int>(FConexao.Execute(texto, valores).AffectedRows());
}

pg::Result TSistemaScriptBusiness::ExecutaConsulta(std::string_view texto) { return FConexao.Execute(texto); }

int TSistemaScriptBusiness::PreparaTabelasScript() {
  if (!ExisteTabela(FConexao, "sistema_script")) ExecutaComando(kCriaSistemaScript);
  if (!ExisteTabela(FConexao, "sistema_script_historico")) ExecutaComando(kCriaSistemaScriptHistorico);
  AjustaSistemaScript(FConexao);
  const pg::Result r = ExecutaConsulta("select scr_cd_id, scr_ds_script from sistema_script order by scr_cd_id desc");
  if (r.Rows() == 0) return 0;
  return std::stoi(std::string(r.Text(0, "scr_cd_id"))) + 1;
}

bool TSistemaScriptBusiness::ExecutaScript(int id, const std::string& texto, bool atualizar) {
  bool executou = false;
  std::string falha;
  const std::string_view indice = IndiceConcorrenteDoComando(texto);
  try {
    // The leftover of an interrupted build would pass as "already exists".
    if (!indice.empty() && EstadoDoIndice(FConexao, indice, VeConstrucoesDeIndice(FConexao)) ==
                               EstadoIndice::Invalido) {
      EscreveLog("Script " + std::to_string(id) + " - índice " + std::string(indice) +
                 " inválido (construção interrompida) - será recriado");
      ExecutaComando("DROP INDEX CONCURRENTLY IF EXISTS " + std::string(indice));
    }
    ExecutaComando(texto);
    if (!indice.empty() && EstadoDoIndice(FConexao, indice, VeConstrucoesDeIndice(FConexao)) != EstadoIndice::Valido) {
      IndiceInacabado(id, indice);
    }
    executou = true;
    EscreveLog("Script executado: " + std::to_string(id));
  } catch (const std::exception& e) {
    InterrompeSePassageira("Script NÃO executado: ", id, e, FConexao);
    if (!indice.empty()) {
      const EstadoIndice estado = EstadoDoIndice(FConexao, indice, VeConstrucoesDeIndice(FConexao));
      if (estado == EstadoIndice::Invalido || estado == EstadoIndice::EmConstrucao) IndiceInacabado(id, indice);
    }
    falha = e.what();
    EscreveLog("Script NÃO executado: " + std::to_string(id) + " - " + texto + " ### VALIDAÇÃO: " + falha);
  }

  const std::string app = NomeApp();
  const std::string versao = VersaoApp();
  try {
    pg::Params valores{id, texto, app, versao};
    std::string sql;
    if (!atualizar) {
      sql = "insert into sistema_script (scr_cd_id, scr_ds_script, scr_ds_app, scr_ds_versao, scr_bl_origem_pdv, "
            "scr_ds_md5, scr_cd_execucoes";
      sql += executou ? ", scr_ts_execucao) values ($1, $2, $3, $4, true, null, 1, now())"
                      : ", scr_ts_falha, scr_ds_falha) values ($1, $2, $3, $4, true, null, 1, now(), $5)";
    } else {
      sql = "update sistema_script set scr_ds_script = $2, scr_ds_md5 = null, scr_bl_origem_pdv = true, "
            "scr_ds_app = $3, scr_ds_versao = $4, scr_ts_atualizacao = now(), "
            "scr_cd_execucoes = scr_cd_execucoes + 1";
      sql += executou ? ", scr_ts_execucao = now()" : ", scr_ts_falha = now(), scr_ds_falha = $5";
      sql += " where scr_cd_id = $1";
    }
    if (!executou) valores.emplace_back(falha);
    ExecutaComando(sql, valores);
  } catch (const std::exception& e) {
    // The next records would fail the same way: the run stops.
    InterrompeSePassageira("Script falha ao registra sistema_script: ", id, e, FConexao);
    EscreveLog("Script falha ao registra sistema_script: " + std::to_string(id) + " - " + texto +
               " ### VALIDAÇÃO: " + e.what());
    return executou;
  }

  try {
    ExecutaComando(
        "insert into sistema_script_historico (sch_cd_id, sch_ds_script, sch_ds_falha, sch_ds_app, sch_ds_versao) "
        "values ($1, $2, $3, $4, $5)",
        {id, texto, falha, app, versao});
  } catch (...) {
    // The history is a convenience; the state row is what counts.
  }
  return executou;
}

void TSistemaScriptBusiness::ProcessaScripts() {
  CarregaScriptsTeste();
  try {
    TravaSistemaScript trava(FConexao);
    pg::ScopedLockTimeout espera(FConexao, kEsperaMaximaTravaScript);
    // Read only under the lock: a process that waited starts after the ids the
    // other one recorded.
    const int inicio = PreparaTabelasScript();
    try {
      for (int id = inicio; id < static_cast<int>(vLista->size()); ++id) {
        ExecutaScript(id, (*vLista)[static_cast<size_t>(id)], false);
      }
      VerificaInconsistencias();
    } catch (const RodadaInterrompida&) {
      throw;
    } catch (const pg::Error& e) {
      if (pg::PassingFailure(e, FConexao)) throw;
      // Ends this run; the lock is released on the way out.
    } catch (...) {
    }
  } catch (const pg::Error& e) {
    // Preparing, or the consistency pass, met a failure that may pass.
    InterrompeSePassageira("AtualizaEstruturaBanco interrompida - ", -1, e, FConexao);
    throw;
  }
}

void TSistemaScriptBusiness::VerificaInconsistencias() {
  if (TituloAplicacao() != "KorvanePDV") return;
  const pg::Result empresa = ExecutaConsulta("select VERSAO_KORVANEPDV from EMPRESA ");
  const std::string versao = empresa.Rows() > 0 ? std::string(empresa.Text(0, "VERSAO_KORVANEPDV")) : std::string();
  if (!sistema_script_internal::ExigeVerificacao(TituloAplicacao(), versao)) return;

  EscreveLog("Script - VerificaInconsistencias - INICIO");
  const pg::Result gravados =
      ExecutaConsulta("select scr_cd_id, scr_ds_script from sistema_script where scr_bl_origem_pdv order by scr_cd_id ");
  for (int id = 0; id < static_cast<int>(vLista->size()); ++id) {
    const std::string& texto = (*vLista)[static_cast<size_t>(id)];
    const std::string idTexto = std::to_string(id);
    int linha = -1;
    for (int i = 0; i < gravados.Rows(); ++i) {
      if (gravados.Text(i, "scr_cd_id") == idTexto) {
        linha = i;
        break;
      }
    }
    if (linha < 0) {
      EscreveLog("Script inconsistente (não encontrado): " + idTexto + " - " + texto);
      ExecutaScript(id, texto, false);
    } else if (gravados.Text(linha, "scr_ds_script") != texto) {
      EscreveLog("Script inconsistente: " + idTexto + " - " + texto);
      ExecutaScript(id, texto, true);
    }
  }
  EscreveLog("Script - VerificaInconsistencias - FIM");
}

void TSistemaScriptBusiness::CarregaScriptsTeste() {
  if (!ModoDebug()) return;
  const std::string texto = LeArquivoTexto("TESTE_SCRIPT.txt");
  if (texto.empty()) return;

  vLista->clear();
  // Every line of the text ends with CR LF.
  size_t pos = 0;
  while (pos < texto.size()) {
    size_t fim = texto.find("\r\n", pos);
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(pos, fim - pos);
    pos = fim + 2;
    if (linha.starts_with("--")) continue;
    if (linha == "FIM") break;
    vLista->push_back(linha);
  }
}

void AjustaSistemaScript(Conexao& conexao) {
  try {
    if (!ExisteColuna(conexao, "sistema_script", "scr_bl_origem_pdv")) {
      conexao.Execute("ALTER TABLE public.sistema_script ADD scr_bl_origem_pdv boolean");
      conexao.Execute(
          "update public.sistema_script set scr_bl_origem_pdv = true where not(scr_ds_app ilike '%lumaDockPay%') ");
    }
  } catch (...) {
    // Another program may have added the column meanwhile; nothing to report.
  }
}

bool ExisteColuna(Conexao& conexao, std::string_view tabela, std::string_view coluna) {
  try {
    const pg::Result r = conexao.Execute(
        "SELECT count(*) as Registros FROM information_schema.columns WHERE lower(table_name) = $1 and "
        "lower(column_name) = $2",
        {MinusculasAscii(tabela), MinusculasAscii(coluna)});
    return r.Rows() > 0 && std::stoll(std::string(r.Text(0, 0))) > 0;
  } catch (...) {
    return false;
  }
}

}  // namespace korvane
