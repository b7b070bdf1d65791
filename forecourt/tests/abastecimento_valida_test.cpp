// Validation of completed fuelings on a real station database, one
// rolled-back transaction per test: what is rejected (and why), what is
// refused, what is repaired or flagged, and when the jump check runs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "core/pedido_reinicio.hpp"
#include "forecourt/abastecimento.hpp"
#include "forecourt/tests/bico_dao_fixture.hpp"
#include "testsupport/selo_teste.hpp"

namespace korvane::testing {
namespace {

// Puts completed fuelings through TAbastecimento::Valida and checks how each one ends. An accepted
// fueling returns true with an empty abt_fl_imprimiu, a rejected one returns true with "X" and a
// reason, a refused one returns false with its kind set, and a missing open till throws
// PedidoReinicio. Novo builds a fueling that passes, and each test bends the fields it is about.
// Valida applies its checks in a fixed order, so several cases break two rules at once to show
// which is met first. This raw controller text feeds both the duplicate check and the expected log
// lines.
constexpr const char* kBruto = "01;0050.00;0010.000;1010.000";

// Sets up nozzle 01 with known previous totalizers, and offers a valid fueling, a short form of
// Valida, and readers for the database and the log.
class AbastecimentoValidaTest : public BicoDaoFixture {
 protected:
  void SetUp() override {
    BicoDaoFixture::SetUp();
    if (IsSkipped()) return;
    db().WriteConnectionIni(home_, kSecaoIntegridadeTeste);

    NovoBico("01", 1);
    Define("01", "ilha", 7);
    // The previous totalizer that Valida works from: a fueling reporting 1000 again is a
    // duplicate, and one reporting 1010 has delivered 10 litres.
    Define("01", "bic_vl_encerrante_automacao", 1000.0);
    // The starting point of the fiscal totalizer. When a repair finds 12.5 litres, the final value
    // becomes 500 + 12.5 = 512.5.
    Define("01", "ultimoabastecimento", 500.0);
    // The transaction opens once the nozzle is ready, so the rollback in TearDown undoes what the
    // test and Valida write after this point.
    conexao_->Execute("BEGIN");
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there may be no connection. The rollback has
    // to come before the base fixture cleans up.
    if (conexao_) conexao_->Execute("ROLLBACK");
    BicoDaoFixture::TearDown();
  }

  // A fueling of nozzle 01 as completion leaves it: 10 litres at 5.00 on a
  // totalizer that moved from 1000 to 1010, in an open till.
  std::unique_ptr<TAbastecimento> Novo() {
    auto a = std::make_unique<TAbastecimento>();
    // The nozzle is read again on each call, over the test's own connection, so a Define made
    // earlier in the same test takes effect here. SetBico also copies the nozzle's decimal code,
    // which must equal the reported one below or the fueling is refused.
    a->SetBico(TBicoDao(*conexao_).Read(Variante(std::string("01"))));
    auto caixa = std::make_unique<TCaixa>();
    // The shift is what makes the till count as open: a TCaixa without one leads to a restart
    // request, just like no till at all.
    caixa->cai_ds_turno = "1º TURNO";
    a->SetCaixa(std::move(caixa));
    a->abt_cd_concentrador = 1;
    a->abt_ds_codigo_cbc = "01";
    a->abt_ds_string_full = kBruto;
    a->abt_ds_cod_virgula = "3A";  // the nozzle's, as the schema gives it
    a->abt_vl_abastecimento = 50;
    a->abt_vl_preco_unitario = 5;
    a->abt_vl_preco_cadastro = 5;
    a->abt_vl_volume_abastecido = 10;
    a->abt_vl_encerrante_automacao = 1010;
    a->abt_vl_encerrante_final = 510;
    a->abt_vl_encerrante_inicial = 500;
    a->abt_dt_abastecimento = TDateTime::De(2024, 3, 25);
    // A new record starts with this false, and Valida would reject it for integrity.
    a->Integridade = true;
    return a;
  }

  // The defaults describe a plain run: no fiscal totalizer, no repair of zero values, and a jump
  // limit of 2000, the number quoted in the expected jump notes.
  bool Valida(TAbastecimento& a, bool fiscal = false, bool repara = false, int limite = 2000) {
    return a.Valida(*conexao_, fiscal, repara, limite);
  }

  std::string Valor(const std::string& sql) {
    const pg::Result r = conexao_->Execute(sql);
    return r.IsNull(0, 0) ? "<null>" : std::string(r.Text(0, 0));
  }
  int Contagem(const std::string& tabela) { return std::stoi(Valor("SELECT count(*) FROM " + tabela)); }

  // Log messages, time stamps cut off.
  static std::vector<std::string> LinhasLog() {
    std::ifstream in(CaminhoArquivoLog(), std::ios::binary);
    std::vector<std::string> linhas;
    // Binary mode keeps the carriage return of Windows line ends, so it is removed here for the
    // exact comparisons to work. Lines of 24 characters or fewer stay whole, and a file that
    // cannot be opened gives an empty list.
    for (std::string linha; std::getline(in, linha);) {
      if (!linha.empty() && linha.back() == '\r') linha.pop_back();
      linhas.push_back(linha.size() > 24 ? linha.substr(24) : linha);
    }
    return linhas;
  }
  static bool NoLog(const std::string& mensagem) {
    for (const auto& linha : LinhasLog()) {
      if (linha == mensagem) return true;
    }
    return false;
  }
};

TEST_F(AbastecimentoValidaTest, RejectedFuelingsAreKeptWithTheirReason) {
  const std::string bruto = kBruto;
  const struct Caso {
    const char* caso;
    std::function<void(TAbastecimento&)> ajusta;
    std::string motivo;
    std::string log;
  } casos[] = {
      {"same totalizer as the last fueling", [](TAbastecimento& a) { a.abt_vl_encerrante_automacao = 1000; },
       "ABASTECIMENTO DUPLICADO; POIS ENCERRANTE E QUANTIDADE IGUAIS A DO ABASTECIMENTO ANTERIOR",
       "[ABASTECIMENTO DUPLICADO; POIS ENCERRANTE E QUANTIDADE IGUAIS A DO ABASTECIMENTO ANTERIOR]"},
      {"negative totalizer", [](TAbastecimento& a) { a.abt_vl_encerrante_automacao = -0.001; },
       "ENCERRANTE MENOR QUE ZERO", "[ENCERRANTE MENOR QUE ZERO]" + bruto},
      {"zero totalizer", [](TAbastecimento& a) { a.abt_vl_encerrante_automacao = 0; }, "ENCERRANTE ZERADO",
       "[ENCERRANTE ZERADO]" + bruto},
      {"zero totalizer comes before the missing till",
       [](TAbastecimento& a) {
         // An empty till alone would throw PedidoReinicio, so returning normally with the
         // totalizer's reason proves that the totalizer is checked first.
         a.abt_vl_encerrante_automacao = 0;
         a.SetCaixa(std::make_unique<TCaixa>());
       },
       "ENCERRANTE ZERADO", "[ENCERRANTE ZERADO]" + bruto},
      {"zero money value", [](TAbastecimento& a) { a.abt_vl_abastecimento = 0; }, "ABASTECIMENTO ZERADO",
       "[ABASTECIMENTO ZERADO]" + bruto},
      {"zero litres", [](TAbastecimento& a) { a.abt_vl_volume_abastecido = 0; }, "ABASTECIMENTO ZERADO",
       "[ABASTECIMENTO ZERADO]" + bruto},
      {"money value below a cent", [](TAbastecimento& a) { a.abt_vl_abastecimento = 0.009; },
       "ABASTECIMENTO ZERADO", "[ABASTECIMENTO ZERADO]" + bruto},
      {"negative litres", [](TAbastecimento& a) { a.abt_vl_volume_abastecido = -10; },
       "ABASTECIMENTO COM QUANTIDADE NEGATIVA", "[ABASTECIMENTO COM QUANTIDADE NEGATIVA]" + bruto},
      {"above 5000 litres", [](TAbastecimento& a) { a.abt_vl_volume_abastecido = 5000.001; },
       "[ABASTECIMENTO QUANTIDADE SUPERIOR A 4999]", "[QUANTIDADE SUPERIOR A 1999]" + bruto},
      {"quantity comes before integrity",
       [](TAbastecimento& a) {
         a.abt_vl_volume_abastecido = 6000;
         a.Integridade = false;
       },
       "[ABASTECIMENTO QUANTIDADE SUPERIOR A 4999]", "[QUANTIDADE SUPERIOR A 1999]" + bruto},
      {"integrity", [](TAbastecimento& a) { a.Integridade = false; }, "[Erro-Integridade Abastecimento!]",
       "[ERRO INTEGRIDADE ABASTECIMENTO]  Bomba:01 [" + bruto + "]"},
      {"integrity keeps the controller's reason",
       [](TAbastecimento& a) {
         // The driver may already have left a reason here. The integrity text goes in front of it
         // instead of replacing it.
         a.Integridade = false;
         a.abt_ds_erro = "[Enc. Final < Inicial]";
       },
       "[Erro-Integridade Abastecimento!][Enc. Final < Inicial]",
       "[ERRO INTEGRIDADE ABASTECIMENTO]  Bomba:01 [" + bruto + "]"},
      {"integrity comes before the decimal code",
       [](TAbastecimento& a) {
         // The nozzle's code is 3A, so "2" alone would make Valida return false. Getting true
         // shows that integrity is decided before it.
         a.Integridade = false;
         a.abt_ds_cod_virgula = "2";
       },
       "[Erro-Integridade Abastecimento!]", "[ERRO INTEGRIDADE ABASTECIMENTO]  Bomba:01 [" + bruto + "]"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto a = Novo();
    c.ajusta(*a);
    // True does not mean the fueling is good, only that it should be kept. The "X" tells a
    // rejected one from an accepted one, and the kind stays normal because the reason is in the
    // text.
    EXPECT_TRUE(Valida(*a));
    EXPECT_EQ(a->abt_fl_imprimiu, "X");
    EXPECT_EQ(a->abt_ds_erro, c.motivo);
    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
    EXPECT_TRUE(NoLog(c.log)) << c.log;
  }
  // Valida only marks the object. Even for a rejected fueling it inserts no row, neither the
  // fueling itself nor a totalizer jump.
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
  EXPECT_EQ(Contagem("abastecimentos"), 0);
}

TEST_F(AbastecimentoValidaTest, LimitsThatPass) {
  const struct Caso {
    const char* caso;
    double total, litros, encerrante;
  } casos[] = {
      {"exactly 5000 litres", 25000, 5000, 6000},
      {"one cent", 0.01, 10, 1010},
      {"negative money value with positive litres", -5, 10, 1010},
  };
  // These sit just inside the limits of the rejection test: 5000 litres against 5000.001, and 0.01
  // against 0.009. The first case moves the totalizer from 1000 to 6000, but the litres explain
  // all of it, so no jump is seen.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto a = Novo();
    a->abt_vl_abastecimento = c.total;
    a->abt_vl_volume_abastecido = c.litros;
    a->abt_vl_encerrante_automacao = c.encerrante;
    EXPECT_TRUE(Valida(*a));
    EXPECT_EQ(a->abt_fl_imprimiu, "");
    EXPECT_EQ(a->abt_ds_erro, "");
    EXPECT_EQ(a->abt_vl_abastecimento, c.total);
    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
  }
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
}

TEST_F(AbastecimentoValidaTest, StoredRawTextIsADuplicateButAnUnknownCodeIsRefusedFirst) {
  // The stored text has blanks on both sides and the new one has them at the end, so the match
  // must ignore surrounding blanks. The returned key is needed because the reason names the
  // earlier fueling.
  const std::string controle = Valor(
      "INSERT INTO abastecimentos (bomba, string_full, total, abt_cd_concentrador) VALUES ('01', '  " +
      std::string(kBruto) + " ', 99, 1) RETURNING controle");

  auto duplicado = Novo();
  duplicado->abt_ds_string_full = std::string(kBruto) + "  ";
  duplicado->abt_vl_abastecimento = 12.34;  // numbers differ from the stored one
  EXPECT_TRUE(Valida(*duplicado));
  EXPECT_EQ(duplicado->abt_fl_imprimiu, "X");
  EXPECT_EQ(duplicado->abt_ds_erro, "ABASTECIMENTO DUPLICADO STRING FULL; ID" + controle);
  EXPECT_TRUE(NoLog("[ABASTECIMENTO DUPLICADO STRING FULL" + controle + "]"));

  TAbastecimento semBico;  // completion found no nozzle for code 99
  semBico.abt_ds_codigo_cbc = "99";
  semBico.abt_cd_concentrador = 1;
  semBico.abt_ds_string_full = kBruto;
  // The raw text and controller equal those of the stored row, so a duplicate check running first
  // would have returned true with "X".
  EXPECT_FALSE(Valida(semBico));
  EXPECT_EQ(semBico.tipoInconsistencia, TInconsistencias::_tiCodCbNaoConfigurado);
  EXPECT_EQ(semBico.abt_fl_imprimiu, "");
  EXPECT_EQ(semBico.abt_ds_erro, "");
  EXPECT_TRUE(NoLog("NAO FOI ENCONTRADO NENHUM BICO COM O CODIGO AUTOMACAO:99 no concentrador:1"));

  // Another controller may report the same text: that is another sale.
  auto deOutroConcentrador = Novo();
  deOutroConcentrador->abt_cd_concentrador = 2;
  deOutroConcentrador->abt_ds_string_full = kBruto;
  EXPECT_TRUE(Valida(*deOutroConcentrador));
  // Looks only for the duplicate reason, since the rest of the note does not matter to this test.
  EXPECT_EQ(deOutroConcentrador->abt_ds_erro.find("STRING FULL"), std::string::npos)
      << deOutroConcentrador->abt_ds_erro;
}

TEST_F(AbastecimentoValidaTest, ChangedDecimalCodeIsRefused) {
  const struct Caso {
    std::string reportado, doBico;
    bool aceito;
  } casos[] = {{"2", "", false}, {"", "2", false}, {"2", "3", false}, {"3", "3", true}, {"", "", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.reportado + "/" + c.doBico);
    auto a = Novo();
    a->abt_ds_cod_virgula = c.reportado;
    // Replaces the code that SetBico copied from the nozzle. The two must be equal, and an empty
    // one matches only another empty one.
    a->abt_ds_cod_virgula_bico = c.doBico;
    EXPECT_EQ(Valida(*a), c.aceito);
    EXPECT_EQ(a->abt_fl_imprimiu, "");
    EXPECT_EQ(a->tipoInconsistencia,
              c.aceito ? TInconsistencias::_tiNomal : TInconsistencias::_tiCodVirgulaAlterado);
  }
  EXPECT_TRUE(NoLog("Cod Virgula divergente!"));
}

TEST_F(AbastecimentoValidaTest, NoOpenTillRequestsARestart) {
  for (const bool semCaixa : {false, true}) {
    SCOPED_TRACE(semCaixa ? "no till record" : "till without shift");
    auto a = Novo();
    a->SetCaixa(semCaixa ? nullptr : std::make_unique<TCaixa>());
    try {
      Valida(*a);
      // Reached only if Valida returns, which would mean the missing till went unnoticed.
      ADD_FAILURE() << "no restart requested";
    } catch (const PedidoReinicio& pedido) {
      EXPECT_EQ(pedido.origem, "TAbastecimento.Valida");
    }
    EXPECT_EQ(a->abt_fl_imprimiu, "");
  }
  EXPECT_TRUE(NoLog("Nao existe caixa aberto para esse bico."));
  for (const auto& linha : LinhasLog()) EXPECT_EQ(linha.find("ApagaProcessos"), std::string::npos) << linha;
}

TEST_F(AbastecimentoValidaTest, PriceDifferentFromTheRegisteredOneIsFlagged) {
  // The next double above 5.899 is less than 0.000000000000001 away, so it counts as the same
  // price, while 5.89900000000001 differs in the 15th digit and is flagged. A registered price of
  // 0 means there is nothing to compare with.
  const double pu = 5.899;
  const struct Caso {
    const char* caso;
    double cadastro, pu;
    bool diferente;
  } casos[] = {
      {"differs", 5.89, pu, true},
      {"differs at the 15th significant digit", 5.89900000000001, pu, true},
      {"differs beyond the 15th significant digit", std::nextafter(pu, 6.0), pu, false},
      {"same", pu, pu, false},
      {"no registered price", 0, pu, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto a = Novo();
    a->abt_vl_preco_cadastro = c.cadastro;
    a->abt_vl_preco_unitario = c.pu;
    // Deliberately not litres times price, so a recomputed total can be told from an untouched
    // one. A flagged fueling gets 10 x 5.899, the reported price; the registered 5.89 would give
    // 58.90.
    a->abt_vl_abastecimento = 60;
    EXPECT_TRUE(Valida(*a));
    EXPECT_EQ(a->abt_fl_imprimiu, "");
    EXPECT_EQ(a->abt_vl_preco_unitario, c.pu);
    if (c.diferente) {
      EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiPrecoDiferentedoCadastro);
      EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 58.99);  // 10 x 5.899 truncated
    } else {
      EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
      EXPECT_EQ(a->abt_vl_abastecimento, 60);
    }
  }
  EXPECT_TRUE(NoLog("Preco do Bico diferente do Cadastro!"));
}

TEST_F(AbastecimentoValidaTest, PriceDifferenceThatEndsAsABoardChange) {
  auto a = Novo();
  a->abt_vl_preco_cadastro = 4.5;
  // The jump is what the litres do not explain: 3010.01 - 1000 - 10 = 2000.01. The record holds
  // one kind, so the jump found later replaces the price difference found earlier, and it leaves
  // two rows in descontinuidade_encerrante.
  a->abt_vl_encerrante_automacao = 3010.01;  // jump 2000.01 over a limit of 2000
  EXPECT_TRUE(Valida(*a));
  EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiDescontinuidadeDeEncerrante);
  EXPECT_EQ(a->abt_ds_erro, "[SALTO DE ENCERRANTE 2000]");
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 2);
}

TEST_F(AbastecimentoValidaTest, EarlierNotesStayWhenAnAcceptedFuelingGetsAnother) {
  const std::string cartao = "[Cartão 1 inválido: AB?C]";
  // A board change over the limit.
  auto salto = Novo();
  salto->abt_ds_erro = cartao;
  salto->abt_vl_preco_cadastro = 4.5;
  salto->abt_vl_encerrante_automacao = 3010.01;
  EXPECT_TRUE(Valida(*salto));
  EXPECT_EQ(salto->abt_fl_imprimiu, "");
  EXPECT_EQ(salto->abt_ds_erro, cartao + "[SALTO DE ENCERRANTE 2000]");
  // A zero money value repaired by the option.
  auto zerado = Novo();
  zerado->abt_ds_erro = cartao;
  // Equal prices, and a totalizer that moved by exactly the 12.5 litres, keep the price and jump
  // checks quiet, so the repair note is the only addition.
  zerado->abt_vl_preco_unitario = 5.899;
  zerado->abt_vl_preco_cadastro = 5.899;
  zerado->abt_vl_abastecimento = 0;
  zerado->abt_vl_volume_abastecido = 12.5;
  zerado->abt_vl_encerrante_automacao = 1012.5;
  EXPECT_TRUE(Valida(*zerado, false, true));
  EXPECT_EQ(zerado->abt_fl_imprimiu, "");
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: the card note first, the repair note after it.
  EXPECT_EQ(zerado->abt_ds_erro.rfind(cartao + "ABASTECIMENTO VALOR OU QUANTIDADE ZERADA", 0), 0U) << zerado->abt_ds_erro;
}

TEST_F(AbastecimentoValidaTest, ZeroValueOrQuantityRepairedWhenTheOptionIsOn) {
  const std::string nota = "ABASTECIMENTO VALOR OU QUANTIDADE ZERADA. AJUSTE FEITO POIS OPÇÃO ESTA MARCADA";
  const struct Caso {
    const char* caso;
    double total, litros;
    bool fiscal;
    double totalEsperado, litrosEsperados, encerranteEsperado;
  } casos[] = {
      // 12.5 litres from the totalizer, 12.5 x 5.899 = 73.7375 truncated.
      {"no litres", 0, 0, false, 73.73, 12.5, 777},
      {"no litres, money value replaced", 40, 0, false, 73.73, 12.5, 777},
      {"no litres, fiscal totalizer", 0, 0, true, 73.73, 12.5, 512.5},
      {"no money value", 0, 12.5, true, 73.73, 12.5, 777},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto a = Novo();
    a->abt_vl_preco_unitario = 5.899;
    a->abt_vl_preco_cadastro = 5.899;
    a->abt_vl_abastecimento = c.total;
    a->abt_vl_volume_abastecido = c.litros;
    a->abt_vl_encerrante_automacao = 1012.5;
    // Neither fiscal value follows from the nozzle's 500, so 777 in a result means the final
    // totalizer was left alone. It is rewritten only when the litres were missing and the fiscal
    // option is on; the last case has the option but also its litres, so it keeps 777.
    a->abt_vl_encerrante_final = 777;
    a->abt_vl_encerrante_inicial = 764.5;
    EXPECT_TRUE(Valida(*a, c.fiscal, true));
    EXPECT_EQ(a->abt_fl_imprimiu, "");
    EXPECT_EQ(a->abt_ds_erro, nota);
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, c.totalEsperado);
    EXPECT_DOUBLE_EQ(a->abt_vl_volume_abastecido, c.litrosEsperados);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_final, c.encerranteEsperado);
    EXPECT_EQ(a->abt_vl_encerrante_inicial, 764.5);
    EXPECT_EQ(a->tipoInconsistencia, TInconsistencias::_tiNomal);
  }
  EXPECT_TRUE(NoLog("ABASTECIMENTO VALOR OU QUANTIDADE ZERADA"));
  EXPECT_EQ(Contagem("descontinuidade_encerrante"), 0);
}

TEST_F(AbastecimentoValidaTest, RepairDoesNotSaveWhatALaterStepRejects) {
  // Option off: no repair.
  auto desligado = Novo();
  desligado->abt_vl_volume_abastecido = 0;
  desligado->abt_vl_encerrante_automacao = 1012.5;
  EXPECT_TRUE(Valida(*desligado, false, false));
  EXPECT_EQ(desligado->abt_ds_erro, "ABASTECIMENTO ZERADO");
  EXPECT_EQ(desligado->abt_vl_volume_abastecido, 0);

  // Totalizer unmoved: still nothing delivered, and the note gives way.
  auto parado = Novo();
  parado->abt_vl_volume_abastecido = 0;
  // The repair works out 1000 - 1000 = 0 litres, so the duplicate check still rejects the fueling.
  // Its reason replaces the repair note, whereas notes on an accepted fueling are added together.
  parado->abt_vl_encerrante_automacao = 1000;
  EXPECT_TRUE(Valida(*parado, false, true));
  EXPECT_EQ(parado->abt_fl_imprimiu, "X");
  EXPECT_EQ(parado->abt_ds_erro,
            "ABASTECIMENTO DUPLICADO; POIS ENCERRANTE E QUANTIDADE IGUAIS A DO ABASTECIMENTO ANTERIOR");
}

TEST_F(AbastecimentoValidaTest, JumpCheckRunsOnlyForANozzleWithAPreviousTotalizer) {
  for (const double anterior : {0.0, 1000.0}) {
    SCOPED_TRACE(anterior);
    // Each pass changes the nozzle and may write jump rows, so it is undone before the next one
    // counts them.
    conexao_->Execute("SAVEPOINT caso");
    // Has to come before Novo, which reads the nozzle from the database.
    Define("01", "bic_vl_encerrante_automacao", anterior);
    auto a = Novo();
    a->abt_vl_encerrante_automacao = 5000;  // a board change, if anyone looks
    EXPECT_TRUE(Valida(*a));
    // From 1000, the jump is 5000 - 1000 - 10 = 3990, over the limit of 2000. A previous value of
    // 0 gives nothing to measure from, so the check is skipped instead of reporting 4990.
    EXPECT_EQ(Contagem("descontinuidade_encerrante"), anterior > 0 ? 2 : 0);
    EXPECT_EQ(a->tipoInconsistencia, anterior > 0 ? TInconsistencias::_tiDescontinuidadeDeEncerrante
                                                  : TInconsistencias::_tiNomal);
    conexao_->Execute("ROLLBACK TO SAVEPOINT caso");
  }
}

}  // namespace
}  // namespace korvane::testing
