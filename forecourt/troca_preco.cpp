#include "forecourt/troca_preco.hpp"

#include <stdexcept>

#include "core/log.hpp"
#include "data/empresa_dao.hpp"
#include "forecourt/bico.hpp"
#include "forecourt/encerrante_dao.hpp"
#include "forecourt/troca_preco_dao.hpp"
#include "pos/caixa_dao.hpp"
#include "pricing/produto_dao.hpp"

namespace korvane {

namespace {

// One column of one row, logged as the generic writes are.
void AtualizaColuna(Conexao& conexao, const std::string& sql, const pg::Params& params) {
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  conexao.Execute(sql, params);
}

// The open till of the nozzle's point of sale (its own, never a master's),
// else the newest open till of the forecourt.
std::unique_ptr<TCaixa> CaixaDoBico(Conexao& conexao, const TBico& bico) {
  TCaixaDao dao(conexao);
  auto caixa = dao.getCaixaAberto(std::string_view(bico.pdv_ds_referencia));
  if (caixa->cai_cd_caixa_referencia == 0) caixa = dao.getUltimoCaixaAbertoDePista();
  return caixa;
}

// The till had no open row for the nozzle: one that opens and closes at the
// nozzle's totalizer, with no price yet.
void AbreLinha(TEncerranteDao& dao, const TCaixa& caixa, const TBico& bico, const TProduto& produto) {
  TEncerrante nova;
  nova.enc_cd_caixa = caixa.cai_cd_caixa_referencia;
  nova.enc_dt_movimento = caixa.cai_dt_movimento;
  nova.enc_ds_turno = caixa.cai_ds_turno;
  nova.enc_cd_pdv = caixa.cai_ds_pdv;
  nova.enc_cd_bico = bico.bic_ds_referencia;
  nova.enc_cd_tanque = bico.bic_cd_tanque;
  nova.enc_cd_produto = bico.bic_ds_produto_referencia;
  nova.enc_vl_abertura = bico.bic_vl_encerrante_fiscal;
  nova.enc_vl_fechamento = bico.bic_vl_encerrante_fiscal;
  // The product's own fuel-book code, as the till opening writes it.
  nova.enc_cd_produto_lmc = produto.pro_ds_cod_lmc;
  nova.enc_cd_bomba = bico.bic_cd_bomba;
  nova.enc_cd_substituicao = 1;
  dao.incluir(nova);
}

// Closes the open row at the nozzle's totalizer and opens the follow-up row
// at the new price, starting where the closed one ended.
void TrocaLinha(TEncerranteDao& dao, TEncerrante& aberta, const TBico& bico, const TProduto& produto,
                double novoPreco) {
  aberta.enc_vl_fechamento = bico.bic_vl_encerrante_fiscal;
  aberta.enc_fl_preco_alterado = "A";
  // A row opened without a price was sold at the product's price before the change.
  if (aberta.enc_vl_preco_venda == 0) aberta.enc_vl_preco_venda = produto.pun_vl_preco_venda;
  aberta.enc_vl_preco_custo = produto.pun_vl_preco_custo;
  // Someone else closed it since it was read: a follow-up row now would be
  // a second open row. The caller rolls back and the change comes again.
  if (!dao.FechaLinha(aberta)) {
    throw std::runtime_error("A linha de encerrante " + std::to_string(aberta.enc_cd_encerrante) + " do bico " +
                             bico.bic_ds_referencia + " não está mais aberta.");
  }

  TEncerrante seguinte;
  seguinte.enc_cd_caixa = aberta.enc_cd_caixa;
  seguinte.enc_dt_movimento = aberta.enc_dt_movimento;
  seguinte.enc_ds_turno = aberta.enc_ds_turno;
  seguinte.enc_cd_pdv = aberta.enc_cd_pdv;
  seguinte.enc_cd_bico = aberta.enc_cd_bico;
  seguinte.enc_cd_tanque = aberta.enc_cd_tanque;
  seguinte.enc_cd_produto = aberta.enc_cd_produto;
  seguinte.enc_vl_abertura = aberta.enc_vl_fechamento;
  seguinte.enc_vl_fechamento = aberta.enc_vl_fechamento;
  seguinte.enc_cd_produto_lmc = aberta.enc_cd_produto_lmc;
  seguinte.enc_cd_bomba = aberta.enc_cd_bomba;
  seguinte.enc_cd_substituicao = aberta.enc_cd_substituicao;
  seguinte.enc_vl_preco_venda = novoPreco;
  seguinte.enc_vl_preco_custo = produto.pun_vl_preco_custo;
  dao.incluir(seguinte);
}

}  // namespace

const Mapeamento& TTrocaPreco::Mapear() {
  using Self = TTrocaPreco;
  static const Mapeamento mapa = Mapeia<Self>(
      "TTrocaPreco", {TableName("PRECO_PROGRAMADO"), KeyField("CONTROLE")},
      {
          KORVANE_CAMPO(prp_cd_produto, FieldName("CODPRO")),
          KORVANE_CAMPO(prp_vl_preco, FieldName("PRECO_PREVISTO")),
          KORVANE_CAMPO(prp_cd_troca_preco, FieldName("CONTROLE")),
          KORVANE_CAMPO(prp_fl_situacao, FieldName("SITU")),
          KORVANE_CAMPO(prp_fl_autorizada, FieldName("AUTORIZADA")),
          KORVANE_CAMPO(app_vl_tabela_preco, FieldName("APP_VL_TABELA_PRECO")),
          KORVANE_CAMPO(app_vl_preco_venda_c, FieldName("APP_VL_PRECO_VENDA_C")),
      });
  return mapa;
}

void TTrocaPreco::confirmaTroca(Conexao& pConexao, TBico& pBico) {
  // Whatever level the nozzle was sent, the database records the change's price.
  pBico.bic_vl_preco = prp_vl_preco;
  AtualizaColuna(pConexao, "UPDATE bombas SET preco = $1 WHERE codbom = $2", {prp_vl_preco, pBico.bic_ds_referencia});

  // Read before its price changes: a closed row without a price takes the old one.
  const auto produto = TProdutoDao(pConexao).ReadReferencia(prp_cd_produto);
  const auto caixa = CaixaDoBico(pConexao, pBico);

  TEncerranteDao encerranteDao(pConexao);
  const auto aberta = encerranteDao.read(caixa->cai_cd_caixa_referencia, pBico.bic_ds_referencia);
  if (aberta->enc_cd_encerrante <= 0) {
    AbreLinha(encerranteDao, *caixa, pBico, *produto);
  } else {
    TrocaLinha(encerranteDao, *aberta, pBico, *produto, prp_vl_preco);
  }

  GravaPrecosProduto(pConexao);
  ConcluiSeTodosAlterados(pConexao, pBico.bic_cd_concentrador);
}

void TTrocaPreco::GravaPrecosProduto(Conexao& pConexao) const {
  // The table prices the change carries too: a table-B or C nozzle's
  // registered price is the product's, and must stay what the pump now has.
  AtualizaColuna(pConexao,
                 "UPDATE produtos SET valvenda = $1, "
                 "pun_vl_tabela_preco = CASE WHEN $3::numeric > 0 THEN $3::numeric ELSE pun_vl_tabela_preco END, "
                 "pun_vl_preco_venda_c = CASE WHEN $4::numeric > 0 THEN $4::numeric ELSE pun_vl_preco_venda_c END "
                 "WHERE codpro = $2",
                 {prp_vl_preco, prp_cd_produto, app_vl_tabela_preco, app_vl_preco_venda_c});
}

bool TTrocaPreco::ConcluiSeTodosAlterados(Conexao& pConexao, std::int32_t pConcentrador) {
  // Stations integrated per point of sale count only the nozzles of this controller.
  const bool porPdv = TEmpresaDao(pConexao).Read(Variante(std::int32_t{0}))->unn_bl_integra_por_pdv;
  TTrocaPrecoDao trocaDao(pConexao);
  if (!trocaDao.todosBicosAlterados(prp_cd_troca_preco, porPdv ? pConcentrador : 0)) return false;
  prp_fl_situacao = "S";
  trocaDao.ConcluiTroca(prp_cd_troca_preco);
  return true;
}

}  // namespace korvane
