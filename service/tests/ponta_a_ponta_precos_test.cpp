// Prices at the pumps with the real program: a scheduled change reaches the
// simulated pump before the database shows it, a refused one stays pending,
// levels B and C follow the products, and a card read at a reader gets its
// card price until the return time brings the normal price back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "service/tests/estacao_ponta_a_ponta.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

class PontaAPontaPrecos : public EstacaoPontaAPonta {
 protected:
  // The pump's price at a level, in thousandths (the sample nozzles' decimal code).
  std::int64_t PrecoNaBomba(const std::string& codigo, int nivel) {
    return Controlador().Simulador().Bico(codigo)->precos[static_cast<std::size_t>(nivel)];
  }
  // Price frames ("&U") that reached the pump for the nozzle (and level, when given after it).
  int EnviosDePreco(const std::string& codigo) {
    int n = 0;
    for (const auto& quadro : Controlador().Simulador().Quadros()) n += quadro.rfind("(&U" + codigo, 0) == 0 ? 1 : 0;
    return n;
  }
  void ProgramaTroca(const std::string& preco) {
    Conecta()->Execute(
        "INSERT INTO preco_programado (codpro, preco_previsto, situ, autorizada) VALUES ('00001', $1::numeric, 'N', "
        "'S')",
        {preco});
  }
};

TEST_F(PontaAPontaPrecos, TrocaAutorizadaChegaABombaEEntaoAoBanco) {
  if (!MontaEstacao()) return;
  // Nozzle 01 has an open totalizer row in the open till; nozzle 02 none.
  Conecta()->Execute(
      "INSERT INTO fechabomba (enc_cd_caixa, dtmov, turno, codpdv, codbom, codtan, codpro, encltsa, enclts, ilha, "
      "fec_cd_id_descontinuidade, preco, pcusto) "
      "SELECT cai_cd_caixa, dtmov, turno, codpdv, '01', '01', '00001', 0, 0, 1, 1, 5.899, 5.100 "
      "FROM fechacaixa WHERE codpdv = '001' AND fechado = 'N'");
  ProgramaTroca("6.199");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situ FROM preco_programado") == "S"; })) << Diagnostico();

  EXPECT_EQ(PrecoNaBomba("04", 0), 6199);
  EXPECT_EQ(PrecoNaBomba("05", 0), 6199);
  EXPECT_EQ(Campo("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM bombas WHERE codpro = '00001'"),
            "01=6.199,02=6.199");
  EXPECT_EQ(Campo("SELECT valvenda FROM produtos WHERE codpro = '00001'"), "6.199");
  // 01: its open row closed at the old price and a follow-up open at the
  // new; 02: a first open row (no price yet, as a till opening leaves it).
  EXPECT_EQ(Campo("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM fechabomba "
                  "WHERE altera_preco = 'A'"),
            "01=5.899");
  EXPECT_EQ(Campo("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM fechabomba "
                  "WHERE codbom IN ('01','02') AND altera_preco IS NULL"),
            "01=6.199,02=0.000");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// Nozzle 05 does not take the change: it costs one attempt per cycle, with
// the pending change in the database as it was for it; nozzle 04 takes it
// once and is confirmed once.
TEST_F(PontaAPontaPrecos, BicoQueRecusaTentaUmaVezPorCicloEOOutroEConfirmadoUmaVez) {
  if (!MontaEstacao()) return;
  Conecta()->Execute(
      "INSERT INTO fechabomba (enc_cd_caixa, dtmov, turno, codpdv, codbom, codtan, codpro, encltsa, enclts, ilha, "
      "fec_cd_id_descontinuidade, preco, pcusto) "
      "SELECT cai_cd_caixa, dtmov, turno, codpdv, '01', '01', '00001', 0, 0, 1, 1, 5.899, 5.100 "
      "FROM fechacaixa WHERE codpdv = '001' AND fechado = 'N'");
  Comando("recusa preco 100000 05");
  ProgramaTroca("6.199");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return EnviosDePreco("0500") >= 4; })) << Diagnostico();

  // Attempts at nozzle 05 per cycle (a cycle starts with its fueling read).
  std::vector<int> porCiclo;
  for (const auto& quadro : Controlador().Simulador().Quadros()) {
    if (quadro.rfind("(&A", 0) == 0) porCiclo.push_back(0);
    if (quadro.rfind("(&U0500", 0) == 0 && !porCiclo.empty()) ++porCiclo.back();
  }
  for (int tentativas : porCiclo) EXPECT_LE(tentativas, 1) << Diagnostico();
  EXPECT_EQ(EnviosDePreco("0400"), 1);
  EXPECT_EQ(PrecoNaBomba("04", 0), 6199);
  EXPECT_EQ(PrecoNaBomba("05", 0), 5899);
  EXPECT_EQ(Campo("SELECT situ FROM preco_programado"), "N");
  EXPECT_EQ(Campo("SELECT string_agg(codbom || '=' || preco, ',' ORDER BY codbom) FROM bombas WHERE codpro = '00001'"),
            "01=6.199,02=5.899");
  EXPECT_EQ(Campo("SELECT string_agg(codbom || ':' || coalesce(altera_preco, '-'), ',' ORDER BY controle) "
                  "FROM fechabomba WHERE codbom IN ('01', '02')"),
            "01:A,01:-");

  // Once the pump takes it, the pending change goes through.
  Comando("recusa preco 0 05");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situ FROM preco_programado") == "S"; })) << Diagnostico();
  EXPECT_EQ(PrecoNaBomba("05", 0), 6199);
  EXPECT_EQ(EnviosDePreco("0400"), 1);
  EXPECT_EQ(Campo("SELECT count(*) FROM fechabomba WHERE codbom = '01'"), "2");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

// The sample station as shipped has level C prices: they reach the CBC06 in
// the six-digit form and the link stays up the whole time.
TEST_F(PontaAPontaPrecos, EstacaoDeExemploLevaONivelCSemPerderOLink) {
  if (!MontaEstacao()) return;
  IniciaServico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT string_agg(preco_b || '/' || preco_c, ',' ORDER BY codbom) FROM bombas") ==
           "5.899/5.899,5.899/5.899,6.099/6.099";
  })) << Diagnostico();
  // A few more cycles with nothing left to send.
  const auto quadros = Controlador().Simulador().QuadrosRecebidos();
  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().QuadrosRecebidos() > quadros + 20; })) << Diagnostico();

  int seisDigitos = 0;
  for (const auto& quadro : Controlador().Simulador().Quadros()) {
    if (quadro.rfind("(&U", 0) != 0) continue;
    // Level 2 only in the six-digit form; levels 0 and 1 in four.
    EXPECT_EQ(quadro.size(), quadro[5] == '2' ? 16u : 14u) << quadro;
    seisDigitos += quadro[5] == '2' ? 1 : 0;
  }
  EXPECT_EQ(seisDigitos, 3);
  EXPECT_EQ(PrecoNaBomba("06", 2), 6099);
  const std::string log = Programa().Log();
  EXPECT_EQ(log.find("sem resposta"), std::string::npos) << Diagnostico();
  EXPECT_EQ(log.find("perdida"), std::string::npos) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_fl_status = 'F'"), "0");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPrecos, NiveisBeCSeguemOProdutoENivelQueFaltaNaoMexeNoAVista) {
  if (!MontaEstacao()) return;
  Conecta()->Execute(
      "UPDATE produtos SET pun_vl_tabela_preco = 6.000, pun_vl_preco_venda_c = 6.100 WHERE codpro = '00001'");
  IniciaServico();
  ASSERT_TRUE(Ate([&] {
    return Campo("SELECT string_agg(preco_b || '/' || preco_c, ',' ORDER BY codbom) FROM bombas "
                 "WHERE codpro = '00001'") == "6.000/6.100,6.000/6.100";
  })) << Diagnostico();
  EXPECT_EQ(PrecoNaBomba("04", 1), 6000);
  EXPECT_EQ(PrecoNaBomba("04", 2), 6100);
  EXPECT_EQ(PrecoNaBomba("04", 0), 5899);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPrecos, NivelQueOModeloNaoTemEhRecusadoSemMexerNoAVista) {
  if (!MontaEstacao()) return;
  // A CBC04: two levels only; B goes as level 1, C is refused every cycle
  // without a frame.
  Comando("modelo cbc04");
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_ds_modelo = 'CBC04', con_ds_protocolo = 'CBCPROTOCOLO'");
  conexao->Execute(
      "UPDATE produtos SET pun_vl_tabela_preco = 6.300, pun_vl_preco_venda_c = 6.400 WHERE codpro = '00001'");
  const std::string precoCAntes = Campo("SELECT coalesce(preco_c::text, '<nulo>') FROM bombas WHERE codbom = '01'");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT preco_b FROM bombas WHERE codbom = '01'") == "6.300"; }))
      << Diagnostico();
  const auto quadros = Controlador().Simulador().QuadrosRecebidos();
  ASSERT_TRUE(Ate([&] { return Controlador().Simulador().QuadrosRecebidos() > quadros + 20; })) << Diagnostico();
  EXPECT_EQ(EnviosDePreco("04"), 1);  // level 1 only
  EXPECT_EQ(Campo("SELECT coalesce(preco_c::text, '<nulo>') FROM bombas WHERE codbom = '01'"), precoCAntes);
  EXPECT_EQ(PrecoNaBomba("04", 1), 6300);
  EXPECT_EQ(PrecoNaBomba("04", 2), 5899);
  EXPECT_EQ(PrecoNaBomba("04", 0), 5899);
  EXPECT_EQ(Campo("SELECT preco FROM bombas WHERE codbom = '01'"), "5.899");
  // Asked every cycle, said once (then once an hour).
  const std::string log = Programa().Log();
  std::size_t linhas = 0;
  for (auto p = log.find("no CBC04 - bico 04"); p != std::string::npos; p = log.find("no CBC04 - bico 04", p + 1))
    ++linhas;
  EXPECT_EQ(linhas, 1u) << Diagnostico();
  EXPECT_EQ(Campo("SELECT count(*) FROM bombas WHERE bic_fl_status = 'F'"), "0");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPrecos, CartaoLidoTemSeuPrecoAteOTempoDeRetorno) {
  if (!MontaEstacao()) return;
  const std::string cartao = "0000000000012345";
  auto conexao = Conecta();
  CartaoPreco(cartao, "5.500", 1);
  IniciaServico();
  Comando("cartao le " + cartao + " 01");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM alteracao_preco_cartao") == "1"; })) << Diagnostico();

  EXPECT_EQ(Campo("SELECT cnc_ds_sensor || ' ' || cnc_ds_cartao || ' ' || cnc_cd_concentrador FROM cartao_nao_cadastrado"),
            "01 " + cartao + " 1");
  EXPECT_EQ(Campo("SELECT apc_ds_sensor || ' ' || apc_ds_cartao || ' ' || apc_ds_cod_concentrador || ' ' || "
                  "apc_vl_preco_alterado || ' ' || apc_bl_processo_concluido || ' ' || apc_fl_nivel_preco "
                  "FROM alteracao_preco_cartao"),
            "01 " + cartao + " 04 5.500 false A");
  EXPECT_EQ(PrecoNaBomba("04", 0), 5500);
  EXPECT_EQ(PrecoNaBomba("05", 0), 5899);  // another reader's nozzle

  // Past the return time the normal price goes back and the process ends.
  conexao->Execute("UPDATE alteracao_preco_cartao SET apc_ts_evento = localtimestamp - interval '2 minutes'");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT apc_bl_processo_concluido FROM alteracao_preco_cartao") == "t"; }))
      << Diagnostico();
  EXPECT_EQ(PrecoNaBomba("04", 0), 5899);
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

}  // namespace
}  // namespace korvane
