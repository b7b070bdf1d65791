// The real program killed while a pump is in a state only it can undo (a
// normal-price return the pump refused, a reader left off after a release,
// a card price taken behind a lost answer):
// systemd starts it again and the pump is back at its normal state within a
// few cycles, because the way back was in the station database.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaEstadoTemporario : public EstacaoPontaAPonta {
 protected:
  std::int64_t PrecoNaBomba() { return Controlador().Simulador().Bico("04")->precos[0]; }
  std::string Linha(const std::string& colunas) {
    return Campo("SELECT " + colunas + " FROM estado_temporario_bico WHERE etb_cd_bico = '01'");
  }
  // Kills the running copy and waits for the supervisor to start the next.
  void MataEEsperaONovo() {
    const int inicios = Programa().Inicios();
    ASSERT_TRUE(Programa().MataComSigkill());
    ASSERT_TRUE(Programa().EsperaInicios(inicios + 1, 60s)) << Diagnostico();
  }
};

// A preset sold at its special price of 5,500 (normal 5,899); the pump
// refuses the return and the program is killed. Started again, it sends the
// normal price, so the next customer does not pay 5,500.
TEST_F(PontaAPontaEstadoTemporario, UmRetornoRecusadoChegaABombaDepoisDeUmaMorte) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute(
      "INSERT INTO funcionarios (nome, matr, cartaoidentfid, inativo, fun_tm_inicio_turno, fun_tm_final_turno) "
      "VALUES ('FRENTISTA', '00007', '0000000000004321', 'N', '06:00', '14:00')");
  const int preset = std::stoi(Campo(
      "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, pbb_cd_tipo_preset, "
      "preco_especial) VALUES ('01', '001', '00007', '00001', 55.00, 'P', 1, 5.5) RETURNING idpreset"));
  IniciaServico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT situacao FROM preset_bico_bomba WHERE idpreset = $1", {preset}) == "E";
  })) << Diagnostico();
  ASSERT_EQ(PrecoNaBomba(), 5500);

  Comando("recusa preco 100000 04");
  Abastece("04 10 5,500");
  ASSERT_TRUE(Ate([&] { return Linha("etb_bl_volta_preco") == "t"; })) << Diagnostico();
  MataEEsperaONovo();
  Comando("recusa preco 0 04");

  ASSERT_TRUE(Ate([&] { return PrecoNaBomba() == 5899; }, 30s)) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM estado_temporario_bico") == "0"; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT situacao FROM preset_bico_bomba WHERE idpreset = $1", {preset}), "R");
  // The next customer pays the normal price.
  Abastece("04 10 5,899");
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT string_agg(pu::text, ',' ORDER BY controle) FROM abastecimentos"), "5.500,5.899");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Released after its pending fuelings were settled, the pump took the
// release but not the reader's switch; the program is killed. Started
// again, it switches the reader on.
TEST_F(PontaAPontaEstadoTemporario, UmLeitorDevidoEhReligadoDepoisDeUmaMorte) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute("UPDATE empresa SET pcx_bl_bloq_bico_qtd_aberto = true");
  conexao->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'");
  IniciaServico();
  Abastece("04 10 5,899");
  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().Bico("04")->estado == 'B'; })) << Diagnostico();
  ASSERT_FALSE(Controlador().Simulador().Bico("04")->identificador);

  // The reader's switch never gets an answer.
  DefineAcao([](const std::string& quadro) { return quadro.rfind("(&M04H", 0) != 0; });
  conexao->Execute("UPDATE abastecimentos SET imprimiu = 'S'");
  ASSERT_TRUE(Ate([&] { return Linha("etb_bl_leitor_desligado") == "t"; })) << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Bico("04")->estado, 'L');
  // The pump is free: so says the database.
  EXPECT_EQ(Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'"), "f");
  MataEEsperaONovo();
  DefineAcao({});

  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().Bico("04")->identificador; }, 30s)) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM estado_temporario_bico") == "0"; })) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// A card price the pump took while its answer was lost; the program is
// killed and starts again after the read's return time: the pump gets the
// normal price back and no card process is left open.
TEST_F(PontaAPontaEstadoTemporario, UmPrecoDeCartaoSemRespostaVoltaAoNormalDepoisDeUmaMorte) {
  if (!MontaEstacao()) return;
  const std::string cartao = "0000000000012345";
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  conexao->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
  conexao->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
      "cpp_fl_bc_preco_venda) VALUES ($1, '00001', 'V', 5.500, 'A')",
      {cartao});
  // Restarted only after a pause long enough to age the read meanwhile.
  Programa().Inicia({}, 3s);

  // Every price the pump takes at nozzle 04 goes unanswered.
  DefineAcao([this](const std::string& quadro) {
    if (quadro.rfind("(&U04", 0) == 0) Controlador().Simulador().Executa("mudo 1");
    return true;
  });
  Comando("cartao le " + cartao + " 01");
  ASSERT_TRUE(Ate([&] { return Linha("etb_fl_preco || ' ' || etb_bl_preco_confirmado") == "C false"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return PrecoNaBomba() == 5500; })) << Diagnostico();
  const int inicios = Programa().Inicios();
  ASSERT_TRUE(Programa().MataComSigkill());
  DefineAcao({});
  conexao->Execute("UPDATE estado_temporario_bico SET etb_ts_preco = localtimestamp - interval '2 minutes'");
  ASSERT_TRUE(Programa().EsperaInicios(inicios + 1, 60s)) << Diagnostico();

  ASSERT_TRUE(Ate([&] { return PrecoNaBomba() == 5899; }, 30s)) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM estado_temporario_bico") == "0"; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM alteracao_preco_cartao WHERE NOT apc_bl_processo_concluido"), "0");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
