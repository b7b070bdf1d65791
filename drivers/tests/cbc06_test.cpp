// The identification driver against the simulated controller, over real TCP
// and a real pseudo-terminal.
#include "drivers/companytec/cbc06.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "drivers/campos/campos_quadro.hpp"
#include "drivers/companytec/cbc04.hpp"
#include "drivers/fabrica_equipamento.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "drivers/tests/horustech_teste.hpp"
#include "forecourt/abastecimento.hpp"
#include "testsupport/arquivos_teste.hpp"

namespace korvane {
namespace {

using testing::AmbienteCompanytec;
using testing::LogContem;
using testing::ModoLigacao;
using testing::QuadroComChecksum;

// SetUp leaves the connection to each test, because the simulator is often prepared first and the
// record form is chosen when connecting.
class CBC06Teste : public ::testing::TestWithParam<ModoLigacao> {
 protected:
  // The one-card record has no year and the driver sets the controller's clock from the current
  // time, so the tests need a fixed date to compare with.
  void SetUp() override { AmbienteCompanytec::FixaRelogio(2024, 3, 15, 10, 30); }

  // May be called again in the same test to change the record form, as the tests that go through
  // both forms do.
  bool Conecta(TTipoStringFull tipo = TTipoStringFull::UMCARTAO) { return ambiente.Conecta(driver, tipo); }

  // Declared before the driver, which is built from its nozzle list and has to be destroyed first.
  AmbienteCompanytec ambiente{GetParam(), simulador::Modelo::CBC06};
  TCBC06 driver{ambiente.Bicos(), false};
};

// Compares the raw record and each field read from it, so a shifted position shows up as the field
// that went wrong.
TEST_P(CBC06Teste, AbastecimentoDeUmCartaoComTodosOsCampos) {
  ambiente.Sim("bico 04 encerrante=12345,67");
  ambiente.Sim(
      "abastecimento 04 10,5 5,49 valor=57,64 data=14/03 hora=09:15 duracao=95 cartao=ABCDEF0123456789 registro=42");
  ASSERT_TRUE(Conecta());

  auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&A"));
  // Four and two more characters after the card, not read.
  const std::string dados = "A00576401050054903E005F04140915030042000123561700ABCDEF0123456789" "0000" "00";
  // After the A the record reads 005764 for the total, 010500 for the litres, 5490 for the price,
  // 3E, 005F for the time, 04 for the nozzle, then day 14, hour 09, minute 15, month 03, and 0042
  // for the record number. With the checksum and parentheses it is 75 characters long.
  EXPECT_EQ(a->abt_ds_string_full, "(" + MontaChecksum(dados, false) + ")");
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 10.5);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.49);
  EXPECT_EQ(a->abt_ds_cod_virgula, "3E");
  // The duration is in seconds, in hexadecimal: 005F is 95, which is 1 minute and 35 seconds.
  EXPECT_EQ(a->abt_ds_tempo, "005F");
  EXPECT_EQ(a->abt_tm_duracao, "00:01:35");
  EXPECT_EQ(a->abt_ds_codigo_cbc, "04");
  // The record has day and month but no year, which comes from the fixed clock. The time of day is
  // kept in its own field, so the date stays at midnight.
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "14/03/2024 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "09:15:00");
  EXPECT_EQ(a->abt_cd_reg_automacao, 42);
  // The total after the delivery: 12345.67 plus the 10.5 litres.
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 12356.17);
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_cartao_1, "ABCDEF0123456789");
  EXPECT_EQ(a->abt_ds_cartao_2, "");
  EXPECT_EQ(a->abt_cd_km, 0);
  EXPECT_EQ(a->abt_ds_erro, "");
}

// The longer form adds a year, the tank volume and a second card, which moves the fields, so it is
// checked as fully as the short one.
TEST_P(CBC06Teste, AbastecimentoDeDoisCartoesComTodosOsCampos) {
  ambiente.Sim("bico 05 encerrante=100");
  ambiente.Sim(
      "abastecimento 05 20 5,49 valor=109,80 data=31/12/2023 hora=23:59 duracao=3661 cartao=1111222233334444 "
      "cartao2=AAAABBBBCCCCDDDD tanque=1234,5 registro=4321");
  // The type given when connecting decides the request: "&A2" here, "&A" for one card.
  ASSERT_TRUE(Conecta(TTipoStringFull::DOISCARTOES));

  auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&A2"));
  const std::string dados = "A200000000001098002000054903E0E4D05312359122300432100000120000000000000000000" +
                            std::string("01234500") + "1111222233334444AAAABBBBCCCCDDDD00";
  EXPECT_EQ(a->abt_ds_string_full, "(" + MontaChecksum(dados, false) + ")");
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 109.8);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 20.0);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.49);
  EXPECT_EQ(a->abt_ds_cod_virgula, "3E");
  // 0E4D is 3661 seconds, one hour, one minute and one second.
  EXPECT_EQ(a->abt_ds_tempo, "0E4D");
  EXPECT_EQ(a->abt_tm_duracao, "01:01:01");
  EXPECT_EQ(a->abt_ds_codigo_cbc, "05");
  // This form carries the year, 23 after the month, so the date stays in 2023 although the clock
  // is fixed in 2024.
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "31/12/2023 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "23:59:00");
  EXPECT_EQ(a->abt_cd_reg_automacao, 4321);
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 120.0);
  EXPECT_EQ(a->abt_cd_km, 0);  // characters 79-86 are the tank volume, no odometer
  EXPECT_EQ(a->abt_ds_cartao_1, "1111222233334444");
  EXPECT_EQ(a->abt_ds_cartao_2, "AAAABBBBCCCCDDDD");
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_erro, "");
}

// Reading does not move the controller's pointer, so a delivery comes back until it is confirmed.
// A program that stops between reading and storing finds it again.
TEST_P(CBC06Teste, OMesmoAbastecimentoVoltaAteOIncremento) {
  ambiente.Sim("abastecimento 04 1 5,49 registro=7");
  ambiente.Sim("abastecimento 06 2 5,49");
  ASSERT_TRUE(Conecta());

  auto primeiro = driver.LerAbastecimento(0);
  auto repetido = driver.LerAbastecimento(0);
  ASSERT_NE(primeiro, nullptr);
  ASSERT_NE(repetido, nullptr);
  EXPECT_EQ(repetido->abt_ds_string_full, primeiro->abt_ds_string_full);
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);

  // The increment has no checksum and gets no reply, so the result says no more than that it was
  // sent.
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*primeiro));
  // Nothing waits after it: the frame may still be on its way.
  ASSERT_TRUE(ambiente.Controlador().EsperaQuadros("(&I)", 1, std::chrono::seconds(10)));
  EXPECT_EQ(ambiente.UltimoQuadro(), "(&I)");
  auto segundo = driver.LerAbastecimento(0);
  ASSERT_NE(segundo, nullptr);
  EXPECT_EQ(segundo->abt_ds_codigo_cbc, "06");
  // The first delivery was given number 7 and the second none, so the simulator goes on with 8.
  EXPECT_EQ(segundo->abt_cd_reg_automacao, 8);

  // No wait is needed here: the next read follows on the same connection, so the controller
  // handles the increment first.
  driver.IncrementarPonteiroAbastecimento(*segundo);
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);  // "(0)"
}

// Whatever is wrong with a record, it must not be confirmed, because the increment would move the
// controller past a delivery nobody has stored.
TEST_P(CBC06Teste, RegistroDefeituosoNaoEUsadoNemConfirmadoELidoDeNovo) {
  ambiente.Sim("abastecimento 04 1 5,49");
  ASSERT_TRUE(Conecta());
  auto bom = driver.LerAbastecimento(0);
  ASSERT_NE(bom, nullptr);
  std::string ruim = bom->abt_ds_string_full;
  // Index 5 falls within the six digits of the total, which start at index 2 after "(A". Choosing
  // between 8 and 9 makes sure the digit really changes.
  ruim[5] = ruim[5] == '9' ? '8' : '9';  // one digit of the total changed on the way

  struct Caso {
    std::string resposta;
    std::string motivo;
  };
  // A changed digit, a record closed too early (40 characters plus the parenthesis make 41) and
  // one that never closes. The first two are whole replies and raise an error, while the third
  // gives no delivery.
  const Caso casos[] = {
      {ruim, "Abastecimento recusado (checksum"},
      {ruim.substr(0, 40) + ")", "Abastecimento recusado (tamanho 41 diferente de 75)"},
      {ruim.substr(0, 40), "Abastecimento incompleto"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    ambiente.Sim("lixo " + caso.resposta);
    // A reply still coming is read again; a whole one that is no record goes
    // to the cycle's three reads.
    if (caso.resposta.back() != ')') {
      EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
      EXPECT_TRUE(LogContem(caso.motivo));
      continue;
    }
    try {
      driver.LerAbastecimento(0);
      ADD_FAILURE() << "lido";
    } catch (const ErroRegistroAbastecimento& erro) {
      EXPECT_NE(std::string(erro.what()).find(caso.motivo), std::string::npos) << erro.what();
      // The exception carries the rejected text itself, so the caller can keep or compare what was
      // received.
      EXPECT_EQ(erro.Registro(), caso.resposta);
    }
  }
  // After the three failures the pointer has not moved, and the read below gets the same delivery.
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
  auto denovo = driver.LerAbastecimento(0);
  ASSERT_NE(denovo, nullptr);
  EXPECT_EQ(denovo->abt_ds_string_full, bom->abt_ds_string_full);
}

// A card can hold bytes that are not text. Each has to reach the record and the log as visible
// characters, without being lost and without cutting the string at a zero byte.
TEST_P(CBC06Teste, CartaoComBytesQueNaoSaoTextoChegaVisivelEInteiro) {
  // Each \x pair becomes a single byte in the simulator. The card is 14 bytes long, so it is
  // padded with two zeros, and the second card, of two bytes, with fourteen.
  ambiente.Sim("abastecimento 04 1 5,49 cartao=AB\\xFF\\x00\\x1B[2J\\xE9\\x00CDEF cartao2=\\x00\\x00");
  const std::string visivel = "00AB\\xFF\\x00\\x1B[2J\\xE9\\x00CDEF";
  for (const TTipoStringFull tipo : {TTipoStringFull::UMCARTAO, TTipoStringFull::DOISCARTOES}) {
    // The delivery is not confirmed, so after connecting again the same one is read in the other
    // form.
    ASSERT_TRUE(Conecta(tipo));
    auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_cartao_1, visivel);
    if (tipo == TTipoStringFull::DOISCARTOES) {
      EXPECT_EQ(a->abt_ds_cartao_2, std::string(14, '0') + "\\x00\\x00");
    }
    // The stored record has the bytes written out as well, which makes it longer than what was
    // received. Its length can no longer be compared with that of the frame.
    EXPECT_NE(a->abt_ds_string_full.find(visivel), std::string::npos);
    EXPECT_EQ(a->abt_ds_string_full.back(), ')');
    for (char c : a->abt_ds_string_full) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << a->abt_ds_string_full;
  }
  const std::string log = testing::TextoDoLog();
  // Searches by character, so that the zero byte is looked for too. A C string would end at it.
  for (char proibido : {'\0', '\x1B', '\xFF', '\xE9'}) EXPECT_EQ(log.find(proibido), std::string::npos);
}

// A record is read by its length and checksum: parentheses in its cards
// neither end the reply early nor make it look like two frames.
TEST_P(CBC06Teste, ParentesesNosCartoesNaoParamALeitura) {
  // Besides single and reversed parentheses, the list has "(0)", which by itself is the reply for
  // no delivery, and cards that fill the whole field with parentheses.
  const std::string cartoes[] = {"(", ")", ")(", "()", "(0)", "((((((((((((((((", "))))))))))))))))"};
  for (const TTipoStringFull tipo : {TTipoStringFull::UMCARTAO, TTipoStringFull::DOISCARTOES}) {
    ASSERT_TRUE(Conecta(tipo));
    for (const std::string& cartao : cartoes) {
      SCOPED_TRACE(cartao);
      ambiente.Sim("abastecimento 04 1 5,49 cartao=" + cartao + " cartao2=" + cartao);
      auto a = driver.LerAbastecimento(0);
      ASSERT_NE(a, nullptr);
      const std::string esperado = std::string(16 - cartao.size(), '0') + cartao;
      EXPECT_EQ(a->abt_ds_cartao_1, esperado);
      if (tipo == TTipoStringFull::DOISCARTOES) EXPECT_EQ(a->abt_ds_cartao_2, esperado);
      EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 1.0);
      // Moves on to the next delivery, otherwise the following card would be compared with this
      // same record.
      EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
    }
  }
  EXPECT_FALSE(LogContem("ambigua"));
}

// Length and checksum are right, and the error comes from turning a field into a value. It must be
// treated like a damaged record: raised with the text and not confirmed.
TEST_P(CBC06Teste, RegistroQueNaoConverteLevantaErroSemConfirmar) {
  ambiente.Sim("abastecimento 04 1 5,49");
  ASSERT_TRUE(Conecta());
  // Asks the simulator directly, without the driver, for the record that the read below should
  // also return. This does not move the pointer.
  const std::string bom = ambiente.Controlador().Responde(QuadroComChecksum("&A"));
  // The nozzle code at 25-26 is no hexadecimal, with a checksum that matches.
  const std::string ruim = QuadroComChecksum(bom.substr(1, 23) + "0G" + bom.substr(26, 46));
  // The new record takes 23 characters after the opening parenthesis, the two of the nozzle and
  // the 46 that follow, leaving out the old checksum. These 71, with a new checksum and the
  // parentheses, make 75, so neither length nor checksum can be what stops it.
  ASSERT_EQ(ruim.size(), 75u);
  ambiente.Sim("lixo " + ruim);
  try {
    driver.LerAbastecimento(0);
    ADD_FAILURE() << "convertido";
  } catch (const ErroRegistroAbastecimento& erro) {
    EXPECT_EQ(erro.Registro(), ruim);
  }
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 0u);
  EXPECT_NE(ambiente.UltimoQuadro(), "(&I)");
  auto denovo = driver.LerAbastecimento(0);
  ASSERT_NE(denovo, nullptr);
  EXPECT_EQ(denovo->abt_ds_string_full, bom);
}

// A delivery is waiting, so the null result comes from the type chosen when connecting and not
// from an empty memory.
TEST_P(CBC06Teste, SemIdentificacaoNadaEEnviado) {
  ambiente.Sim("abastecimento 04 1 5,49");
  ASSERT_TRUE(Conecta(TTipoStringFull::SEMIDENTIFICACAO));
  const auto antes = ambiente.Quadros().size();
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

// Each nozzle is found by its place in the status reply, while the amount of a running delivery
// comes from a second request.
TEST_P(CBC06Teste, StatusLetrasPorBicoEValoresEmAndamento) {
  for (const char* codigo : {"04", "05", "06", "07", "0A", "34"}) ambiente.AdicionaBico(codigo);
  ambiente.Sim("levanta 05 12,34");
  ambiente.Sim("estado 06 B");
  ambiente.Sim("levanta 07");
  ASSERT_TRUE(Conecta());

  const std::string status = driver.LerStatus();
  // One letter per position, starting at nozzle 04: L, A, B, A and then 44 F, 48 in all. Codes are
  // hexadecimal, so the last position is 33 and nozzle 34 falls just outside. The semicolon is
  // added after the reply.
  EXPECT_EQ(status, "(SLABA" + std::string(44, 'F') + ");");
  const auto quadros = ambiente.Quadros();
  ASSERT_GE(quadros.size(), 2u);
  EXPECT_EQ(quadros[quadros.size() - 2], "(&S)");
  EXPECT_EQ(quadros.back(), "(&V)");

  struct Esperado {
    const char* codigo;
    const char* letra;
    double valor;
  };
  // 0A has no nozzle on the controller ("F"); 34 has no status position.
  const Esperado esperados[] = {{"04", "L", 0},    {"05", "A", 12.34}, {"06", "B", 0},
                                {"07", "A", 1000}, {"0A", "F", 0},     {"34", "S", 0}};
  const ListaBicos& bicos = driver.GetBicos();
  for (std::size_t i = 0; i < std::size(esperados); ++i) {
    SCOPED_TRACE(esperados[i].codigo);
    EXPECT_EQ(bicos[i]->bic_fl_status, esperados[i].letra);
    EXPECT_DOUBLE_EQ(bicos[i]->bic_vl_valor_andamento, esperados[i].valor);
  }

  // A controller that does not answer leaves no letter.
  ambiente.Sim("mudo 2");
  // The letters of the last good read are cleared, so an old state is not shown as the current
  // one.
  EXPECT_EQ(driver.LerStatus(), ";");
  for (const auto& bico : driver.GetBicos()) EXPECT_EQ(bico->bic_fl_status, "");
}

// Some controllers answer "&V" with one frame per delivering nozzle: every
// group of every frame is read, also when the frames come apart.
TEST_P(CBC06Teste, ValoresEmAndamentoEmUmQuadroOuUmPorBico) {
  for (const char* codigo : {"04", "05", "06", "07"}) ambiente.AdicionaBico(codigo);
  ambiente.Sim("bico 0A");  // delivering too, not in the driver's list
  ambiente.Sim("levanta 05 12,34");
  ambiente.Sim("levanta 07");
  ambiente.Sim("levanta 0A 3");
  ASSERT_TRUE(Conecta());

  // Crosses the two forms of the reply with a whole and an interrupted sending. Reading must not
  // stop at the first closing parenthesis nor at the first pause, or nozzle 07 could lose its
  // amount.
  const char* casos[][2] = {
      {"valores juntos", "pausa 0"},
      {"valores separados", "pausa 0"},
      // The second half leaves in the middle of the second frame.
      {"valores separados", "pausa 50"},
      {"valores juntos", "pausa 50"},
  };
  // In the order the nozzles were added: 04 and 06 are idle and must stay at zero, and the amount
  // of 0A must not end up on any of them.
  const std::pair<const char*, double> esperados[] = {{"L", 0}, {"A", 12.34}, {"L", 0}, {"A", 1000}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso[0]) + ", " + caso[1]);
    ambiente.Sim(caso[0]);
    ambiente.Sim(caso[1]);
    driver.LerStatus();
    EXPECT_EQ(ambiente.UltimoQuadro(), "(&V)");
    const ListaBicos& bicos = driver.GetBicos();
    for (std::size_t i = 0; i < std::size(esperados); ++i) {
      SCOPED_TRACE(bicos[i]->bic_ds_concentrador);
      EXPECT_EQ(bicos[i]->bic_fl_status, esperados[i].first);
      EXPECT_DOUBLE_EQ(bicos[i]->bic_vl_valor_andamento, esperados[i].second);
    }
    // Nothing of the reply was left to reach the next exchange.
    EXPECT_TRUE(driver.AlteraEstadoBico("04", TEquipamentoModoBomba::Libera));
  }
  EXPECT_FALSE(LogContem("Descartados"));
}

TEST_P(CBC06Teste, PresetEPresetIdentificado) {
  ASSERT_TRUE(Conecta());
  EXPECT_TRUE(driver.Preset("04", 50.0));
  // The amount goes out in hundredths with six digits: 50.0 is 005000.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&P04005000"));
  EXPECT_EQ(ambiente.Controlador().Bico("04")->ultimoPreset, "&P04005000");
  EXPECT_FALSE(driver.Preset("09", 5.0));  // no such nozzle: "(E)"

  EXPECT_TRUE(driver.PresetIdentificado("05", 25.5, "0123456789ABCDEF", TIdentificadorPreset::Cliente,
                                        TTipoPreset::Volume, true));
  // After the card come 1 for the client, S for the last argument, 002550 for 25.5 and V for
  // volume. The second frame has 0, N and $ in the same places, so each choice is seen with both
  // values.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F05P0123456789ABCDEF1S00255099V00000"));
  EXPECT_TRUE(driver.PresetIdentificado("06", 100, "FEDCBA9876543210", TIdentificadorPreset::Frentista,
                                        TTipoPreset::Dinheiro, false));
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?F06PFEDCBA98765432100N01000099$00000"));

  const auto antes = ambiente.Quadros().size();
  // The identifier has fifteen characters where sixteen are needed. The inner catch checks the
  // message and throws again, so that the outer check still sees the exception.
  EXPECT_THROW(
      {
        try {
          driver.PresetIdentificado("05", 10, "0123456789ABCDE", TIdentificadorPreset::Frentista,
                                    TTipoPreset::Dinheiro, true);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "IdPreset fora do padrao.");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(LogContem("IDF funcionario possui mais de 16 caracteres."));
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

// A value too long for its field would push the characters after it out of place, so it is refused
// and not cut. The unchanged frame count covers all five refusals.
TEST_P(CBC06Teste, ValorQueNaoCabeNoCampoERecusadoSemEnvio) {
  ambiente.AdicionaBico("0A", "2A");
  ASSERT_TRUE(Conecta());
  const auto antes = ambiente.Quadros().size();
  // In hundredths this is 1000000, seven digits for a field of six. The largest amount that fits
  // is 9999.99.
  EXPECT_FALSE(driver.Preset("04", 10000.0));
  EXPECT_FALSE(driver.Preset("04", -1.0));
  EXPECT_FALSE(driver.PresetIdentificado("04", 12345.67, "0123456789ABCDEF", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  // Sixteen characters, so the length is right, but the parentheses inside would end the frame and
  // open another.
  EXPECT_FALSE(driver.PresetIdentificado("04", 10, "0123456789ABC)(M", TIdentificadorPreset::Frentista,
                                         TTipoPreset::Dinheiro, true));
  // With code 2A the price has two decimals: 100.0 becomes 10000, five digits for a field of four.
  const retornoTrocaPreco preco = driver.AlteraPreco("0A", 100.0, TNivelPreco::PRECO_A);
  EXPECT_FALSE(preco.sucesso);
  EXPECT_EQ(ambiente.Quadros().size(), antes);
  EXPECT_TRUE(LogContem("ERRO->Preset do bico 04 recusado: valor 10000 nao cabe em 6 digitos"));
  EXPECT_TRUE(LogContem("ERRO->Troca de preco do bico 0A recusada: preco 100 nao cabe em 4 digitos"));
}

// Each mode is checked by the letter sent and by the state the simulated nozzle is left in.
TEST_P(CBC06Teste, MudancasDeModo) {
  ASSERT_TRUE(Conecta());
  struct Caso {
    TEquipamentoModoBomba modo;
    char letra;
    char estado;  // the simulated nozzle's state afterwards
  };
  // The cases build on each other: HabilitarSensor comes after the block to show that the nozzle
  // stays at B, and Libera then takes it back to L.
  const Caso casos[] = {
      // The reader modes switch the reader only: blocked stays blocked until L.
      {TEquipamentoModoBomba::DesabilitarSensor, 'I', 'L'}, {TEquipamentoModoBomba::Bloqueia, 'B', 'B'},
      {TEquipamentoModoBomba::HabilitarSensor, 'H', 'B'},   {TEquipamentoModoBomba::Libera, 'L', 'L'},
      {TEquipamentoModoBomba::ParaAbastecimento, 'S', 'L'}, {TEquipamentoModoBomba::AutorizaUnicoAbastecimento, 'A', 'L'},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.letra);
    EXPECT_TRUE(driver.AlteraEstadoBico("04", caso.modo));
    EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum(std::string("&M04") + caso.letra));
    EXPECT_EQ(ambiente.Controlador().Bico("04")->estado, caso.estado);
  }
  // Nozzle 09 is not on the controller. This and the silence below both have to count as not done.
  EXPECT_FALSE(driver.AlteraEstadoBico("09", TEquipamentoModoBomba::Bloqueia));
  ambiente.Sim("mudo 1");
  EXPECT_FALSE(driver.AlteraEstadoBico("04", TEquipamentoModoBomba::Bloqueia));
}

// Total and price come from two separate requests, ending in "l" and "U". The price has no decimal
// point of its own: the code of the nozzle places it, so 4899 with 3E is 4.899.
TEST_P(CBC06Teste, LeituraDeEncerranteEPreco) {
  // The code is given to the driver's nozzle here and to the simulated one below. The two must
  // agree, or the same digits would be read as another price.
  ambiente.AdicionaBico("04", "3E");
  ambiente.AdicionaBico("0A", "2A");
  ambiente.Sim("bico 04 encerrante=12345,67 preco=4,899");
  ambiente.Sim("bico 0A cv=2A preco=5,49 encerrante=7,5");
  ASSERT_TRUE(Conecta());

  const retornoTotaisBico totais = driver.LeituraTotaisBico("04");
  EXPECT_EQ(totais.BicDsCodigoConcentrador, "04");
  EXPECT_DOUBLE_EQ(totais.Encerrante, 12345.67);
  EXPECT_DOUBLE_EQ(totais.Preco, 4.899);
  const auto quadros = ambiente.Quadros();
  EXPECT_EQ(quadros[quadros.size() - 2], QuadroComChecksum("&T04l"));
  EXPECT_EQ(quadros.back(), QuadroComChecksum("&T04U"));

  const retornoTotaisBico outro = driver.LeituraTotaisBico("0A");
  EXPECT_DOUBLE_EQ(outro.Encerrante, 7.5);
  EXPECT_DOUBLE_EQ(outro.Preco, 5.49);
}

// The decimals follow the nozzle's code and the frame follows the price level, so both are varied.
TEST_P(CBC06Teste, TrocaDePrecoPorNivel) {
  ambiente.AdicionaBico("0A", "2A");
  ambiente.AdicionaBico("04", "3E");
  ambiente.AdicionaBico("0B", "");
  ambiente.Sim("bico 0A cv=2A preco=1 preco1=1 preco2=1");
  ASSERT_TRUE(Conecta());

  // Level C (2) only exists in the six-digit form.
  const retornoTrocaPreco c = driver.AlteraPreco("0A", 5.49, TNivelPreco::PRECO_C);
  // Nozzle 0A, level 2, a zero and then 000549. The short form below has the same start with four
  // digits: 0A, 1, 0, 0559.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0A20000549"));
  EXPECT_TRUE(c.sucesso);
  EXPECT_DOUBLE_EQ(c.precoFormatado, 5.49);

  EXPECT_TRUE(driver.AlteraPreco("0A", 5.59, TNivelPreco::PRECO_B).sucesso);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0A100559"));
  EXPECT_TRUE(driver.AlteraPreco("0A", 5.69, TNivelPreco::PRECO_A).sucesso);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0A000569"));
  const auto bico = ambiente.Controlador().Bico("0A");
  // Each change reached its own level. The simulator keeps whole numbers, here in hundredths: 5.69
  // is 569.
  EXPECT_EQ(bico->precos[0], 569);
  EXPECT_EQ(bico->precos[1], 559);
  EXPECT_EQ(bico->precos[2], 549);

  const retornoTrocaPreco tresCasas = driver.AlteraPreco("04", 4.899, TNivelPreco::PRECO_A);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U04004899"));
  EXPECT_DOUBLE_EQ(tresCasas.precoFormatado, 4.899);

  const auto antes = ambiente.Quadros().size();
  // Without a code there is no telling how many decimals to send: 5.0 could be 500 or 5000. The
  // change is refused before any frame goes out.
  EXPECT_FALSE(driver.AlteraPreco("0B", 5.0, TNivelPreco::PRECO_A).sucesso);
  EXPECT_TRUE(LogContem("Cod Virgula  bico 0B nao configurado"));
  EXPECT_EQ(ambiente.Quadros().size(), antes);
}

// The maker's examples, byte for byte: "(&U0400123409)" answered "(U04)",
// level 2 of nozzle 08 in six digits, and the read-back of levels 1 and 0.
TEST_P(CBC06Teste, TrocaELeituraDePrecoNasFormasDoFabricante) {
  ambiente.AdicionaBico("04", "3E");
  ambiente.AdicionaBico("08", "3E");
  ambiente.Sim("bico 08 cv=3E preco=1 preco1=2,222 preco2=1");
  ASSERT_TRUE(Conecta());

  EXPECT_TRUE(driver.AlteraPreco("04", 1.234, TNivelPreco::PRECO_A).sucesso);
  // Written out with its checksum, 09, instead of built by the helper, so an error shared by the
  // helper and the driver would still show.
  EXPECT_EQ(ambiente.UltimoQuadro(), "(&U0400123409)");
  const retornoTrocaPreco c = driver.AlteraPreco("08", 3.333, TNivelPreco::PRECO_C);
  EXPECT_TRUE(c.sucesso);
  EXPECT_DOUBLE_EQ(c.precoFormatado, 3.333);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&U0820003333"));
  EXPECT_EQ(ambiente.Controlador().Bico("08")->precos[2], 3333);
  // The reply gives level 1, then level 0, then level 2. The 3333 is the price just changed, and
  // the other two are as they were set at the start.
  EXPECT_EQ(ambiente.Controlador().Responde(QuadroComChecksum("&T08u")),
            QuadroComChecksum("TU08" "2222" "1000" "3333"));

  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("08").Preco, 1.0);
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("&T08U"));

  // A pump that does not take it: refused, and logged with the reply.
  ambiente.Sim("recusa preco 1 08");
  // The controller answers, but not with an acceptance, so a reply alone is not enough. The old
  // price, 1000, stays in place.
  EXPECT_FALSE(driver.AlteraPreco("08", 1.5, TNivelPreco::PRECO_A).sucesso);
  EXPECT_TRUE(LogContem("AlteraPreco - bico 08: troca nao aceita (resposta (U?t))"));
  EXPECT_EQ(ambiente.Controlador().Bico("08")->precos[0], 1000);
}

// A price read back is taken only from a whole "(TU" frame of that nozzle
// with its checksum: anything else gives 0, which the cycle does not store.
TEST_P(CBC06Teste, LeituraDePrecoSemRespostaOuMalFormadaNaoDaPreco) {
  ambiente.AdicionaBico("04", "3E");
  ambiente.Sim("bico 04 cv=3E preco=4,899 encerrante=10");
  ASSERT_TRUE(Conecta());
  // The level 0 price is sent as 4899, which 3E turns into 4.899. This good frame is cut to twelve
  // characters below, in the middle of its digits.
  const std::string certo = QuadroComChecksum("TU04" "4899" "4899");
  const std::string casos[] = {
      "",                                       // no answer
      "(E)",
      QuadroComChecksum("TU05" "4899" "4899"),  // another nozzle
      "(TU0448994899FF)",                       // wrong checksum
      certo.substr(0, 12),                      // cut short
      QuadroComChecksum("TU04" "48a9" "4899"),
  };
  for (const std::string& resposta : casos) {
    SCOPED_TRACE(resposta);
    // Acts on the price request alone, so the total is still answered and must be read as 10 in
    // every case. An empty case is sent as "mudo", since it stands for no reply at all.
    ambiente.Controlador().DefineObservador([&](const std::string& quadro) {
      if (quadro.find("&T04U") == std::string::npos) return true;
      if (!resposta.empty()) ambiente.Sim("lixo " + resposta);
      else ambiente.Sim("mudo");
      return true;
    });
    const retornoTotaisBico totais = driver.LeituraTotaisBico("04");
    EXPECT_DOUBLE_EQ(totais.Preco, 0);
    EXPECT_DOUBLE_EQ(totais.Encerrante, 10);
  }
  ambiente.Controlador().DefineObservador({});
  // The same driver reads the price again once the replies are good, and the bad ones have not
  // made it count the link as down.
  EXPECT_DOUBLE_EQ(driver.LeituraTotaisBico("04").Preco, 4.899);
  EXPECT_TRUE(driver.LinkAtivo());
}

// Reading a card and confirming it are separate calls, so that a read is not lost if the program
// stops before storing it.
TEST_P(CBC06Teste, CartaoLidoNoBicoEConfirmado) {
  ambiente.Sim("cartao le 1234 03");
  ASSERT_TRUE(Conecta());
  auto cartoes = driver.LerCartaoNaoCadastrado();
  ASSERT_EQ(cartoes.size(), 1u);
  // The four digits read are padded with zeros to sixteen, the same form stored cards have, so the
  // two can be compared.
  EXPECT_EQ(cartoes[0]->Cartao, "0000000000001234");
  EXPECT_EQ(cartoes[0]->Sensor, "03");
  EXPECT_EQ(cartoes[0]->DataHora.TextoDataHora(), "15/03/2024 10:30:00");
  // Acknowledged only once the cycle stored it.
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?A"));
  driver.ConfirmarLeituraCartao();
  EXPECT_EQ(ambiente.UltimoQuadro(), QuadroComChecksum("?I"));
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
}

TEST_P(CBC06Teste, RelogioAcertadoAoConectarQuandoPedido) {
  // A second driver on the same environment, with the flag that sets the clock when connecting.
  // The driver of the fixture is not connected in this test.
  TCBC06 comRelogio(ambiente.Bicos(), true);
  EXPECT_TRUE(ambiente.Conecta(comRelogio));
  // Day, hour and minute of the fixed clock: the 15th at 10:30.
  EXPECT_EQ(ambiente.Controlador().UltimoRelogio(), "151030");
  EXPECT_TRUE(LogContem("CBC06 Conectar"));
  EXPECT_TRUE(LogContem("AtualizaHoraConcentrador -> (H)"));
}

INSTANTIATE_TEST_SUITE_P(Ligacoes, CBC06Teste, ::testing::Values(ModoLigacao::Tcp, ModoLigacao::Pty),
                         testing::NomeLigacao);

// A late reply released by the network arrives in one buffer with the fresh
// one; over TCP both reach the driver in one read.
TEST(CBC06Tcp, RespostaAmbiguaNaoEUsadaNemConfirmada) {
  // Built here and run over TCP alone, because the test depends on both replies arriving in one
  // read.
  AmbienteCompanytec ambiente{ModoLigacao::Tcp, simulador::Modelo::CBC06};
  TCBC06 driver{ambiente.Bicos(), false};
  ambiente.Sim("abastecimento 04 1 5,49 registro=602");
  ambiente.Sim("abastecimento 05 2 5,49");
  ASSERT_TRUE(ambiente.Conecta(driver));
  // Two different records are prepared directly on the simulator. The increment between them moves
  // the pointer to 1, so the second is the current one and the first plays the late reply.
  const std::string atrasado = ambiente.Controlador().Responde(QuadroComChecksum("&A"));
  ambiente.Controlador().Responde("(&I)");
  const std::string fresco = ambiente.Controlador().Responde(QuadroComChecksum("&A"));
  ASSERT_NE(atrasado, fresco);

  // Each case holds the current record complete, with something extra: another record, the end of
  // another reply, an opening parenthesis or a line end. The good part is not picked out, since
  // the driver cannot tell which request it answers.
  const std::string casos[] = {atrasado + fresco, "I)" + fresco, fresco + "(", fresco + "\r\n"};
  for (const std::string& resposta : casos) {
    SCOPED_TRACE(resposta);
    ambiente.Sim("lixo " + resposta);
    // Not used: the cycle reads it again, and keeps it only if it repeats.
    try {
      driver.LerAbastecimento(0);
      ADD_FAILURE() << "lido";
    } catch (const ErroRegistroAbastecimento& erro) {
      // The text in the exception has gone through TextoSeguro, so the carriage return and line
      // feed of the last case are compared in their visible form.
      EXPECT_EQ(erro.Registro(), TextoSeguro(resposta));
      EXPECT_NE(std::string(erro.what()).find("Resposta ambígua ao pedido de abastecimento ("), std::string::npos);
    }
  }
  // Still at the 1 the test itself set: none of the refused replies was confirmed.
  EXPECT_EQ(ambiente.Controlador().Ponteiro(), 1u);
  auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->abt_ds_string_full, fresco);
  // The first delivery was 602, so 603 shows that the current record was used and not the late
  // one.
  EXPECT_EQ(a->abt_cd_reg_automacao, 603);
}

// The name selects the driver class, and the casts fail if the factory builds another one.
// Comparing addresses shows that the driver works on the caller's list and not on a copy, so
// status letters it writes are seen outside. A null list gives an empty one.
TEST(CBC06, FabricaCriaOsDriversCompanytecComASuaLista) {
  auto bicos = std::make_shared<ListaBicos>();
  bicos->push_back(testing::NovoBico("04"));
  auto cbc06 = CriaEquipamento("IDENTFID2", bicos, true);
  auto* comIdentificacao = dynamic_cast<TCBC06*>(cbc06.get());
  ASSERT_NE(comIdentificacao, nullptr);
  EXPECT_TRUE(comIdentificacao->ler_status_concentrador());
  EXPECT_EQ(&comIdentificacao->GetBicos(), bicos.get());

  auto cbc04 = CriaEquipamento("CBCPROTOCOLO", nullptr, false);
  auto* semIdentificacao = dynamic_cast<TCBC04*>(cbc04.get());
  ASSERT_NE(semIdentificacao, nullptr);
  EXPECT_FALSE(semIdentificacao->ler_status_concentrador());
  EXPECT_TRUE(semIdentificacao->GetBicos().empty());
}

// A Horustech controller reached by the identification driver: its card read
// is taken only whole (length, checksum, digits), each exchange ends with
// its reply, and the read is acknowledged only when the cycle says it was
// stored: a service killed before that finds the read in the controller.
TEST(CBC06, CartaoLidoNoFormatoHorustech) {
  testing::AmbienteHorustech ambiente(testing::ModoHorustech::Tcp);
  TCBC06 driver(ambiente.Bicos(), false);
  ASSERT_TRUE(ambiente.Conecta(driver));
  // Counts over all frames since the start, so the checks follow the running total: 0 through the
  // bad reads and the good one, then 1.
  const auto confirmacoes = [&] {
    const auto quadros = ambiente.Quadros();
    return std::count(quadros.begin(), quadros.end(), ">?0002186A");
  };
  ambiente.Sim("cartao le 00000000ABCD1234 5 campo=2");
  // Takes the simulator's own reply as the base for the altered one. The card read stays in the
  // controller, since nothing has confirmed it.
  std::string mudada = ambiente.Controlador().Responde(">?00020C74");
  mudada[24] = mudada[24] == '0' ? '1' : '0';  // a digit of the card: the checksum no longer matches
  // A whole frame with a wrong digit, unreadable text and a frame that breaks off after its
  // header.
  for (const std::string& lixo : {"lixo " + mudada, std::string("lixo"), std::string("lixo >!00020C")}) {
    SCOPED_TRACE(lixo);
    ambiente.Sim(lixo);
    EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());
    // A confirmation after a failed read must send nothing, or the controller would drop a card
    // that was not taken.
    driver.ConfirmarLeituraCartao();
  }
  EXPECT_EQ(confirmacoes(), 0);

  const auto inicio = std::chrono::steady_clock::now();
  auto cartoes = driver.LerCartaoNaoCadastrado();
  // Read up to its length, not up to the 1.2 s deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(600));
  ASSERT_EQ(cartoes.size(), 1u);
  EXPECT_EQ(cartoes[0]->Cartao, "00000000ABCD1234");
  EXPECT_EQ(cartoes[0]->Sensor, "05");  // the first reader field that is not "00"
  EXPECT_EQ(cartoes[0]->PosicaoLeitura, 0);
  EXPECT_EQ(confirmacoes(), 0);
  // The good read has not removed the card either: it stays until the confirmation below.
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 1u);

  driver.ConfirmarLeituraCartao();
  driver.ConfirmarLeituraCartao();  // once per read
  // The second call found nothing left to confirm. A repeated frame could discard the next card
  // before it was read.
  EXPECT_EQ(confirmacoes(), 1);
  EXPECT_EQ(ambiente.Controlador().LeiturasCartao(), 0u);
  EXPECT_TRUE(driver.LerCartaoNaoCadastrado().empty());  // ">!00020C56": no card
}

// The call needs neither nozzles nor a connection: it returns false and leaves a line in the log,
// so the caller does not take the vehicle card as stored.
TEST(CBC06, VeiculoNaoImplementado) {
  testing::TempKorvaneHome home;
  TCBC06 driver(nullptr, false);
  EXPECT_FALSE(driver.CadastrarCartaoVeiculo({}));
  EXPECT_TRUE(LogContem("CadastroCartaoVeiculo nao implementado para cbc06"));
}

}  // namespace
}  // namespace korvane
