/*
 * Carries a nozzle's totalizer from till to till in FECHABOMBA. Opening a till copies the nozzle's
 * newest row into a fresh open row that starts where the old one ended; closing the till finds
 * that row again through read and writes the final totalizer into it. Both updates repeat the test
 * for a null ALTERA_PRECO in their WHERE clause, so a row already marked "A" is not changed by
 * them, and the affected row count tells the caller so.
 */
#include "forecourt/encerrante_dao.hpp"

#include "forecourt/bico_dao.hpp"
#include "pos/caixa.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {

std::unique_ptr<TEncerrante> TEncerranteDao::read(std::int32_t pEncCdCaixa, const std::string& pBicDsReferencia) {
  // Ordered so that two open rows left by mistake always yield the newest.
  return ReadObject(
      "SELECT * FROM fechabomba WHERE enc_cd_caixa = $1 AND altera_preco IS NULL AND codbom = $2 "
      "ORDER BY controle DESC LIMIT 1",
      false, {pEncCdCaixa, pBicDsReferencia});
}

// The till number decides before the row number: an open row 80 in till 12 wins over an open row
// 95 in till 11. The join also leaves out rows whose till is not in fechacaixa.
std::unique_ptr<TEncerrante> TEncerranteDao::getPorUltimoCaixaAberto(const std::string& pBicDsReferencia) {
  return desmontaObj(executaNativa(
      "SELECT f.* FROM fechabomba f JOIN fechacaixa c ON f.enc_cd_caixa = c.cai_cd_caixa "
      "WHERE f.altera_preco IS NULL AND f.codbom = $1 ORDER BY c.cai_cd_caixa DESC, f.controle DESC LIMIT 1",
      {pBicDsReferencia}));
}

bool TEncerranteDao::AberturaDeCaixa(const TCaixa& vCaixa) {
  const ListaBicos bicos = TBicoDao(conexao).getListBicos("S", 0, false);
  bool gravou = false;
  for (const auto& bico : bicos) {
    // The nozzle's newest row on this point of sale, in any till, is the template.
    auto encerrante = ReadObject(
        "SELECT * FROM fechabomba WHERE codbom = $1 AND codpdv = $2 ORDER BY controle DESC LIMIT 1", false,
        {bico->bic_ds_referencia, vCaixa.cai_ds_pdv});
    // The copy becomes a row of its own, so the template's key must not go with it.
    encerrante->enc_cd_encerrante = 0;
    encerrante->enc_cd_caixa = vCaixa.cai_cd_caixa_referencia;
    encerrante->enc_dt_movimento = vCaixa.cai_dt_movimento;
    encerrante->enc_ds_turno = vCaixa.cai_ds_turno;
    encerrante->enc_cd_pdv = vCaixa.cai_ds_pdv;
    // A new till's row is its open row, even when the template was closed
    // by a price change or discontinuity whose follow-up row went elsewhere.
    encerrante->enc_fl_preco_alterado.clear();
    // Closing starts equal to opening, so the new row holds no volume yet: a template that closed
    // at 1500 gives 1500 and 1500. With no template, or one closed at 0, both come from the
    // nozzle's totalizer.
    if (encerrante->enc_vl_fechamento > 0) {
      encerrante->enc_vl_abertura = encerrante->enc_vl_fechamento;
    } else {
      encerrante->enc_vl_abertura = bico->bic_vl_encerrante_fiscal;
      encerrante->enc_vl_fechamento = bico->bic_vl_encerrante_fiscal;
    }
    // The nozzle's present setup replaces the template's. Cost price and discontinuity number are
    // not set here, so they carry over from the template, or stay 0 without one.
    encerrante->enc_cd_bico = bico->bic_ds_referencia;
    encerrante->enc_cd_produto = bico->bic_ds_produto_referencia;
    encerrante->enc_cd_bomba = bico->bic_cd_bomba;
    encerrante->enc_cd_tanque = bico->bic_cd_tanque;
    encerrante->enc_cd_multiplicador = bico->bic_cd_multiplicador;
    encerrante->enc_cd_filial = bico->bic_cd_filial;
    {
      const auto produto = TProdutoDao(conexao).ReadReferencia(bico->bic_ds_produto_referencia);
      encerrante->enc_vl_preco_venda = produto->pun_vl_preco_venda;
      encerrante->enc_cd_produto_lmc = produto->pro_ds_cod_lmc;
    }
    // The insert stands before the "or": the other way round, the first success would skip the
    // inserts of the remaining nozzles.
    gravou = incluir(*encerrante) || gravou;
  }
  return gravou;
}

bool TEncerranteDao::FechamentoDeCaixa(const TCaixa& vCaixa) {
  const ListaBicos bicos = TBicoDao(conexao).getListBicos("S", 0, false);
  bool gravou = false;
  for (const auto& bico : bicos) {
    const auto encerrante = read(vCaixa.cai_cd_caixa_referencia, bico->bic_ds_referencia);
    // A key of 0 means the till has no open row for this nozzle, and a totalizer of 0 would wipe
    // the closing value already stored.
    if (encerrante->enc_cd_encerrante > 0 && bico->bic_vl_encerrante_fiscal > 0) {
      gravou = GravaFechamento(encerrante->enc_cd_encerrante, bico->bic_vl_encerrante_fiscal) || gravou;
    }
  }
  return gravou;
}

bool TEncerranteDao::FechaLinha(const TEncerrante& vEncerrante) {
  const std::string sql =
      "UPDATE fechabomba SET enclts = $2, altera_preco = 'A', preco = $3, pcusto = $4 "
      "WHERE controle = $1 AND altera_preco IS NULL";
  const pg::Params params{vEncerrante.enc_cd_encerrante, vEncerrante.enc_vl_fechamento,
                          vEncerrante.enc_vl_preco_venda, vEncerrante.enc_vl_preco_custo};
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  return executaNativa(sql, params).AffectedRows() > 0;
}

// Leaves ALTERA_PRECO null, so it can run again on the same row and the last totalizer written
// stays.
bool TEncerranteDao::GravaFechamento(std::int32_t pEncCdEncerrante, double pEncVlFechamento) {
  const std::string sql = "UPDATE fechabomba SET enclts = $2 WHERE controle = $1 AND altera_preco IS NULL";
  const pg::Params params{pEncCdEncerrante, pEncVlFechamento};
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  return executaNativa(sql, params).AffectedRows() > 0;
}

}  // namespace korvane
