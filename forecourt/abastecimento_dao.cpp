/*
 * Writes fuelings together with the seal that GravaSelo makes for their row. The writing methods
 * obtain the key first, change the row next and seal it last, because a seal made before the
 * change would not match the stored row. An accepted insert then goes on to the nozzle, the tank
 * and the print queue over the same connection, so the caller's transaction covers them all.
 */
#include "forecourt/abastecimento_dao.hpp"

#include "core/chave_integridade.hpp"
#include "core/textos.hpp"
#include "forecourt/bico_dao.hpp"
#include "forecourt/tanque_dao.hpp"
#include "pos/abastecimento_impressora_dao.hpp"
#include "pos/cripto_dao.hpp"

namespace korvane {

namespace {

// The fueling's nozzle record: its own, or the stored one when it has none.
TBico& BicoDoAbastecimento(TAbastecimento& abastecimento, Conexao& conexao) {
  // Reading the nozzle also makes SetBico refresh the fields copied from it. In incluir this
  // happens after the insert, so it changes the object in memory and not the sealed row. The
  // fueling owns the nozzle returned.
  if (abastecimento.Bico() == nullptr) {
    abastecimento.SetBico(TBicoDao(conexao).Read(Variante(abastecimento.abt_cd_bico)));
  }
  return *abastecimento.Bico();
}

}  // namespace

bool TAbastecimentoDao::incluir(TAbastecimento& Obj, bool pValorZeroComoNull,
                                std::string_view psListaCamposDesconsiderar) {
  // An unsealed fueling could never be told from a forged one: nothing is
  // written without the key.
  const std::string chave = ChaveIntegridadeObrigatoria();
  // Set before the insert so that it is stored with the row; a uuid already present is kept.
  if (Obj.abt_ds_uuid.empty()) Obj.abt_ds_uuid = RetiraMascara(GetFieldSql("select uuid_generate_v4()"));

  const bool incluido = TGenericDAO::incluir(Obj, pValorZeroComoNull, psListaCamposDesconsiderar);
  // Has to follow the insert, which gives the fueling its key. It comes before the test for "X",
  // so rejected fuelings are sealed too.
  TCriptoDao(conexao).GravaSelo(Obj.abt_cd_abastecimento, chave);
  if (Obj.abt_fl_imprimiu == "X") return incluido;  // rejected: no stock, totalizer or ticket

  TBico& bico = BicoDoAbastecimento(Obj, conexao);
  bico.bic_vl_encerrante_fiscal = Obj.abt_vl_encerrante_final;
  bico.bic_vl_encerrante_automacao = Obj.abt_vl_encerrante_automacao;
  bico.bic_vl_ultimo_valor_abastecido = Obj.abt_vl_abastecimento;
  TBicoDao(conexao).AtualizaEncerranteUltimoValor(bico);

  // A tank code too wide for the fueling's column is not stored with it:
  // the stock is still its own tank's.
  const std::string& tanque = Obj.tan_ds_referencia.empty() ? bico.bic_cd_tanque : Obj.tan_ds_referencia;
  TTanqueDao(conexao).AtualizaEstoqueVendas(tanque, Obj.abt_vl_volume_abastecido, Obj.abt_vl_abastecimento);

  // Zero or less means that the nozzle has no trigger printer, and no ticket is queued.
  if (bico.bic_cd_impressora_disparo > 0) {
    TAbastecimentoImpressoraDao(conexao).IncluirPedido(Obj.abt_cd_abastecimento, bico.bic_cd_impressora_disparo);
  }
  return incluido;
}

bool TAbastecimentoDao::alterar(const TAbastecimento& Obj, bool pValorZeroComoNull) {
  const std::string chave = ChaveIntegridadeObrigatoria();
  const bool alterado = TGenericDAO::alterar(Obj, pValorZeroComoNull);
  TCriptoDao(conexao).GravaSelo(Obj.abt_cd_abastecimento, chave);
  return alterado;
}

// The statement must return the fueling's key as its first column, since the loop takes the rows
// to seal from there. An update that changes three rows renews three seals before the commit; one
// that matches none seals nothing and gives false.
bool TAbastecimentoDao::AlteraSelando(const std::string& sql, const pg::Params& params) {
  const std::string chave = ChaveIntegridadeObrigatoria();
  EscreveLog("SQL-UPDATE: " + pg::RenderForLog(sql, params));
  pg::NestedTransaction transacao(conexao);
  const pg::Result alterados = executaNativa(sql, params);
  TCriptoDao cripto(conexao);
  for (int i = 0; i < alterados.Rows(); ++i) cripto.GravaSelo(std::stoi(std::string(alterados.Text(i, 0))), chave);
  transacao.Commit();
  return alterados.Rows() > 0;
}

// The conditions sit in the update itself, so a fueling issued meanwhile, or already cleared,
// matches no row and keeps its seal.
bool TAbastecimentoDao::LimpaCartaoPreco(std::int32_t pAbastecimento) {
  return AlteraSelando(
      "UPDATE abastecimentos SET abt_ds_cartao_preco = NULL "
      "WHERE controle = $1 AND imprimiu IS NULL AND abt_ds_cartao_preco IS NOT NULL RETURNING controle",
      {pAbastecimento});
}

std::string TAbastecimentoDao::CriptografarAbastecimento(std::int32_t pId) {
  return TCriptoDao(conexao).GravaSelo(pId, ChaveIntegridadeObrigatoria());
}

// Computes the seal without writing it, unlike CriptografarAbastecimento, but needs the key just
// the same.
std::string TAbastecimentoDao::ConsultarMd5(std::int32_t pAbastecimento) {
  return TCriptoDao(conexao).CalculaSelo(pAbastecimento, ChaveIntegridadeObrigatoria());
}

}  // namespace korvane
