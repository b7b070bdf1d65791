#pragma once
// A card-price rule (table CARTAO_PRECO): the price a card gets for a product
// at the nozzles of the pump whose card reader read it. The service only
// reads the rules; the last four properties have no column and are filled by
// the nozzle price lists of TCartaoPrecoDao.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TCartaoPreco : Entidade<TCartaoPreco> {
  std::int32_t crp_cd_cartao_preco = 0;    // key
  std::string crp_ds_cartao;               // card code as the controller reads it
  std::string crp_ds_prazo_referencia;     // payment-term reference
  std::string crp_ds_produto_referencia;   // product (PRODUTOS.CODPRO)
  std::string crp_fl_tipo_preco;           // "P", "V", "R", "C", "T" or "D"
  std::string crp_fl_tipo_transacao;       // null counts as "T"
  double crp_vl_preco = 0;                 // a price, an amount or a percentage, by type

  // Filled by the lists only.
  std::string crp_fl_base_preco;           // price level of the base: "A", "B" or "C"
  double crp_vl_preco_calculado = 0;       // price to send to the nozzle
  std::string crp_ds_codigo_concentrador;  // nozzle's code on its controller (CODCB)
  std::string bic_ds_referencia;           // nozzle reference (CODBOM)

  static const Mapeamento& Mapear();
};

}  // namespace korvane
