/*
 * Finds tills by key, number, POS or employee, and prepares the data of a POS's next till. Queries
 * use class and field names, with the values passed as parameters. Searches that can match several
 * tills sort by cai_cd_caixa_referencia downwards and keep one row, so the highest number wins.
 * PrimeiraLinha runs most of these and turns the row into an object.
 */
#include "pos/caixa_dao.hpp"

#include <cmath>
#include <string>

#include "core/textos.hpp"
#include "pos/configuracao_pdv_dao.hpp"
#include "pos/pdv_dao.hpp"

namespace korvane {
namespace {

// The two values of cai_fl_fechado that the searches compare with.
const std::string kAberto = "N";
const std::string kFechado = "S";

// Cuts off the time of day: 45000.75 days becomes 45000.
TDate Hoje() { return TDate(std::floor(TDateTime::Agora().Dias())); }

}  // namespace

TCaixaDao::TCaixaDao(Conexao& pConexao, bool pValorZeroComoNull) : TGenericDAO(pConexao, pValorZeroComoNull) {
  // getUltimoCaixaAbertoDePista joins TPdv, a class besides this DAO's own, so it has to be
  // registered before that query runs.
  RegistraEntidade<TPdv>();
}

// Day, POS and shift are the key of the table, so at most one till fits.
std::unique_ptr<TCaixa> TCaixaDao::readReferencia(TDate pCaiDtMovimento, std::string_view pCaiDsPdv,
                                                  std::string_view pCaiDsTurno) {
  return ReadObject(
      "select * from TCaixa where TCaixa.cai_ds_turno = $1 and TCaixa.cai_ds_pdv = $2 "
      "and TCaixa.cai_dt_movimento = $3::date ",
      true, {pCaiDsTurno, pCaiDsPdv, pCaiDtMovimento.DataHora().TextoIsoData()});
}

std::unique_ptr<TCaixa> TCaixaDao::readReferencia(std::int32_t pCaiCdCaixaReferencia) {
  return ReadObject("select * from TCaixa where TCaixa.cai_cd_caixa_referencia = $1 ", true,
                    {pCaiCdCaixaReferencia});
}

std::int32_t TCaixaDao::getCaiCdCaixaAberto(std::int32_t pPDV) {
  // The result is used at once, so getCaixaAberto must return an object even when no till is open.
  return getCaixaAberto(pPDV)->cai_cd_caixa_referencia;
}

// Goes from the POS number to its settings, from there to the POS whose till counts, and with that
// one's reference to the open till.
std::unique_ptr<TCaixa> TCaixaDao::getCaixaAberto(std::int32_t pPdvCdPdv) {
  std::string referencia;
  {
    const auto configuracao = TConfigPistaPDVDao(conexao).Read(pPdvCdPdv);
    // A blank master names no POS: the POS books to its own till.
    const std::string mestre = Trim(configuracao->SLAVE_DO_PDV());
    TPdvDao pdvDao(conexao);
    // The POS itself is read by its number, while the settings name the master by its reference.
    const auto pdv = mestre.empty() ? pdvDao.Read(pPdvCdPdv) : pdvDao.ReadReferencia(mestre);
    referencia = pdv->pdv_ds_referencia;
  }
  // No POS found: no till, rather than one of a row with a blank reference.
  if (referencia.empty()) return CreateInstance();
  return getCaixaAberto(referencia);
}

std::unique_ptr<TCaixa> TCaixaDao::getCaixaAberto(std::string_view pPdvDsReferencia) {
  return PrimeiraLinha(
      "select * from TCaixa where TCaixa.cai_ds_pdv = $1 and TCaixa.cai_fl_fechado = $2 "
      "order by TCaixa.cai_cd_caixa_referencia desc limit 1",
      {pPdvDsReferencia, kAberto});
}

std::unique_ptr<TCaixa> TCaixaDao::getCaixaAbertoFuncionario(std::string_view pFunDsReferencia) {
  return PrimeiraLinha(
      "select * from TCaixa where TCaixa.cai_ds_funcionario = $1 and TCaixa.cai_fl_fechado = $2 "
      "order by TCaixa.cai_cd_caixa_referencia desc limit 1",
      {pFunDsReferencia, kAberto});
}

std::unique_ptr<TCaixa> TCaixaDao::getCaixaFechadoFuncionarioDataHora(std::string_view pFunDsReferencia,
                                                                      TDateTime pDataHora) {
  // between includes both ends, so the very moments of opening and closing still belong to the
  // till.
  return PrimeiraLinha(
      "select * from TCaixa where TCaixa.cai_ds_funcionario = $1 and TCaixa.cai_fl_fechado = $2 "
      "and $3::timestamp between TCaixa.cai_ts_abertura and TCaixa.cai_ts_fechamento "
      "order by TCaixa.cai_cd_caixa_referencia desc limit 1",
      {pFunDsReferencia, kFechado, pDataHora.TextoIso()}, true);
}

std::unique_ptr<TCaixa> TCaixaDao::getCaixaAbertoFuncionarioDataHora(std::string_view pFunDsReferencia,
                                                                     TDateTime pDataHora) {
  // The till is still open, so only its opening time limits the search.
  return PrimeiraLinha(
      "select * from TCaixa where TCaixa.cai_ds_funcionario = $1 and TCaixa.cai_fl_fechado = $2 "
      "and TCaixa.cai_ts_abertura <= $3::timestamp "
      "order by TCaixa.cai_cd_caixa_referencia desc limit 1",
      {pFunDsReferencia, kAberto, pDataHora.TextoIso()}, true);
}

std::unique_ptr<TCaixa> TCaixaDao::getUltimoCaixaAbertoDePista() {
  // The tills are joined to their POS by reference, and only those of a POS with type "P" count.
  return PrimeiraLinha(
      "select TCaixa.* from TCaixa, TPdv where TCaixa.cai_ds_pdv = TPdv.pdv_ds_referencia "
      "and TCaixa.cai_fl_fechado = $1 and TPdv.pdv_fl_tipo = $2 "
      "order by TCaixa.cai_cd_caixa_referencia desc limit 1",
      {kAberto, std::string("P")});
}

// Open and closed tills both count here.
std::unique_ptr<TCaixa> TCaixaDao::getUltimoCaixa(std::string_view pCaiDsPdv) {
  return ReadObject(
      "select * from TCaixa where TCaixa.cai_ds_pdv = $1 order by TCaixa.cai_cd_caixa_referencia desc limit 1 ",
      true, {pCaiDsPdv});
}

// Fills a till that the caller may pass in; a null pointer gets a new one. Fields not set below
// keep what they held, and nothing is written to the database. The result tells whether the POS
// had a till before; the fields are filled either way.
bool TCaixaDao::getProximoCaixa(std::unique_ptr<TCaixa>& vCaixa, std::string_view pCaiDsPdv) {
  const auto ultimo = getUltimoCaixa(pCaiDsPdv);
  if (!vCaixa) vCaixa = TCaixa::create();
  const TDate hoje = Hoje();
  vCaixa->cai_ds_pdv = std::string(pCaiDsPdv);
  vCaixa->cai_dt_movimento = hoje;
  vCaixa->cai_ts_abertura = TDateTime::Agora();
  vCaixa->cai_fl_pendente_abertura = "N";
  vCaixa->cai_fl_consolidado = "N";
  vCaixa->cai_fl_fechado = "N";
  vCaixa->cai_fl_enviado = "N";
  vCaixa->cai_fl_liberado_data_posterior = "N";
  const bool mesmoDia = std::floor(ultimo->cai_dt_movimento.Dias()) == hoje.Dias();
  // Shifts count up within a day: after shift 2 of today comes 3, "3º TURNO". On a new day the
  // count starts again at 1.
  vCaixa->cai_cd_turno = mesmoDia ? ultimo->cai_cd_turno + 1 : 1;
  vCaixa->cai_ds_turno = std::to_string(vCaixa->cai_cd_turno) + "º TURNO";
  return ultimo->cai_cd_caixa_referencia > 0;
}

bool TCaixaDao::CaixaAberto(std::int32_t pCaiCdCaixaReferencia) {
  // Only "S" means closed; any other value, blank included, counts as open.
  return readReferencia(pCaiCdCaixaReferencia)->cai_fl_fechado != kFechado;
}

std::unique_ptr<TCaixa> TCaixaDao::readIdq(std::int32_t pCaiCdCaixaReferencia) {
  // Despite the parameter's name, the value is compared with cai_cd_caixa, the IDQ column.
  return ReadObject("select * from TCaixa where TCaixa.cai_cd_caixa = $1 ", true, {pCaiCdCaixaReferencia});
}

// Adds no limit of its own: each caller's query must bring the order and "limit 1".
std::unique_ptr<TCaixa> TCaixaDao::PrimeiraLinha(std::string_view classeSql, const pg::Params& params, bool log) {
  return desmontaObj(executaSql(classeSql, log, params));
}

}  // namespace korvane
