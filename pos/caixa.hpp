#pragma once
// A till (table FECHACAIXA): one shift of one POS on one business day.
// Tills are opened and closed by the POS programs; this program only reads
// them and names a till by CAI_CD_CAIXA (cai_cd_caixa_referencia; note that
// cai_cd_caixa holds the other number, IDQ).
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TCaixa : Entidade<TCaixa> {
  std::string cai_ds_turno;  // "2º TURNO"
  TDate cai_dt_movimento;
  std::string cai_fl_fechado;  // "N" open, "S" closed
  std::string cai_ds_pdv;      // reference of the POS
  std::string cai_ds_funcionario;
  std::int32_t cai_cd_caixa = 0;             // IDQ
  std::int32_t cai_cd_caixa_referencia = 0;  // CAI_CD_CAIXA, the till's number
  std::string cai_fl_enviado;
  TDate cai_dt_preco;
  TDateTime cai_ts_fechamento;
  TDateTime cai_ts_abertura;
  std::string cai_fl_pendente_abertura;
  std::int32_t cai_cd_turno = 0;
  std::string cai_fl_consolidado;
  std::string cai_fl_liberado_data_posterior;

  static const Mapeamento& Mapear();
};

}  // namespace korvane
