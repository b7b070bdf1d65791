// The road of a fueling with the real program against station data that real
// stations hold: texts wider than the fueling's columns, card-price processes
// of other days, board changes and camera clocks. No sale is lost, charged to
// another customer or counted twice in the till.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaCadastro : public EstacaoPontaAPonta {
 protected:
  // A fleet customer with one vehicle and its card at the pump.
  void Frota(const std::string& cliente, const std::string& placa, const std::string& cartao) {
    Conecta()->Execute("INSERT INTO clientes (cli_cod_a, cli_nome_a) VALUES ($1, $2)", {cliente, "FROTA " + cliente});
    Conecta()->Execute("INSERT INTO agregado (agregado, cartao, codcf) VALUES ($1, $2, $3)", {placa, cartao, cliente});
  }
};

TEST_F(PontaAPontaCadastro, AWideFleetPlateAndTheTenthShiftOfTheDayStoreTheSaleWhole) {
  if (!MontaEstacao()) return;
  Frota("000321", "FROTA-0001", "FROTA00000000001");
  Conecta()->Execute("UPDATE fechacaixa SET turno = '10º TURNO' WHERE codpdv = '001' AND fechado = 'N'");
  Abastece("04 10 5,899 cartao2=FROTA00000000001");
  Abastece("05 5 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Coluna("SELECT concat_ws('|', bomba, qtdecbc, coalesce(imprimiu, '-'), idcliente, abt_cd_veiculo IS NOT NULL, "
                   "abt_ds_placa, turno, motivo_erro) FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"01|10.000|-|000321|t|FROTA-00|10º TURN|[Placa com mais de 8 caracteres: "
                                      "FROTA-0001]",
                                      "02|5.000|-|f|10º TURN"}))
      << Diagnostico();
  ConfereTanques({{"04", 10}, {"05", 5}});
  EXPECT_EQ(Programa().Log().find("nao gravado"), std::string::npos) << Diagnostico();
}

TEST_F(PontaAPontaCadastro, YesterdaysCardPriceProcessChargesNoSaleOfToday) {
  if (!MontaEstacao()) return;
  Frota("000401", "AAA1A11", "FROTAA0000000001");
  Frota("000402", "BBB2B22", "FROTAB0000000002");
  // Fleet A's card put 5,899 on nozzle 04 yesterday; the process is over.
  Conecta()->Execute(
      "INSERT INTO alteracao_preco_cartao (apc_ts_evento, apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
      "apc_bl_processo_concluido, apc_vl_preco_alterado, apc_cd_concentrador) "
      "VALUES (localtimestamp - interval '1 day', '01', '04', 'FROTAA0000000001', true, 5.899, 1)");
  Abastece("04 10 5,899");
  Abastece("04 5 5,899 cartao2=FROTAB0000000002");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Coluna("SELECT concat_ws('|', qtdecbc, coalesce(idcliente, '-'), coalesce(abt_ds_placa, '-'), "
                   "coalesce(abt_ds_cartao_preco, '-'), abt_ds_cartao_2) FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"10.000|-|-|-|0000000000000000",
                                      "5.000|000402|BBB2B22|-|FROTAB0000000002"}))
      << Diagnostico();
}

}  // namespace
}  // namespace korvane
