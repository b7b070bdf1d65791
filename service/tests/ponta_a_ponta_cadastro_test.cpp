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

// Station codes wider than the fueling's columns, as real stations have
// them, beside the rows their cut would name.
TEST_F(PontaAPontaCadastro, AWideCodeIsLeftEmptyAndChargesNoOtherRow) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute(
      "ALTER TABLE clientes ALTER cli_cod_a TYPE varchar(10); ALTER TABLE agregado ALTER codcf TYPE varchar(10);"
      "ALTER TABLE tanques ALTER codtan TYPE varchar(6); ALTER TABLE bombas ALTER codtan TYPE varchar(6);"
      "ALTER TABLE produtos ALTER codpro TYPE varchar(10); ALTER TABLE bombas ALTER codpro TYPE varchar(10);"
      "UPDATE tanques SET codtan = '000001' WHERE codtan = '01'; UPDATE bombas SET codtan = '000001' WHERE codtan = '01';"
      "INSERT INTO tanques (codtan, idq, qtdeat, vendasturno) VALUES ('000', 3, 5000, 0);"
      "UPDATE produtos SET codpro = '0000000001' WHERE codpro = '00001';"
      "UPDATE bombas SET codpro = '0000000001' WHERE codpro = '00001'");
  Frota("000123", "OUT1A11", "OUTRO00000000001");
  Frota("0001234567", "XYZ1234", "FROTA00000000001");
  Abastece("04 10 5,899 cartao2=FROTA00000000001");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Campo("SELECT concat_ws('|', bomba, qtdecbc, coalesce(imprimiu, '-'), coalesce(nullif(idcliente, ''), "
                  "'-'), abt_cd_veiculo IS NOT NULL, abt_ds_placa, coalesce(nullif(tanque, ''), '-'), "
                  "coalesce(nullif(codpro, ''), '-'), motivo_erro) FROM abastecimentos"),
            "01|10.000|-|-|t|XYZ1234|-|-|[Produto 0000000001 maior que a coluna (5)]"
            "[Produto original 0000000001 maior que a coluna (5)][Tanque 000001 maior que a coluna (3)]"
            "[Cliente 0001234567 maior que a coluna (6)]")
      << Diagnostico();
  // The nozzle's own tank sold the litres; the tank its cut code names did not.
  EXPECT_EQ(Coluna("SELECT codtan || ' ' || qtdeat || ' ' || vendasturno FROM tanques ORDER BY codtan"),
            (std::vector<std::string>{"000 5000.000 0.00", "000001 14990.000 58.99", "02 10000.000 0.00"}));
  EXPECT_EQ(Programa().Inicios(), 1);
}

// A station that numbers its vehicles beyond 32 bits: the sale keeps the
// customer and plate, and says why it has no vehicle key.
TEST_F(PontaAPontaCadastro, AVehicleIdBeyond32BitsKeepsTheCustomerAndPlateWithANote) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute("ALTER TABLE agregado ALTER clv_cd_cliente_veiculo TYPE bigint");
  Frota("000777", "BIG3B33", "FROTA00000000777");
  conexao->Execute("UPDATE agregado SET clv_cd_cliente_veiculo = 3000000000 WHERE cartao = 'FROTA00000000777'");
  Abastece("04 10 5,899 cartao2=FROTA00000000777");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(1)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Campo("SELECT concat_ws('|', coalesce(imprimiu, '-'), idcliente, abt_ds_placa, "
                  "coalesce(abt_cd_veiculo::text, '-'), motivo_erro) FROM abastecimentos"),
            "-|000777|BIG3B33|-|[Veiculo 3000000000 maior que a coluna]")
      << Diagnostico();
  // The log is written in batches: the line may land after the sale.
  const std::string nota = "Veiculo 3000000000 (BIG3B33) maior que a coluna do abastecimento";
  ASSERT_TRUE(Ate([&] { return Programa().ContaNoLog(nota) > 0; })) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog(nota), 1);
}

// Attendants whose registration is wider than the fueling's column: the
// nozzle's responsible one, and a running preset's.
TEST_F(PontaAPontaCadastro, AWideAttendantCodeNeitherStopsTheServiceNorUndoesTheSale) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute(
      "ALTER TABLE preset_bico_bomba DROP CONSTRAINT preset_bico_bomba_funcionarios_fk;"
      "ALTER TABLE funcionarios ALTER matr TYPE varchar(7);"
      "ALTER TABLE preset_bico_bomba ALTER matfuncionario TYPE varchar(7)");
  const std::string responsavel(conexao->Execute(
      "INSERT INTO funcionarios (nome, matr, inativo) VALUES ('RESPONSAVEL', '0000007', 'N') RETURNING idq").Text(0, 0));
  conexao->Execute("UPDATE bombas SET bic_cd_funcionario_responsavel = $1 WHERE codbom = '01'",
                   {std::stoi(responsavel)});
  const std::string preset(conexao->Execute(
      "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, datapreset) "
      "VALUES ('02', '001', 'PRESET7', '00001', 29.49, 'E', localtimestamp - interval '1 minute') "
      "RETURNING idpreset").Text(0, 0));
  Abastece("04 10 5,899");
  Abastece("05 5 5,899");
  IniciaServico();
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Coluna("SELECT concat_ws('|', bomba, qtdecbc, coalesce(nullif(idfrentista, ''), '-'), motivo_erro) "
                   "FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"01|10.000|-|[Frentista 0000007 maior que a coluna (5)]",
                                      "02|5.000|-|[Frentista PRESET7 maior que a coluna (5)]"}))
      << Diagnostico();
  // The preset is linked to its sale.
  EXPECT_EQ(Campo("SELECT p.codabastecimento = a.controle FROM preset_bico_bomba p, abastecimentos a "
                  "WHERE p.idpreset = $1 AND a.bomba = '02'",
                  {std::stoi(preset)}),
            "t");
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_EQ(Programa().ContaNoLog("Abastecimento desfeito"), 0) << Diagnostico();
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

// A fleet card whose card price is the pump's own: its process stays open
// until the time-out, but the one read goes to one sale.
TEST_F(PontaAPontaCadastro, OneCardReadChargesOnlyTheFirstSaleOfItsReader) {
  if (!MontaEstacao()) return;
  const std::string cartao = "CAFE000000000002";
  Frota("000124", "XYZ1234", cartao);
  CartaoPreco(cartao, "5.899", 5, {"01", "02"});
  IniciaServico();
  Comando("cartao le " + cartao + " 01");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "2"; })) << Diagnostico();
  Abastece("04 10 5,899");
  Abastece("05 5 5,899");
  Abastece("04 3 5,899");
  ASSERT_TRUE(EsperaTudoLido(3)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();

  EXPECT_EQ(Coluna("SELECT concat_ws('|', bomba, qtdecbc, coalesce(idcliente, '-'), coalesce(abt_ds_placa, '-'), "
                   "coalesce(abt_ds_cartao_preco, '-'), abt_ds_cartao_2) FROM abastecimentos ORDER BY controle"),
            (std::vector<std::string>{"01|10.000|000124|XYZ1234|" + cartao + "|" + cartao,
                                      "02|5.000|-|-|-|0000000000000000", "01|3.000|-|-|-|0000000000000000"}))
      << Diagnostico();
  // The processes stay open for their time-out.
  EXPECT_EQ(Campo("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido"), "2");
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
