#pragma once
// The payment terms (table prazos) and their link to customers (table
// clientes_prazo), as far as the customer's term listing reads them.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

// One payment term linked to one customer.
struct TClientePrazo : Entidade<TClientePrazo> {
  std::string clp_ds_cliente;  // customer code (clientes.cli_cod_a)
  std::string clp_ds_prazo;    // term code (prazos.codpra)
  std::string clp_fl_padrao;   // "S" for the customer's default term

  static const Mapeamento& Mapear();
};

// One payment term.
struct TPrazo : Entidade<TPrazo> {
  std::string pra_ds_referencia;  // term code
  std::string pra_ds_prazo;       // name
  std::int32_t pra_cd_qtd_parcelas = 0;
  std::string pra_fl_tipo;              // kind, such as "NOTAS"
  std::string pra_fl_tipo_recebimento;  // how the term is received
  std::string pra_fl_ativo;             // "S" for a term in use

  static const Mapeamento& Mapear();
};

}  // namespace korvane
