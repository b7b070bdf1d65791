/*
 * Holds the behaviour of a vehicle record: flag setters that keep a text and its Boolean in step,
 * spending limits floored at zero, and the check of today's week day against the allowed days.
 * Mapear routes the flag columns through those same setters, so a loaded row and a value set by
 * code end in the same state. The limit getters and the day check only read the record and leave
 * it to the caller to combine their answers with the Booleans.
 */
#include "pricing/cliente_veiculo.hpp"

#include <cmath>

#include "core/data_hora.hpp"

namespace korvane {

namespace {

// Exact match: "s", "S " and an empty text all count as no.
bool EhSim(const std::string& valor) { return valor == "S"; }

// 1 for Sunday ... 7 for Saturday. Day 0 (30/12/1899) was a Saturday.
char DigitoDiaDaSemana(TDateTime quando) {
  // floor rather than a plain cast, which rounds toward zero: -0.25 belongs to day -1, not to day
  // 0.
  const long long dia = static_cast<long long>(std::floor(quando.Dias()));
  // In C++ the remainder of a negative number is negative or zero, hence the second +7 and %7. Day
  // 1 gives 7 % 7 = 0, a Sunday, digit '1'; day -8 gives -2, then 5, a Friday, digit '6'.
  const long long desdeDomingo = ((dia + 6) % 7 + 7) % 7;  // Saturday -> 6
  return static_cast<char>('1' + desdeDomingo);
}

}  // namespace

void TClienteVeiculo::SetClv_fl_limite_litros(std::string valor) {
  flLimiteLitros_ = std::move(valor);
  // Tests the member, not valor, whose content was moved away on the line above. The other four
  // setters depend on the same order.
  UsaLimiteLitros = EhSim(flLimiteLitros_);
}

void TClienteVeiculo::SetClv_fl_limite_reais(std::string valor) {
  flLimiteReais_ = std::move(valor);
  UsaLimiteReais = EhSim(flLimiteReais_);
}

void TClienteVeiculo::SetClv_fl_exige_motorista(std::string valor) {
  flExigeMotorista_ = std::move(valor);
  ExigeMotorista = EhSim(flExigeMotorista_);
}

void TClienteVeiculo::SetClv_fl_cartao_coringa(std::string valor) {
  flCartaoCoringa_ = std::move(valor);
  CartaoCoringa = EhSim(flCartaoCoringa_);
}

void TClienteVeiculo::SetClv_fl_validakm(std::string valor) {
  flValidaKm_ = std::move(valor);
  ValidaKm = EhSim(flValidaKm_);
}

// Returns the amount whether or not UsaLimiteReais is set, so a result of 0 does not tell a
// negative limit from a zero one, nor whether the limit applies at all.
double TClienteVeiculo::getLimiteLiberadoValor() const {
  return clv_vl_limite_gasto_reais < 0 ? 0 : clv_vl_limite_gasto_reais;
}

double TClienteVeiculo::getLimiteLiberadoLitro() const {
  return clv_vl_limite_gasto_litros < 0 ? 0 : clv_vl_limite_gasto_litros;
}

// Looks for today's digit anywhere in the text, so order and separators do not matter: "246" and
// "2,4,6" both allow Monday, Wednesday and Friday. A text holding only spaces is not empty and
// refuses every day. The clock is read on each call, so the answer can change at midnight.
bool TClienteVeiculo::VerificaLiberadoDiasSemana() const {
  if (clv_ds_dias_abastecimento.empty()) return true;
  return clv_ds_dias_abastecimento.find(DigitoDiaDaSemana(TDateTime::Agora())) != std::string::npos;
}

const Mapeamento& TClienteVeiculo::Mapear() {
  using Self = TClienteVeiculo;
  // The five flags need CampoComEscritor: mapped as plain members, they would be filled without
  // their setters and the Booleans would keep old values. The plate sits in column agregado, which
  // is also the table's name and the reference field, while the numeric code is the key.
  static const Mapeamento mapa = Mapeia<Self>(
      "TClienteVeiculo",
      {TableName("agregado"), KeyField("clv_cd_cliente_veiculo"), ReferenceField("agregado")},
      {
          KORVANE_CAMPO(clv_cd_cliente_veiculo, FieldName("clv_cd_cliente_veiculo")),
          KORVANE_CAMPO(clv_ds_placa, FieldName("agregado")),
          KORVANE_CAMPO(clv_ds_cartao, FieldName("cartao")),
          KORVANE_CAMPO(clv_ds_cliente_veiculo, FieldName("nome")),
          KORVANE_CAMPO(clv_cd_km, FieldName("km")),
          KORVANE_CAMPO(clv_ds_referencia_cliente, FieldName("codcf")),
          KORVANE_CAMPO(clv_cd_km_troca_oleo, FieldName("km_troca_oleo")),
          KORVANE_CAMPO(clv_vl_limite_gasto_reais, FieldName("clv_vl_limite_gasto_reais")),
          KORVANE_CAMPO(clv_vl_limite_gasto_litros, FieldName("clv_vl_limite_gasto_litros")),
          CampoComEscritor("clv_fl_limite_litros", &Self::flLimiteLitros_, &Self::SetClv_fl_limite_litros,
                           {FieldName("clv_fl_limite_litros")}),
          CampoComEscritor("clv_fl_limite_reais", &Self::flLimiteReais_, &Self::SetClv_fl_limite_reais,
                           {FieldName("clv_fl_limite_reais")}),
          CampoComEscritor("clv_fl_exige_motorista", &Self::flExigeMotorista_, &Self::SetClv_fl_exige_motorista,
                           {FieldName("clv_fl_exige_motorista")}),
          KORVANE_CAMPO(cvc_cd_cliente_centro_custo, FieldName("cvc_cd_cliente_centro_custo")),
          KORVANE_CAMPO(clv_vl_limite_credito, FieldName("limitecredito")),
          KORVANE_CAMPO(clv_vl_limite_litros, FieldName("clv_vl_limite_litros")),
          CampoComEscritor("clv_fl_cartao_coringa", &Self::flCartaoCoringa_, &Self::SetClv_fl_cartao_coringa,
                           {FieldName("CLV_FL_CARTAO_CORINGA")}),
          KORVANE_CAMPO(clv_dt_oleo_trocado, FieldName("clv_dt_oleo_trocado")),
          CampoComEscritor("clv_fl_validakm", &Self::flValidaKm_, &Self::SetClv_fl_validakm,
                           {FieldName("clv_fl_validakm")}),
          KORVANE_CAMPO(clv_ds_dias_abastecimento, FieldName("clv_ds_dias_abastecimento")),
          KORVANE_CAMPO(clv_cd_capacidade_tanque, FieldName("clv_cd_capacidade_tanque")),
          KORVANE_CAMPO(UsaLimiteLitros),
          KORVANE_CAMPO(UsaLimiteReais),
          KORVANE_CAMPO(ExigeMotorista),
          KORVANE_CAMPO(CartaoCoringa),
          KORVANE_CAMPO(ValidaKm),
      });
  return mapa;
}

}  // namespace korvane
