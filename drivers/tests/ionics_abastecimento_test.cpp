// The Ionics APE3 driver's fuelings: the library's record read as the
// system's fueling, the queue's head kept until it is taken over, and the
// records that hold no fueling handed over as rejected, through the real binding and the fake library.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/data_hora.hpp"
#include "drivers/ionics/resultados_ionics.hpp"
#include "drivers/tests/ionics_teste.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"

namespace korvane {
namespace {

using testing::AbastecimentoIonicsFake;
using testing::IonicsTeste;

// Each test queues records on fake, reads the head with LerAbastecimento and takes it over with
// IncrementarPonteiroAbastecimento. The lists from log.Novas() and fake.Chamadas() hold what
// happened since they were last asked for, which is why the looped checks can compare against
// exact lists in every round.
class IonicsAbastecimento : public IonicsTeste {};

TEST_F(IonicsAbastecimento, RegistroViraAbastecimentoCampoACampo) {
  struct Caso {
    const char* nome;
    AbastecimentoIonicsFake registro;
    const char* stringFull;
    // Kept apart from registro.volume because the driver may derive it: a volume of 0 with 50 of
    // money at a price of 5 is expected as 50 / 5 = 10.
    double quantidade;
    const char* bico;
    const char* cartao1;
    const char* cartao2;
  };
  // The raw text joins the record's fields with semicolons and writes decimals with a comma:
  // nozzle, volume, money, price, fourth value, totalizer, date and time, then the two cards. It
  // shows the library's values, so a derived volume still appears there as 0.
  const Caso casos[] = {
      {"comum", {}, "01;10,5;57,65;5,49;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678", 10.5, "01",
       "0000001234", "0000005678"},
      // Without volume it comes from the money and the unit price.
      {"sem volume", {"02", 0, 50, 5, 0, 800, "25/03/2024 14:05:09", "", ""},
       "02;0;50;5;0;800;25/03/2024 14:05:09;;", 10, "02", "", ""},
      // The fourth value is only carried in the raw text.
      {"quarto valor", {"01", 2.5, 12.5, 5, 3.25, 1.5, "25/03/2024 14:05:09", "1", ""},
       "01;2,5;12,5;5;3,25;1,5;25/03/2024 14:05:09;1;", 2.5, "01", "1", ""},
      // Texts that fill their buffers: read up to the buffer's end, no further.
      {"textos cheios", {"0123", 1, 5, 5, 0, 9, "25/03/2024 14:05:09", "12345678901XYZ", "ABCDEFGHIJKLM"},
       "012;1;5;5;0;9;25/03/2024 14:05:09;12345678901;ABCDEFGHIJK", 1, "012", "12345678901", "ABCDEFGHIJK"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake.Enfileira(caso.registro);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Integridade);
    EXPECT_EQ(a->abt_ds_string_full, caso.stringFull);
    EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, caso.quantidade);
    EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, caso.registro.preco);
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, caso.registro.valor);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, caso.registro.encerrante);
    EXPECT_EQ(a->abt_ds_codigo_cbc, caso.bico);
    EXPECT_EQ(a->abt_ds_cartao_1, caso.cartao1);
    EXPECT_EQ(a->abt_ds_cartao_2, caso.cartao2);
    // The record's single date and time text is split: the date field holds midnight of the day,
    // and the time field is checked by its hour text alone.
    EXPECT_EQ(a->abt_dt_abastecimento, TDateTime::De(2024, 3, 25));
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "14:05:09");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, "");
    EXPECT_EQ(a->abt_cd_reg_automacao, 0);
    // The cases share one queue. If the head stayed, the next case would read this record again,
    // so a failure here ends the test.
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  }
  EXPECT_EQ(fake.Pendentes(), 0);
}

TEST_F(IonicsAbastecimento, DataHoraQueNaoConverteDaOAgoraEOErro) {
  const TDateTime agora = TDateTime::De(2024, 6, 1, 10, 20, 30);
  // The fallback is the current instant, so the clock is pinned to make the expected date and time
  // exact.
  platform::SetNowForTests([agora] { return agora.Instante(); });
  // Covers an empty text, a day and an hour that do not exist, plain garbage, and a well-formed
  // date with one digit too many (20 characters instead of 19).
  for (const char* dataHora : {"", "31/02/2024 10:00:00", "25/03/2024 25:00:00", "lixo", "25/03/2024 14:05:091"}) {
    SCOPED_TRACE(dataHora);
    AbastecimentoIonicsFake registro;
    registro.dataHora = dataHora;
    fake.Enfileira(registro);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_dt_abastecimento, TDateTime::De(2024, 6, 1));
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "10:20:30");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    // A 20-character text fills its buffer: it is read only up to its end.
    EXPECT_NE(a->abt_ds_string_full.find(std::string(";") + std::string(dataHora).substr(0, 20) + ";"),
              std::string::npos);
    // Frees the head so that the next round reads its own record.
    driver.IncrementarPonteiroAbastecimento(*a);
  }
  // An empty function removes the pinned clock, which would otherwise outlive this test.
  platform::SetNowForTests({});
}

TEST_F(IonicsAbastecimento, RegistroSemVolumeNemValorOuComVolumeNegativoVemRejeitadoESaiDaFila) {
  const struct {
    const char* nome;
    double volume, valor, preco;
    const char* stringFull;
    std::string motivo;
  } casos[] = {
      {"tudo zero", 0, 0, 0, "01;0;0;0;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678",
       kMotivoSemAbastecimentoIonics},
      {"sem valor", 0, 0, 5, "01;0;0;5;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678",
       kMotivoSemAbastecimentoIonics},
      {"sem preço", 0, 50, 0, "01;0;50;0;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678",
       kMotivoSemAbastecimentoIonics},
      {"volume negativo", -1, 50, 0, "01;-1;50;0;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678",
       std::string(kMotivoVolumeNegativoIonics) + " -1"},
      // Money and price that look right do not make it a fueling.
      {"volume negativo com valor e preço", -5, 29.5, 5.9,
       "01;-5;29,5;5,9;0;12345,67;25/03/2024 14:05:09;0000001234;0000005678",
       std::string(kMotivoVolumeNegativoIonics) + " -5"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Both start from the fake's valid defaults. The second changes just its nozzle, so it can be
    // told apart once the rejected one is gone.
    AbastecimentoIonicsFake registro, seguinte;
    registro.volume = caso.volume;
    registro.valor = caso.valor;
    registro.preco = caso.preco;
    seguinte.bico = "02";
    fake.Enfileira(registro);
    fake.Enfileira(seguinte);

    // Handed over as rejected, with its reason, in the log and on the record.
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Integridade);
    EXPECT_EQ(a->abt_ds_erro, "[" + caso.motivo + "]");
    EXPECT_EQ(a->abt_ds_string_full, caso.stringFull);
    // A rejected record keeps the volume as read: -1 stays -1 and is not replaced by money divided
    // by price.
    EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, caso.volume);
    // The log line is the reason without accents, then the raw text, while the record's own error
    // keeps the accents and is put in brackets.
    EXPECT_EQ(log.Novas(), std::vector<std::string>{"ERRO->" + RemoveAcentos(caso.motivo) + ": " + caso.stringFull});

    // Taken over, it leaves the queue and the fueling behind it comes next.
    EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
    const auto b = driver.LerAbastecimento(0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Integridade);
    EXPECT_EQ(b->abt_ds_codigo_cbc, "02");
    EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*b));
    EXPECT_EQ(fake.Pendentes(), 0);
    // One library call per driver call: rejecting a record does not advance the queue by itself,
    // the caller still has to take it over.
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"ObterAbastecimento2()", "IncrementaPonteiro()",
                                                         "ObterAbastecimento2()", "IncrementaPonteiro()"}));
  }
}

TEST_F(IonicsAbastecimento, OMesmoAteOPonteiroAndarEDepoisFilaVazia) {
  AbastecimentoIonicsFake primeiro, segundo;
  segundo.bico = "02";
  fake.Enfileira(primeiro);
  fake.Enfileira(segundo);

  const auto a = driver.LerAbastecimento(7);
  // Reading does not consume: until the pointer moves, a second read gives the same fueling.
  const auto deNovo = driver.LerAbastecimento(7);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(deNovo, nullptr);
  EXPECT_EQ(a->abt_ds_string_full, deNovo->abt_ds_string_full);
  EXPECT_EQ(a->abt_ds_codigo_cbc, "01");

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  const auto b = driver.LerAbastecimento(7);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->abt_ds_codigo_cbc, "02");
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*b));
  // Two reads in a row give two library calls, so the repeated answer comes from the library's
  // queue and not from a copy held by the driver.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"ObterAbastecimento2()", "ObterAbastecimento2()",
                                                       "IncrementaPonteiro()", "ObterAbastecimento2()",
                                                       "IncrementaPonteiro()"}));
  EXPECT_TRUE(log.Novas().empty());

  // An empty queue is answered with its code, and logged with its text.
  EXPECT_EQ(driver.LerAbastecimento(7), nullptr);
  // The second fueling was already taken over, so there is nothing to advance past and the answer
  // is false.
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*b));
  const std::string vazia = RemoveAcentos(MensagemRetornoIonics(22));
  EXPECT_EQ(vazia, "Nao ha abastecimentos pendentes na fila interna do APE3.");
  // One entry from the failed read and one from the failed advance.
  EXPECT_EQ(log.Novas(), (std::vector<std::string>{vazia, vazia}));
}

TEST_F(IonicsAbastecimento, ErroDaBibliotecaNaoDaAbastecimento) {
  fake.Enfileira({});
  // The forced result applies to the next call alone; the queued record is untouched.
  fake.ProximoResultado("ObterAbastecimento2", 10);
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_EQ(log.Novas(), std::vector<std::string>{"Comando nao respondido pelo device (Timeout)."});
  // After the timeout the same record can still be read, so a failed read loses no fueling.
  EXPECT_NE(driver.LerAbastecimento(0), nullptr);
}

TEST_F(IonicsAbastecimento, NumeroQueNaoEhNumeroLevantaErroDeRegistro) {
  AbastecimentoIonicsFake registro;
  registro.encerrante = std::numeric_limits<double>::quiet_NaN();
  fake.Enfileira(registro);
  // Caught by hand rather than with a throw assertion, because both the message and the record
  // carried by the exception are checked.
  try {
    driver.LerAbastecimento(0);
    FAIL() << "sem erro";
  } catch (const ErroRegistroAbastecimento& erro) {
    EXPECT_NE(std::string(erro.what()).find("encerrante"), std::string::npos);
    // The exception carries the whole raw text, with NAN in the totalizer's place, so the record
    // can be identified even though no fueling was returned.
    EXPECT_EQ(erro.Registro(), "01;10,5;57,65;5,49;0;NAN;25/03/2024 14:05:09;0000001234;0000005678");
  }
}

}  // namespace
}  // namespace korvane
