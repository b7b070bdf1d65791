#pragma once
// What the Horustech driver tests share: replies built as the controller
// builds them, and a simulated controller reached over real TCP or a real
// pseudo-terminal with a clock that does not wait.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/tests/ambiente_simulador.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"
#include "tools/horustech_simulador/simulador_teste.hpp"

namespace korvane::testing {

using ModoHorustech = SimuladorHorustechTeste::Modo;

// ">!" + LLLL + corpo (index and data) + checksum.
inline std::string RespostaHorustech(const std::string& corpo) {
  char comprimento[8];
  std::snprintf(comprimento, sizeof comprimento, "%04zX", corpo.size());
  return MontaChecksum(">!" + std::string(comprimento) + corpo, true);
}

// The fields of one fueling record, as the controller writes them; the
// defaults are the fueling of the examples.
struct CamposRegistro {
  std::string registro = "000042";
  std::string bico = "03";
  std::string total = "00005764";
  std::string volume = "00010500";
  std::string preco = "005490";
  std::string casas = "233";  // total, volume, price
  std::string duracao = "0075";
  std::string data = "140324";  // ddmmyy
  std::string hora = "091530";  // hhmmss
  std::string inicial = "0001234567";
  std::string final = "0001235617";
  std::string frentista = "ABCDEF0123456789";
  std::string cliente = "1111222233334444";
  std::string tanque = "0000123456";
};

// The reply to ">?000402A1D7" carrying the record.
inline std::string RegistroHorustech(const CamposRegistro& c) {
  return RespostaHorustech("02" "0" + c.registro + c.bico + "0000" + c.total + c.volume + c.preco + c.casas +
                           c.duracao + c.data + c.hora + c.inicial + c.final + c.frentista + c.cliente + c.tanque);
}

// Every field the driver takes from the fueling of the examples.
inline void ConfereAbastecimentoExemplo(const TAbastecimento& a) {
  EXPECT_EQ(a.abt_cd_reg_automacao, 42);
  EXPECT_EQ(a.abt_ds_codigo_cbc, "03");
  EXPECT_DOUBLE_EQ(a.abt_vl_abastecimento, 57.64);
  EXPECT_DOUBLE_EQ(a.abt_vl_quantidade_cbc, 10.5);
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_unitario, 5.49);
  EXPECT_EQ(a.abt_ds_cod_virgula_valor_total, "2");
  EXPECT_EQ(a.abt_ds_cod_virgula, "3E");
  EXPECT_EQ(a.abt_ds_cod_virgula_valor_unitario, "3");
  EXPECT_EQ(a.abt_ds_tempo, "0075");
  EXPECT_EQ(a.abt_tm_duracao, "00:01:15");
  EXPECT_EQ(a.abt_dt_abastecimento.TextoDataHora(), "14/03/2024 00:00:00");
  EXPECT_EQ(a.abt_tm_abastecimento.DataHora().TextoHora(), "09:15:30");
  // The final totalizer, not the initial one nor the tank volume.
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_automacao, 12356.17);
  EXPECT_EQ(a.abt_ds_cartao_1, "ABCDEF0123456789");
  EXPECT_EQ(a.abt_ds_cartao_2, "1111222233334444");
  EXPECT_TRUE(a.Integridade);
  EXPECT_EQ(a.abt_ds_erro, "");
}

inline std::string NomeLigacaoHorustech(const ::testing::TestParamInfo<ModoHorustech>& info) {
  return info.param == ModoHorustech::Tcp ? "Tcp" : "Pty";
}

// Pins the clock (local civil time).
inline void FixaRelogio(int ano, int mes, int dia, int hora, int minuto, int segundo = 0) {
  const auto instante = TDateTime::De(ano, mes, dia, hora, minuto, segundo).Instante();
  platform::SetNowForTests([instante] { return instante; });
}

// The Horustech controller; the driver's waits are not slept.
class AmbienteHorustech : public AmbienteSimulador<SimuladorHorustechTeste> {
 public:
  explicit AmbienteHorustech(ModoHorustech modo) : AmbienteSimulador(modo) {
    platform::SetSleeperForTests([](std::chrono::milliseconds) {});
  }

  bool Conecta(IEquipamento& equipamento, TTipoStringFull tipo = TTipoStringFull::UMCARTAO) {
    return ConectaComo(equipamento, TModeloEquipamento::HORUSTECH, tipo);
  }

  // A nozzle of the driver's list: its code on the controller, its
  // reference and decimal code (3E: two decimals in the total, three in
  // volume and price).
  TBico& AdicionaBico(const std::string& codigo, const std::string& referencia, const std::string& codVirgula = "3E") {
    Bicos()->push_back(NovoBico(codigo, codVirgula));
    Bicos()->back()->bic_ds_referencia = referencia;
    return *Bicos()->back();
  }
};

}  // namespace korvane::testing
