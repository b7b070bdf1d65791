#pragma once
// A print request of a fueling ticket (table abastecimento_impressora) for the
// trigger printer of the fueling's nozzle. Pending while abi_bl_impresso is
// false; another program serves the queue and marks requests printed.
#include <cstdint>

#include "core/utils_db.hpp"
#include "data/entidade.hpp"

namespace korvane {

struct TAbastecimentoImpressora : Entidade<TAbastecimentoImpressora> {
  std::int32_t abi_cd_abastecimento_impressora = 0;
  std::int32_t abi_cd_abastecimento = 0;  // CONTROLE of the fueling
  std::int32_t abi_cd_impressora = 0;     // imd_cd_impressora of impressora_disparo
  bool abi_bl_impresso = false;
  TDateTime abi_ts_pedido;

  static const Mapeamento& Mapear();

  // Prints this request's fueling ticket on its trigger printer, reading
  // through the connection; writes nothing (the request stays as it is).
  // The printing's result; a printer id without a row throws the printer
  // component's speed refusal before anything is printed.
  bool imprimir(Conexao& pConexao) const;
};

}  // namespace korvane
