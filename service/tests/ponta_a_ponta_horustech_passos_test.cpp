// The card and nozzle steps of the reading cycle against a Horustech
// controller with the real program: the card list kept equal to the
// employees, card reads stored before they are acknowledged and their card
// price sent, and a nozzle blocked and released so the next vehicle fuels.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers/campos/quadro_horustech.hpp"
#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

class PontaAPontaHorustechPassos : public EstacaoPontaAPonta {
 protected:
  bool Monta() { return MontaEstacao(Ligacao::Tcp, Servidor::Compartilhado, Familia::Horustech); }
  simulador::SimuladorHorustech& Sim() { return ControladorHorustech().Simulador(); }
  bool EsperaCiclos(int ciclos) {
    const int base = LeiturasDeAbastecimento();
    return Ate([&] { return LeiturasDeAbastecimento() >= base + ciclos; });
  }
  std::size_t Quantos(const std::string& quadro) {
    std::size_t n = 0;
    for (const auto& q : Sim().Quadros()) n += q == quadro ? 1 : 0;
    return n;
  }
  long Primeiro(const std::string& quadro) {
    const auto quadros = Sim().Quadros();
    for (std::size_t i = 0; i < quadros.size(); ++i)
      if (quadros[i] == quadro) return static_cast<long>(i);
    return -1;
  }
  void Funcionario(const std::string& matricula, const std::string& cartao, const std::string& inativo) {
    Conecta()->Execute(
        "INSERT INTO funcionarios (nome, matr, cartaoidentfid, inativo, fun_ds_md5, fun_tm_inicio_turno, "
        "fun_tm_final_turno) VALUES ('FRENTISTA ' || $1, $1, $2, $3, 'md5-' || $1, '06:00', '14:00')",
        {matricula, cartao, inativo});
  }
  // Card pricing on, nozzle 04 under reader "04" (the controller names a
  // reader by the first nozzle under it) and a card price of 5,500 for cartao.
  void PrecoDeCartao(const std::string& cartao) {
    auto conexao = Conecta();
    conexao->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 30");
    conexao->Execute("UPDATE bombas SET bic_ds_sensor_idf = '04' WHERE codbom = '01'");
    conexao->Execute(
        "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
        "cpp_fl_bc_preco_venda) VALUES ($1, '00001', 'V', 5.500, 'A')",
        {cartao});
  }
  std::string Sincronizado(const std::string& matricula) {
    return Campo("SELECT coalesce(fun_ds_md5_cartao_idf, '<null>') FROM funcionarios WHERE matr = $1", {matricula});
  }
};

// Slot 1 empty between two cards; the inactive employee's card in slot 2 is
// deleted only once the list could be read to its end. Slot 2's frame is lost
// in two cycles in a row: each is walked again in the next cycle.
TEST_F(PontaAPontaHorustechPassos, ListaDeCartoesComBuracoEExclusaoDoInativo) {
  if (!Monta()) return;
  const std::string ativo = "00000000AB12CD34", inativo = "B328000000000025";
  Funcionario("00007", ativo, "N");
  Funcionario("00008", inativo, "S");
  Conecta()->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("cartao grava " + ativo + " 0");
  Comando("cartao grava " + inativo + " 2 nome=CARD\\x20ATTENDANT\\x201\\x20L");
  // Slot 2 does not answer at first: the list is not known.
  const std::string posicao2 = QuadroHorustech("0F", "000002");
  auto calados = std::make_shared<std::atomic<int>>(0);
  auto antes = std::make_shared<std::string>();
  DefineAcao([this, posicao2, calados, antes](const std::string& quadro) {
    if (quadro != posicao2 || *calados >= 2) return true;
    if (++*calados == 2) *antes = Sincronizado("00008") + " " + Sincronizado("00007");
    return false;
  });
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Sincronizado("00008") == "md5-00008"; })) << Diagnostico();
  EXPECT_EQ(*antes, "<null> <null>") << Diagnostico();
  EXPECT_EQ(*calados, 2);
  EXPECT_EQ(Quantos(posicao2), 1u) << Diagnostico();  // the lost ones never reached it
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{0, ativo}}));
  EXPECT_EQ(Quantos(QuadroHorustech("0E", "000002" + inativo)), 1u) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Sincronizado("00007") == "md5-00007"; })) << Diagnostico();
  // Found in the list: not registered again.
  EXPECT_EQ(Quantos(QuadroHorustech("0D", ativo + "27")), 0u) << Diagnostico();
  EXPECT_EQ(Programa().Inicios(), 1);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Each read is stored before its acknowledgement reaches the controller, and
// a card with a card price gets it at the nozzles of its reader.
TEST_F(PontaAPontaHorustechPassos, LeiturasDeCartaoGuardadasConfirmadasEComPrecoDeCartao) {
  if (!Monta()) return;
  const std::string cartao = "B3CF6CCFFF1F51E6", outro = "0000000000001234";
  PrecoDeCartao(cartao);
  auto guardadasNaConfirmacao = std::make_shared<std::vector<std::string>>();
  DefineAcao([this, guardadasNaConfirmacao](const std::string& quadro) {
    if (quadro == ">?0002186A") guardadasNaConfirmacao->push_back(Campo("SELECT count(*) FROM cartao_nao_cadastrado"));
    return true;
  });
  Comando("cartao le " + cartao + " 04 data=01/02 hora=11:01");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "1"; })) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Sim().LeiturasCartao() == 0; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT cnc_ds_sensor || ' ' || cnc_ds_cartao FROM cartao_nao_cadastrado"), "04 " + cartao);
  EXPECT_EQ(Campo("SELECT apc_ds_cod_concentrador || ' ' || apc_vl_preco_alterado FROM alteracao_preco_cartao"),
            "04 5.500");
  EXPECT_EQ(Sim().Bico(4)->precos[0], 5500);
  // Every nozzle's price at the controller, read from its totals; the card
  // price's read-back refreshed nozzle 01's.
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_cd_concentrador = 1 AND codbom <> '01' "
                  "AND bic_vl_preco_automacao = preco"),
            Campo("SELECT count(*) FROM bombas WHERE bic_cd_concentrador = 1 AND codbom <> '01'"))
      << Diagnostico();
  EXPECT_EQ(Campo("SELECT bic_vl_preco_automacao = 5.5 FROM bombas WHERE codbom = '01'"), "t") << Diagnostico();

  Comando("cartao le " + outro + " 04 campo=2");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM cartao_nao_cadastrado") == "2"; })) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Sim().LeiturasCartao() == 0; })) << Diagnostico();
  EXPECT_EQ(*guardadasNaConfirmacao, (std::vector<std::string>{"1", "2"})) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM alteracao_preco_cartao"), "1");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// An inactive employee's card lies beyond 100 empty slots, where the walk
// stops: the card is not known gone, so the employee is not marked (logged
// once, not walked for again each cycle); a card whose list line does not
// repeat it in field 7 is read all the same.
TEST_F(PontaAPontaHorustechPassos, CartaoInativoAlemDoFimDaVarreduraNaoEhDadoComoExcluido) {
  if (!Monta()) return;
  const std::string ativo = "00000000AB12CD34", inativo = "B328000000000025";
  Funcionario("00007", ativo, "N");
  Funcionario("00008", inativo, "S");
  Conecta()->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("cartao grava " + ativo + " 0 campo7=00");
  Comando("cartao grava " + inativo + " 150");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Sincronizado("00007") == "md5-00007"; })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  EXPECT_EQ(Sincronizado("00008"), "<null>") << Diagnostico();
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{0, ativo}, {150, inativo}}));
  // Found in the list: not registered again.
  EXPECT_EQ(Quantos(QuadroHorustech("0D", ativo + "27")), 0u) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0F", "000100")), 1u) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0F", "000101")), 0u) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("lida so em parte"), 1) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The controller refuses one employee's card: logged once, not tried (nor
// the list walked) again within ten minutes, while the other employee's card
// is stored; a change of the employee's row tries it again at once.
TEST_F(PontaAPontaHorustechPassos, CartaoRecusadoEsperaDezMinutosEOsOutrosSeguem) {
  if (!Monta()) return;
  const std::string recusado = "00000000000000A1", aceito = "00000000000000B2";
  Funcionario("00007", recusado, "N");
  Funcionario("00009", aceito, "N");
  Conecta()->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("recusa 0D 1");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Sincronizado("00009") == "md5-00009"; })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(3)) << Diagnostico();
  EXPECT_EQ(Sincronizado("00007"), "<null>") << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0F", "000000")), 1u) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0D", recusado + "27")), 1u) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("nao aceito pelo concentrador"), 1) << Diagnostico();
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{0, aceito}}));

  Conecta()->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-novo' WHERE matr = '00007'");
  ASSERT_TRUE(Ate([&] { return Sincronizado("00007") == "md5-novo"; })) << Diagnostico();
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{0, aceito}, {1, recusado}}));
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Lost frames are no refusal: a registration that never reached the
// controller, one whose answer was lost, and the deletion of a revoked card
// that never reached it are all carried out within the next cycles.
TEST_F(PontaAPontaHorustechPassos, CartaoSemRespostaTentadoNoProximoCiclo) {
  if (!Monta()) return;
  const std::string novo = "00000000000000A1", outroNovo = "00000000000000B2", revogado = "B328000000000025";
  Funcionario("00007", novo, "N");
  Funcionario("00008", revogado, "S");
  Conecta()->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("cartao grava " + revogado + " 0");
  Comando("perde 0D");
  Comando("perde 0E");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Sincronizado("00007") == "md5-00007" && Sincronizado("00008") == "md5-00008"; }))
      << Diagnostico();
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{1, novo}})) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0D", novo + "27")), 2u) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0E", "000000" + revogado)), 2u) << Diagnostico();

  // Stored, its answer lost: the next list shows it, so it is not sent again.
  Comando("perde 0D 1 resposta");
  Funcionario("00009", outroNovo, "N");
  ASSERT_TRUE(Ate([&] { return Sincronizado("00009") == "md5-00009"; })) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("0D", outroNovo + "27")), 1u) << Diagnostico();
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{0, outroNovo}, {1, novo}})) << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("tentado de novo a cada"), 0) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The list breaks off at slot 1 (its line always comes cut): not walked
// again every cycle but after the same wait as a refused card, or at once
// when an employee changes.
TEST_F(PontaAPontaHorustechPassos, ListaQuebradaNumaPosicaoEsperaComoCartaoRecusado) {
  if (!Monta()) return;
  const std::string guardado = "00000000000000C3", outro = "00000000000000D4", novo = "00000000000000A1";
  Funcionario("00007", novo, "N");
  Conecta()->Execute("UPDATE concentrador SET con_bl_sincronizar_idf = true");
  Comando("cartao grava " + guardado + " 0");
  Comando("cartao grava " + outro + " 1");
  Comando("cartao quebra 1");
  const std::string primeira = QuadroHorustech("0F", "000000");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Quantos(QuadroHorustech("0F", "000001")) >= 5; })) << Diagnostico();
  ASSERT_TRUE(EsperaCiclos(4)) << Diagnostico();
  EXPECT_EQ(Quantos(primeira), 1u) << Diagnostico();
  EXPECT_EQ(Sincronizado("00007"), "<null>") << Diagnostico();
  EXPECT_EQ(Programa().ContaNoLog("lida de novo em 10 minutos"), 1) << Diagnostico();

  Comando("cartao quebra nenhuma");
  Conecta()->Execute("UPDATE funcionarios SET fun_ds_md5 = 'md5-novo' WHERE matr = '00007'");
  ASSERT_TRUE(Ate([&] { return Sincronizado("00007") == "md5-novo"; })) << Diagnostico();
  EXPECT_EQ(Quantos(primeira), 2u) << Diagnostico();
  // The list read whole: the cards no employee holds are deleted.
  EXPECT_EQ(Sim().Cartoes(), (std::map<int, std::string>{{2, novo}})) << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Acknowledgements that never reached the controller, the second with the
// program killed at it: the controller gives the same read (same log place)
// again, and it is acknowledged without being stored or priced again.
TEST_F(PontaAPontaHorustechPassos, LeituraDeCartaoSemConfirmacaoGuardadaUmaVez) {
  if (!Monta()) return;
  const std::string cartao = "B3CF6CCFFF1F51E6", outro = "0000000000001234";
  PrecoDeCartao(cartao);
  // The 1st acknowledgement is lost; the 3rd is lost with the program killed.
  auto confirmacoes = std::make_shared<std::atomic<int>>(0);
  DefineAcao([this, confirmacoes](const std::string& quadro) {
    if (quadro != ">?0002186A") return true;
    const int n = ++*confirmacoes;
    if (n == 3) Programa().MataComSigkill();
    return n != 1 && n != 3;
  });
  Comando("cartao le " + cartao + " 04");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Sim().LeiturasCartao() == 0; })) << Diagnostico();
  EXPECT_EQ(*confirmacoes, 2);
  EXPECT_EQ(Campo("SELECT count(*) FROM cartao_nao_cadastrado"), "1") << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM alteracao_preco_cartao"), "1") << Diagnostico();

  Comando("cartao le " + outro + " 04");
  ASSERT_TRUE(Ate([&] { return Sim().LeiturasCartao() == 0; })) << Diagnostico();
  EXPECT_EQ(*confirmacoes, 4);
  EXPECT_EQ(Programa().Inicios(), 2) << Diagnostico();
  EXPECT_EQ(Coluna("SELECT cnc_ds_cartao FROM cartao_nao_cadastrado ORDER BY cnc_cd_cartao_nao_cadastrado"),
            (std::vector<std::string>{cartao, outro}))
      << Diagnostico();
  EXPECT_EQ(Campo("SELECT con_cd_ultima_leitura_cartao FROM concentrador WHERE con_cd_concentrador = 1"), "1");
  EXPECT_EQ(Campo("SELECT count(*) FROM alteracao_preco_cartao"), "1") << Diagnostico();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The program is killed the moment its card read is acknowledged, before
// the card price went out: the read and the price it owes the nozzle were
// stored together, so the restarted program sends the price once.
TEST_F(PontaAPontaHorustechPassos, LeituraGuardadaAntesDeUmaMorteRecebeSeuPrecoDeCartao) {
  if (!Monta()) return;
  const std::string cartao = "B3CF6CCFFF1F51E6";
  PrecoDeCartao(cartao);
  auto morto = std::make_shared<std::atomic<bool>>(false);
  DefineAcao([this, morto](const std::string& quadro) {
    if (quadro != ">?0002186A" || morto->exchange(true)) return true;
    Programa().MataComSigkill();
    return true;
  });
  Comando("cartao le " + cartao + " 04");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "1"; })) << Diagnostico();
  EXPECT_TRUE(*morto);
  EXPECT_GE(Programa().Inicios(), 2);
  EXPECT_EQ(Sim().Bico(4)->precos[0], 5500);
  EXPECT_EQ(Campo("SELECT count(*) FROM cartao_nao_cadastrado"), "1");
  EXPECT_EQ(Campo("SELECT etb_fl_preco || ' ' || etb_bl_preco_confirmado FROM estado_temporario_bico"), "C true");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}


// After a controller reset its read log starts again at 0: a new read on the
// log place stored last is another read when its card or its time differ,
// and is stored (and priced) as such.
TEST_F(PontaAPontaHorustechPassos, LeituraNovaNaPosicaoGuardadaAposReinicioDoConcentrador) {
  if (!Monta()) return;
  const std::string cartao = "B3CF6CCFFF1F51E6", outro = "0000000000001234";
  PrecoDeCartao(cartao);
  IniciaServico();
  const auto le = [&](const std::string& linha, const std::string& guardadas) {
    Comando("cartao le " + linha);
    EXPECT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM cartao_nao_cadastrado") == guardadas; }))
        << linha << "\n" << Diagnostico();
    EXPECT_TRUE(Ate([&] { return Sim().LeiturasCartao() == 0; })) << Diagnostico();
    Comando("cartao reinicia");
  };
  le(outro + " 04 data=03/02 hora=10:00", "1");
  le(outro + " 04 data=03/02 hora=10:05", "2");  // the same card, later
  le(cartao + " 04 data=03/02 hora=10:05", "3");  // another card
  EXPECT_EQ(Coluna("SELECT cnc_ds_cartao FROM cartao_nao_cadastrado ORDER BY cnc_cd_cartao_nao_cadastrado"),
            (std::vector<std::string>{outro, outro, cartao}))
      << Diagnostico();
  EXPECT_EQ(Campo("SELECT con_cd_ultima_leitura_cartao FROM concentrador WHERE con_cd_concentrador = 1"), "0");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "1"; })) << Diagnostico();
  EXPECT_EQ(Sim().Bico(4)->precos[0], 5500);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Blocked by its pending fuelings (blocked, then its reader off) and
// released once they are settled: the nozzle is free again and the next
// vehicle fuels.
TEST_F(PontaAPontaHorustechPassos, BloqueioELiberacaoDeixamOProximoVeiculoAbastecer) {
  if (!Monta()) return;
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_ler_status = true");
  conexao->Execute("UPDATE empresa SET pcx_bl_bloq_bico_qtd_aberto = true");
  conexao->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1 WHERE codbom = '01'");
  IniciaServico();
  Abastece("4 10 5,899");
  ASSERT_TRUE(Ate([&] { return Sim().Bico(4)->estado == 'B'; })) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Primeiro(QuadroHorustech("13", "0407")) >= 0; })) << Diagnostico();
  const long bloqueia = Primeiro(QuadroHorustech("13", "0403"));
  EXPECT_GE(bloqueia, 0) << Diagnostico();
  EXPECT_GT(Primeiro(QuadroHorustech("13", "0407")), bloqueia) << Diagnostico();
  EXPECT_EQ(Sim().Executa("levanta 4"), "erro bico bloqueado");

  conexao->Execute("UPDATE abastecimentos SET imprimiu = 'S' WHERE bomba = '01'");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "f"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Sim().Bico(4)->estado == 'L'; })) << Diagnostico();
  EXPECT_EQ(Quantos(QuadroHorustech("13", "0401")), 1u) << Diagnostico();
  ASSERT_EQ(Sim().Executa("levanta 4 3"), "ok");
  Abastece("4 2 5,899");
  ASSERT_TRUE(EsperaTudoLido(2)) << Diagnostico();
  ConfereCadaAbastecimentoUmaVez();
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The pump refuses the block: the reader is switched off only once a block
// is taken, so a refusal never leaves a free nozzle whose reader is off,
// where a lift with no card would fuel.
TEST_F(PontaAPontaHorustechPassos, BloqueioRecusadoNuncaDeixaOLeitorDesligado) {
  if (!Monta()) return;
  auto conexao = Conecta();
  conexao->Execute("UPDATE empresa SET pcx_bl_bloq_bico_qtd_aberto = true");
  conexao->Execute("UPDATE bombas SET bic_cd_max_abastecimentos = 1, bic_ds_sensor_idf = '04' WHERE codbom = '01'");
  const std::string bloqueia = QuadroHorustech("13", "0403");
  auto bloqueios = std::make_shared<std::atomic<int>>(0);
  auto leitorDesligado = std::make_shared<std::atomic<bool>>(false);
  // Refused twice, then taken; at each refusal the nozzle's reader is on.
  DefineAcao([this, bloqueia, bloqueios, leitorDesligado](const std::string& quadro) {
    if (quadro == bloqueia && ++*bloqueios <= 2) {
      if (!Sim().Bico(4)->leitorLigado) *leitorDesligado = true;
      EXPECT_EQ(Sim().Executa("recusa 13"), "ok");
    }
    return true;
  });
  IniciaServico();
  Abastece("4 10 5,899");
  ASSERT_TRUE(Ate([&] { return Sim().Bico(4)->estado == 'B' && !Sim().Bico(4)->leitorLigado; })) << Diagnostico();
  EXPECT_FALSE(*leitorDesligado);
  std::vector<std::string> modos;
  for (const auto& q : Sim().Quadros())
    if (q.rfind(">?00061304", 0) == 0) modos.push_back(q.substr(10, 2));
  EXPECT_EQ(modos, (std::vector<std::string>{"03", "03", "03", "07"})) << Diagnostico();
  EXPECT_TRUE(Ate([&] { return Campo("SELECT bic_bl_bloq_num_abast FROM bombas WHERE codbom = '01'") == "t"; }));
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
