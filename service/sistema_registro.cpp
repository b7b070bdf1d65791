// The run record (sistema_registro): one row per start, closed at a normal stop.
#include <string>

#include "core/aplicacao.hpp"
#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/textos.hpp"
#include "platform/type_name.hpp"
#include "service/sistema_gerenciamento.hpp"
#include "service/versao.hpp"

namespace korvane {
namespace {

// Gives a start of the program its numbered row in sistema_registro and keeps that row up to date.
// RegistrarAplicacao reads the next code, builds the INSERT through MontarSqlRegistro and tries
// again with a fresh code when a step fails. The code it obtained lives in
// Aplicacao->CodigoRegistroSistema, where 0 means no row; the user and closing updates find their
// row by it and do nothing while it is 0. Database errors are logged here and not passed on, so
// the caller goes on without a record.
constexpr int kTentativasRegistro = 5;

// Column widths of sistema_registro: a longer value would make the insert
// fail and leave the run without a code.
constexpr int kLarguraIp = 20;      // sre_ds_ip
constexpr int kLarguraNomeIp = 50;  // sre_ds_nomeip
constexpr int kLarguraApp = 50;     // sre_ds_app
constexpr int kLarguraVersao = 50;  // sre_ds_versao

std::string Tentativa(int tentativa) {
  return "tentativa=" + std::to_string(tentativa) + "/" + std::to_string(kTentativasRegistro);
}

std::string AgoraTexto() { return TDateTime::Agora().TextoIso(); }

// With 41 as the highest code the next is 42; an empty table gives 0 through coalesce, and so 1.
// Nothing is reserved in the table, which is why RegistrarAplicacao reads the code again before
// each insert.
int ProximoCodigo(Conexao& conexao) {
  const pg::Result r =
      conexao.Execute("select coalesce(max(sre_cd_registro),0) as sre_cd_registro from sistema_registro", {});
  if (r.Rows() == 0) return 1;
  // Text that does not fit an int makes stoi throw, which the caller counts as a failed attempt.
  return std::stoi(std::string(r.Text(0, 0))) + 1;
}

}  // namespace

// Works without Aplicacao too: the name then comes from NomeAplicativo, and the version is empty
// for an application or VersaoPrograma for the service.
TSistemaGerenciamento::ComandoRegistro TSistemaGerenciamento::MontarSqlRegistro(int piCodigo, bool pAplicacao) {
  ComandoRegistro comando;
  comando.aplicativo = Aplicacao ? Aplicacao->AppDef.InternalName : std::string();
  if (TextoEmBranco(comando.aplicativo)) comando.aplicativo = NomeAplicativo();

  comando.versao = Aplicacao ? Aplicacao->AppDef.FileVersion : std::string();
  if (comando.versao == "1.0.0.0") comando.versao = "26.04.1.1";
  // For the service this overrides whatever version was chosen above. AppDef is updated before the
  // cut to 50 characters, so it keeps the whole text.
  if (!pAplicacao) {
    comando.versao = std::string(VersaoPrograma);
    if (Aplicacao && Aplicacao->AppDef.FileVersion != comando.versao) Aplicacao->AppDef.FileVersion = comando.versao;
  }
  comando.aplicacaoFlag = pAplicacao ? "True" : "False";
  // Cut in the struct and not just in the parameters, so the caller's log line shows what is
  // stored.
  comando.aplicativo = PrimeirosCaracteres(comando.aplicativo, kLarguraApp);
  comando.versao = PrimeirosCaracteres(comando.versao, kLarguraVersao);

  comando.sql =
      "insert into sistema_registro (sre_cd_registro, sre_ts_inicio, sre_ds_ip, sre_ds_nomeip, sre_ds_app, "
      "sre_bl_aplicacao, sre_ds_versao) values ($1, $2, $3, $4, $5, $6, $7)";
  // The order must follow $1 to $7 in the statement above.
  comando.params = {piCodigo,
                    AgoraTexto(),
                    PrimeirosCaracteres(GetIPLocal(), kLarguraIp),
                    PrimeirosCaracteres(GetNomeComputador(), kLarguraNomeIp),
                    comando.aplicativo,
                    pAplicacao,
                    comando.versao};
  return comando;
}

void TSistemaGerenciamento::RegistrarAplicacao(bool pAplicacao) {
  EscreveLog("SistemaGerenciamento - sistema_registro - gerar lançamento - INICIO");
  // Cleared first, so a registration that fails cannot leave later updates pointing at the row of
  // an earlier one.
  if (Aplicacao) Aplicacao->CodigoRegistroSistema = 0;
  int codigoRegistrado = 0;
  try {
    for (int tentativa = 1; tentativa <= kTentativasRegistro; ++tentativa) {
      EscreveLog("[REGISTRO] " + Tentativa(tentativa) + " - buscando próximo código...");
      int codigo = 0;
      try {
        codigo = ProximoCodigo(*FConexao);
        EscreveLog("[REGISTRO] " + Tentativa(tentativa) + " - próximo código=" + std::to_string(codigo));
      } catch (const std::exception& e) {
        EscreveLog("[REGISTRO][ERRO] " + Tentativa(tentativa) + " - falha ao buscar código: " +
                   platform::TypeName(typeid(e)) + " - " + e.what());
        // Without a code there is nothing to insert; the failed read still uses up one of the five
        // attempts.
        continue;
      }

      // Built anew for each attempt, so the start time and the code are both fresh.
      const ComandoRegistro comando = MontarSqlRegistro(codigo, pAplicacao);
      EscreveLog("[REGISTRO] " + Tentativa(tentativa) + " - insert app=" + comando.aplicativo +
                 " versao=" + comando.versao + " aplicacaoFlag=" + comando.aplicacaoFlag);
      try {
        ExecutaSql(comando.sql, false, comando.params);
        // Set only once the insert has returned; after five failures it is still 0.
        codigoRegistrado = codigo;
        EscreveLog("[REGISTRO][OK] " + Tentativa(tentativa) + " - inserido sre_cd_registro=" + std::to_string(codigo));
        break;
      } catch (const std::exception& e) {
        EscreveLog("[REGISTRO][ERRO] " + Tentativa(tentativa) + " - insert falhou codigo=" + std::to_string(codigo) +
                   ": " + platform::TypeName(typeid(e)) + " - " + e.what());
        EscreveLog("[REGISTRO][SQL] " + pg::RenderForLog(comando.sql, comando.params));
      }
    }
    if (Aplicacao) Aplicacao->CodigoRegistroSistema = codigoRegistrado;
    FRegistraException = codigoRegistrado > 0;
    if (codigoRegistrado > 0) {
      EscreveLog("[REGISTRO] finalizado com sucesso - codigo=" + std::to_string(codigoRegistrado));
    } else {
      EscreveLog("[REGISTRO][FALHA] não foi possível registrar após 5 tentativas");
    }
  } catch (const std::exception& e) {
    EscreveLog("[REGISTRO][FATAL] falha inesperada: " + platform::TypeName(typeid(e)) + " - " + e.what());
  }
  EscreveLog("SistemaGerenciamento - sistema_registro - gerar lançamento - FIM");
}

void TSistemaGerenciamento::GravaEmcerramentoAplicacao() {
  EscreveLog("SistemaGerenciamento - sistema_registro - encerrar lançamento");
  // Code 0 means this run has no row to close.
  if (!Aplicacao || Aplicacao->CodigoRegistroSistema == 0) return;
  try {
    ExecutaSql("update sistema_registro set sre_ts_fim = $1 where sre_cd_registro = $2", false,
               {AgoraTexto(), Aplicacao->CodigoRegistroSistema});
    EscreveLog("SistemaGerenciamento - sistema_registro - encerrar lançamento - ok");
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - sistema_registro - encerrar lançamento - falha: ") + e.what());
  }
}

// The row holds one user: a later call overwrites the earlier name.
void TSistemaGerenciamento::RegistrarUsuario(std::string_view psUsuario) {
  if (!Aplicacao || Aplicacao->CodigoRegistroSistema == 0) return;
  try {
    ExecutaSql("update sistema_registro set sre_ds_usuario = $1 where sre_cd_registro = $2", false,
               {psUsuario, Aplicacao->CodigoRegistroSistema});
  } catch (const std::exception& e) {
    EscreveLog(std::string("SistemaGerenciamento - sistema_registro - RegistrarUsuario - falha: ") + e.what());
  }
}

}  // namespace korvane
