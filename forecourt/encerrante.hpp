#pragma once
// A till totalizer row (table FECHABOMBA): one nozzle in one till, from the
// totalizer at its opening (ENCLTSA) to the one at its closing (ENCLTS), at
// one price and within one unbroken run of the totalizer. The row is open
// while ALTERA_PRECO is null; "A" closes it for good (price change or
// totalizer discontinuity).
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TEncerrante : Entidade<TEncerrante> {
  std::int32_t enc_cd_encerrante = 0;  // key (CONTROLE), from the sequence on insert
  TDate enc_dt_movimento;
  std::string enc_ds_turno;
  std::string enc_cd_pdv;
  std::string enc_cd_bico;  // nozzle reference (BOMBAS.CODBOM)
  std::string enc_cd_tanque;
  std::string enc_cd_produto;
  double enc_vl_fechamento = 0;  // closing totalizer (ENCLTS)
  double enc_vl_abertura = 0;    // opening totalizer (ENCLTSA)
  std::string enc_cd_produto_lmc;
  std::int32_t enc_cd_bomba = 0;
  std::int32_t enc_cd_substituicao = 0;  // discontinuity number the run began with
  std::string enc_fl_preco_alterado;     // empty while open, "A" once closed
  double enc_vl_preco_venda = 0;
  double enc_vl_preco_custo = 0;
  std::int32_t enc_cd_caixa = 0;  // the till's CAI_CD_CAIXA, never its IDQ
  std::int32_t enc_cd_multiplicador = 0;
  std::int32_t enc_cd_filial = 0;

  static const Mapeamento& Mapear();
};

}  // namespace korvane
