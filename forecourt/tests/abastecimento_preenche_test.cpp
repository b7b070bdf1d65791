// Completion of a reported fueling against a real station database: nozzle,
// cards, plate, prices, till, discontinuity, totalizers and litres. Every
// completion here runs inside a read-only transaction that must end without
// a transaction id, so any write would fail the test.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data_hora.hpp"
#include "core/textos.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"
#include "testsupport/esquema_estacao.hpp"
#include "testsupport/pg_test_database.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using namespace std::chrono_literals;

TTime Hora(int hora, int minuto, int segundo) { return TTime(TDateTime::De(1899, 12, 30, hora, minuto, segundo)); }

class PreencheAbastecimentoTest : public testing::PgDatabaseTest {
 protected:
  void SetUp() override {
    PgDatabaseTest::SetUp();
    if (IsSkipped()) return;
    platform::SetNowForTests([this] { return agora_; });
    conexao_ = db().Connect();
    testing::CarregaEsquemaEstacao(*conexao_);
    Executa(
        "INSERT INTO concentrador (con_cd_concentrador) VALUES (1), (2);"
        "INSERT INTO produtos (codpro, nompro, tpcombustivel, valvenda, pun_vl_tabela_preco, pun_vl_preco_venda_c) "
        "  VALUES ('00001', 'GASOLINA COMUM', 'G', 5.49, 5.39, 5.29);"
        "INSERT INTO pdv (idq, codpdv, tipo) VALUES (1, '001', 'P'), (2, '002', 'P'), (3, '003', 'P'), "
        "  (4, '004', 'C');"
        // Open tills of 001 and 002 (002 the newest of the forecourt), only a
        // closed one of 003, and a newer open one of the shop POS 004.
        "INSERT INTO fechacaixa (turno, dtmov, fechado, codpdv, cai_cd_caixa) VALUES "
        "  ('0', '2024-03-24', 'S', '001', 5), ('1', '2024-03-25', 'N', '001', 10), "
        "  ('2', '2024-03-25', 'N', '002', 20), ('3', '2024-03-25', 'S', '003', 30), "
        "  ('4', '2024-03-25', 'N', '004', 40);"
        "INSERT INTO zona_camera (zoc_cd_zona_camera, zoc_ds_zona_camera, zoc_ds_device, zoc_cd_inicio_x, "
        "  zoc_cd_final_x) VALUES (1, 'Ilha 1', 'cam1', 0, 640);"
        // Nozzle 01 counts one wrap of its totalizer; 02 shares the controller
        // code 05 on the other controller.
        "INSERT INTO bombas (codbom, codpro, codprofiscal, codpdv, codtan, codcb, ilha, bic_cd_concentrador, "
        "  bic_ds_cod_virgula, bic_fl_tabela_preco, ultimoabastecimento, bic_fl_gera_multiplicador, multiplicador, "
        "  bic_cd_zona_camera) VALUES "
        "  ('01', '00001', '00009', '001', 'T01', '05', 3, 1, '3A', 'A', 0, 'S', 1, 1), "
        "  ('02', '00001', NULL, '003', 'T02', '05', 7, 2, '2B', 'A', 0, 'N', 0, NULL);"
        "INSERT INTO descontinuidade_encerrante (id_descontinuidade, numero_bico) VALUES (3, '01'), (7, '01');"
        "INSERT INTO funcionarios (nome, cartaoidentfid, inativo, matr) VALUES "
        "  ('JOAO FRENTISTA', 'ABC123', 'N', '00007'), ('ANTIGO', 'OLD999', 'S', '00008');"
        "INSERT INTO clientes (cli_cod_a, idq, cgc, cpf) VALUES "
        "  ('000042', 42, '12.345.678/0001-90', NULL), ('000044', 44, NULL, '123.456.789-01');"
        "INSERT INTO agregado (clv_cd_cliente_veiculo, agregado, cartao, codcf) VALUES "
        "  (100, 'ABC1D23', 'CARTAOVEIC01', '000042'), (200, 'XYZ9A87', 'CARTAOPRECO1', '000043'), "
        "  (300, 'QWE4R56', NULL, '000045'), (400, 'CCX0A00', 'CC99999999000199', '000046');"
        // The card-price process that sent 5.49 to code 05 of controller 1,
        // and one whose card has no vehicle.
        "INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
        "  apc_vl_preco_alterado, apc_cd_concentrador) VALUES "
        "  ('01', '05', 'CARTAOPRECO1', 5.49, 1), ('01', '05', 'CARTAOSEMVEIC', 5.59, 1);");
  }

  void TearDown() override {
    platform::SetNowForTests({});
    PgDatabaseTest::TearDown();
  }

  void Executa(const std::string& sql) { conexao_->Execute(sql); }

  // What a driver hands over for controller 1, code 05, before completion.
  static TAbastecimento Reportado() {
    TAbastecimento a;
    a.abt_cd_concentrador = 1;
    a.abt_ds_codigo_cbc = "05";
    a.abt_vl_abastecimento = 27.45;
    a.abt_vl_preco_unitario = 5.50;
    a.abt_vl_encerrante_automacao = 1234.567;
    a.abt_tm_abastecimento = Hora(10, 30, 15);
    return a;
  }

  // Completion inside a read-only transaction that must not have written.
  void Completa(TAbastecimento& a, bool desconsiderarConcentrador = false) {
    Executa("BEGIN TRANSACTION READ ONLY");
    try {
      a.PreencheAbastecimento(*conexao_, desconsiderarConcentrador);
    } catch (...) {
      Executa("ROLLBACK");
      throw;
    }
    NadaGravado();
  }
  void LeCartoes(TAbastecimento& a, bool forcar) {
    Executa("BEGIN TRANSACTION READ ONLY");
    a.LerDadosCartoes(*conexao_, forcar);
    NadaGravado();
  }
  void NadaGravado() {
    const pg::Result r = conexao_->Execute("SELECT txid_current_if_assigned() IS NULL");
    EXPECT_EQ(r.Text(0, 0), "t") << "completion wrote to the database";
    Executa("COMMIT");
  }

  // Plate readings by the database's clock.
  int NovaLeitura(const std::string& placa, const std::string& idade) {
    const pg::Result r = conexao_->Execute(
        "INSERT INTO leitura_placa (lpl_ds_placa, lpl_ts_leitura, lpl_cd_zona_camera) "
        "VALUES ($1, localtimestamp - $2::interval, 1) RETURNING lpl_cd_leitura_placa",
        {placa, idade});
    return std::stoi(std::string(r.Text(0, 0)));
  }

  platform::SystemTime agora_ = platform::SystemTime{} + 1711372215s;  // 2024-03-25 13:10:15 UTC
  testing::TempKorvaneHome home_;
  std::unique_ptr<pg::Connection> conexao_;
};

TEST_F(PreencheAbastecimentoTest, CaminhoPrincipalPreencheCadaCampo) {
  TAbastecimento a = Reportado();
  a.abt_ds_cartao_1 = "ABC123";
  a.abt_ds_cartao_2 = "CARTAOVEIC01";
  Completa(a);

  const TDateTime agora = TDateTime::DeInstante(agora_);
  EXPECT_EQ(a.abt_ts_abastecimento, agora);
  EXPECT_EQ(a.abt_dt_fiscal, agora);
  // From the nozzle.
  ASSERT_NE(a.Bico(), nullptr);
  EXPECT_EQ(a.abt_cd_bico, "01");
  EXPECT_EQ(a.pro_ds_referencia, "00009");
  EXPECT_EQ(a.pro_ds_referencia_original, "00001");
  EXPECT_EQ(a.abt_cd_pdv, "001");
  EXPECT_EQ(a.abt_cd_bomba, "3");
  EXPECT_EQ(a.tan_ds_referencia, "T01");
  EXPECT_EQ(a.abt_ds_cod_virgula_bico, "3A");
  // Cards: attendant and the vehicle of card 2; no camera reading needed.
  EXPECT_EQ(a.abt_cd_funcionario, "00007");
  EXPECT_EQ(a.abt_cd_cliente, "000042");
  EXPECT_EQ(a.abt_cd_veiculo, 100);
  EXPECT_EQ(a.abt_ds_placa, "ABC1D23");
  EXPECT_EQ(a.abt_ds_cartao_2, "CARTAOVEIC01");
  EXPECT_EQ(a.abt_ds_cartao_preco, "");
  EXPECT_EQ(a.abt_cd_leitura_placa, 0);
  // Prices of the nozzle's product (never the fiscal one).
  EXPECT_EQ(a.abt_fl_tabela_preco, "A");
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_a, 5.49);
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_b, 5.39);
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_c, 5.29);
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_cadastro, 5.49);
  EXPECT_DOUBLE_EQ(a.abt_vl_preco_unitario, 5.50);
  EXPECT_EQ(a.abt_fl_tipo_combustivel, "G");
  // Till of the nozzle's POS.
  ASSERT_NE(a.Caixa(), nullptr);
  EXPECT_EQ(a.Caixa()->cai_cd_caixa_referencia, 10);
  EXPECT_EQ(a.abt_ds_turno, "1");
  EXPECT_EQ(a.abt_cd_descontinuidade, 7);
  // Totalizers: one wrap of a million added; litres from value and price.
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_automacao, 1001234.567);
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_final, 1001234.567);
  EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 4.991);
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_inicial, 1001234.567 - 4.991);
  EXPECT_EQ(a.abt_tm_abastecimento, Hora(10, 30, 15));
  // What the driver reported stays.
  EXPECT_DOUBLE_EQ(a.abt_vl_abastecimento, 27.45);
  EXPECT_EQ(a.abt_ds_codigo_cbc, "05");
}

// The tenth till of the day and a fleet plate are wider than the fueling's
// columns: cut to fit, the plate with a note, the customer kept.
TEST_F(PreencheAbastecimentoTest, TextosDoCadastroCabemNasColunasDoAbastecimento) {
  Executa(
      "UPDATE fechacaixa SET turno = '10º TURNO' WHERE cai_cd_caixa = 10;"
      "UPDATE agregado SET agregado = 'FROTA-0001' WHERE clv_cd_cliente_veiculo = 100");
  TAbastecimento a = Reportado();
  a.abt_ds_cartao_2 = "CARTAOVEIC01";
  Completa(a);
  EXPECT_EQ(a.abt_ds_turno, "10º TURN");
  EXPECT_EQ(a.abt_ds_placa, "FROTA-00");
  EXPECT_EQ(a.abt_cd_cliente, "000042");
  EXPECT_EQ(a.abt_cd_veiculo, 100);
  EXPECT_EQ(a.abt_ds_erro, "[Placa com mais de 8 caracteres: FROTA-0001]");
}

// The fueling's own times are this host's clock in this host's zone, the
// controllers' zone, whatever zone the session was left in.
TEST_F(PreencheAbastecimentoTest, HorasDoAbastecimentoNoRelogioDoHost) {
  Executa("SET TIME ZONE -3");
  TAbastecimento a = Reportado();
  Completa(a);
  EXPECT_EQ(a.abt_ts_abastecimento, TDateTime::DeInstante(agora_));
  EXPECT_EQ(a.abt_dt_fiscal, TDateTime::DeInstante(agora_));
}

TEST_F(PreencheAbastecimentoTest, BicoDoProprioConcentradorOuPelaReferencia) {
  // The same code on controller 2 is the other nozzle, without wraps.
  TAbastecimento doOutro = Reportado();
  doOutro.abt_cd_concentrador = 2;
  Completa(doOutro);
  EXPECT_EQ(doOutro.abt_cd_bico, "02");
  EXPECT_EQ(doOutro.pro_ds_referencia, "00001");
  EXPECT_DOUBLE_EQ(doOutro.abt_vl_encerrante_automacao, 1234.567);

  TAbastecimento porReferencia = Reportado();
  porReferencia.abt_ds_codigo_cbc.clear();
  porReferencia.abt_cd_bico = "02";
  Completa(porReferencia, true);
  EXPECT_EQ(porReferencia.abt_cd_bomba, "7");
  EXPECT_EQ(porReferencia.abt_ds_cod_virgula_bico, "2B");
}

TEST_F(PreencheAbastecimentoTest, CodigoSemBicoParaDepoisDoBico) {
  for (const auto& [concentrador, codigo] : std::vector<std::pair<int, std::string>>{{1, "07"}, {9, "05"}}) {
    SCOPED_TRACE(codigo + " no concentrador " + std::to_string(concentrador));
    TAbastecimento a = Reportado();
    a.abt_cd_concentrador = concentrador;
    a.abt_ds_codigo_cbc = codigo;
    a.abt_ds_cartao_1 = "ABC123";
    a.abt_ds_cartao_2 = "CARTAOVEIC01";
    a.abt_tm_abastecimento = TTime();
    Completa(a);
    EXPECT_EQ(a.abt_ts_abastecimento, TDateTime::DeInstante(agora_));
    EXPECT_EQ(a.abt_cd_bico, "");
    ASSERT_NE(a.Bico(), nullptr);
    EXPECT_EQ(a.Bico()->bic_ds_referencia, "");
    // Nothing after the nozzle ran.
    EXPECT_EQ(a.abt_cd_funcionario, "");
    EXPECT_EQ(a.abt_cd_cliente, "");
    EXPECT_EQ(a.abt_ds_placa, "");
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_cadastro, 0);
    EXPECT_EQ(a.Caixa(), nullptr);
    EXPECT_EQ(a.abt_ds_turno, "");
    EXPECT_TRUE(a.abt_dt_fiscal.Zero());
    EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 0);
    EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_automacao, 1234.567);
    EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_final, 0);
    EXPECT_TRUE(a.abt_tm_abastecimento.Zero());
    // Reported values stay as they came.
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_unitario, 5.50);
    EXPECT_EQ(a.abt_ds_cartao_2, "CARTAOVEIC01");
  }
}

TEST_F(PreencheAbastecimentoTest, TabelaDePrecoEscolheOPrecoCadastrado) {
  struct Caso {
    std::string tabela;
    double cadastro;
  };
  for (const Caso& caso : std::vector<Caso>{
           {"A", 5.49}, {"B", 5.39}, {"C", 5.29}, {"c", 5.49}, {"b", 5.49}, {"X", 5.49}, {"", 5.49}}) {
    SCOPED_TRACE("tabela '" + caso.tabela + "'");
    conexao_->Execute("UPDATE bombas SET bic_fl_tabela_preco = $1 WHERE codbom = '01'", {caso.tabela});
    TAbastecimento a = Reportado();
    Completa(a);
    EXPECT_EQ(a.abt_fl_tabela_preco, caso.tabela);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_cadastro, caso.cadastro);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_unitario, 5.50);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_a, 5.49);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_b, 5.39);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_venda_c, 5.29);
  }
}

TEST_F(PreencheAbastecimentoTest, PrecoZeradoTomaOCadastroMasOCartaoPrecoRecebeZero) {
  // A process at price 0 and one at the registered price: only the first
  // may be found, since the lookup sees the price as reported.
  Executa(
      "INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
      "apc_vl_preco_alterado, apc_cd_concentrador) VALUES ('01', '05', 'CARTAOZERO', 0, 1), "
      "('01', '05', 'CARTAOB', 5.39, 1)");
  Executa("UPDATE bombas SET bic_fl_tabela_preco = 'B' WHERE codbom = '01'");
  for (const double reportado : {0.0, -1.0}) {
    SCOPED_TRACE(reportado);
    TAbastecimento a = Reportado();
    a.abt_vl_preco_unitario = reportado;
    a.abt_vl_abastecimento = 53.90;
    Completa(a);
    EXPECT_DOUBLE_EQ(a.abt_vl_preco_unitario, 5.39);
    EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 10.0);
    EXPECT_EQ(a.abt_ds_cartao_preco, reportado == 0 ? "CARTAOZERO" : "");
  }
}

TEST_F(PreencheAbastecimentoTest, EncerranteFiscalDoConcentrador) {
  struct Caso {
    bool opcao;
    double fiscalDoBico;
    double final;
    double inicial;
  };
  // 109.80 at 5.49 is 20 litres; the controller totalizer is 1001234.567.
  for (const Caso& caso : std::vector<Caso>{{false, 1000, 1001234.567, 1001214.567},
                                            {true, 0, 1001234.567, 1001214.567},
                                            {true, 1000, 1020, 1000}}) {
    SCOPED_TRACE(std::to_string(caso.opcao) + " / " + std::to_string(caso.fiscalDoBico));
    conexao_->Execute("UPDATE concentrador SET con_bl_encerrante_fiscal = $1 WHERE con_cd_concentrador = 1",
                      {caso.opcao});
    conexao_->Execute("UPDATE bombas SET ultimoabastecimento = $1 WHERE codbom = '01'", {caso.fiscalDoBico});
    TAbastecimento a = Reportado();
    a.abt_vl_abastecimento = 109.80;
    a.abt_vl_preco_unitario = 5.49;
    Completa(a);
    EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 20);
    EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_automacao, 1001234.567);
    EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_final, caso.final);
    EXPECT_NEAR(a.abt_vl_encerrante_inicial, caso.inicial, 1e-6);
  }
}

TEST_F(PreencheAbastecimentoTest, ValorZeradoNaoTemLitros) {
  TAbastecimento a = Reportado();
  a.abt_vl_abastecimento = 0;
  Completa(a);
  EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 0);
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_inicial, a.abt_vl_encerrante_final);
  EXPECT_DOUBLE_EQ(a.abt_vl_encerrante_final, 1001234.567);
}

TEST_F(PreencheAbastecimentoTest, MeiaNoiteViraUmMinutoDepois) {
  TAbastecimento a = Reportado();
  a.abt_tm_abastecimento = TTime();
  Completa(a);
  EXPECT_EQ(a.abt_tm_abastecimento, Hora(0, 1, 0));
}

TEST_F(PreencheAbastecimentoTest, SemCaixaAbertoNoPdvTomaOUltimoCaixaDaPista) {
  TAbastecimento a = Reportado();
  a.abt_cd_concentrador = 2;  // nozzle 02, POS 003 with only a closed till
  Completa(a);
  ASSERT_NE(a.Caixa(), nullptr);
  EXPECT_EQ(a.Caixa()->cai_cd_caixa_referencia, 20);
  EXPECT_EQ(a.Caixa()->cai_ds_pdv, "002");
  EXPECT_EQ(a.abt_ds_turno, "2");

  // No open forecourt till at all: a till without shift, left to validation.
  Executa("UPDATE fechacaixa SET fechado = 'S' WHERE codpdv IN ('001', '002')");
  TAbastecimento semCaixa = Reportado();
  Completa(semCaixa);
  ASSERT_NE(semCaixa.Caixa(), nullptr);
  EXPECT_EQ(semCaixa.Caixa()->cai_cd_caixa_referencia, 0);
  EXPECT_EQ(semCaixa.abt_ds_turno, "");
}

TEST_F(PreencheAbastecimentoTest, CartaoUmDaOFrentistaAtivo) {
  struct Caso {
    std::string cartao;
    std::string frentista;
  };
  for (const Caso& caso : std::vector<Caso>{{"ABC123", "00007"}, {"OLD999", ""}, {"NADA", ""}, {"", "antes"}}) {
    SCOPED_TRACE("cartao 1 '" + caso.cartao + "'");
    TAbastecimento a = Reportado();
    a.abt_cd_funcionario = "antes";
    a.abt_ds_cartao_1 = caso.cartao;
    Completa(a);
    EXPECT_EQ(a.abt_cd_funcionario, caso.frentista);
  }
}

// A card field that is no card costs the card only: the fueling keeps its
// nozzle and values, the card is left empty and the reason noted.
TEST_F(PreencheAbastecimentoTest, CartaoQueNaoECartaoFicaVazioComNota) {
  struct Caso {
    std::string cartao;
    bool legivel;
  };
  const Caso casos[] = {
      // As the Companytec and Horustech drivers hand them over: a "ç" in
      // UTF-8, bytes of no text, one such byte.
      {"00000000000\\xC3\\xA7ABC", false},
      {"\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF", false},
      {"000000000000000\\xE9", false},
      // As other drivers hand them: raw bytes, or too long for the column.
      {"CART\xC3\xA7O", false},  // shown as "CART??O"
      {std::string("AB\x1B") + "[2J", false},
      {std::string(21, '1'), false},
      // Cards: hexadecimal digits, the marked forms, parentheses, none.
      {"ABCDEF0123456789", true},
      {"AA000000QWE-4R56", true},
      {")(0)(" + std::string(11, ')'), true},
      {std::string(20, '9'), true},
      {"", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.cartao);
    TAbastecimento a = Reportado();
    a.abt_ds_erro = "[antes]";
    a.abt_ds_cartao_1 = caso.cartao;
    a.abt_ds_cartao_2 = caso.cartao;
    Completa(a);
    EXPECT_EQ(a.abt_cd_bico, "01");
    EXPECT_DOUBLE_EQ(a.abt_vl_abastecimento, 27.45);
    EXPECT_DOUBLE_EQ(a.abt_vl_volume_abastecido, 4.991);
    if (caso.legivel) {
      EXPECT_EQ(a.abt_ds_cartao_1, caso.cartao);
      EXPECT_EQ(a.abt_ds_cartao_2, caso.cartao);
      EXPECT_EQ(a.abt_ds_erro, "[antes]");
    } else {
      EXPECT_EQ(a.abt_ds_cartao_1, "");
      EXPECT_EQ(a.abt_ds_cartao_2, "");
      EXPECT_EQ(a.abt_ds_erro.rfind("[antes][Cartão 1 inválido: ", 0), 0u) << a.abt_ds_erro;
      EXPECT_NE(a.abt_ds_erro.find("][Cartão 2 inválido: "), std::string::npos) << a.abt_ds_erro;
      // What the card held is shown as printable ASCII.
      EXPECT_EQ(a.abt_ds_erro.find("\xC3\xA7O"), std::string::npos) << a.abt_ds_erro;
      EXPECT_EQ(a.abt_ds_erro.find('\x1B'), std::string::npos) << a.abt_ds_erro;
    }
  }
  // The note never outgrows its column.
  TAbastecimento a = Reportado();
  a.abt_ds_erro = std::string(190, 'x');
  a.abt_ds_cartao_1 = std::string(64, '\\');
  Completa(a);
  EXPECT_EQ(ComprimentoTexto(a.abt_ds_erro), 200);
}

TEST_F(PreencheAbastecimentoTest, FormasDoCartaoDois) {
  struct Caso {
    std::string cartao2;
    std::string cliente;  // "antes" is what the fueling carried
    int veiculo;
    std::string placa;
  };
  for (const Caso& caso : std::vector<Caso>{
           // CNPJ of a customer, and one of nobody (customer untouched).
           {"CC12345678000190", "000042", 0, ""},
           {"CC11111111000111", "antes", 0, ""},
           // Unknown CNPJ, but a vehicle holds the card itself.
           {"CC99999999000199", "000046", 400, "CCX0A00"},
           // CPF of a customer.
           {"FF00012345678901", "000044", 0, ""},
           // Plate of a vehicle, in either case of the marker; unknown plate.
           {"AA000000QWE-4R56", "000045", 300, "QWE4R56"},
           {"aa000000QWE-4R56", "000045", 300, "QWE4R56"},
           {"AA000000ZZZ-9Z99", "antes", 0, "ZZZ9Z99"},
           // A plain vehicle card; a card nobody has.
           {"CARTAOVEIC01", "000042", 100, "ABC1D23"},
           {"DESCONHECIDO", "antes", 0, ""},
           // Too short for its marker: nothing found, no failure.
           {"FF00", "antes", 0, ""},
           {"   ", "antes", 0, ""},
       }) {
    SCOPED_TRACE("cartao 2 '" + caso.cartao2 + "'");
    TAbastecimento a = Reportado();
    a.abt_cd_cliente = "antes";
    a.abt_ds_cartao_2 = caso.cartao2;
    LeCartoes(a, true);
    EXPECT_EQ(a.abt_cd_cliente, caso.cliente);
    EXPECT_EQ(a.abt_cd_veiculo, caso.veiculo);
    EXPECT_EQ(a.abt_ds_placa, caso.placa);
    EXPECT_EQ(a.abt_ds_cartao_2, caso.cartao2);
    EXPECT_EQ(a.abt_ds_cartao_preco, "");
  }
}

TEST_F(PreencheAbastecimentoTest, CartaoPrecoAssumeOCartaoDois) {
  // Concluded processes of the card: yesterday's, and one whose card was
  // read again after the fueling (25/03 10:28:15 to 10:30:15) began.
  Executa(
      "INSERT INTO alteracao_preco_cartao (apc_ds_sensor, apc_ds_cod_concentrador, apc_ds_cartao, "
      "  apc_vl_preco_alterado, apc_cd_concentrador, apc_bl_processo_concluido, apc_ts_evento) VALUES "
      "  ('01', '05', 'CARTAOPRECO1', 5.69, 1, true, '2024-03-24 10:29:00'), "
      "  ('01', '05', 'CARTAOPRECO1', 5.79, 1, true, '2024-03-25 10:29:00')");
  struct Caso {
    std::string cartao2;
    double preco;
    std::string cartaoPreco;
    std::string cartao2Final;
    std::string cliente;
    int veiculo;
    std::string placa;
  };
  for (const Caso& caso : std::vector<Caso>{
           // The card-price card's vehicle takes the place of an absent card 2.
           {"FFFFFFFFFFFFFFFF", 5.49, "CARTAOPRECO1", "CARTAOPRECO1", "000043", 200, "XYZ9A87"},
           // Card 2 that found its own vehicle keeps it.
           {"CARTAOVEIC01", 5.49, "CARTAOPRECO1", "CARTAOVEIC01", "000042", 100, "ABC1D23"},
           // A card-price card without vehicle leaves card 2 and its vehicle.
           {"CARTAOVEIC01", 5.59, "CARTAOSEMVEIC", "CARTAOVEIC01", "000042", 100, "ABC1D23"},
           // No process at that price.
           {"FFFFFFFFFFFFFFFF", 5.50, "", "FFFFFFFFFFFFFFFF", "", 0, ""},
           // A process over before the fueling began priced another sale.
           {"FFFFFFFFFFFFFFFF", 5.69, "", "FFFFFFFFFFFFFFFF", "", 0, ""},
           {"CARTAOVEIC01", 5.69, "", "CARTAOVEIC01", "000042", 100, "ABC1D23"},
           {"FFFFFFFFFFFFFFFF", 5.79, "CARTAOPRECO1", "CARTAOPRECO1", "000043", 200, "XYZ9A87"},
       }) {
    SCOPED_TRACE(caso.cartao2 + " a " + std::to_string(caso.preco));
    TAbastecimento a = Reportado();
    a.abt_dt_abastecimento = TDateTime::De(2024, 3, 25);
    a.abt_tm_duracao = "00:02:00";
    a.abt_ds_cartao_2 = caso.cartao2;
    a.abt_vl_preco_unitario = caso.preco;
    Completa(a);
    EXPECT_EQ(a.abt_ds_cartao_preco, caso.cartaoPreco);
    EXPECT_EQ(a.abt_ds_cartao_2, caso.cartao2Final);
    EXPECT_EQ(a.abt_cd_cliente, caso.cliente);
    EXPECT_EQ(a.abt_cd_veiculo, caso.veiculo);
    EXPECT_EQ(a.abt_ds_placa, caso.placa);
  }
}

TEST_F(PreencheAbastecimentoTest, SemLeituraForcadaSoOCartaoAusenteCedeLugar) {
  TAbastecimento comCartao = Reportado();
  comCartao.abt_ds_cartao_2 = "CARTAOVEIC01";
  comCartao.abt_vl_preco_unitario = 5.49;
  LeCartoes(comCartao, false);
  EXPECT_EQ(comCartao.abt_cd_veiculo, 0);
  EXPECT_EQ(comCartao.abt_ds_cartao_preco, "CARTAOPRECO1");
  EXPECT_EQ(comCartao.abt_ds_cartao_2, "CARTAOVEIC01");

  for (const std::string ausente : {"FFFFFFFFFFFFFFFF", "0000000000000000"}) {
    TAbastecimento a = Reportado();
    a.abt_ds_cartao_2 = ausente;
    a.abt_vl_preco_unitario = 5.49;
    LeCartoes(a, false);
    EXPECT_EQ(a.abt_ds_cartao_2, "CARTAOPRECO1") << ausente;
    EXPECT_EQ(a.abt_cd_veiculo, 200) << ausente;
  }
}

TEST_F(PreencheAbastecimentoTest, PlacaDaCameraSoSemPlaca) {
  NovaLeitura("OLD1A11", "20 minutes");
  const int leitura = NovaLeitura("CAM1B22", "2 minutes");

  TAbastecimento semPlaca = Reportado();
  Completa(semPlaca);
  EXPECT_EQ(semPlaca.abt_ds_placa, "CAM1B22");
  EXPECT_EQ(semPlaca.abt_cd_leitura_placa, leitura);

  TAbastecimento comPlaca = Reportado();
  comPlaca.abt_ds_cartao_2 = "CARTAOVEIC01";
  Completa(comPlaca);
  EXPECT_EQ(comPlaca.abt_ds_placa, "ABC1D23");
  EXPECT_EQ(comPlaca.abt_cd_leitura_placa, 0);

  // Another nozzle's zone has no reading: nothing to take.
  TAbastecimento outroBico = Reportado();
  outroBico.abt_cd_concentrador = 2;
  Completa(outroBico);
  EXPECT_EQ(outroBico.abt_ds_placa, "");
  EXPECT_EQ(outroBico.abt_cd_leitura_placa, 0);
}

}  // namespace
}  // namespace korvane
