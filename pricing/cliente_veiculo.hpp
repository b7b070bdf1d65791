#pragma once
// A customer's vehicle (table agregado): its plate, the customer card that
// identifies it at the pump, the customer's code and its limits and rules.
// The fueling completion reads it to name the customer of a fueling.
//
// The five one-letter flags are held behind setters: setting one (by code,
// by the row reader or by JSON) also sets its Boolean companion, true
// exactly for "S". The companions are no columns and are never written.
#include <cstdint>
#include <string>

#include "data/entidade.hpp"

namespace korvane {

struct TClienteVeiculo : Entidade<TClienteVeiculo> {
  std::int64_t clv_cd_cliente_veiculo = 0;  // key (a station may number beyond 32 bits)
  std::string clv_ds_placa;                 // plate (column agregado)
  std::string clv_ds_cartao;                // customer card code; empty = no card
  std::string clv_ds_cliente_veiculo;       // name recorded for the vehicle
  std::int32_t clv_cd_km = 0;               // odometer
  std::string clv_ds_referencia_cliente;    // customer code (CLIENTES.cli_cod_a)
  std::int32_t clv_cd_km_troca_oleo = 0;
  double clv_vl_limite_gasto_reais = 0;
  double clv_vl_limite_gasto_litros = 0;
  std::int32_t cvc_cd_cliente_centro_custo = 0;
  double clv_vl_limite_credito = 0;
  double clv_vl_limite_litros = 0;
  TDateTime clv_dt_oleo_trocado;
  std::string clv_ds_dias_abastecimento;  // week days allowed, digits 1 (Sunday) to 7 (Saturday)
  std::int32_t clv_cd_capacidade_tanque = 0;

  // Companions of the flags; setting one directly changes only itself.
  bool UsaLimiteLitros = false;
  bool UsaLimiteReais = false;
  bool ExigeMotorista = false;
  bool CartaoCoringa = false;
  bool ValidaKm = false;

  const std::string& clv_fl_limite_litros() const { return flLimiteLitros_; }
  const std::string& clv_fl_limite_reais() const { return flLimiteReais_; }
  const std::string& clv_fl_exige_motorista() const { return flExigeMotorista_; }
  const std::string& clv_fl_cartao_coringa() const { return flCartaoCoringa_; }
  const std::string& clv_fl_validakm() const { return flValidaKm_; }

  void SetClv_fl_limite_litros(std::string valor);
  void SetClv_fl_limite_reais(std::string valor);
  void SetClv_fl_exige_motorista(std::string valor);
  void SetClv_fl_cartao_coringa(std::string valor);
  void SetClv_fl_validakm(std::string valor);

  // The money / litre spending limit, 0 when negative.
  double getLimiteLiberadoValor() const;
  double getLimiteLiberadoLitro() const;
  // May the vehicle fuel today (local clock)? Always when no day is listed.
  bool VerificaLiberadoDiasSemana() const;

  static const Mapeamento& Mapear();

 private:
  std::string flLimiteLitros_;
  std::string flLimiteReais_;
  std::string flExigeMotorista_;
  std::string flCartaoCoringa_;
  std::string flValidaKm_;
};

}  // namespace korvane
