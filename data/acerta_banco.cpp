/*
 * Upgrades the database by running numbered SQL lists from counters kept in EMPRESA, then the
 * structure engine, sequence repairs and the expiry of old pre-sales. AcertaBanco runs the service
 * list before the point-of-sale one. A script's position in its list is its number, so the order
 * of the lists must stay stable. A failing script is logged and passed over, while an exception
 * outside the local catches ends the remaining steps and is logged by AcertaBanco.
 */
#include "data/acerta_banco.hpp"

#include <charconv>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/aplicacao.hpp"
#include "core/fuso_horario.hpp"
#include "core/log.hpp"
#include "core/textos.hpp"
#include "data/scripts_legado.hpp"
#include "data/scripts_sistema.hpp"
#include "data/sistema_script_business.hpp"

namespace korvane {
namespace {

// Both runners read this through ContadorOuZero, so a failed query counts as no flagged rows and
// lets the old lists run.
constexpr std::string_view kMarcados = "select count(*) from sistema_script where scr_bl_origem_pdv ";

// First field of the first row as an integer: 0 without rows or for null;
// throws on text that is no integer.
long long CampoInteiro(const pg::Result& resultado) {
  if (resultado.Rows() == 0 || resultado.Columns() == 0 || resultado.IsNull(0, 0)) return 0;
  const std::string_view texto = resultado.Text(0, 0);
  long long valor = 0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
  // An empty text that is not null also throws, as it holds no digits.
  if (erro != std::errc() || fim != texto.data() + texto.size()) {
    throw std::runtime_error("'" + std::string(texto) + "' não é um valor inteiro válido");
  }
  return valor;
}

// A counter or flag count; 0 when the query fails (the column may not exist yet).
long long ContadorOuZero(Conexao& conexao, std::string_view sql) {
  // For a script counter, 0 means that the list starts again from its first script.
  try {
    return CampoInteiro(conexao.Execute(sql));
  } catch (const std::exception&) {
    return 0;
  }
}

// Null counts as false. The maximum of an empty table is null, so comparing it gives null and its
// sequence is left alone.
bool Verdadeiro(const pg::Result& resultado) {
  return resultado.Rows() > 0 && resultado.Columns() > 0 && !resultado.IsNull(0, 0) && resultado.Text(0, 0) == "t";
}

void LogNaoExecutado(const std::string& script, std::string_view mensagem) {
  EscreveLog("Script não executado: " + script + " ### VALIDAÇÃO: " + std::string(mensagem));
}

// ALTER DATABASE takes no parameters: the name goes as a quoted identifier
// and the zone text as a quoted literal.
void DefineFusoHorarioBanco(Conexao& conexao) {
  const pg::Result banco = conexao.Execute("select current_database()");
  // PostgreSQL applies a database setting to sessions started later; the current one keeps its
  // zone.
  conexao.Execute("ALTER DATABASE " + conexao.QuoteIdentifier(banco.Text(0, 0)) + " SET TIMEZONE TO  " +
                  acerta_banco_internal::LiteralSql(GetFusoHorario()));
}

void ExecutaScriptsServico(Conexao& conexao) {
  long long contador = ContadorOuZero(conexao, "select coalesce(IDSCRIPTSERVICOS,0) from empresa ");
  std::vector<std::string> lista;
  MontaScriptsServicoLegado(lista);
  const long long tamanho = static_cast<long long>(lista.size());
  // A counter out of range (above the list, or negative) runs the whole list again.
  if (contador > tamanho || contador < 0) contador = 0;

  // Called before the flagged rows are counted, so the count sees sistema_script as this call
  // leaves it.
  AjustaSistemaScript(conexao);
  const long long marcados = std::llabs(ContadorOuZero(conexao, kMarcados));
  if (marcados == 0) {
    // The counter holds how many scripts are done, which is also the index of the next: with 10
    // done and 12 in the list, 10 and 11 run and 12 is stored.
    for (long long i = contador; i < tamanho; ++i) {
      const std::string& script = lista[static_cast<size_t>(i)];
      try {
        conexao.Execute(script);
      } catch (const std::exception& e) {
        LogNaoExecutado(script, e.what());
      }
    }
    // The stored value is the list's size even when scripts failed, so those are not tried again
    // on the next run.
    if (tamanho != contador) {
      UtilsDB::ExecutarSqlDireto("UPDATE EMPRESA SET IDSCRIPTSERVICOS = $1", conexao, false, {tamanho});
    }
    DefineFusoHorarioBanco(conexao);
  }

  // Its own catch keeps a failure here from stopping the point-of-sale upgrade that follows.
  try {
    const pg::Result atrasada = conexao.Execute(
        "select max(id_descontinuidade) > nextval('public.descontinuidade_encerrante_id_descontinuidade_seq') "
        "FROM descontinuidade_encerrante");
    if (Verdadeiro(atrasada)) {
      // With true as the last argument the maximum counts as used: a maximum of 50 makes the next
      // number 51.
      conexao.Execute(
          "SELECT setval('public.descontinuidade_encerrante_id_descontinuidade_seq', (select max(id_descontinuidade) "
          "from descontinuidade_encerrante),true)");
    }
  } catch (...) {
    // A station without the table has no sequence to repair.
  }
}

// Resets the sequence to the table's maximum when the probe says so.
void AjustaSequencia(Conexao& conexao, std::string_view teste, std::string_view ajuste) {
  // Nothing is caught here: a failing probe or repair ends the whole upgrade in AcertaBanco's
  // catch.
  if (Verdadeiro(conexao.Execute(teste))) conexao.Execute(ajuste);
}

void AjustaSequencias(Conexao& conexao) {
  // The probe's nextval uses up a number each time. With ">" a sequence already ahead is not moved
  // back. The cast compares CODI as numbers; as text, "9" would rank above "10".
  AjustaSequencia(conexao, "SELECT MAX(cast(CODI as integer)) > nextval('pedido_codi_seq') FROM PEDIDO",
                  "SELECT setval('public.pedido_codi_seq', (SELECT MAX(cast(CODI as integer)) FROM PEDIDO),true)");
  // With "<>" a sequence that is ahead is also pulled back: maximum 10 and nextval 11 differ, so
  // it is set to 10 and gives 11 again, undoing the probe's step.
  AjustaSequencia(conexao,
                  "SELECT MAX(vmo_cd_venda_motorista) <> nextval('venda_motorista_vmo_cd_venda_motorista_seq') "
                  "FROM venda_motorista",
                  "SELECT setval('public.venda_motorista_vmo_cd_venda_motorista_seq', "
                  "(SELECT MAX(vmo_cd_venda_motorista) FROM venda_motorista),true)");
  AjustaSequencia(conexao,
                  "SELECT MAX(sae_cd_sat_equipamento) <> nextval('sat_equipamento_sae_cd_sat_equipamento_seq') "
                  "FROM sat_equipamento",
                  "SELECT setval('public.sat_equipamento_sae_cd_sat_equipamento_seq', "
                  "(SELECT MAX(sae_cd_sat_equipamento) FROM sat_equipamento),true)");

  // Open pre-sales n or more days old are cancelled with their items.
  const long long dias = CampoInteiro(conexao.Execute("SELECT unn_cd_pre_venda_dias_aberta FROM public.empresa"));
  // Zero, a negative number, null or no company row turns the expiry off.
  if (dias <= 0) return;
  const pg::Params valores{dias};
  // With 3 days on the 10th, the limit is the start of the 7th.
  const pg::Result vencidas = conexao.Execute(
      "SELECT * FROM movimento.prevenda where pve_dt_venda <=  (CURRENT_DATE - make_interval(days => $1)) and "
      "pve_fl_situacao <> 'C'",
      valores);
  // No rows read as 0 and end the method. Otherwise the first column of the first row must be an
  // integer above zero for the updates to run.
  if (CampoInteiro(vencidas) <= 0) return;
  // Items go first because they are found through sales not yet marked 'C'; once the sales were
  // updated, the subquery would no longer match them.
  UtilsDB::ExecutarSqlDireto(
      " UPDATE movimento.prevenda_item set pvi_fl_situacao = 'C' where pvi_cd_venda in (           SELECT pve_cd_venda"
      "           FROM movimento.prevenda           where pve_dt_venda <=  (CURRENT_DATE - make_interval(days => $1)) "
      "          and pve_fl_situacao <> 'C' );",
      conexao, true, valores);
  UtilsDB::ExecutarSqlDireto(
      "UPDATE movimento.prevenda set pve_fl_situacao = 'C' where pve_dt_venda <= (CURRENT_DATE - "
      "make_interval(days => $1)) and pve_fl_situacao <> 'C'",
      conexao, true, valores);
}

void ExecutaListaScriptsPdv(Conexao& conexao, std::vector<std::string>& lista) {
  // A negative counter is used by its size, so -5 starts at index 5. One above the list runs
  // nothing, unlike the service list, which starts over.
  const long long contador = std::llabs(ContadorOuZero(conexao, "select coalesce(IDSCRIPTPDV,0) from empresa "));
  AjustaSistemaScript(conexao);
  const long long marcados = std::llabs(ContadorOuZero(conexao, kMarcados));
  MontaScriptsSistema(conexao, lista);
  // Taken after the system scripts are added, so the loop and the stored counter cover them as
  // well as the legacy ones.
  const long long tamanho = static_cast<long long>(lista.size());

  // The application named here runs the list even when flagged rows exist.
  if (marcados == 0 || NomeAplicativo() == "KorvanePDV") {
    for (long long i = contador; i < tamanho; ++i) {
      const std::string& script = lista[static_cast<size_t>(i)];
      try {
        UtilsDB::ExecutarSqlDireto(script, conexao, true);
      } catch (const std::exception& e) {
        // A second try as a query, as the point-of-sale program does; its
        // outcome does not change what is logged.
        try {
          conexao.Execute(script);
        } catch (...) {
        }
        LogNaoExecutado(script, e.what());
      }
    }
    // Inside the condition, so a skipped list leaves its counter untouched.
    if (tamanho != contador) {
      UtilsDB::ExecutarSqlDireto("UPDATE EMPRESA SET IDSCRIPTPDV = $1", conexao, true, {tamanho});
    }
  }

  // The engine gets the structure list alone, so positions are script ids.
  lista.clear();
  MontaScriptsSistema(conexao, lista);
  // Runs whatever the flagged count was, and before the sequence repairs, whose probes need their
  // tables to exist.
  TSistemaScriptBusiness::AtualizaEstruturaBanco(conexao, &lista);
  AjustaSequencias(conexao);
}

void ComplementaScriptsPdv(Conexao& conexao, std::vector<std::string>& lista) {
  ComplementaScriptsPdvLegado(lista);
  ExecutaListaScriptsPdv(conexao, lista);
}

void ExecutaScriptsPdv(Conexao& conexao) {
  std::vector<std::string> lista;
  // Legacy scripts come first, then the complement, then the system scripts. IDSCRIPTPDV counts
  // along this order, so a script inserted in the middle would shift the ones after it.
  MontaScriptsPdvLegado(lista);
  ComplementaScriptsPdv(conexao, lista);
}

}  // namespace

namespace acerta_banco_internal {

int VersaoPdvBanco(Conexao& conexao) {
  constexpr int kVersaoDesconhecida = 2030;
  try {
    const pg::Result r = conexao.Execute("SELECT VERSAO_KORVANEPDV FROM EMPRESA");
    std::string texto = AparaBrancos(r.Rows() > 0 && r.Columns() > 0 ? r.Text(0, 0) : std::string_view());
    std::erase(texto, '.');
    int versao = 0;
    const auto [ptr, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), versao);
    // Anything but digits left after the dots are gone, as in "26.04b", gives the fallback, and so
    // does an empty text.
    if (texto.empty() || erro != std::errc() || ptr != texto.data() + texto.size()) return kVersaoDesconhecida;
    return versao;
  } catch (const std::exception&) {
    return kVersaoDesconhecida;
  }
}

std::string LiteralSql(std::string_view texto) {
  std::string literal = "'";
  for (char c : texto) {
    if (c == '\'') literal += '\'';
    literal += c;
  }
  return literal + "'";
}

}  // namespace acerta_banco_internal

void AcertaBanco(Conexao& pconexao) {
  try {
    ExecutaScriptsServico(pconexao);
    ExecutaScriptsPdv(pconexao);
  } catch (const std::exception& e) {
    EscreveLogErro(std::string("UtilsDB.AcertaBanco - ERRO - ") + e.what());
  } catch (...) {
    EscreveLogErro("UtilsDB.AcertaBanco - ERRO - falha desconhecida");
  }
}

}  // namespace korvane
