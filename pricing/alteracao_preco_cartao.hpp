#pragma once
// A card-price process (table ALTERACAO_PRECO_CARTAO): one nozzle that took a
// card's own price after a card read at its reader, open until the normal
// price is back on the nozzles of that reader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "data/entidade.hpp"

namespace korvane {

struct TAlteracaoPrecoCartao : Entidade<TAlteracaoPrecoCartao> {
  std::int32_t apc_cd_alteracao_preco_cartao = 0;  // key, from the sequence on insert
  TDateTime apc_ts_evento;                         // the card read; moved forward by a refresh
  std::string apc_ds_sensor;                       // reader code (two characters at most)
  std::string apc_ds_cod_concentrador;             // the nozzle's code on its controller (CODCB)
  std::string apc_ds_cartao;
  bool apc_bl_processo_concluido = false;
  double apc_vl_preco_alterado = 0;  // the card price sent, already at three decimals
  std::int32_t apc_cd_concentrador = 0;
  std::string apc_fl_nivel_preco;  // price level the card's rule is based on; stored only

  static const Mapeamento& Mapear();
};

using ListaAlteracoesPrecoCartao = std::vector<std::unique_ptr<TAlteracaoPrecoCartao>>;

}  // namespace korvane
