#pragma once
// The nozzle record (table BOMBAS): one hose of a pump, the unit a forecourt
// controller addresses. Drivers create and fill these without a database.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/entidade.hpp"

namespace korvane {

struct TBico : Entidade<TBico> {
  std::string bic_ds_referencia;                 // key (CODBOM)
  std::string bic_ds_produto_referencia;         // product sold
  std::string bic_ds_produto_fiscal_referencia;  // when set, the product the fuelings are recorded under
  std::string pdv_ds_referencia;                 // point of sale whose till receives the fuelings
  std::string bic_cd_tanque;
  std::string bic_ds_concentrador;  // the nozzle's code on its controller (CODCB)
  std::int32_t bic_cd_bomba = 0;    // pump number (ILHA)
  double bic_vl_encerrante_fiscal = 0;
  double bic_vl_encerrante_automacao = 0;
  double bic_vl_ultimo_valor_abastecido = 0;
  std::int32_t bic_cd_casas_cbc = 0;
  double bic_vl_preco = 0;
  std::string bic_fl_gera_multiplicador;  // "S": the controller totalizer wraps at one million
  std::string bic_fl_ativo;
  std::string bic_fl_abastecimento_manual;
  std::int32_t bic_cd_multiplicador = 0;  // wraps counted so far
  std::string bic_ds_sensor_idf;
  std::string bic_fl_multiplicador_atualizado;
  std::string bom_ds_referencia;
  std::int32_t bic_cd_bico = 0;
  double bic_vl_preco_automacao = 0;
  bool bic_bl_bloq_num_abast = false;
  std::int32_t bic_cd_qtd_abast = 0;
  std::int32_t bic_cd_filial = 0;
  double bic_vl_encerrante_cupom = 0;
  double bic_vl_encerrante_inicial_dia = 0;
  TDateTime bic_dt_encerrante_inicial;
  std::string formas_pgto;
  std::int32_t bic_cd_concentrador = 0;
  // Filled by the EZTech driver from the controller's hose list; not stored.
  std::int32_t bic_cd_pa_eztech = 0;
  std::int32_t bic_cd_hose_eztech = 0;
  std::int32_t bic_cd_hose_number_eztech = 0;
  std::string bic_fl_status;  // state letter the driver reports
  double bic_vl_valor_andamento = 0;
  std::string bip_fl_tipo_cartao;
  std::int32_t bic_cd_impressora_disparo = 0;
  std::int32_t bic_cd_fusion_bico = 0;
  std::int32_t bic_cd_fusion_bomba = 0;
  std::int32_t bic_cd_funcionario_responsavel = 0;
  std::string bic_ds_cod_virgula;
  double bic_vl_preco_b = 0;
  double bic_vl_preco_c = 0;
  std::string bic_fl_tabela_preco;
  std::int32_t bic_cd_fusion_produto = 0;
  TDateTime bic_ts_ultima_falha;  // zero while the nozzle is not failing
  std::string bic_fl_integracaoweb;
  std::string bic_ds_ultima_placa;
  std::string bic_ds_device;
  std::int32_t bic_cd_zona_camera = 0;

  // True exactly when bic_fl_gera_multiplicador is "S" (case and blanks count).
  bool bic_bl_gera_multiplicador() const;
  // The controller totalizer with the wraps counted so far added, unless it
  // already carries them.
  double getEncerranteComMultiplicador(double pEncerrante) const;

  static const Mapeamento& Mapear();
};

// A list owns its nozzles.
using ListaBicos = std::vector<std::unique_ptr<TBico>>;

}  // namespace korvane
