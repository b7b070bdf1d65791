#pragma once
// A card read at a nozzle's reader that the controller does not hold (table
// cartao_nao_cadastrado), stored for every such read. The driver hands the
// reads over as korvane::TCartaoNaoCadastrado; this is the stored record.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "data/entidade.hpp"

namespace korvane::pricing {

struct TCartaoNaoCadastrado : Entidade<TCartaoNaoCadastrado> {
  std::int32_t cnc_cd_cartao_nao_cadastrado = 0;  // key, from the sequence on insert
  TDateTime cnc_ts_evento;                        // when the driver took the read
  std::string cnc_ds_sensor;                      // reader code (two characters at most)
  std::string cnc_ds_cartao;
  std::int32_t cnc_cd_concentrador = 0;

  static const Mapeamento& Mapear();
};

using ListaCartoesNaoCadastrados = std::vector<std::unique_ptr<TCartaoNaoCadastrado>>;

}  // namespace korvane::pricing
