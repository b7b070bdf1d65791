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

namespace korvane {
namespace {

std::size_t Ocorrencias(const std::string& texto, const std::string& trecho) {
  std::size_t n = 0;
  for (auto p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

class AutomacaoAbastecimentoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    identidade_ = GetMachineGuid();
    if (identidade_.empty()) GTEST_SKIP() << "sem /etc/machine-id nesta maquina";
    EscreveIni(true);
    conexao_ = db().Connect();
    testing::CarregaEsquemaEstacao(*conexao_);
    // The driver's pauses and the price retries are recorded, not waited.
    platform::SetSleeperForTests([this](std::chrono::milliseconds d) { esperas_.push_back(d); });

    simulador_ = std::make_unique<testing::SimuladorCompanytecTeste>();
    ASSERT_EQ(Comando("bico 04 encerrante=1000"), "ok");
    MontaPosto();
  }
  void TearDown() override {
    platform::SetSleeperForTests({});
    PgDatabaseTest::TearDown();
  }

  // The connection settings, with or without the integrity key.
  void EscreveIni(bool comChave) { db().WriteConnectionIni(home_, comChave ? testing::kSecaoIntegridadeTeste : ""); }

  // One controller bound to this machine, nozzle 01 (code 04) of product 1
  // at 5,49 on tank T1, the forecourt point of sale 001 with today's open
  // till, trigger printer 3 and a responsible employee.
  void MontaPosto() {
    conexao_->Execute(
        "INSERT INTO concentrador (con_cd_concentrador, con_fl_usa_rede, con_ds_ip, con_cd_porta_tcp, "
        "con_ds_modelo, con_ds_protocolo, con_ds_mac, con_cd_limite_descontinuidade, con_bl_atualizar_horario, "
        "con_bl_ler_status) VALUES (1, 'S', '127.0.0.1', $1, 'CBC06', 'IDENTFID2', $2, 2000, false, false)",
        {simulador_->Porta(), identidade_});
    conexao_->Execute("INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda) VALUES ('1', 'GASOLINA', 'G', 5.49)");
    conexao_->Execute("INSERT INTO tanques (codtan, qtdeat, vendasturno) VALUES ('T1', 5000, 0)");
    conexao_->Execute("INSERT INTO pdv (idq, codpdv, tipo, pdv) VALUES (1, '001', 'P', 'PISTA')");
    conexao_->Execute("INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv) VALUES ('1', $1::date, 'N', '001')",
                      {TDateTime::Agora().TextoIsoData()});
    conexao_->Execute("INSERT INTO funcionarios (idq, nome, matr) VALUES (5, 'RESPONSAVEL', '007')");
    InsereBico("01", "04");
    conexao_->Execute(
        "UPDATE bombas SET bic_cd_impressora_disparo = 3, bic_cd_funcionario_responsavel = 5 WHERE codbom = '01'");
  }

  void InsereBico(const std::string& codbom, const std::string& codcb, const std::string& codVirgula = "3E") {
    conexao_->Execute(
        "INSERT INTO bombas (codbom, codcb, codpro, codpdv, codtan, ilha, bic_cd_concentrador, bic_fl_ativo, "
        "bic_fl_status, preco, ultimoabastecimento, bic_vl_encerrante_automacao, bic_ds_cod_virgula) "
        "VALUES ($1, $2, '1', '001', 'T1', 1, 1, 'S', 'L', 5.49, 1000, 1000, $3)",
        {codbom, codcb, codVirgula});
  }

  std::string Comando(const std::string& linha) { return simulador_->Comando(linha); }
  // Queues a finished fueling; its register number.
  int Abastece(const std::string& linha) {
    const std::string resposta = Comando("abastecimento " + linha);
    EXPECT_EQ(resposta.rfind("ok ", 0), 0u) << resposta;
    return resposta.size() > 3 ? std::stoi(resposta.substr(3)) : -1;
  }

  // A reading cycle object whose controller is connected (the first cycle
  // only connects).
  std::unique_ptr<TAutomacao> AutomacaoConectada() {
    auto automacao = std::make_unique<TAutomacao>();
    automacao->ProcessoLeitura();
    EXPECT_TRUE(automacao->Concentradores().at(0)->Conectado);
    return automacao;
  }

  std::string Valor(const std::string& sql, const pg::Params& params = {}) {
    const auto r = conexao_->Execute(sql, params);
    return r.Rows() == 0 || r.IsNull(0, 0) ? std::string("<null>") : std::string(r.Text(0, 0));
  }
  int Fuelings() { return std::stoi(Valor("SELECT count(*) FROM abastecimentos")); }
  std::string UltimoReg() { return Valor("SELECT con_cd_ultimo_reg FROM concentrador"); }

  std::size_t Quadros(const std::string& quadro) {
    const auto quadros = simulador_->Simulador().Quadros();
    return static_cast<std::size_t>(std::count(quadros.begin(), quadros.end(), quadro));
  }
  std::size_t QuadrosIniciados(const std::string& inicio) {
    std::size_t n = 0;
    for (const auto& q : simulador_->Simulador().Quadros()) n += q.rfind(inicio, 0) == 0 ? 1 : 0;
    return n;
  }
  std::size_t Ponteiro() { return simulador_->Simulador().Ponteiro(); }
  std::int64_t PrecoA(const std::string& bico) { return simulador_->Simulador().Bico(bico)->precos[0]; }
  std::size_t Esperas(std::chrono::milliseconds d) {
    return static_cast<std::size_t>(std::count(esperas_.begin(), esperas_.end(), d));
  }

  testing::TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
  std::unique_ptr<testing::SimuladorCompanytecTeste> simulador_;
  std::string identidade_;
  std::vector<std::chrono::milliseconds> esperas_;
};

TEST_F(AutomacaoAbastecimentoTest, OneFuelingIsStoredSealedWithItsEffectsAndThePointerMovesOnce) {
  const int registro = Abastece("04 10 5,49");
  auto automacao = AutomacaoConectada();
  EXPECT_EQ(Fuelings(), 0);

  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  const std::string controle = Valor("SELECT controle FROM abastecimentos");
  EXPECT_EQ(Valor("SELECT regcbc FROM abastecimentos"), std::to_string(registro));
  EXPECT_EQ(Valor("SELECT bomba || ' ' || codcb || ' ' || total || ' ' || pu FROM abastecimentos"),
            "01 04 54.90 5.490");
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "<null>");
  // The attendant comes from the nozzle's responsible employee.
  EXPECT_EQ(Valor("SELECT idfrentista FROM abastecimentos"), "007");
  // Sealed with the station's key over the stored row.
  EXPECT_EQ(Valor("SELECT cri_ds_md5 FROM cripto WHERE cri_id_registro = $1", {std::stoi(controle)}),
            testing::Md5Hex(Valor("SELECT json_strip_nulls(row_to_json(a))::text FROM abastecimentos a") +
                            testing::kChaveIntegridadeTeste));
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), "1010.000");
  EXPECT_EQ(Valor("SELECT qtdeat FROM tanques"), "4990.000");
  EXPECT_EQ(Valor("SELECT abi_cd_abastecimento || '/' || abi_cd_impressora FROM abastecimento_impressora"),
            controle + "/3");
  EXPECT_EQ(UltimoReg(), std::to_string(registro));
  EXPECT_EQ(automacao->Concentradores()[0]->con_cd_ultimo_reg, registro);
  EXPECT_EQ(Ponteiro(), 1u);
  EXPECT_EQ(Quadros("(&I)"), 1u);
  EXPECT_FALSE(automacao->vConexao().InTransaction());

  // Nothing left: a further cycle stores nothing and sends no increment.
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 1);
  EXPECT_EQ(Quadros("(&I)"), 1u);
}

TEST_F(AutomacaoAbastecimentoTest, TenFuelingsNeedTenCyclesAndArriveInRegisterOrder) {
  std::vector<std::string> registros;
  for (int i = 1; i <= 10; ++i) registros.push_back(std::to_string(Abastece("04 " + std::to_string(i) + " 5,49")));
  auto automacao = AutomacaoConectada();

  for (int ciclo = 1; ciclo <= 10; ++ciclo) {
    automacao->ProcessoLeitura();
    ASSERT_EQ(Fuelings(), ciclo);
    EXPECT_EQ(Ponteiro(), static_cast<std::size_t>(ciclo));
    EXPECT_EQ(UltimoReg(), registros[static_cast<std::size_t>(ciclo - 1)]);
  }
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 10);

  std::string esperado;
  for (const auto& r : registros) esperado += (esperado.empty() ? "" : ",") + r;
  EXPECT_EQ(Valor("SELECT string_agg(regcbc::text, ',' ORDER BY controle) FROM abastecimentos"), esperado);
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu IS NULL"), "10");
  EXPECT_EQ(Quadros("(&I)"), 10u);
}

TEST_F(AutomacaoAbastecimentoTest, ABlockedReadingReadsNothingAndLeavesThePointer) {
  struct Caso {
    const char* nome;
    bool bloqueadoPdv;
    bool verificarDataCaixa;
    bool bloqueioCaixaGravado;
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
    conexao_->Execute("DELETE FROM fechacaixa");
    conexao_->Execute("INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv) VALUES ('1', $1::date, 'N', '001')",
                      {TDateTime(TDateTime::Agora().Dias() + caso.diasDoCaixa).TextoIsoData()});
    conexao_->Execute(
        "UPDATE concentrador SET con_bl_leitura_abast_bloq = $1, con_bl_verificar_data_caixa = $2, "
        "con_bl_leitura_abast_bloq_caixa = $3",
        {caso.bloqueadoPdv, caso.verificarDataCaixa, caso.bloqueioCaixaGravado});
    if (Ponteiro() == simulador_->Simulador().Memoria()) Abastece("04 2 5,49");
    const std::size_t ponteiro = Ponteiro();
    const int gravados = Fuelings();
    const std::size_t leituras = QuadrosIniciados("(&A");

    automacao->ProcessoLeitura();

    if (caso.bloqueia) {
      EXPECT_EQ(Fuelings(), gravados);
      EXPECT_EQ(Ponteiro(), ponteiro);
      EXPECT_EQ(QuadrosIniciados("(&A"), leituras);
      EXPECT_EQ(Valor("SELECT con_bl_leitura_abast_bloq_caixa FROM concentrador"),
                caso.bloqueioCaixaGravado || caso.verificarDataCaixa ? "t" : "f");
    } else {
      EXPECT_EQ(Fuelings(), gravados + 1);
      EXPECT_EQ(Ponteiro(), ponteiro + 1);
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
  ASSERT_EQ(UltimoReg(), "<null>");

  automacao->ProcessoLeitura();  // the controller holds nothing

  EXPECT_EQ(UltimoReg(), "41");
  EXPECT_EQ(automacao->Concentradores()[0]->con_cd_ultimo_reg, 41);

  const int registro = Abastece("04 3 5,49 registro=42");
  automacao->ProcessoLeitura();
  EXPECT_EQ(UltimoReg(), std::to_string(registro));
}

TEST_F(AutomacaoAbastecimentoTest, ARejectedFuelingIsKeptWithXAndThePointerMovesOn) {
  // No litres: the totalizer did not move since the nozzle's last fueling.
  Abastece("04 0 5,49");
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();
  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos"), "X");
  EXPECT_NE(Valor("SELECT motivo_erro FROM abastecimentos"), "<null>");
  EXPECT_EQ(Valor("SELECT count(*) FROM cripto"), "1");
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimento_impressora"), "0");
  EXPECT_EQ(Valor("SELECT qtdeat FROM tanques"), "5000.000");
  EXPECT_EQ(Ponteiro(), 1u);
  EXPECT_EQ(Quadros("(&I)"), 1u);
}

TEST_F(AutomacaoAbastecimentoTest, APriceOtherThanTheRegisteredOneSendsLevelABackAfterStoring) {
  ASSERT_EQ(Comando("bico 04 preco=4,99"), "ok");
  Abastece("04 10 4,99");
  auto automacao = AutomacaoConectada();

  automacao->ProcessoLeitura();

  ASSERT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT pu FROM abastecimentos"), "4.990");
  EXPECT_EQ(PrecoA("04"), 5490);
  // Stored and taken over first, then the price.
  const auto quadros = simulador_->Simulador().Quadros();
  const auto incremento = std::find(quadros.begin(), quadros.end(), "(&I)");
  const auto preco = std::find_if(quadros.begin(), quadros.end(),
                                  [](const std::string& q) { return q.rfind("(&U04", 0) == 0; });
  ASSERT_NE(incremento, quadros.end());
  ASSERT_NE(preco, quadros.end());
  EXPECT_LT(incremento - quadros.begin(), preco - quadros.begin());
}

TEST_F(AutomacaoAbastecimentoTest, WithCardPricesTheReadersNozzlesGoBackAndARefusedOneIsTriedSixTimes) {
  // Nozzles 01 and 02 behind reader 01 are known to the controller; 03 is
  // not, so the controller refuses its price every time.
  InsereBico("02", "05");
  InsereBico("03", "09");
  conexao_->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01'");
  conexao_->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true");
  conexao_->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco) "
      "VALUES ('0000000000001234', '1', 'V', 4.99)");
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
  EXPECT_EQ(QuadrosIniciados("(&U09"), 6u);
  EXPECT_EQ(Esperas(std::chrono::milliseconds(1000)), 5u);
  EXPECT_EQ(Valor("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido"), "0");
  const std::string log = testing::TextoDoLog();
  EXPECT_NE(log.find("Bico:01 Codigo Concentrador:04Preco:5,490"), std::string::npos);
  EXPECT_NE(log.find("Bico:03 Codigo Concentrador:09Preco:5,490"), std::string::npos);
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(Ocorrencias(log, "Retentar Troca " + std::to_string(i) + "/5"), 1u) << i;
  EXPECT_EQ(Ocorrencias(log, "Retentar Troca 6/5"), 0u);
}

TEST_F(AutomacaoAbastecimentoTest, AnUnknownNozzleCodeRequestsARestartMovingThePointerOnlyWhenDiscarding) {
  struct Caso {
    bool descartar;
    std::size_t ponteiroDepois;
  };
  for (const Caso caso : {Caso{false, 0}, Caso{true, 1}}) {
    SCOPED_TRACE(caso.descartar ? "descartando" : "sem descartar");
    conexao_->Execute("UPDATE concentrador SET con_bl_descartar_abast_bico = $1, con_cd_ultimo_reg = 7",
                      {caso.descartar});
    simulador_ = std::make_unique<testing::SimuladorCompanytecTeste>();
    conexao_->Execute("UPDATE concentrador SET con_cd_porta_tcp = $1", {simulador_->Porta()});
    Abastece("06 10 5,49");  // no nozzle has code 06
    auto automacao = AutomacaoConectada();

    try {
      automacao->ProcessoLeitura();
      ADD_FAILURE() << "sem pedido de reinicio";
    } catch (const PedidoReinicio& pedido) {
      EXPECT_EQ(pedido.origem, "TAutomacao.lerAbastecimentos");
    }

    EXPECT_FALSE(automacao->vConexao().InTransaction());
    EXPECT_EQ(Fuelings(), 0);
    EXPECT_EQ(Ponteiro(), caso.ponteiroDepois);
    EXPECT_EQ(UltimoReg(), "7");
  }
  EXPECT_EQ(Ocorrencias(testing::TextoDoLog(), "MEMORIA INCREMENTADA POIS ESTA HABILITADA A OPCAO DE DESCARTAR ABASTECIMENTOS DE "
                                 "BICOS NAO CADASTRADOS."),
            1u);
}

TEST_F(AutomacaoAbastecimentoTest, WithoutAnOpenTillTheRestartLeavesNoTransactionOpen) {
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
  conexao_->Execute("UPDATE bombas SET bic_ds_cod_virgula = '3A' WHERE codbom = '01'");
  ASSERT_EQ(Comando("bico 04 preco=4,99"), "ok");
  Abastece("04 10 4,99");
  auto automacao = AutomacaoConectada();

  EXPECT_THROW(automacao->ProcessoLeitura(), PedidoReinicio);

  EXPECT_FALSE(automacao->vConexao().InTransaction());
  EXPECT_EQ(Valor("SELECT bic_ds_cod_virgula FROM bombas WHERE codbom = '01'"), "3E");
  EXPECT_EQ(automacao->Concentradores()[0]->Bicos()->at(0)->bic_ds_cod_virgula, "3E");
  // Sent with the new decimal code: three places in the price.
  EXPECT_EQ(PrecoA("04"), 5490);
  EXPECT_EQ(Fuelings(), 0);
  EXPECT_EQ(Ponteiro(), 0u);
  EXPECT_NE(testing::TextoDoLog().find("COD VIRGULA ALTERADO."), std::string::npos);
}

TEST_F(AutomacaoAbastecimentoTest, AFailedFinishRollsBackAndTheFuelingIsStoredOnceNextCycle) {
  struct Caso {
    const char* nome;
    const char* falha;
    const char* desfaz;
  };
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

    automacao->ProcessoLeitura();

    EXPECT_FALSE(automacao->vConexao().InTransaction());
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Valor("SELECT count(*) FROM cripto"), std::to_string(gravados));
    EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), encerrante);
    EXPECT_EQ(Ponteiro(), ponteiro);
    EXPECT_EQ(UltimoReg(), ultimoReg);
    EXPECT_EQ(std::to_string(automacao->Concentradores()[0]->con_cd_ultimo_reg), ultimoReg);

    conexao_->Execute(caso.desfaz);
    automacao->ProcessoLeitura();
    automacao->ProcessoLeitura();

    ++gravados;
    ++ponteiro;
    EXPECT_EQ(Fuelings(), gravados);
    EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE regcbc = $1", {registro}), "1");
    EXPECT_EQ(Ponteiro(), ponteiro);
    EXPECT_EQ(UltimoReg(), std::to_string(registro));
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  EXPECT_EQ(Valor("SELECT situacao || codabastecimento FROM preset_bico_bomba"),
            "R" + Valor("SELECT min(controle) FROM abastecimentos"));
}

TEST_F(AutomacaoAbastecimentoTest, AStoringErrorPropagatesRolledBackAndTheFuelingComesBack) {
  EscreveIni(false);  // no integrity key: nothing may be stored
  const int registro = Abastece("04 10 5,49");
  auto automacao = AutomacaoConectada();

  EXPECT_THROW(automacao->ProcessoLeitura(), std::exception);

  EXPECT_FALSE(automacao->vConexao().InTransaction());
  EXPECT_EQ(Fuelings(), 0);
  EXPECT_EQ(Ponteiro(), 0u);
  EXPECT_EQ(Quadros("(&I)"), 0u);
  EXPECT_EQ(UltimoReg(), "<null>");
  EXPECT_NE(testing::TextoDoLog().find("Erro ao gravar abastecimento (REGCBC " + std::to_string(registro) + ")"),
            std::string::npos);

  EscreveIni(true);
  automacao->ProcessoLeitura();
  EXPECT_EQ(Fuelings(), 1);
  EXPECT_EQ(Ponteiro(), 1u);
  EXPECT_EQ(UltimoReg(), std::to_string(registro));
}

TEST_F(AutomacaoAbastecimentoTest, AFuelingCommittedWhileThePointerStayedIsNotStoredTwice) {
  // Date and time fixed, so the same record can be made again below.
  const std::string registroFixo = "04 10 5,49 data=10/03/2025 hora=10:00";
  const int registro = Abastece(registroFixo);
  // The increment never reaches the controller.
  simulador_->Simulador().DefineObservador([](const std::string& quadro) { return quadro != "(&I)"; });
  {
    auto automacao = AutomacaoConectada();
    automacao->ProcessoLeitura();
  }
  ASSERT_EQ(Fuelings(), 1);
  ASSERT_EQ(Ponteiro(), 0u);
  ASSERT_EQ(UltimoReg(), std::to_string(registro));

  // The process starts again and meets the same fueling.
  simulador_->Simulador().DefineObservador({});
  auto automacao = AutomacaoConectada();
  automacao->ProcessoLeitura();

  EXPECT_EQ(Fuelings(), 1);
  EXPECT_EQ(Valor("SELECT count(*) FROM abastecimentos WHERE imprimiu = 'X'"), "0");
  EXPECT_EQ(Ponteiro(), 1u);
  EXPECT_EQ(Valor("SELECT bic_vl_encerrante_automacao FROM bombas WHERE codbom = '01'"), "1010.000");
  EXPECT_NE(testing::TextoDoLog().find("Abastecimento ja gravado (REGCBC " + std::to_string(registro) + ") - ponteiro incrementado"),
            std::string::npos);

  // The same raw record under another register than the last committed one
  // is a duplicate for the validation: kept as rejected.
  Abastece("04 3 5,49");
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 2);
  ASSERT_EQ(Comando("bico 04 encerrante=1000"), "ok");
  Abastece(registroFixo + " registro=" + std::to_string(registro));
  automacao->ProcessoLeitura();
  ASSERT_EQ(Fuelings(), 3);
  EXPECT_EQ(Valor("SELECT count(DISTINCT trim(string_full)) FROM abastecimentos WHERE regcbc = $1", {registro}),
            "1");
  EXPECT_EQ(Valor("SELECT imprimiu FROM abastecimentos WHERE controle = (SELECT max(controle) FROM abastecimentos)"),
            "X");
  EXPECT_EQ(Ponteiro(), 3u);
}

}  // namespace
}  // namespace korvane
