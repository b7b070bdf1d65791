// The fueling step of the reading cycle against a real station database and
// a simulated Companytec controller on loopback TCP: what reaches the
// database, when the controller's pointer moves, and the restart cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/parametros.hpp"
#include "core/pedido_reinicio.hpp"
#include "platform/clock.hpp"
#include "service/automacao.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/selo_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "tools/companytec_simulador/simulador_teste.hpp"
#include "service/tests/automacao_abastecimento_fixture.hpp"

namespace korvane {
namespace {

// One ProcessoLeitura call must leave the fueling row, its seal, the nozzle totalizer, the tank,
// the printer link, the last register and the pointer in agreement. The second call, further down,
// proves that an emptied controller memory causes no new row and no new frame.
TEST_F(AutomacaoAbastecimentoTest, OneFuelingIsStoredSealedWithItsEffectsAndThePointerMovesOnce) {
  const int registro = Abastece("04 10 5,49");
  auto automacao = AutomacaoConectada();
  EXPECT_EQ(Fuelings(), 0);

  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  // controle is the row's key in the database: the seal (cri_id_registro) and the printer link
  // (abi_cd_abastecimento) both refer to it. regcbc is the number given by the controller, so the
  // two must not be swapped in these checks.
  const std::string controle = Valor("SELECT controle FROM abastecimentos");
  EXPECT_EQ(Valor("SELECT regcbc FROM abastecimentos"), std::to_string(registro));
  // 10 litres at 5.49 give 54.90. The total is stored with two decimals and the unit price with
  // three, hence 5.490.
  EXPECT_EQ(Valor("SELECT bomba || ' ' || codcb || ' ' || total || ' ' || pu FROM abastecimentos"),
            "01 04 54.90 5.490");
  // A null imprimiu marks a fueling that was accepted and not yet dealt with; a rejected one would
  // carry X here.
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "<null>");
  // The attendant comes from the nozzle's responsible employee.
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos"), "007");
  // Sealed with the station's key over the stored row.
  EXPECT_EQ(Valor("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {std::stoi(controle)}),
            testing::Md5Hex(Valor("SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a") +
                            testing::kChaveIntegridadeTeste));
  // The 10 litres are counted on both sides: the totalizer rises to 1010.000 and the tank falls
  // from 5000.000 to 4990.000.
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), "1010.000");
  EXPECT_EQ(Valor("SELECT qtdeat FROM tanques"), "4990.000");
  EXPECT_EQ(Valor("SELECT abi_cd_abastecimento || '/' || abi_cd_impressora FROM abastecimento_impressora"),
            controle + "/3");
  EXPECT_EQ(UltimoReg(), std::to_string(registro));
  // The controller object keeps its own copy of the last register, so the column and the field are
  // checked separately.
  EXPECT_EQ(automacao->Concentradores()[0]->con_cd_ultimo_reg, registro);
  EXPECT_EQ(Ponteiro(), 1u);
  // The pointer shows where the controller ended up; the frame count also shows that the increment
  // was sent a single time to get there.
  EXPECT_EQ(Quadros("(&I)"), 1u);
  EXPECT_FALSE(automacao->vConexao().InTransaction());

  // Nothing left: a further cycle stores nothing and sends no increment.
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 1);
  EXPECT_EQ(Quadros("(&I)"), 1u);
}

// A cycle takes at most one fueling, even with ten waiting. Each is stored and has its pointer
// increment before the next is read, so the three counters advance in step.
TEST_F(AutomacaoAbastecimentoTest, TenFuelingsNeedTenCyclesAndArriveInRegisterOrder) {
  std::vector<std::string> registros;
  // The registers are kept in the order of creation; cycle n is later compared with index n - 1,
  // so cycle 1 expects registros[0].
  for (int i = 1; i <= 10; ++i) registros.push_back(std::to_string(Abastece("04 " + std::to_string(i) + " 5,49")));
  auto automacao = AutomacaoConectada();

  for (int ciclo = 1; ciclo <= 10; ++ciclo) {
    automacao->ProcessoLeitura();
    ASSERT_EQ(Fuelings(), ciclo);
    EXPECT_EQ(Ponteiro(), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(UltimoReg(), registros[static_cast<std::size_t>(ciclo - 1)]);
  }
  // An eleventh cycle meets an empty memory and must leave the count at 10.
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 10);

  std::string esperado;
  for (const auto& r : registros) esperado += (esperado.empty() ? "" : ",") + r;
  // Ordering by controle gives the order of insertion, so the joined list equals esperado only if
  // the registers were stored in the order the controller produced them.
  EXPECT_EQ(Valor("SELECT string_agg(regcbc::text, ',' ORDER BY controle) FROM abastecimentos"), esperado);
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu IS NULL"), "10");
  EXPECT_EQ(Quadros("(&I)"), 10u);
}

// The cases share one automation, database and simulator, so state carries over: the fueling left
// pending by the three blocked cases is the one stored by the fourth.
TEST_F(AutomacaoAbastecimentoTest, ABlockedReadingReadsNothingAndLeavesThePointer) {
  struct Caso {
    const char* nome;
    bool bloqueadoPdv;
    bool verificarDataCaixa;
    bool bloqueioCaixaGravado;
    // Offset in days added to the current date: -1 makes the open till yesterday's.
    int diasDoCaixa;  // 0: today's till
    bool bloqueia;
  };
  const Caso casos[] = {
      {"pelo PDV", true, false, false, 0, true},
      {"caixa de outro dia", false, true, false, -1, true},
      {"bloqueio gravado com a verificacao desligada", false, false, true, -1, true},
      {"caixa de hoje desfaz o bloqueio gravado", false, true, true, 0, false},
  };
  auto automacao = AutomacaoConectada();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Each case needs a single open till with a known date, so the row left by the previous case
    // goes first.
    conexao_->Execute("DELETE FROM fechacaixa");
    conexao_->Execute("INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv) VALUES ('1', $1::date, 'N', '001')",
                      {TDateTime(TDateTime::Agora().Dias() + caso.diasDoCaixa).TextoIsoData()});
    conexao_->Execute(
        "UPDATE concentrador SET con_bl_leitura_abast_bloq = $1, con_bl_verificar_data_caixa = $2, "
        "con_bl_leitura_abast_bloq_caixa = $3",
        {caso.bloqueadoPdv, caso.verificarDataCaixa, caso.bloqueioCaixaGravado});
    // A fueling is added only when none is pending. Case one finds pointer 0 and memory 0 and adds
    // one; the next cases find pointer 0 and memory 1 and reuse it. Without a pending fueling, a
    // blocked case would pass for lack of anything to read.
    if (Ponteiro() == simulador_->Simulador().Memoria()) Abastece("04 2 5,49");
    const std::size_t ponteiro = Ponteiro();
    const int gravados = Fuelings();
    // The simulator's frame list keeps growing over the cases, so the check compares with the
    // count before the cycle rather than with zero.
    const std::size_t leituras = QuadrosIniciados("(&A");

    automacao->ProcessoLeitura();

    if (caso.bloqueia) {
      EXPECT_EQ(Fuelings(), gravados);
      EXPECT_EQ(Ponteiro(), ponteiro);
      // No reading frame may go out at all: the block acts before the controller is asked, not by
      // discarding its answer.
      EXPECT_EQ(QuadrosIniciados("(&A"), leituras);
      // The stored till block is expected true in two ways: case two writes it because the till is
      // a day old, and case three keeps it because the date check is off. Case one is blocked by
      // the other flag and leaves this one false.
      EXPECT_EQ(Valor("SELECT con_bl_leitura_abast_bloq_caixa FROM concentrador"),
                caso.bloqueioCaixaGravado || caso.verificarDataCaixa ? "t" : "f");
    } else {
      EXPECT_EQ(Fuelings(), gravados + 1);
      EXPECT_EQ(Ponteiro(), ponteiro + 1);
      // With the check on and a till of today, the same cycle clears the stored block and goes on
      // to read; no extra cycle is needed.
      EXPECT_EQ(Valor("SELECT con_bl_leitura_abast_bloq_caixa FROM concentrador"), "f");
    }
  }
  EXPECT_NE(testing::TextoDoLog().find("Leitura de Abastecimento Bloqueada pelo PDV."), std::string::npos);
}

TEST_F(AutomacaoAbastecimentoTest, ANewControllerStartsFromTheHighestStoredRegister) {
  conexao_->Execute(
      "INSERT INTO abastecimentos (bomba, codcb, regcbc, string_full, abt_cd_concentrador, imprimiu) VALUES "
      "('01', '04', 40, 'antigo 40', 1, 'S'), ('01', '04', 41, 'antigo 41', 1, 'S')");
  auto automacao = AutomacaoConectada();
  // Precondition: the controller row has no last register yet, so the 41 seen below can only come
  // from the stored fuelings, where it is the higher of 40 and 41.
  ASSERT_EQ(UltimoReg(), "<null>");

  automacao->ProcessoLeitura();  // the controller holds nothing

  EXPECT_EQ(UltimoReg(), "41");
  EXPECT_EQ(automacao->Concentradores()[0]->con_cd_ultimo_reg, 41);

  // The register is forced to 42, the one right after the adopted 41, to show that reading
  // continues normally from there.
  const int registro = Abastece("04 3 5,49 registro=42");
  automacao->ProcessoLeitura();
  EXPECT_EQ(UltimoReg(), std::to_string(registro));
}

// The pointer has to pass a rejected record too; otherwise the controller would offer the same one
// in each cycle and the fuelings behind it would never be reached.
TEST_F(AutomacaoAbastecimentoTest, ARejectedFuelingIsKeptWithXAndThePointerMovesOn) {
  // No litres: the totalizer did not move since the nozzle's last fueling.
  Abastece("04 0 5,49");
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();
  // The second cycle proves that the rejected record is not read again: there is still one row and
  // one increment.
  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "X");
  EXPECT_NE(Valor("SELECT motivo_erro FROM abastecimentos"), "<null>");
  // Rejected rows are sealed like accepted ones, but have no effects: no printer link is made and
  // the tank keeps its 5000.000.
  EXPECT_EQ(Valor("SELECT count(*) FROM cripto"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimento_impressora"), "0");
  EXPECT_EQ(Valor("SELECT qtdeat FROM tanques"), "5000.000");
  EXPECT_EQ(Ponteiro(), 1u);
  EXPECT_EQ(Quadros("(&I)"), 1u);
}

TEST_F(AutomacaoAbastecimentoTest, APriceOtherThanTheRegisteredOneSendsLevelABackAfterStoring) {
  // Puts the controller out of step with the database: the pump charges 4.99 while the registered
  // price is 5.49.
  ASSERT_EQ(Comando("bico 04 preco=4,99"), "ok");
  Abastece("04 10 4,99");
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  // The row keeps the price really charged, not the registered one. PrecoA reads the controller in
  // thousandths, so 5.490 appears as 5490.
  EXPECT_EQ(Valor("SELECT pu FROM abastecimentos"), "4.990");
  EXPECT_EQ(PrecoA("04"), 5490);
  // Stored and taken over first, then the price.
  const auto quadros = simulador_->Simulador().Quadros();
  // The increment frame is matched whole, while the price frame is matched by its prefix, since
  // the rest of it depends on the price sent.
  const auto incremento = std::find(quadros.begin(), quadros.end(), "(&I)");
  const auto preco = std::find_if(quadros.begin(), quadros.end(),
                                  [](const std::string& q) { return q.rfind("(&U04", 0) == 0; });
  ASSERT_NE(incremento, quadros.end());
  ASSERT_NE(preco, quadros.end());
  // Sending the price before the increment would touch the pump while the fueling was not yet
  // taken over, so the positions in the frame list are compared.
  EXPECT_LT(incremento - quadros.begin(), preco - quadros.begin());
}

// The refused return costs one attempt in the turn, with no wait, and goes
// again in the next cycle.
TEST_F(AutomacaoAbastecimentoTest, WithCardPricesTheReadersNozzlesGoBackAndARefusedOneIsTriedOncePerCycle) {
  // Nozzles 01 and 02 behind reader 01 are known to the controller; 03 is
  // not, so the controller refuses its price every time.
  InsereBico("02", "05");
  InsereBico("03", "09");
  // Without a WHERE clause this puts all three nozzles behind reader 01, so a fueling on nozzle 01
  // brings the other two into the price return.
  conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01'");
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true");
  conexao_->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco) "
      "VALUES ('0000000000001234', '1', 'V', 4.99)");
  // Open card price changes for codes 04 and 05 only. Both must end as concluded, even though
  // nozzle 03 is refused in the same turn.
  conexao_->Execute(
      "INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
      "apc_vl_preco_alterado, apc_cd_concentrador) VALUES ('01', '04', '0000000000001234', 4.99, 1), "
      "('01', '05', '0000000000001234', 4.99, 1)");
  ASSERT_EQ(Comando("bico 04 preco=4,99"), "ok");
  ASSERT_EQ(Comando("bico 05 preco=4,99"), "ok");
  Abastece("04 10 4,99");
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(PrecoA("05"), 5490);
  EXPECT_EQ(QuadrosIniciados("(&U09"), 1u);
  // Waits of one second are counted, not measured: a retry with a pause inside the turn would show
  // up here.
  EXPECT_EQ(Esperas(std::chrono::milliseconds(1000)), 0u);
  EXPECT_EQ(Valor("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido"), "0");
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Bico:01 Codigo Concentrador:04Preco:5,490"), std::string::npos);
  EXPECT_NE(log.find("Bico:03 Codigo Concentrador:09Preco:5,490"), std::string::npos);
  EXPECT_EQ(Ocorrencias(log, "Retentar Troca"), 0u);

  automacao->ProcessoLeitura();
  EXPECT_EQ(QuadrosIniciados("(&U09"), 2u);
  // Code 04 already has its registered price back, so its frame count stays at 1 while the refused
  // 09 goes from 1 to 2.
  EXPECT_EQ(QuadrosIniciados("(&U04"), 1u);
}

// A preset sent while older fuelings of its nozzle were still in the
// controller's memory is finished by its own fueling, not by one of them.
TEST_F(AutomacaoAbastecimentoTest, APresetIsFinishedOnlyByAFuelingThatEndedAfterIt) {
  conexao_->Execute("UPDATE funcionarios SET cartaoidentfid = '0000000000000007' WHERE matr = '007'");
  // Dias counts in days, so ten minutes are 10 / (24 * 60). This dates the two fuelings before the
  // preset, which is inserted with the current time still ahead of them.
  const PartesDataHora antes = TDateTime(TDateTime::Agora().Dias() - 10.0 / (24 * 60)).Partes();
  const std::string quando = "data=" + std::to_string(antes.dia) + "/" + std::to_string(antes.mes) + "/" +
                             std::to_string(antes.ano) + " hora=" + std::to_string(antes.hora) + ":" +
                             std::to_string(antes.minuto);
  Abastece("04 60 5,49 " + quando);
  Abastece("04 65,12 5,49 " + quando);
  const std::string preset = Valor(
      "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, pbb_cd_tipo_preset) "
      "VALUES ('01', '001', '007', '1', 50, 'P', 1) RETURNING idpreset");
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();  // the first older fueling, then the preset reaches the pump
  // The preset goes from P, waiting, to E once sent to the pump, and to R when a fueling finishes
  // it.
  ASSERT_EQ(Valor("SELECT situacao FROM preset_bico_bomba"), "E");
  automacao->ProcessoLeitura();  // the second older one
  ASSERT_EQ(Fuelings(), 2);
  EXPECT_EQ(Valor("SELECT situacao FROM preset_bico_bomba"), "E");

  // This one has no date of its own, so it ends after the preset was sent. 9.107 litres at 5.49
  // make 49.997, which rounds to the 50.00 of the preset.
  Abastece("04 9,107 5,49");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 3);
  EXPECT_EQ(Valor("SELECT situacao || ' ' || codabastecimento || ' ' || valor_realizado FROM preset_bico_bomba "
                  "WHERE idpreset = $1",
                  {preset}),
            "R " + Valor("SELECT max(controle) FROM abastecimentos") + " 50.00");
}

// In both cases the restart is requested and nothing is stored. The discard option decides solely
// whether the pointer first moves past the record: it stays at 0 without it and goes to 1 with it.
TEST_F(AutomacaoAbastecimentoTest, AnUnknownNozzleCodeRequestsARestartMovingThePointerOnlyWhenDiscarding) {
  struct Caso {
    bool descartar;
    std::size_t ponteiroDepois;
  };
  for (const Caso caso : {Caso{false, 0}, Caso{true, 1}}) {
    SCOPED_TRACE(caso.descartar ? "descartando" : "sem descartar");
    // The last register is set to 7 as a marker: it must survive even when the pointer moves,
    // because no fueling was stored.
    conexao_->Execute("UPDATE concentrador SET con_bl_descartar_abast_bico = $1, con_cd_ultimo_reg = 7",
                      {caso.descartar});
    // A new simulator gives each case an empty memory and a pointer at 0. It listens on its own
    // port, so the controller row must be updated before the automation connects.
    simulador_ = std::make_unique<testing::SimuladorCompanytecTeste>();
    conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1", {simulador_->Porta()});
    Abastece("06 10 5,49");  // no nozzle has code 06
    auto automacao = AutomacaoConectada();

    try {
      automacao->ProcessoLeitura();
      ADD_FAILURE() << "sem pedido de reinicio";
    } catch (const PedidoReinicio& pedido) {
      // The origin tells this restart from one requested by another step, which would otherwise
      // pass unnoticed.
      EXPECT_EQ(pedido.origem, "TAutomacao.lerAbastecimentos");
    }

    EXPECT_FALSE(automacao->vConexao().InTransaction());
    EXPECT_EQ(Fuelings(), 0);
    EXPECT_EQ(Ponteiro(), caso.ponteiroDepois);
    EXPECT_EQ(UltimoReg(), "7");
  }
  // The log covers both cases, so a single occurrence means that the case without discarding did
  // not write the line.
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "MEMORIA INCREMENTADA POIS ESTA HABILITADA A OPCAO DE DESCARTAR ABASTECIMENTOS DE "
                                 "BICOS NAO CADASTRADOS."),
            1u);
}

TEST_F(AutomacaoAbastecimentoTest, WithoutAnOpenTillTheRestartLeavesNoTransactionOpen) {
  // Closing the till leaves the validation without an open one. The fueling is not rejected for
  // it: it stays in the controller, with the pointer at 0, to be read after the restart.
  conexao_->Execute("UPDATE fechacaixa SET fechado = 'S'");
  Abastece("04 10 5,49");
  auto automacao = AutomacaoConectada();

  try {
    automacao->ProcessoLeitura();
    ADD_FAILURE() << "sem pedido de reinicio";
  } catch (const PedidoReinicio& pedido) {
    EXPECT_EQ(pedido.origem, "TAbastecimento.Valida");
  }

  EXPECT_FALSE(automacao->vConexao().InTransaction());
  EXPECT_EQ(Fuelings(), 0);
  EXPECT_EQ(Ponteiro(), 0u);
  EXPECT_EQ(Quadros("(&I)"), 0u);
}

TEST_F(AutomacaoAbastecimentoTest, AChangedDecimalCodeUpdatesTheNozzleSendsItsPriceAndRequestsARestart) {
  // The nozzle is registered with 3A while the fueling record carries 3E, which makes the cycle
  // take the change path instead of storing.
  conexao_->Execute("UPDATE bombas SET bic_ds_cod_virgula = '3A' WHERE codbom = '01'");
  ASSERT_EQ(Comando("bico 04 preco=4,99"), "ok");
  Abastece("04 10 4,99");
  auto automacao = AutomacaoConectada();

  EXPECT_THROW(automacao->ProcessoLeitura(), PedidoReinicio);

  EXPECT_FALSE(automacao->vConexao().InTransaction());
  EXPECT_EQ(Valor("SELECT bic_ds_cod_virgula FROM bombas WHERE codbom = '01'"), "3E");
  // The nozzle object in memory must change together with its row, as the price below is sent with
  // the new code before the restart happens.
  EXPECT_EQ(automacao->Concentradores()[0]->Bicos()->at(0)->bic_ds_cod_virgula, "3E");
  // Sent with the new decimal code: three places in the price.
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(Fuelings(), 0);
  EXPECT_EQ(Ponteiro(), 0u);
  EXPECT_NE(testing::TextoDoLog().find("COD VIRGULA ALTERADO."), std::string::npos);
}

// Storing a fueling is all or nothing: a failure late in the transaction must undo the row, the
// seal, the totalizer and the last register, and must not move the pointer. The next cycle can
// then read the same record again.
TEST_F(AutomacaoAbastecimentoTest, AFailedFinishRollsBackAndTheFuelingIsStoredOnceNextCycle) {
  struct Caso {
    const char* nome;
    const char* falha;
    const char* desfaz;
  };
  // The first trigger fails on a statement inside the transaction, when the preset is updated. The
  // second is deferred, so the statements succeed and PostgreSQL raises the error at COMMIT
  // itself.
  const Caso casos[] = {
      {"o preset nao finaliza",
       "CREATE FUNCTION falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'preset travado'; "
       "END $$; CREATE TRIGGER falha BEFORE UPDATE ON preset_bico_bomba FOR EACH ROW EXECUTE FUNCTION falha()",
       "DROP TRIGGER falha ON preset_bico_bomba; DROP FUNCTION falha()"},
      {"o commit falha",
       "CREATE FUNCTION falha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'commit recusado'; "
       "END $$; CREATE CONSTRAINT TRIGGER falha AFTER INSERT ON abastecimentos DEFERRABLE INITIALLY DEFERRED "
       "FOR EACH ROW EXECUTE FUNCTION falha()",
       "DROP TRIGGER falha ON abastecimentos; DROP FUNCTION falha()"},
  };
  // A running preset of the nozzle, finished by the stored fueling.
  conexao_->Execute(
      "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao) "
      "VALUES ('01', '001', '007', '1', 20, 'E')");
  // A known starting value: after the first failure the last register must still read 7, not the
  // register of the failed fueling.
  conexao_->Execute("UPDATE concentrador SET con_cd_ultimo_reg = 7");
  auto automacao = AutomacaoConectada();

  std::size_t ponteiro = 0;
  int gravados = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const int registro = Abastece("04 5 5,49");
    const std::string ultimoReg = UltimoReg();
    const std::string encerrante = Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'");
    conexao_->Execute(caso.falha);

    // The error must stay inside the cycle; an exception leaving this call would fail the test.
    automacao->ProcessoLeitura();

    EXPECT_FALSE(automacao->vConexao().InTransaction());
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Valor("SELECT count(*) FROM cripto"), std::to_string(gravados));
    EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), encerrante);
    EXPECT_EQ(Ponteiro(), ponteiro);
    EXPECT_EQ(UltimoReg(), ultimoReg);
    // A rollback restores the table but not the C++ object, so the field in memory must be checked
    // against the old value too.
    EXPECT_EQ(std::to_string(automacao->Concentradores()[0]->con_cd_ultimo_reg), ultimoReg);

    conexao_->Execute(caso.desfaz);
    automacao->ProcessoLeitura();
    // The first of these cycles stores the fueling; the second would reveal a duplicate.
    automacao->ProcessoLeitura();

    // The expected counts rise only after the successful store, so the second case starts from one
    // row and pointer 1 and must fall back to those.
    ++gravados;
    ++ponteiro;
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE regcbc = $1", {registro}), "1");
    EXPECT_EQ(Ponteiro(), ponteiro);
    EXPECT_EQ(UltimoReg(), std::to_string(registro));
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  // The first fueling finished the preset once its trigger was gone; the lower controle shows that
  // the second fueling did not take it over.
  EXPECT_EQ(Valor("SELECT situacao || codabastecimento FROM preset_bico_bomba"),
            "R" + Valor("SELECT min(controle) FROM abastecimentos"));
}

TEST_F(AutomacaoAbastecimentoTest, ARefusalOfTheDatabaseIsRolledBackAndTheFuelingWaitsWithoutEndingTheCycle) {
  // The database refuses every fueling for a reason of its own, not the
  // record's: even a value or a rule it refuses comes from the station.
  struct Erro {
    // Text placed right after RAISE EXCEPTION, so it may carry a USING ERRCODE clause besides the
    // message.
    const char* raise;
    const char* mensagem;
  };
  // P0001 is PostgreSQL's default code for a raised exception. 22001 and 23514 look like faults of
  // the record, yet must be handled in the same way: the fueling waits and is not marked X.
  const Erro erros[] = {{"'abastecimentos em manutencao'", "abastecimentos em manutencao [SQLSTATE P0001]"},
                        {"'valor longo demais' USING ERRCODE = 'string_data_right_truncation'",
                         "valor longo demais [SQLSTATE 22001]"},
                        {"'regra da estacao' USING ERRCODE = 'check_violation'", "regra da estacao [SQLSTATE 23514]"}};
  auto automacao = AutomacaoConectada();
  // Serves as the expected number of rows, pointer position and increment frames alike, as each
  // stored fueling accounts for one of each.
  int gravados = 0;
  std::string ultimoReg = "0";  // the end of each turn writes what the controller holds
  for (const Erro& erro : erros) {
    SCOPED_TRACE(erro.raise);
    conexao_->Execute(std::string("CREATE FUNCTION recusa_abastecimento() RETURNS trigger LANGUAGE plpgsql AS "
                                  "$$ BEGIN RAISE EXCEPTION ") +
                      erro.raise + "; END $$");
    conexao_->Execute(
        "CREATE TRIGGER recusa BEFORE INSERT ON abastecimentos FOR EACH ROW EXECUTE FUNCTION recusa_abastecimento()");
    const int registro = Abastece("04 10 5,49");

    // Read as often as a record that never converts: never kept as rejected,
    // and the cycle goes on to the controller's other steps.
    for (int ciclo = 0; ciclo < 4; ++ciclo) EXPECT_NO_THROW(automacao->ProcessoLeitura());

    EXPECT_FALSE(automacao->vConexao().InTransaction());
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Ponteiro(), static_cast<std::size_t>(gravados));
    EXPECT_EQ(Quadros("(&I)"), static_cast<std::size_t>(gravados));
    EXPECT_EQ(UltimoReg(), ultimoReg);
    // Once for the four cycles, naming where and why.
    const std::string linha = "Abastecimento recusado pelo banco de dados - concentrador 1, bico 01 (codigo 04), "
                              "REGCBC " + std::to_string(registro) + ": " + erro.mensagem;
    const std::string log = testing::TextoDoLog();
    const auto primeira = log.find(linha);
    EXPECT_NE(primeira, std::string::npos) << log;
    // The second search starts one character after the first hit, so it finds any repetition. The
    // line includes the register, so lines from the earlier errors cannot match.
    EXPECT_EQ(log.find(linha, primeira + 1), std::string::npos) << log;

    conexao_->Execute("DROP TRIGGER recusa ON abastecimentos; DROP FUNCTION recusa_abastecimento()");
    // With the trigger gone, one cycle stores the very fueling refused four times, so the refusals
    // cost nothing but delay.
    automacao->ProcessoLeitura();
    ++gravados;
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Ponteiro(), static_cast<std::size_t>(gravados));
    EXPECT_EQ(UltimoReg(), std::to_string(registro));
    ultimoReg = UltimoReg();
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
}

TEST_F(AutomacaoAbastecimentoTest, WithoutAValidIntegrityKeyNothingIsReadUntilTheKeyIsWritten) {
  const int registro = Abastece("04 10 5,49");
  auto automacao = AutomacaoConectada();
  // A marker in the log: the count below looks only at what follows it, leaving out lines written
  // while the automation started.
  const std::string sentinela = "sem chave: ciclos";
  EscreveLog(sentinela);

  EscreveIni(false);
  for (int ciclo = 0; ciclo < 2; ++ciclo) ASSERT_NO_THROW(automacao->ProcessoLeitura());
  // A key that is present but too short counts as no key. With the two cycles before it, this
  // makes the three expected messages.
  db().WriteConnectionIni(home_, "[INTEGRIDADE]\nCHAVE=curta\n");
  ASSERT_NO_THROW(automacao->ProcessoLeitura());

  const std::string log = testing::TextoDoLog();
  const std::string depois = log.substr(log.find(sentinela));
  EXPECT_EQ(Ocorrencias(depois, "nenhum abastecimento sera lido"), 3u);
  // The log may report that the key is unusable but must not reveal its value.
  EXPECT_EQ(depois.find("curta"), std::string::npos);
  // The fueling stays untouched in the controller: with no way to seal it, it is not even
  // requested.
  EXPECT_EQ(QuadrosIniciados("(&A"), 0u);
  EXPECT_EQ(Fuelings(), 0);

  // The key written while the program runs is taken at the next cycle.
  EscreveIni(true);
  automacao->ProcessoLeitura();
  EXPECT_EQ(Valor("SELECT regcbc FROM abastecimentos"), std::to_string(registro));
  EXPECT_EQ(Ponteiro(), 1u);
}

TEST_F(AutomacaoAbastecimentoTest, AFuelingCommittedWhileThePointerStayedIsNotStoredTwice) {
  // Date and time fixed, so the same record can be made again below.
  const std::string registroFixo = "04 10 5,49 data=10/03/2025 hora=10:00";
  const int registro = Abastece(registroFixo);
  // The increment never reaches the controller.
  simulador_->Simulador().DefineObservador([](const std::string& quadro) { return quadro != "(&I)"; });
  {
    // The inner scope destroys the automation, which stands for the program ending after the
    // commit but before the controller took the increment.
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
  }
  ASSERT_EQ(Fuelings(), 1);
  ASSERT_EQ(Ponteiro(), 0u);
  // This register is what the next start compares with: the record still offered by the controller
  // carries the same number, so it is recognised as already stored.
  ASSERT_EQ(UltimoReg(), std::to_string(registro));

  // The process starts again and meets the same fueling.
  simulador_->Simulador().DefineObservador({});
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();

  EXPECT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  EXPECT_EQ(Ponteiro(), 1u);
  // The repeated record only moves the pointer; its effects on the totalizer are not applied
  // again.
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), "1010.000");
  EXPECT_NE(testing::TextoDoLog().find("Abastecimento ja gravado (REGCBC " + std::to_string(registro) + ") - ponteiro incrementado"),
            std::string::npos);

  // The same raw record under another register than the last committed one
  // is a duplicate for the validation: kept as rejected.
  Abastece("04 3 5,49");
  // Storing another fueling replaces the last register, so the check by register no longer catches
  // the first record and the validation has to.
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 2);
  // The totalizer is part of what must repeat: back at 1000, the same 10 litres produce the same
  // raw record as the first time.
  ASSERT_EQ(Comando("bico 04 encerrante=1000"), "ok");
  Abastece(registroFixo + " registro=" + std::to_string(registro));
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 3);
  // Proves the setup: both rows with this register hold the same raw text once trimmed, so the
  // rejection below is for a true duplicate.
  EXPECT_EQ(Valor("SELECT count(DISTINCT trim(string_full)) FROM abastecimentos WHERE regcbc = $1", {registro}),
            "1");
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos WHERE controle = (SELECT max(controle) FROM abastecimentos)"),
            "X");
  // Three records passed: one recognised after the restart, one stored normally and one rejected,
  // each moving the pointer by one.
  EXPECT_EQ(Ponteiro(), 3u);
}

}  // namespace
}  // namespace korvane
