// Prices at the pumps with the real program: a scheduled change reaches the
// simulated pump before the database shows it, a refused one stays pending,
// levels B and C follow the products, and a card read at a reader gets its
// card price until the return time brings the normal price back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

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
  // Price frames ("&U") that reached the pump for the nozzle.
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

TEST_F(PontaAPontaPrecos, PrecoRecusadoDeixaATrocaPendenteEOBancoComoEstava) {
  if (!MontaEstacao()) return;
  Comando("recusa preco 1000");
  ProgramaTroca("6.199");
  IniciaServico();
  // Twelve attempts at each nozzle, a second apart.
  ASSERT_TRUE(Ate([&] { return EnviosDePreco("04") >= 12 && EnviosDePreco("05") >= 12; }, 120s)) << Diagnostico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT count(*) FROM concentrador WHERE con_ts_ultimaleitura IS NOT NULL") == "1"; }));

  EXPECT_EQ(Campo("SELECT situ FROM preco_programado"), "N");
  EXPECT_EQ(PrecoNaBomba("04", 0), 5899);
  EXPECT_EQ(Campo("SELECT string_agg(preco::text, ',') FROM bombas WHERE codpro = '00001'"), "5.899,5.899");
  EXPECT_EQ(Campo("SELECT valvenda FROM produtos WHERE codpro = '00001'"), "5.899");
  EXPECT_EQ(Campo("SELECT count(*) FROM fechabomba WHERE altera_preco = 'A'"), "0");

  // Once the pump takes it, the pending change goes through.
  Comando("recusa preco 0");
  ASSERT_TRUE(Ate([&] { return Campo("SELECT situ FROM preco_programado") == "S"; }, 120s)) << Diagnostico();
  EXPECT_EQ(PrecoNaBomba("04", 0), 6199);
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
  // Two levels only: B follows the product, C is refused every cycle.
  Comando("modelo cbc04");
  Conecta()->Execute(
      "UPDATE produtos SET pun_vl_tabela_preco = 6.300, pun_vl_preco_venda_c = 6.400 WHERE codpro = '00001'");
  const std::string precoCAntes = Campo("SELECT coalesce(preco_c::text, '<nulo>') FROM bombas WHERE codbom = '01'");
  IniciaServico();
  ASSERT_TRUE(Ate([&] { return Campo("SELECT preco_b FROM bombas WHERE codbom = '01'") == "6.300"; }))
      << Diagnostico();
  ASSERT_TRUE(Ate([&] { return EnviosDePreco("04") >= 4; })) << Diagnostico();
  EXPECT_EQ(Campo("SELECT coalesce(preco_c::text, '<nulo>') FROM bombas WHERE codbom = '01'"), precoCAntes);
  EXPECT_EQ(PrecoNaBomba("04", 1), 6300);
  EXPECT_EQ(PrecoNaBomba("04", 2), 5899);
  EXPECT_EQ(PrecoNaBomba("04", 0), 5899);
  EXPECT_EQ(Campo("SELECT preco FROM bombas WHERE codbom = '01'"), "5.899");
  EXPECT_TRUE(Programa().Para()) << Diagnostico();
}

TEST_F(PontaAPontaPrecos, CartaoLidoTemSeuPrecoAteOTempoDeRetorno) {
  if (!MontaEstacao()) return;
  const std::string cartao = "0000000000012345";
  auto conexao = Conecta();
  conexao->Execute("UPDATE concentrador SET con_bl_usa_cartao_preco = true, con_cd_tempo_retorno = 1");
  conexao->Execute("UPDATE bombas SET bic_ds_sensor_idf = '01' WHERE codbom = '01'");
  conexao->Execute(
      "INSERT INTO cartao_preco (crp_ds_cartao, crp_ds_produto_referencia, crp_fl_tipo_preco, crp_vl_preco, "
      "cpp_fl_bc_preco_venda) VALUES ($1, '00001', 'V', 5.500, 'A')",
      {cartao});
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
