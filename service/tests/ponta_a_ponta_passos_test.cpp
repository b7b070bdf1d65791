// The nozzle steps of the reading cycle with the real program: states and
// running values stored from the controller, a camera plate whose vehicle
// takes another fuel stops the delivery, nozzles with too many pending
// fuelings blocked and released, presets sent to the pump and closed by
// their fueling, and the controller's card list kept equal to the employees.
#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "service/tests/estacao_ponta_a_ponta.hpp"
#include "testsupport/retaguarda_teste.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaPassos : public EstacaoPontaAPonta {
 protected:
  // Every turn of the controller starts with a fueling read ("&A"): a turn
  // that starts after this call began after whatever the test did before.
  bool EsperaCiclos(int ciclos) {
    const int base = LeiturasDeAbastecimento();
    return Ate([&] { return LeiturasDeAbastecimento() >= base + ciclos; });
  }
  // Frames that reached the controller starting with "(" + prefixo.
  std::vector<std::string> QuadrosCom(const std::string& prefixo) {
    std::vector<std::string> achados;
    for (const auto& quadro : Controlador().Simulador().Quadros())
      if (quadro.rfind("(" + prefixo, 0) == 0) achados.push_back(quadro);
    return achados;
  }
  // Position of the first such frame; -1 when none.
  long PrimeiroQuadro(const std::string& prefixo) {
    const auto quadros = Controlador().Simulador().Quadros();
    for (std::size_t i = 0; i < quadros.size(); ++i)
      if (quadros[i].rfind("(" + prefixo, 0) == 0) return static_cast<long>(i);
    return -1;
  }
  std::vector<std::string> CartoesNoControlador() {
    std::vector<std::string> cartoes;
    for (const auto& c : Controlador().Simulador().Cartoes())
      if (!c.apagado) cartoes.push_back(c.cartao);
    return cartoes;
  }
  // Permission, control and time windows the card was stored with; empty when absent.
  std::string GravacaoDoCartao(const std::string& cartao) {
    for (const auto& c : Controlador().Simulador().Cartoes())
      if (!c.apagado && c.cartao == cartao) return c.permissao + c.controle + " " + c.janelas;
    return {};
  }
  std::string EstadoNaBomba(const std::string& codigo) {
    return std::string(1, Controlador().Simulador().Bico(codigo)->estado);
  }
  // State and running value of every sample nozzle, "01=L/0.000,...".
  std::string Estados() {
    return Campo(
        "SELECT string_agg(codbom || '=' || coalesce(bic_fl_status, '<null>') || '/' || "
        "coalesce(bic_vl_valor_andamento::text, '<null>'), ',' ORDER BY codbom) FROM bombas "
        "WHERE bic_cd_concentrador = 1");
  }

  void Frentista(const std::string& matricula, const std::string& cartao) {
    Conecta()->Execute(
        "INSERT INTO funcionarios (nome, matr, cartaoidentfid, inativo, fun_tm_inicio_turno, fun_tm_final_turno) "
        "VALUES ('FRENTISTA ' || $1, $1, $2, 'N', '06:00', '14:00')",
        {matricula, cartao});
  }

  // The back office's vehicle data for a plate.
  void RespondePlaca(const std::string& placa, const std::string& combustivel, const std::string& modelo) {
    retaguarda_->RespondeSempre("GET", "/PLACA_FIPE/" + placa,
                                testing::Json(200, R"({"RET":0,"OBJ":{"PFI_DS_COMBUSTIVEL":")" + combustivel +
                                                       R"(","PFI_DS_MARCA_MODELO":")" + modelo + R"("}})"));
  }
  // Nozzle 01 (gasoline) gets camera zone 1 and the fuel check.
  void CameraNoBico01(pg::Connection& conexao) {
    conexao.Execute(
        "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
        "zoc_cd_final_x) VALUES (1, 'ILHA 1', 'CAMERA 1', 0, 100)");
    conexao.Execute("UPDATE bombas SET bic_cd_zona_camera = 1, bic_bl_validar_produto = true WHERE codbom = '01'");
  }
  void LePlaca(pg::Connection& conexao, const std::string& placa) {
    conexao.Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) "
        "VALUES ($1, localtimestamp, 1)",
        {placa});
  }
  // A money preset of 30,00 on nozzle 01 (04 at the controller).
  int NovoPreset(const std::string& matricula, double precoEspecial) {
    return std::stoi(Campo(
        "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, "
        "pbb_cd_tipo_preset, preco_especial) VALUES ('01', '001', $1, '00001', 30.00, 'P', 1, $2) RETURNING idpreset",
        {matricula, precoEspecial}));
  }
  std::string Situacao(int idPreset) {
    return Campo("SELECT situacao FROM preset_bico_bomba WHERE idpreset = $1", {idPreset});
  }
  // The level-0 prices sent to nozzle 04, in order.
  std::vector<std::string> PrecosEnviados() {
    std::vector<std::string> precos;
    for (const auto& quadro : QuadrosCom("&U0400")) precos.push_back(quadro.substr(7, 4));
    return precos;
  }
  std::int64_t PrecoNaBomba() { return Controlador().Simulador().Bico("04")->precos[0]; }

};

TEST_F(PontaAPontaPassos, EstadosEValoresDosBicosSeguemOControlador) {
  const std::string livres = "01=L/0.000,02=L/0.000,03=L/0.000";
  if (!MontaEstacao()) return;
  Conecta()->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Estados() == livres; })) << Estados() << "\n" << Diagnostico();

  Comando("levanta 04 12,34");
  Comando("levanta 05");
  // A delivery that has just started reports 0: it is kept as 1000 so it reads as running.
  ASSERT_TRUE(Ate([&] { return Estados() == "01=A/12.340,02=A/1000.000,03=L/0.000"; }))
      << Estados() << "\n" << Diagnostico();
  // The raw status answer is kept with the controller: nozzle 04 has the first place.
  ASSERT_TRUE(Ate([&] { return Campo("SELECT substr(con_ds_stringstatus, 1, 5) FROM concentrador") == "(SAAL"; }))
      << Campo("SELECT con_ds_stringstatus FROM concentrador");

  Comando("solta 04");
  Comando("solta 05");
  ASSERT_TRUE(Ate([&] { return Estados() == livres; })) << Estados() << "\n" << Diagnostico();

  // A nozzle the controller reports failing gets the time the failure was
  // first seen, kept while it lasts and cleared when it ends.
  Comando("estado 06 F");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_fl_status FROM bombas WHERE codbom = '03'") == "F"; }))
      << Diagnostico();
  const std::string falha = Campo("SELECT bic_ts_ultima_falha FROM bombas WHERE codbom = '03'");
  EXPECT_NE(falha, "<null>");
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT bic_ts_ultima_falha FROM bombas WHERE codbom = '03'"), falha);
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_ts_ultima_falha IS NOT NULL"), "1");
  Comando("estado 06 L");
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT bic_fl_status || coalesce(bic_ts_ultima_falha::text, '-') FROM bombas WHERE codbom = '03'") ==
           "L-";
  })) << Diagnostico();

  // A controller that stops answering shows every nozzle failing, and
  // answering again brings the states back.
  DefineAcao([](const std::string&) { return false; });
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT string_agg(coalesce(bic_fl_status, '<null>'), '' ORDER BY codbom) FROM bombas "
                 "WHERE bic_cd_concentrador = 1") == "FFF";
  })) << Estados() << "\n" << Diagnostico();
  DefineAcao({});
  ASSERT_TRUE(Ate([&] { return Estados() == livres; })) << Estados() << "\n" << Diagnostico();

  // Reading the states switched off: nothing is asked nor stored.
  Conecta()->Execute("UPDATE concentrador SET con_bl_ler_status = false");
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();  // the turn running at the change may still read them
  const std::string textoAntes = Campo("SELECT con_ds_stringstatus FROM concentrador");
  const std::size_t pedidosAntes = QuadrosCom("&S)").size();
  Comando("levanta 04 3");
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("&S)").size(), pedidosAntes);
  EXPECT_EQ(Campo("SELECT bic_fl_status FROM bombas WHERE codbom = '01'"), "L");
  EXPECT_EQ(Campo("SELECT con_ds_stringstatus FROM concentrador"), textoAntes);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPassos, PlacaDeVeiculoDeOutroCombustivelParaOAbastecimento) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  RespondePlaca("ABC1D23", "Diesel", "X");
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  // Nozzle 01 (gasoline) has the camera; 02, of the same pump, has none.
  CameraNoBico01(*conexao);
  conexao->Execute("UPDATE bombas SET bic_bl_validar_produto = true WHERE codbom = '02'");
  LePlaca(*conexao, "ABC1D23");
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_ds_ultima_placa FROM bombas WHERE codbom = '01'") == "ABC1D23"; }))
      << Diagnostico();
  EXPECT_EQ(Campo("SELECT fip_ds_placa || ' ' || fip_ds_combustivel || ' ' || fip_ds_modelo FROM fipe"),
            "ABC1D23 Diesel X");
  EXPECT_EQ(Campo("SELECT (fip_js_dados::jsonb #>> '{OBJ,PFI_DS_COMBUSTIVEL}') FROM fipe"), "Diesel");
  EXPECT_EQ(Campo("SELECT coalesce(bic_ds_ultima_placa, '<null>') FROM bombas WHERE codbom = '02'"), "<null>");
  // Idle, the nozzle is not stopped.
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_TRUE(QuadrosCom("&M").empty()) << Diagnostico();

  Comando("levanta 04 5");
  Comando("levanta 05 5");
  ASSERT_TRUE(Ate([&] { return !QuadrosCom("&M04S").empty(); })) << Diagnostico();
  EXPECT_EQ(EstadoNaBomba("04"), "L");
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  // Only the nozzle with the plate; and the plate was asked for once.
  EXPECT_EQ(QuadrosCom("&M").size(), 1u) << Diagnostico();
  EXPECT_EQ(EstadoNaBomba("05"), "A");
  EXPECT_EQ(retaguarda_->Contagem("/PLACA_FIPE/ABC1D23"), 1u);
  EXPECT_EQ(Campo("SELECT count(*) FROM fipe"), "1");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPassos, BicoComAbastecimentosPendentesDemaisEhBloqueadoELiberado) {
  if (!MontaEstacao()) return;
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  conexao->Execute("UPDATE empresa SET pcx_bl_bloq_bico_qtd_aberto = true");
  conexao->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'");
  IniciaServico();
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'"), "f");
  EXPECT_TRUE(QuadrosCom("&M").empty()) << Diagnostico();

  Abastece("04 10 5,899");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "t"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return EstadoNaBomba("04") == "B"; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos WHERE bomba = '01' AND imprimiu IS NULL"), "1");
  // The nozzle is blocked first and its sensor switched off only then: a
  // refused block never leaves a free nozzle whose reader is off.
  ASSERT_TRUE(Ate([&] { return PrimeiroQuadro("&M04I") >= 0; })) << Diagnostico();
  const long desliga = PrimeiroQuadro("&M04I");
  const long bloqueia = PrimeiroQuadro("&M04B");
  EXPECT_GE(bloqueia, 0) << Diagnostico();
  EXPECT_GT(desliga, bloqueia) << Diagnostico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT bic_fl_status || ' ' || bic_cd_qtd_abast FROM bombas WHERE codbom = '01'") == "B 1";
  })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT string_agg(codbom, ',') FROM bombas WHERE bic_bl_bloq_num_abast"), "01");

  // Blocked, the waiting vehicle cannot fuel.
  EXPECT_NE(Controlador().Simulador().Executa("levanta 04 1"), "ok");

  // Settled at the point of sale: released in the database and in the pump,
  // freed first and the reader switched on after.
  conexao->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "f"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return EstadoNaBomba("04") == "L"; })) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().Bico("04")->identificador; })) << Diagnostico();
  const long libera = PrimeiroQuadro("&M04L");
  EXPECT_GT(libera, bloqueia) << Diagnostico();
  EXPECT_GT(PrimeiroQuadro("&M04H"), libera) << Diagnostico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT bic_fl_status || ' ' || bic_cd_qtd_abast FROM bombas WHERE codbom = '01'") == "L 0";
  })) << Diagnostico();
  // Blocked once, released once.
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("&M04B").size(), 1u) << Diagnostico();
  EXPECT_EQ(QuadrosCom("&M04L").size(), 1u) << Diagnostico();
  EXPECT_EQ(QuadrosCom("&M04H").size(), 1u) << Diagnostico();
  // The next vehicle fuels.
  Comando("levanta 04 1");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_fl_status FROM bombas WHERE codbom = '01'") == "A"; }))
      << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPassos, PresetVaiABombaQuandoOBicoEstaLivreEEhFechadoPeloAbastecimento) {
  if (!MontaEstacao()) return;
  const std::string cartao = "0000000000004321";
  Frentista("00007", cartao);
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  conexao->Execute(
      "INSERT INTO preset_bico_bomba (codcb, codpdv, matfuncionario, idqprod, valor, situacao, pbb_cd_tipo_preset) "
      "VALUES ('01', '001', '00007', '00001', 50.00, 'P', 1)");
  // Delivering, the nozzle cannot take it: it waits as not sent.
  Comando("levanta 04 2");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_fl_status FROM bombas WHERE codbom = '01'") == "A"; }))
      << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT situacao FROM preset_bico_bomba"), "N");
  EXPECT_TRUE(QuadrosCom("?F04P").empty()) << Diagnostico();

  Comando("solta 04");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situacao FROM preset_bico_bomba") == "E"; })) << Diagnostico();
  // Money preset of 50,00 identified by the attendant's card, pump authorised.
  EXPECT_EQ(Controlador().Simulador().Bico("04")->ultimoPreset, "?F04P" + cartao + "0S00500099$00000");
  EXPECT_EQ(QuadrosCom("?F04P").size(), 1u) << Diagnostico();

  Abastece("04 8,476 5,899 valor=50,00");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situacao FROM preset_bico_bomba") == "R"; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM abastecimentos"), "1");
  EXPECT_EQ(Campo("SELECT p.codabastecimento = a.controle AND p.valor_realizado = a.total "
                  "FROM preset_bico_bomba p, abastecimentos a"),
            "t");
  EXPECT_EQ(Campo("SELECT total FROM abastecimentos"), "50.00");
  EXPECT_EQ(Campo("SELECT idfrentista FROM abastecimentos"), "00007");
  // Sent once: a running preset is not sent again.
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("?F04P").size(), 1u) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPassos, CartoesDoControladorSeguemOsFuncionarios) {
  if (!MontaEstacao()) return;
  const std::string cartao = "00000000AB12CD34";
  const std::string semDono = "9999999999999999";
  Frentista("00007", cartao);
  auto conexao = Conecta();
  conexao->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-1' WHERE matr = '00007'");
  conexao->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("cartao grava " + semDono);
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return CartoesNoControlador() == std::vector<std::string>{cartao}; }))
      << ::testing::PrintToString(CartoesNoControlador()) << "\n"
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios") == "md5-1"; }))
      << Diagnostico();
  // The shift 06:00 to 14:00 is its only window.
  EXPECT_EQ(GravacaoDoCartao(cartao), "27 0600140000000000");
  // In step: the card is not sent again.
  const std::size_t cadastros = QuadrosCom("?F27G").size();
  EXPECT_EQ(cadastros, 1u) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("?F27G").size(), cadastros);

  // Only the shift changed: the card is registered again with its new window,
  // once.
  conexao->Execute(
      "UPDATE funcionarios SET fun_tm_inicio_turno = '14:00', fun_tm_final_turno = '22:00', fun_ds_md5 = 'md5-2' "
      "WHERE matr = '00007'");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios") == "md5-2"; }))
      << Diagnostico();
  EXPECT_EQ(GravacaoDoCartao(cartao), "27 1400220000000000");
  EXPECT_EQ(CartoesNoControlador(), std::vector<std::string>{cartao});
  EXPECT_EQ(QuadrosCom("?F27G").size(), cadastros + 1) << Diagnostico();

  conexao->Execute("UPDATE funcionarios SET inativo = 'S', fun_ds_md5 = 'md5-3' WHERE matr = '00007'");
  ASSERT_TRUE(Ate([&] { return CartoesNoControlador().empty(); }))
      << ::testing::PrintToString(CartoesNoControlador()) << "\n"
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios") == "md5-3"; }))
      << Diagnostico();
  EXPECT_EQ(QuadrosCom("?F27G").size(), cadastros + 1);

  // The card handed on to a new attendant; then the old, inactive, one
  // changes: it has nothing to delete, and the list is not read again.
  Frentista("00009", cartao);
  conexao->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-9' WHERE matr = '00009'");
  ASSERT_TRUE(Ate([&] { return CartoesNoControlador() == std::vector<std::string>{cartao}; })) << Diagnostico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios WHERE matr = '00009'") == "md5-9";
  })) << Diagnostico();
  conexao->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-4' WHERE matr = '00007'");
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios WHERE matr = '00007'") == "md5-4";
  })) << Diagnostico();
  const std::size_t leituras = QuadrosCom("?LF").size();
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("?LF").size(), leituras) << Diagnostico();
  EXPECT_EQ(CartoesNoControlador(), std::vector<std::string>{cartao});
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The card list breaks off at one slot: the part read is no list, so no
// employee is marked synchronised (the inactive one's card lies after the
// break) until the list is read to its end.
TEST_F(PontaAPontaPassos, ListaDeCartoesInterrompidaNaoMarcaNinguem) {
  if (!MontaEstacao()) return;
  const std::string ativo = "00000000AB12CD34", semDono = "1111111111111111", inativo = "B328000000000025";
  Frentista("00007", ativo);
  Frentista("00008", inativo);
  auto conexao = Conecta();
  conexao->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-' || matr");
  conexao->Execute("UPDATE funcionarios SET inativo = 'S' WHERE matr = '00008'");
  conexao->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  for (const auto& cartao : {ativo, semDono, inativo}) Comando("cartao grava " + cartao);
  auto mudo = std::make_shared<std::atomic<bool>>(true);
  auto calados = std::make_shared<std::atomic<int>>(0);
  DefineAcao([mudo, calados](const std::string& quadro) {
    if (!*mudo || quadro.rfind("(?LF000002", 0) != 0) return true;
    ++*calados;
    return false;
  });
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return *calados >= 2; })) << Diagnostico();
  const std::string marcados = "SELECT count(fun_ds_md5_cartao_idf) FROM funcionarios";
  EXPECT_EQ(Campo(marcados), "0") << Diagnostico();
  EXPECT_EQ(CartoesNoControlador(), (std::vector<std::string>{ativo, semDono, inativo}));

  *mudo = false;
  ASSERT_TRUE(Ate([&] { return Campo(marcados) == "2"; })) << Diagnostico();
  EXPECT_EQ(CartoesNoControlador(), std::vector<std::string>{ativo});
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// A preset that cannot be built is refused once and the turn goes on; the
// special price sent for it goes back to the normal one at once.
TEST_F(PontaAPontaPassos, PresetSemCartaoDoFrentistaEhRecusadoEOPrecoNormalVolta) {
  if (!MontaEstacao()) return;
  Frentista("00008", "123");  // not a 16-character card
  Frentista("00007", "0000000000004321");
  auto conexao = Conecta();
  conexao->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-1' WHERE matr = '00007'");
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true, con_bl_sincronizar_idf = true");
  const std::int64_t normal = PrecoNaBomba();
  const int preset = NovoPreset("00008", 4.99);
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return Situacao(preset) == "N"; })) << Diagnostico();
  // The steps after the preset ran in the same turn: the card step stored the card.
  ASSERT_TRUE(Ate([&] { return Campo("SELECT fun_ds_md5_cartao_idf FROM funcionarios WHERE matr = '00007'") ==
                               "md5-1"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return PrecosEnviados().size() == 2; })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  // Special price, then the normal one back; neither sent again, the preset not retried.
  EXPECT_EQ(PrecosEnviados(), (std::vector<std::string>{"4990", std::to_string(normal)})) << Diagnostico();
  EXPECT_EQ(PrecoNaBomba(), normal);
  EXPECT_TRUE(QuadrosCom("?F04P").empty()) << Diagnostico();
  EXPECT_EQ(Situacao(preset), "N");
  EXPECT_EQ(Programa().Inicios(), 1) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// A preset frame the controller refuses takes its special price back with
// it; the next attempt sends both again.
TEST_F(PontaAPontaPassos, PresetRecusadoPeloControladorLevaOPrecoEspecialEmbora) {
  if (!MontaEstacao()) return;
  const std::string cartao = "0000000000004321";
  Frentista("00007", cartao);
  Comando("recusa preset 1");
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  const std::int64_t normal = PrecoNaBomba();
  const int preset = NovoPreset("00007", 4.99);
  IniciaServico();

  ASSERT_TRUE(Ate([&] { return Situacao(preset) == "E"; })) << Diagnostico();
  EXPECT_EQ(PrecosEnviados(), (std::vector<std::string>{"4990", std::to_string(normal), "4990"})) << Diagnostico();
  EXPECT_EQ(Controlador().Simulador().Bico("04")->ultimoPreset, "?F04P" + cartao + "0S00300099$00000");
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(PrecosEnviados().size(), 3u) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// A cancellation made at the point of sale while the preset was being sent stays.
TEST_F(PontaAPontaPassos, CancelamentoNoCaixaDuranteOEnvioNaoEhSobrescrito) {
  if (!MontaEstacao()) return;
  Frentista("00007", "0000000000004321");
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  const int preset = NovoPreset("00007", 0);
  // The terminal cancels it the moment the preset frame reaches the controller.
  DefineAcao([this, preset](const std::string& quadro) {
    if (quadro.rfind("(?F04P", 0) == 0)
      Conecta()->Execute("UPDATE preset_bico_bomba SET situacao = 'C' WHERE idpreset = $1", {preset});
    return true;
  });
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return !QuadrosCom("?F04P").empty(); })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(Situacao(preset), "C");
  EXPECT_EQ(QuadrosCom("?F04P").size(), 1u) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The camera plate belongs to one fueling: after a vehicle stopped for the
// wrong fuel, the next one on the nozzle is judged by its own plate.
TEST_F(PontaAPontaPassos, PlacaDoVeiculoAnteriorNaoParaOProximo) {
  if (!MontaEstacao()) return;
  AbreRetaguarda();
  RespondePlaca("ABC1D23", "Diesel", "X");
  RespondePlaca("XYZ9K87", "Gasolina", "Y");
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  CameraNoBico01(*conexao);
  LePlaca(*conexao, "ABC1D23");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_ds_ultima_placa FROM bombas WHERE codbom = '01'") == "ABC1D23"; }))
      << Diagnostico();

  // The diesel car at the gasoline nozzle is stopped.
  Comando("levanta 04 5");
  ASSERT_TRUE(Ate([&] { return !QuadrosCom("&M04S").empty(); })) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT coalesce(bic_ds_ultima_placa, '-') FROM bombas WHERE codbom = '01'") ==
                               "-"; }))
      << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(2)) << Diagnostico();
  EXPECT_EQ(Campo("SELECT coalesce(bic_ds_ultima_placa, '-') FROM bombas WHERE codbom = '01'"), "-");

  // The next vehicle, a gasoline car, fuels with its own plate.
  LePlaca(*conexao, "XYZ9K87");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_ds_ultima_placa FROM bombas WHERE codbom = '01'") == "XYZ9K87"; }))
      << Diagnostico();
  Comando("levanta 04 5");
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  EXPECT_EQ(QuadrosCom("&M04S").size(), 1u) << Diagnostico();
  EXPECT_EQ(EstadoNaBomba("04"), "A");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
