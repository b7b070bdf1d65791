#pragma once
// A scheduled price change (table PRECO_PROGRAMADO): a new sale price for one
// product, written by the back office and authorised there. This program
// only confirms changes, nozzle by nozzle, and marks them done.
#include <cstdint>
#include <string>

#include "core/utils_db.hpp"
#include "data/entidade.hpp"

namespace korvane {

struct TBico;

struct TTrocaPreco : Entidade<TTrocaPreco> {
  std::string prp_cd_produto;           // product reference (PRODUTOS.CODPRO)
  double prp_vl_preco = 0;              // the new sale price (PRECO_PREVISTO)
  std::int32_t prp_cd_troca_preco = 0;  // key (CONTROLE)
  std::string prp_fl_situacao;          // "N" pending, "S" done
  std::string prp_fl_autorizada;        // "S" authorised
  double app_vl_tabela_preco = 0;       // new level B price
  double app_vl_preco_venda_c = 0;      // new level C price

  static const Mapeamento& Mapear();

  // Brings the database in line after the controller accepted prp_vl_preco
  // for the nozzle: the nozzle's price, the till's totalizer rows, the
  // product's price (and the table B and C prices the change gives) and,
  // once every counted nozzle carries the price, the change's situation.
  // Runs inside the caller's transaction. Prices are written column by
  // column, so edits the point of sale made to those rows meanwhile survive.
  void confirmaTroca(Conexao& pConexao, TBico& pBico);
  // The product's sale price and the table B and C prices the change gives.
  void GravaPrecosProduto(Conexao& pConexao) const;
  // Marks the change done (SITU "S") when every counted nozzle carries its
  // price: those of pConcentrador on stations integrated per point of sale,
  // else all. True when it did.
  bool ConcluiSeTodosAlterados(Conexao& pConexao, std::int32_t pConcentrador);
};

}  // namespace korvane
