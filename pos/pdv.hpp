#pragma once
// A point of sale (table PDV). Other tables name a POS by its reference
// (CODPDV); the id (IDQ) identifies the row. This program only reads POS rows.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TPdv : Entidade<TPdv> {
  std::int32_t pdv_cd_pdv = 0;
  std::string pdv_ds_pdv;
  std::string pdv_ds_referencia;
  std::string pdv_ds_md5;
  std::string pdv_fl_tipo;  // "P" forecourt, "M" mobile
  std::string pdv_fl_pista;
  std::string pdv_fl_ativo;
  std::string pdv_fl_situacao;
  std::int32_t pdv_cd_estoque = 0;
  std::int32_t pdv_cd_sat_equipamento = 0;
  std::int32_t pdv_cd_centro_custo = 0;
  std::int32_t pdv_cd_componente_ipiranga = 0;
  std::string pdv_ds_client_id;
  std::string pdv_ds_client_secret;
  std::string pdv_ds_token_ipp;
  TDateTime pdv_ts_token_ipp;
  std::string pdv_ds_qrcode_base_64;
  std::string pdv_ds_qrcode;
  std::string pdv_ds_session_code;
  TDate pdv_dt_validade_session_code;
  std::int32_t pdv_cd_ppi = 0;
  std::int32_t pdv_cd_conta = 0;
  std::string pdv_ds_token_sanvitron;
  TDateTime pdv_ts_token_sanvitron;
  std::string pdv_cd_br_vibra;  // column pdv_ds_br_vibra

  static const Mapeamento& Mapear();
};

}  // namespace korvane
