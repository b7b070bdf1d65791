#pragma once
// Till lookups. A lookup that finds nothing returns an empty till
// (cai_cd_caixa_referencia 0, empty shift text), never null. "Newest" is the
// highest CAI_CD_CAIXA, not the latest business day; open is FECHADO "N".
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/generic_dao.hpp"
#include "pos/caixa.hpp"

namespace korvane {

class TCaixaDao : public TGenericDAO<TCaixa> {
 public:
  // Also makes TPdv known to class-SQL: the forecourt lookup joins it.
  explicit TCaixaDao(Conexao& pConexao, bool pValorZeroComoNull = false);

  // The till of that business day, POS reference and shift text.
  std::unique_ptr<TCaixa> readReferencia(TDate pCaiDtMovimento, std::string_view pCaiDsPdv,
                                         std::string_view pCaiDsTurno);
  // The till with this CAI_CD_CAIXA.
  std::unique_ptr<TCaixa> readReferencia(std::int32_t pCaiCdCaixaReferencia);
  // cai_cd_caixa_referencia of getCaixaAberto(pPDV); 0 when there is none.
  std::int32_t getCaiCdCaixaAberto(std::int32_t pPDV);
  // The newest open till of the POS with this id, or of its master when its
  // configuration names one in SLAVE_DO_PDV (one step only, never further).
  std::unique_ptr<TCaixa> getCaixaAberto(std::int32_t pPdvCdPdv);
  // The newest open till of the POS with this reference (no master followed).
  std::unique_ptr<TCaixa> getCaixaAberto(std::string_view pPdvDsReferencia);
  // The newest open till held by the employee.
  std::unique_ptr<TCaixa> getCaixaAbertoFuncionario(std::string_view pFunDsReferencia);
  // The newest closed till of the employee open at that moment (opening and
  // closing times enclose it). Logged.
  std::unique_ptr<TCaixa> getCaixaFechadoFuncionarioDataHora(std::string_view pFunDsReferencia, TDateTime pDataHora);
  // The newest open till of the employee opened at or before the moment. Logged.
  std::unique_ptr<TCaixa> getCaixaAbertoFuncionarioDataHora(std::string_view pFunDsReferencia, TDateTime pDataHora);
  // The newest open till of any forecourt POS (TIPO "P").
  std::unique_ptr<TCaixa> getUltimoCaixaAbertoDePista();
  // The newest till of the POS, open or closed.
  std::unique_ptr<TCaixa> getUltimoCaixa(std::string_view pCaiDsPdv);
  // Fills the POS's next till in memory (a new one when vCaixa is null): today,
  // opened now, flags "N", shift 1 on a new day or the last shift + 1 today.
  // Nothing is stored. True when the POS already had a till before this one.
  bool getProximoCaixa(std::unique_ptr<TCaixa>& vCaixa, std::string_view pCaiDsPdv);
  // False only when the till with this CAI_CD_CAIXA is closed.
  bool CaixaAberto(std::int32_t pCaiCdCaixaReferencia);
  // The till whose IDQ is the number.
  std::unique_ptr<TCaixa> readIdq(std::int32_t pCaiCdCaixaReferencia);

 private:
  std::unique_ptr<TCaixa> PrimeiraLinha(std::string_view classeSql, const pg::Params& params, bool log = false);
};

}  // namespace korvane
