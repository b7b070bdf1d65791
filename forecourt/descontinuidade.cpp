/*
 * Records a break in a nozzle's totalizer and splits the nozzle's till row there, so that the jump
 * counts in neither part. The discontinuity is inserted first, because the new till row looks up
 * its number in the table. The DAOs all work on the connection passed in, which keeps the insert
 * and the split in one transaction. Mapear ties the fields to their columns for the insert.
 */
#include "forecourt/descontinuidade.hpp"

#include "forecourt/bico_dao.hpp"
#include "forecourt/descontinuidade_dao.hpp"
#include "forecourt/encerrante_dao.hpp"
#include "pos/caixa_dao.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {

std::int32_t TDescontinuidade::DescontinuidadeEstouroEncerrante(Conexao& pConexao) {
  // This must come before the split: the insert obtains the number that GetMaxDescontinuidadeBico
  // then finds and that is returned here.
  TDescontinuidadeDao(pConexao).incluir(*this);
  AlteraEncerrante(pConexao);
  return des_cd_descontinuidade;
}

bool TDescontinuidade::AlteraEncerrante(Conexao& pConexao) {
  TBicoDao bicoDao(pConexao);
  TCaixaDao caixaDao(pConexao);
  TEncerranteDao encerranteDao(pConexao);
  TProdutoDao produtoDao(pConexao);
  TDescontinuidadeDao descontinuidadeDao(pConexao);

  const auto bico = bicoDao.Read(Variante(des_cd_bico));
  auto caixa = caixaDao.getCaixaAberto(std::string_view(bico->pdv_ds_referencia));
  // Reference 0 means that the nozzle's point of sale has no open till; the last opened forecourt
  // till then takes the rows.
  if (caixa->cai_cd_caixa_referencia == 0) caixa = caixaDao.getUltimoCaixaAbertoDePista();

  const auto aberto = encerranteDao.read(caixa->cai_cd_caixa_referencia, bico->bic_ds_referencia);
  // Key 0 means the till has no open row for this nozzle. There is nothing to close then, but the
  // new row is still opened below.
  if (aberto->enc_cd_encerrante > 0) {
    // Prices come from the product on the open row, which may differ from the nozzle's present
    // product used for the new row.
    const auto produto = produtoDao.ReadReferencia(aberto->enc_cd_produto);
    // With a break from 5000 to 120, the old row closes at 5000 and the new one opens at 120.
    aberto->enc_vl_fechamento = des_vl_encerrante_inicial;
    aberto->enc_fl_preco_alterado = "A";
    aberto->enc_vl_preco_venda = produto->pun_vl_preco_venda;
    aberto->enc_vl_preco_custo = produto->pun_vl_preco_custo;
    encerranteDao.FechaLinha(*aberto);
  }

  const auto produto = produtoDao.ReadReferencia(bico->bic_ds_produto_referencia);
  TEncerrante novo;
  novo.enc_cd_caixa = caixa->cai_cd_caixa_referencia;
  novo.enc_dt_movimento = caixa->cai_dt_movimento;
  novo.enc_ds_turno = caixa->cai_ds_turno;
  novo.enc_cd_pdv = caixa->cai_ds_pdv;
  novo.enc_cd_bico = des_cd_bico;
  novo.enc_cd_tanque = bico->bic_cd_tanque;
  novo.enc_cd_produto = bico->bic_ds_produto_referencia;
  novo.enc_cd_bomba = bico->bic_cd_bomba;
  // Closing equals opening, so the new row starts with no volume sold.
  novo.enc_vl_fechamento = des_vl_encerrante_final;
  novo.enc_vl_abertura = des_vl_encerrante_final;
  // The fuel-book code as the product stores it, as the till opening takes it.
  novo.enc_cd_produto_lmc = produto->pro_ds_cod_lmc;
  novo.enc_cd_substituicao = descontinuidadeDao.GetMaxDescontinuidadeBico(des_cd_bico);
  encerranteDao.incluir(novo);
  return false;
}

const Mapeamento& TDescontinuidade::Mapear() {
  using Self = TDescontinuidade;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const Mapeamento mapa = Mapeia<Self>(
      "TDescontinuidade",
      {TableName("DESCONTINUIDADE_ENCERRANTE"), KeyField("ID_DESCONTINUIDADE"),
       GeneratedQry("select nextval('descontinuidade_encerrante_id_descontinuidade_seq' )")},
      {
          KORVANE_CAMPO(des_cd_descontinuidade, FieldName("ID_DESCONTINUIDADE")),
          KORVANE_CAMPO(des_cd_bomba, FieldName("NUMERO_BOMBA")),
          KORVANE_CAMPO(des_cd_bico, FieldName("NUMERO_BICO")),
          KORVANE_CAMPO(des_dt_data, FieldName("DATA")),
          KORVANE_CAMPO(des_tm_hora, FieldName("HORA")),
          KORVANE_CAMPO(des_ds_motivo, FieldName("MOTIVO")),
          KORVANE_CAMPO(des_ds_justificatica, FieldName("JUSTIFICATIVA")),
          KORVANE_CAMPO(des_ds_medidas_adotadas, FieldName("MEDIDAS_ADOTADAS")),
          KORVANE_CAMPO(des_vl_encerrante_inicial, FieldName("ENCERRANTE_INICIAL")),
          KORVANE_CAMPO(des_vl_encerrante_final, FieldName("ENCERRANTE_FINAL")),
          KORVANE_CAMPO(des_fl_situacao, FieldName("SITU")),
      });
  return mapa;
}

}  // namespace korvane
