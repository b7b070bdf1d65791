// Sales of the Fusion server read as fuelings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/pedido_reinicio.hpp"
#include "drivers/tests/fusion_teste.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using testing::CamposVendaFusion;
using testing::FusionTeste;
using testing::LogContem;

// Adds clock control to the shared Fusion fixture. The tests put sales into the fake server, pass
// LerAbastecimento the last stored register and check both the fueling returned and the exact
// calls made. A reading moves on only after IncrementarPonteiroAbastecimento, which is why many
// cases can reuse sale 42 with register 41.
class FusionAbastecimentoTest : public FusionTeste {
 protected:
  // Removes the test clock before the next test; one test installs a function that refers to a
  // local variable of its own body.
  void TearDown() override { platform::SetNowForTests({}); }
  // Now is 01/06/2025 12:00:00 for the fallback of a bad date or time.
  void RelogioFixo() {
    // A TDateTime counts in days, so adding 0.5 gives noon.
    const TDateTime agora(TDateTime::De(2025, 6, 1).Dias() + 0.5);
    platform::SetNowForTests([agora] { return agora.Instante(); });
  }
};

TEST_F(FusionAbastecimentoTest, VendaViraAbastecimentoCampoACampo) {
  CamposVendaFusion c;
  // Nineteen characters follow the marker; the card keeps the first sixteen.
  c.etiqueta = "PREPAY~TAG=ABCDEF0123456789XYZ";
  fake.Venda(42, c);
  // The argument is the last register stored, so the sale asked for is 42.
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"getConnectionStatus", "getSale 42"}));
  EXPECT_TRUE(a->Integridade);
  // The raw record has the number, pump and hose first and ends each field with a semicolon, the
  // last one included.
  EXPECT_EQ(a->abt_ds_string_full,
            "42;3;2;7;57.64;10.5;5.49;X16;123456.78;141502;20240317;PREPAY~TAG=ABCDEF0123456789XYZ;");
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 10.5);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.49);
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 123456.78);
  EXPECT_EQ(a->abt_ds_codigo_cbc, "01");
  EXPECT_EQ(a->abt_ds_cartao_1, "ABCDEF0123456789");
  EXPECT_EQ(a->abt_ds_cartao_2, "");
  EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
  EXPECT_EQ(a->abt_dt_abastecimento.TextoData(), "17/03/2024");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "14:15:02");
  EXPECT_EQ(a->abt_ds_erro, "");

  // Not taken over: the same sale again.
  const auto denovo = driver.LerAbastecimento(41);
  ASSERT_NE(denovo, nullptr);
  EXPECT_EQ(denovo->abt_ds_string_full, a->abt_ds_string_full);
  // Clears the calls of the second reading, so the next check shows what taking over alone sends.
  fake.Chamadas();

  // Taken over: nothing goes to the server, and the stored sale is not read
  // again even when the register given is an older one.
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{});
  fake.Venda(43, {});
  // Still called with 41, yet 43 comes back: the driver goes by the sales it was told were taken,
  // not only by the register it is given.
  const auto seguinte = driver.LerAbastecimento(41);
  ASSERT_NE(seguinte, nullptr);
  EXPECT_EQ(seguinte->abt_cd_reg_automacao, 43);
}

TEST_F(FusionAbastecimentoTest, TabelaDeVendas) {
  // Expected values of one row: the four numbers after conversion and the code of the nozzle found
  // by pump and hose.
  struct Caso {
    const char* nome;
    CamposVendaFusion campos;
    double volume, preco, valor, encerrante;
    const char* codigo;
  };
  // Pump 4, hose 1 belongs to nozzle "02"; the default fields, pump 3 and hose 2, belong to "01".
  CamposVendaFusion segundoBico;
  segundoBico.bomba = 4;
  segundoBico.mangueira = 1;
  CamposVendaFusion inteiros;
  inteiros.volume = "20";
  inteiros.valor = "100";
  inteiros.preco = "5";
  inteiros.encerrante = "0";
  CamposVendaFusion virgula;  // a comma is already the system's separator
  virgula.volume = "3,25";
  // Blanks around a number are dropped before conversion, so " 12.5 " reads as 12.5.
  CamposVendaFusion brancos;
  brancos.valor = " 12.5 ";
  const std::vector<Caso> casos = {
      {"bico 01", CamposVendaFusion{}, 10.5, 5.49, 57.64, 123456.78, "01"},
      {"bico 02", segundoBico, 10.5, 5.49, 57.64, 123456.78, "02"},
      {"numeros inteiros", inteiros, 20, 5, 100, 0, "01"},
      {"virgula decimal", virgula, 3.25, 5.49, 57.64, 123456.78, "01"},
      {"brancos em volta", brancos, 10.5, 5.49, 12.5, 123456.78, "01"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Replaces sale 42 in each row. None is taken over, so register 41 keeps leading to it.
    fake.Venda(42, caso.campos);
    const auto a = driver.LerAbastecimento(41);
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, caso.volume);
    EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, caso.preco);
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, caso.valor);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, caso.encerrante);
    EXPECT_EQ(a->abt_ds_codigo_cbc, caso.codigo);
  }
}

TEST_F(FusionAbastecimentoTest, NumeroPedidoENumeroDevolvido) {
  fake.Venda(42, {});
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);

  // The server may answer the number by reference with another one.
  fake.NumeroDevolvido(42, 4242);
  const auto b = driver.LerAbastecimento(41);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->abt_cd_reg_automacao, 4242);
  EXPECT_EQ(b->abt_ds_string_full.substr(0, 5), "4242;");
}

TEST_F(FusionAbastecimentoTest, EtiquetaPrepago) {
  struct Caso {
    std::string etiqueta;
    std::string cartao;
  };
  // The text must begin with PREPAY in capitals. With a TAG= marker the card is up to sixteen
  // characters after it, so "CURTA" stays whole. Without one, "PREPAY0123456789ABCDEFG" is cut
  // from its fifth character, the A, which gives "AY0123456789ABCD".
  const std::vector<Caso> casos = {
      {"PREPAY~TAG=ABCDEF0123456789", "ABCDEF0123456789"},
      {"PREPAY|X~TAG=1234567890ABCDEFGH", "1234567890ABCDEF"},
      {"PREPAY~TAG=CURTA", "CURTA"},
      // Without the marker: the 16 characters from the fifth.
      {"PREPAY0123456789ABCDEFG", "AY0123456789ABCD"},
      {"prepay~TAG=ABCDEF0123456789", ""},
      {"ATTENDANT~TAG=ABCDEF0123456789", ""},
      {"", ""},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.etiqueta);
    CamposVendaFusion c;
    c.etiqueta = caso.etiqueta;
    fake.Venda(42, c);
    const auto a = driver.LerAbastecimento(41);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_cartao_1, caso.cartao);
    EXPECT_EQ(a->abt_ds_cartao_2, "");
  }
}

TEST_F(FusionAbastecimentoTest, DataEHora) {
  // Must be set before the readings, since bad dates fall back to the current time.
  RelogioFixo();
  struct Caso {
    std::string data, hora;
    std::string dataLida, horaLida;
    bool valida;
  };
  // Date and time stand or fall together: with "20240317" and "246000" the good date is discarded
  // too and both come from the clock. 20230229 fails because 2023 is not a leap year, while
  // 20240229 is valid.
  const std::vector<Caso> casos = {
      {"20240317", "141502", "17/03/2024", "14:15:02", true},
      {"20241231", "235959", "31/12/2024", "23:59:59", true},
      {"20240229", "000000", "29/02/2024", "00:00:00", true},
      {"20230229", "101010", "01/06/2025", "12:00:00", false},
      {"20241301", "101010", "01/06/2025", "12:00:00", false},
      {"20240317", "246000", "01/06/2025", "12:00:00", false},
      {"2024031", "141502", "01/06/2025", "12:00:00", false},
      {"20240317", "14150", "01/06/2025", "12:00:00", false},
      {"2024-3-1", "141502", "01/06/2025", "12:00:00", false},
      {"", "", "01/06/2025", "12:00:00", false},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.data + " " + caso.hora);
    CamposVendaFusion c;
    c.data = caso.data;
    c.hora = caso.hora;
    fake.Venda(42, c);
    const auto a = driver.LerAbastecimento(41);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_dt_abastecimento.TextoData(), caso.dataLida);
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), caso.horaLida);
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, caso.valida ? "" : "[Data Hora Tempo inválidos]");
    // A bad date only leaves a message in abt_ds_erro; the fueling itself still counts as intact.
    EXPECT_TRUE(a->Integridade);
  }
}

TEST_F(FusionAbastecimentoTest, SemVendaNovaNaoDevolveNada) {
  EXPECT_EQ(driver.LerAbastecimento(41), nullptr);
  EXPECT_TRUE(LogContem("*** Error: (2) OBJECT_DOES_NOT_EXIST_RESULT"));
  // The missing number and the bounded probe after it, then nothing more.
  std::vector<std::string> esperadas = {"getConnectionStatus"};
  // Both ends are included: the number asked for, 42, and kVendasSondadas more after it.
  for (int n = 42; n <= 42 + TFusion::kVendasSondadas; ++n) esperadas.push_back("getSale " + std::to_string(n));
  EXPECT_EQ(fake.Chamadas(), esperadas);
}

TEST_F(FusionAbastecimentoTest, SaltoNaNumeracaoNaoParaALeitura) {
  // Sale 42 never existed; 45 is within the probe.
  fake.Venda(45, {});
  // 42, 43 and 44 are missing, and the probe stops at the first sale it finds.
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 45);
  EXPECT_EQ(a->abt_ds_codigo_cbc, "01");
  EXPECT_TRUE(LogContem("Venda 42 nao encontrada no Fusion; lida a venda 45"));
  EXPECT_EQ(fake.Chamadas(),
            (std::vector<std::string>{"getConnectionStatus", "getSale 42", "getSale 43", "getSale 44", "getSale 45"}));

  // The cycle stores 45 as its register and asks for 46 next.
  fake.Venda(46, {});
  const auto b = driver.LerAbastecimento(45);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->abt_cd_reg_automacao, 46);

  // Beyond the probe, over numbers the server gave: its newest sale is
  // searched for in the same reading.
  fake.Venda(47 + TFusion::kVendasSondadas + 1, {});
  // Register 46 makes 47 the number asked for, and the probe ends at 47 + kVendasSondadas. This
  // sale is one past that, so the probe alone cannot find it.
  const auto c = driver.LerAbastecimento(46);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->abt_cd_reg_automacao, 47 + TFusion::kVendasSondadas + 1);
}

// Gaps of growing width must be crossed in a bounded number of readings, landing on the first sale
// after the gap. Each row starts where the previous one ended.
TEST_F(FusionAbastecimentoTest, SaltoDeQualquerLarguraEAtravessado) {
  const struct {
    const char* nome;
    std::int32_t largura;
    bool desiste;  // numbers beyond what is kept are given up, with a log line
  } casos[] = {
      {"logo após a sondagem", TFusion::kVendasSondadas + 1, false},
      {"cem", 100, true},
      {"dois mil", 2000, true},
  };
  std::int32_t ultimo = 41;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // largura counts the missing numbers: from 41 with 100 missing, 42 to 141 do not exist and the
    // next sale is 142.
    const std::int32_t seguinte = ultimo + caso.largura + 1;
    fake.Venda(seguinte, {});
    std::unique_ptr<TAbastecimento> a;
    // An upper bound on readings that grows with the gap: one round of kLeiturasEntreSondasLongas
    // for each kJanelaMarcha numbers, plus one. A driver that never crosses the gap fails the
    // assertion below instead of looping forever.
    const int limite = (caso.largura / TFusion::kJanelaMarcha + 1) * TFusion::kLeiturasEntreSondasLongas;
    for (int leitura = 0; leitura < limite && !a; ++leitura) a = driver.LerAbastecimento(ultimo);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_cd_reg_automacao, seguinte);
    EXPECT_TRUE(LogContem("Venda " + std::to_string(ultimo + 1) + " nao encontrada no Fusion; lida a venda " +
                          std::to_string(seguinte)));
    // The giving-up line must appear for the wide gaps and must not for the narrow one, whose
    // numbers can all still be awaited.
    EXPECT_EQ(LogContem("Salto de vendas no Fusion: vendas " + std::to_string(ultimo + 1) + " a "), caso.desiste);
    // Taking the sale over moves the driver on, so the next gap starts right after it.
    driver.IncrementarPonteiroAbastecimento(*a);
    ultimo = seguinte;
  }

  // A wide gap followed by a run of sales that reaches one of the doubling
  // points: the first sale of the run is read at the first search.
  const std::int32_t ponto = ultimo + 1 + 2 * TFusion::kVendasSondadas * 32768;
  // The run covers ponto - 10 to ponto + 9, so a search that lands on ponto is inside it and must
  // still go back to the first sale; otherwise the ten before it would be skipped.
  const std::int32_t inicio = ponto - 10;
  for (std::int32_t n = inicio; n < inicio + 20; ++n) fake.Venda(n, {});
  std::unique_ptr<TAbastecimento> a;
  // No more readings than one interval between long searches, so a single search has to be enough.
  for (int leitura = 0; leitura < TFusion::kLeiturasEntreSondasLongas && !a; ++leitura)
    a = driver.LerAbastecimento(ultimo);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, inicio);
  EXPECT_TRUE(LogContem("Salto de vendas no Fusion: vendas " + std::to_string(ultimo + 1) + " a "));
}

// A sale may get its number before it finishes, letting a later one be read first. The skipped
// number must be remembered, read once when ready, and not cause the later sale to be read twice.
TEST_F(FusionAbastecimentoTest, VendaNumeradaAntesDeTerminarELidaDepois) {
  fake.Venda(42, {});
  // The server knows number 42 but does not give the sale yet.
  fake.EmAndamento(42, true);
  fake.Venda(43, {});
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 43);
  driver.IncrementarPonteiroAbastecimento(*a);

  // Still running: asked for again, and nothing else is there.
  fake.Chamadas();
  EXPECT_EQ(driver.LerAbastecimento(43), nullptr);
  const auto chamadas = fake.Chamadas();
  // Fatal, because the indexes below would otherwise run past the end of the list.
  ASSERT_GE(chamadas.size(), 3U);
  // Awaited numbers are asked for before the number that follows the highest sale read.
  EXPECT_EQ(chamadas[1], "getSale 42");
  EXPECT_EQ(chamadas[2], "getSale 44");

  // Finished: read now, once.
  fake.EmAndamento(42, false);
  const auto b = driver.LerAbastecimento(43);
  ASSERT_NE(b, nullptr);
  // The sale returned is lower than the register passed in, so callers cannot count on registers
  // that only grow.
  EXPECT_EQ(b->abt_cd_reg_automacao, 42);
  driver.IncrementarPonteiroAbastecimento(*b);

  // The cycle now holds 42 as its register; 43 is not read again.
  fake.Venda(44, {});
  fake.Chamadas();
  const auto c = driver.LerAbastecimento(42);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->abt_cd_reg_automacao, 44);
  // From register 42 alone the next number would be 43. The driver goes straight to 44 because it
  // remembers 43 as read, and it no longer asks for 42.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"getConnectionStatus", "getSale 44"}));
  driver.IncrementarPonteiroAbastecimento(*c);

  // A driver started again (a restart of the program) remembers it too.
  TFusion outro{fake.Bicos()};
  ASSERT_TRUE(outro.Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                             "0", "10.0.0.9"));
  fake.Chamadas();
  EXPECT_EQ(outro.LerAbastecimento(42), nullptr);
  // Entry 0 is the connection check. Asking for 45 first shows that 44 was remembered as the
  // highest sale and that nothing is awaited, although the register given is 42.
  EXPECT_EQ(fake.Chamadas()[1], "getSale 45");
}

TEST_F(FusionAbastecimentoTest, NumeroAindaSemVendaDepoisDeUmDiaEPerdidoUmaVez) {
  TDateTime agora = TDateTime::De(2025, 6, 1);
  // Captured by reference, so each later assignment to agora moves the driver's clock.
  platform::SetNowForTests([&agora] { return agora.Instante(); });
  fake.Venda(42, {});
  fake.EmAndamento(42, true);
  fake.Venda(43, {});
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  driver.IncrementarPonteiroAbastecimento(*a);

  // 0.9 of a day after 42 was first missed: still within the day, so it is asked for again.
  agora = TDateTime(agora.Dias() + 0.9);
  fake.Chamadas();
  driver.LerAbastecimento(43);
  EXPECT_EQ(fake.Chamadas()[1], "getSale 42");
  EXPECT_FALSE(LogContem("Venda 42 do Fusion nao encontrada em um dia"));

  // Now 1.1 days in total, past the limit; 42 is dropped and the reading goes straight to 44.
  agora = TDateTime(agora.Dias() + 0.2);
  for (int leitura = 0; leitura < 2; ++leitura) {
    fake.Chamadas();
    driver.LerAbastecimento(43);
    EXPECT_EQ(fake.Chamadas()[1], "getSale 44");
  }
  const auto linhas = testing::LinhasLog();
  // Two readings took place after the limit, so a count of one shows that the loss is logged once
  // and not at each reading.
  EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                          [](const std::string& l) {
                            return l.find("Venda 42 do Fusion nao encontrada em um dia: dada como perdida") !=
                                   std::string::npos;
                          }),
            1);
}

TEST_F(FusionAbastecimentoTest, ArquivoPerdidoRefeitoDasVendasGravadasEDoServidor) {
  // The file is named after the server address, with underscores in place of the dots.
  const auto arquivo = fake.Home() / "Conf" / "FusionVendas_10_0_0_9.txt";
  // The driver is already connected and the file still does not exist, so it is the first reading
  // that has to rebuild it.
  ASSERT_FALSE(std::filesystem::exists(arquivo));
  // Stored: 1, 3 and 6. At the server 2 still runs, 4 has finished unread,
  // and 5 is answered as sale 6.
  for (std::int32_t n = 1; n <= 6; ++n) fake.Venda(n, {});
  fake.EmAndamento(2, true);
  // Sale 5 is answered as 6, which is already stored, so 5 must not be awaited.
  fake.NumeroDevolvido(5, 6);
  std::int32_t pedidos = 0;
  // Stands in for the stored registers and notes how many the driver asked for; they come highest
  // first.
  driver.DefineConsultaRegistros([&pedidos](std::int32_t quantos) {
    pedidos = quantos;
    return std::vector<std::int32_t>{6, 3, 1};
  });
  // Stored up to 6, with 2, 4 and 5 absent. Sale 2 is still running, so the first one that can be
  // delivered is 4, although 6 is higher.
  const auto a = driver.LerAbastecimento(3);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_cd_reg_automacao, 4);
  EXPECT_EQ(pedidos, static_cast<std::int32_t>(AcompanhamentoVendasFusion::kMaximoPendentes) + 1);
  EXPECT_TRUE(LogContem("ERRO->Arquivo " + arquivo.string() +
                        " das vendas do Fusion ausente: refeito das vendas gravadas (maior 6) e do servidor; "
                        "vendas aguardadas: 2, 4"));
  // The rebuilt state must be on disk already, before the sale is taken over, so a restart at this
  // point would keep it.
  const std::string vendas = testing::TextoDoArquivo(arquivo);
  EXPECT_NE(vendas.find("maior 6\n"), std::string::npos) << vendas;
  EXPECT_NE(vendas.find("pendente 2 "), std::string::npos) << vendas;
  EXPECT_EQ(vendas.find("pendente 5 "), std::string::npos) << vendas;
  driver.IncrementarPonteiroAbastecimento(*a);

  // The file found again by another start, with a highest sale the database
  // does not hold: the database's counts.
  std::ofstream(arquivo) << "maior 999\n";
  TFusion outro{fake.Bicos()};
  // The stored registers now include 4, taken over above, and their highest is 6.
  outro.DefineConsultaRegistros([](std::int32_t) { return std::vector<std::int32_t>{6, 4, 3, 1}; });
  ASSERT_TRUE(outro.Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP, TTipoStringFull::UMCARTAO,
                             "0", "10.0.0.9"));
  fake.Venda(7, {});
  const auto b = outro.LerAbastecimento(4);
  ASSERT_NE(b, nullptr);
  // Had 999 from the file been believed, the driver would have gone on from 1000 and missed sale
  // 7.
  EXPECT_EQ(b->abt_cd_reg_automacao, 7);
  EXPECT_TRUE(LogContem("Maior venda 999 do arquivo"));
}

TEST_F(FusionAbastecimentoTest, VendaSemBicoViraRegistroRejeitadoSemReinicio) {
  CamposVendaFusion c;
  c.bomba = 9;
  c.mangueira = 8;
  fake.Venda(42, c);
  // The kind of exception matters: ErroRegistroAbastecimento rejects this one record, carrying its
  // raw text and number, while PedidoReinicio would ask for a restart over a sale that would fail
  // again.
  try {
    driver.LerAbastecimento(41);
    FAIL() << "sem erro";
  } catch (const ErroRegistroAbastecimento& erro) {
    EXPECT_STREQ(erro.what(), "Bico não encontrado.  IdBomba:9 IdBico:8");
    EXPECT_EQ(erro.Registro(), "42;9;8;7;57.64;10.5;5.49;X16;123456.78;141502;20240317;;");
    ASSERT_TRUE(erro.NumeroRegistro().has_value());
    EXPECT_EQ(*erro.NumeroRegistro(), 42);
  } catch (const PedidoReinicio&) {
    FAIL() << "pediu reinício";
  }
  EXPECT_TRUE(LogContem("Bico nao encontrado.  IdBomba:9 IdBico:8"));

  // A nozzle of the list on that pump and hose without a code is no match either.
  TBico& semCodigo = fake.AdicionaBico("", 9, 8, 1);
  // The rejected sale was not taken over, so the same register leads to it again.
  EXPECT_THROW(driver.LerAbastecimento(41), ErroRegistroAbastecimento);
  // The driver shares this nozzle object, so giving it a code takes effect at the next reading
  // without connecting again.
  semCodigo.bic_ds_concentrador = "07";
  const auto a = driver.LerAbastecimento(41);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_ds_codigo_cbc, "07");
}

// A number that cannot be converted must reject the record with an error that names the field and
// carries the sale number, so the caller knows which sale to record as rejected.
TEST_F(FusionAbastecimentoTest, NumeroInvalidoLevaONumeroDaVenda) {
  struct Caso {
    const char* campo;
    CamposVendaFusion venda;
  };
  CamposVendaFusion volume, preco, valor, encerrante, doisPontos;
  volume.volume = "abc";
  preco.preco = "";
  // A comma together with a point is rejected: there is no support for thousands separators. An
  // empty text, trailing letters and two points fail as well.
  valor.valor = "1,234.5";
  encerrante.encerrante = "12x";
  doisPontos.volume = "1.2.3";
  const std::vector<Caso> casos = {{"volume", volume},         {"preço unitário", preco}, {"valor", valor},
                                   {"encerrante", encerrante}, {"volume", doisPontos}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.campo);
    fake.Venda(42, caso.venda);
    try {
      driver.LerAbastecimento(41);
      FAIL() << "sem erro";
    } catch (const ErroRegistroAbastecimento& erro) {
      EXPECT_NE(std::string(erro.what()).find(std::string("com ") + caso.campo + " inválido"), std::string::npos)
          << erro.what();
      EXPECT_EQ(erro.NumeroRegistro(), std::optional<std::int32_t>(42));
      // The raw record is kept in the error as well, beginning with the sale number.
      EXPECT_EQ(erro.Registro().substr(0, 3), "42;");
    }
  }
}

TEST_F(FusionAbastecimentoTest, ConexaoCaidaNaoLeVenda) {
  fake.Venda(42, {});
  fake.Conexao(0, 1);
  // Sale 42 is there, but the connection check fails first and getSale is not called. Null here
  // means nothing was read, not that there is no sale.
  EXPECT_EQ(driver.LerAbastecimento(41), nullptr);
  EXPECT_TRUE(LogContem("*** Error: (0) "));
  EXPECT_EQ(fake.Chamadas(), std::vector<std::string>{"getConnectionStatus"});
  // The cycle then connects again.
  EXPECT_FALSE(driver.LinkAtivo());
  EXPECT_TRUE(driver.Conectar(TModeloEquipamento::WAYNEFUSION, TEquipamentoProtocolo::TCP,
                              TTipoStringFull::UMCARTAO, "0", "10.0.0.9"));
  EXPECT_TRUE(driver.LinkAtivo());
  // Nothing was lost while the link was down: register 41 still leads to sale 42 after connecting
  // again.
  EXPECT_NE(driver.LerAbastecimento(41), nullptr);
}

TEST_F(FusionAbastecimentoTest, FalhaDoServidorSaiDaOperacao) {
  // A getSale call that fails is not the same as a missing sale: the missing one gives null and
  // lets the probe go on, while this one leaves as an exception, so the caller cannot take it for
  // an empty queue.
  fake.ProximaFalha("getSale");
  EXPECT_THROW(driver.LerAbastecimento(41), std::runtime_error);
}

}  // namespace
}  // namespace korvane
