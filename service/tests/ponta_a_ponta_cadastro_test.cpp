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

TEST_F(PontaAPontaCadastro, ABoardChangeEitherWayPutsOnlyTheLitresSoldInTheTill) {
  if (!MontaEstacao()) return;
  // Nozzle 01 (04) stood at 5000 and its till row opened at 4000; nozzle 02
  // (05) at 1000, its row opened at 900. Then each controller board was
  // changed: 04's now counts from 90 (back), 05's from 4000 (a jump past the limit).
  auto conexao = Conecta();
  conexao->Execute(
      "UPDATE bombas b SET bic_vl_encerrante_automacao = v.anterior, ultimoabastecimento = v.anterior "
      "FROM (VALUES ('01', 5000), ('02', 1000)) v(codbom, anterior) WHERE b.codbom = v.codbom");
  conexao->Execute(
      "INSERT INTO fechabomba (dtmov, turno, codpdv, codbom, codtan, codpro, ilha, encltsa, enclts, enc_cd_caixa) "
      "SELECT c.dtmov, c.turno, c.codpdv, b.codbom, b.codtan, b.codpro, b.ilha, v.abertura, v.abertura, c.cai_cd_caixa "
      "FROM fechacaixa c, bombas b JOIN (VALUES ('01', 4000), ('02', 900)) v(codbom, abertura) ON v.codbom = b.codbom "
      "WHERE c.codpdv = '001' AND c.fechado = 'N'");
  Comando("bico 04 encerrante=90");
  Comando("bico 05 encerrante=4000");
  Abastece("04 10 5,899");
  Abastece("05 10 5,899");
  Abastece("04 20 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  // Both records of each change, as other programs read them.
  EXPECT_EQ(Coluna("SELECT trim(numero_bico) || ' ' || situ || ' ' || encerrante_inicial || ' ' || encerrante_final "
                   "FROM descontinuidade_encerrante ORDER BY id_descontinuidade"),
            (std::vector<std::string>{"01 F 4909.999 0.000", "01 I 5000.000 90.000", "02 F -3000.001 0.000",
                                      "02 I 1000.000 4000.000"}));
  // Each till row closes where its board stopped; the new board's row opens
  // where it started.
  EXPECT_EQ(Coluna("SELECT codbom || ' ' || encltsa || ' ' || enclts || ' ' || coalesce(altera_preco, '-') "
                   "FROM fechabomba ORDER BY codbom, controle"),
            (std::vector<std::string>{"01 4000.000 5000.000 A", "01 90.000 90.000 -", "02 900.000 1000.000 A",
                                      "02 4000.000 4000.000 -"}))
      << Diagnostico();
  // The till's litres: the closed rows, and the open one up to the nozzle's
  // totalizer now, are what was sold before plus the fuelings stored.
  EXPECT_EQ(Coluna("SELECT f.codbom || ' ' || sum(CASE WHEN f.altera_preco IS NULL "
                   "THEN b.bic_vl_encerrante_automacao - f.encltsa ELSE f.enclts - f.encltsa END) "
                   "FROM fechabomba f JOIN bombas b ON b.codbom = f.codbom GROUP BY f.codbom ORDER BY f.codbom"),
            (std::vector<std::string>{"01 1030.000", "02 110.000"}));
  EXPECT_EQ(Coluna("SELECT bomba || ' ' || sum(litros) FROM abastecimentos GROUP BY bomba ORDER BY bomba"),
            (std::vector<std::string>{"01 30.000", "02 10.000"}));
}

TEST_F(PontaAPontaCadastro, AReadingFromACameraTenMinutesAheadGoesToOneFuelingOnly) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute(
      "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
      "zoc_cd_final_x) VALUES (1, 'ILHA 1', 'CAMERA 1', 0, 100)");
  conexao->Execute("UPDATE bombas SET bic_cd_zona_camera = 1 WHERE codbom = '01'");
  const std::string leitura(conexao->Execute(
      "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) "
      "VALUES ('ADI1A23', localtimestamp + interval '10 minutes', 1) RETURNING lpl_cd_leitura_placa").Text(0, 0));
  Abastece("04 10 5,899");
  Abastece("04 5 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Coluna("SELECT concat_ws('|', qtdecbc, coalesce(abt_ds_placa, '-'), coalesce(abt_cd_leitura_placa, 0)) "
                   "FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"10.000|ADI1A23|" + leitura, "5.000|-|0"}))
      << Diagnostico();
}

}  // namespace
}  // namespace korvane
