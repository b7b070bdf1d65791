// Fuelings of the VL Tech driver: the record at the head of the library's
// memory read into a fueling, refused records kept as rejected fuelings,
// and the memory erased only when asked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/data_hora.hpp"
#include "drivers/tests/vltech_teste.hpp"
#include "forecourt/abastecimento.hpp"

namespace korvane {
namespace {

using testing::CamposRegistroVL;
using testing::LogContem;
using testing::RegistroVL;
using testing::VltechTeste;

class VltechAbastecimentoTest : public VltechTeste {
 protected:
  void SetUp() override {
    // 15 June 2030, noon: fixed, so the record's day and month get a known year.
    const TDateTime agora = TDateTime::De(2030, 6, 15, 12, 0, 0);
    // The lambda copies the instant because it is called long after SetUp has returned.
    platform::SetNowForTests([agora] { return agora.Instante(); });
  }
};

// Each case sets a raw record beside the fields expected from it. The nozzle code stays text,
// exactly as in the record, while the register number and the amounts are converted.
struct CasoRegistro {
  const char* nome;
  std::string registro;
  std::string codigo;
  std::int32_t reg;
  double valor, volume, preco, encerrante;
  std::string cartao1, cartao2, codVirgula;
};

TEST_F(VltechAbastecimentoTest, RegistroViraAbastecimentoCampoACampo) {
  CamposRegistroVL p2;
  // Under P2 the price has two decimals, so 0549 gives 5.49, the same price the default record
  // gives under P3.
  p2.preco = "0549";
  p2.codVirgula = "P2";
  CamposRegistroVL semCodigo;
  // A blank decimal code is replaced by P3, and the fueling carries P3 rather than the blanks.
  semCodigo.codVirgula = "  ";
  // The extremes show where the decimal point falls: the value 99999999 becomes 999999.99, the
  // volume 00000001 becomes 0.001 and the totalizer 9999999999 becomes 99999999.99. A blank card
  // is kept as ten spaces, not trimmed.
  CamposRegistroVL bico32;
  bico32.bico = "32";
  bico32.registro = "999";
  bico32.valor = "99999999";
  bico32.volume = "00000001";
  bico32.encerrante = "9999999999";
  bico32.cartao1 = "          ";
  CamposRegistroVL naoNumerico;
  naoNumerico.bico = "AB";  // reads as 0: taken, and the cycle finds no nozzle for it
  // The cut at 110 characters removes the decimal code at the end of the record; the record is
  // still accepted and read as P3.
  const std::string curto = RegistroVL({}).substr(0, 110);

  const std::vector<CasoRegistro> casos = {
      {"P3", RegistroVL({}), "01", 123, 57.64, 10.5, 5.49, 12345.67, "CARTAO0001", "CARTAO0002", "P3"},
      {"P2", RegistroVL(p2), "01", 123, 57.64, 10.5, 5.49, 12345.67, "CARTAO0001", "CARTAO0002", "P2"},
      {"codigo em branco", RegistroVL(semCodigo), "01", 123, 57.64, 10.5, 5.49, 12345.67, "CARTAO0001",
       "CARTAO0002", "P3"},
      {"sem codigo de virgula", curto, "01", 123, 57.64, 10.5, 5.49, 12345.67, "CARTAO0001", "CARTAO0002", "P3"},
      {"bico 32 e maximos", RegistroVL(bico32), "32", 999, 999999.99, 0.001, 5.49, 99999999.99, "          ",
       "CARTAO0002", "P3"},
      {"bico nao numerico", RegistroVL(naoNumerico), "AB", 123, 57.64, 10.5, 5.49, 12345.67, "CARTAO0001",
       "CARTAO0002", "P3"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    fake.Abastecimento(caso.registro);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->Integridade);
    EXPECT_EQ(a->abt_ds_string_full, caso.registro);
    EXPECT_EQ(a->abt_ds_codigo_cbc, caso.codigo);
    EXPECT_EQ(a->abt_cd_reg_automacao, caso.reg);
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, caso.valor);
    EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, caso.volume);
    EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, caso.preco);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, caso.encerrante);
    EXPECT_EQ(a->abt_ds_cartao_1, caso.cartao1);
    EXPECT_EQ(a->abt_ds_cartao_2, caso.cartao2);
    EXPECT_EQ(a->abt_ds_cod_virgula, caso.codVirgula);
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_dt_abastecimento.Dias(), TDateTime::De(2030, 3, 17).Dias());
    // The time is a fraction of a day: 10:20:30 is 37230 seconds, and 37230 / 86400 is about
    // 0.4309.
    EXPECT_NEAR(a->abt_tm_abastecimento.Dias(), (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-9);
    EXPECT_TRUE(a->abt_ds_erro.empty());
    EXPECT_TRUE(LogContem(caso.registro));
    // The record stays at the head of the memory until it is erased, so without this step the next
    // case would read this record again.
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
  }
  EXPECT_EQ(fake.Pendentes(), 0);
}

TEST_F(VltechAbastecimentoTest, DataTomaOAnoCorrenteSemIrAoFuturo) {
  struct Caso {
    const char* dataHora;
    TDateTime agora;
    TDateTime esperado;
  };
  const Caso casos[] = {
      // The year in the text counts for nothing.
      {"17/03/99 08:05:01", TDateTime::De(2030, 6, 15, 12), TDateTime::De(2030, 3, 17, 8, 5, 1)},
      // Read just after new year: the fueling was last December.
      {"31/12/29 23:50:00", TDateTime::De(2030, 1, 1, 0, 10), TDateTime::De(2029, 12, 31, 23, 50)},
      {"29/02/24 10:00:00", TDateTime::De(2028, 3, 1, 9), TDateTime::De(2028, 2, 29, 10)},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.dataHora);
    // The clock has to be set before the read, since the record's year is worked out from it:
    // 31/12 read on 1 January 2030 would lie in the future as 2030, so it becomes 2029.
    platform::SetNowForTests([agora = caso.agora] { return agora.Instante(); });
    CamposRegistroVL c;
    c.dataHora = caso.dataHora;
    fake.Abastecimento(RegistroVL(c));
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    // Date and time are stored apart, so their sum is compared with the full instant. The
    // tolerance of 1e-6 day is under a tenth of a second.
    EXPECT_NEAR(a->abt_dt_abastecimento.Dias() + a->abt_tm_abastecimento.Dias(), caso.esperado.Dias(), 1e-6);
    EXPECT_TRUE(a->abt_ds_erro.empty());
    driver.IncrementarPonteiroAbastecimento(*a);
  }
}

TEST_F(VltechAbastecimentoTest, DataOuHoraInvalidaDaoAgoraEMarcaOErro) {
  // The last text is a real date in 2024, but the year in the record is ignored and 2030 has no 29
  // February, so it counts as invalid.
  for (const char* dataHora : {"32/03/24 10:20:30", "17/13/24 10:20:30", "17/03/24 25:20:30", "17-03-24 10:20:30",
                               "17/03/24 10:2A:30", "                 ", "29/02/24 10:00:00"}) {
    SCOPED_TRACE(dataHora);
    CamposRegistroVL c;
    c.dataHora = dataHora;
    fake.Abastecimento(RegistroVL(c));
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    // A bad date does not reject the fueling: it stays valid with its amounts, takes the current
    // date and time, and carries the error text as a mark.
    EXPECT_TRUE(a->Integridade);
    EXPECT_EQ(a->abt_dt_abastecimento.Dias(), TDateTime::De(2030, 6, 15).Dias());
    // Half a day is noon, the time fixed in SetUp.
    EXPECT_NEAR(a->abt_tm_abastecimento.Dias(), 0.5, 1e-6);
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
    driver.IncrementarPonteiroAbastecimento(*a);
  }
}

TEST_F(VltechAbastecimentoTest, OMesmoAbastecimentoAteOPonteiroAndar) {
  CamposRegistroVL segundo;
  segundo.registro = "124";
  fake.Abastecimento(RegistroVL({}));
  fake.Abastecimento(RegistroVL(segundo));

  const auto primeiro = driver.LerAbastecimento(0);
  const auto denovo = driver.LerAbastecimento(0);
  ASSERT_NE(primeiro, nullptr);
  ASSERT_NE(denovo, nullptr);
  EXPECT_EQ(denovo->abt_ds_string_full, primeiro->abt_ds_string_full);
  // Chamadas hands over the calls made since it was last asked and empties the list, which is why
  // the next check sees the erase alone. Both reads went to the library, so the driver does not
  // keep the first record to answer the second.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_LerDadosAbast 255", "VL_LerDadosAbast 255"}));

  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*primeiro));
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_ApagaAbastMem"}));
  const auto proximo = driver.LerAbastecimento(0);
  ASSERT_NE(proximo, nullptr);
  EXPECT_EQ(proximo->abt_cd_reg_automacao, 124);
  EXPECT_TRUE(driver.IncrementarPonteiroAbastecimento(*proximo));

  // An empty memory: the library's code 4, logged, and no fueling.
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_TRUE(LogContem("NOT_CMD - SEM ABASTECIMENTO NA MEMORIA"));
  // With nothing left to erase the library refuses, and the driver passes that on as false, even
  // for a fueling it has already erased once.
  EXPECT_FALSE(driver.IncrementarPonteiroAbastecimento(*proximo));
}

TEST_F(VltechAbastecimentoTest, RegistroRecusadoPeloConcentradorViraAbastecimentoRejeitado) {
  struct Caso {
    const char* estado;
    const char* motivo;
  };
  // A state with no text of its own is reported by number, read as an integer: "07" gives "estado
  // 7".
  const Caso casos[] = {
      {"01", "Valor e Volume Zero"},  {"02", "Enc. Final = Inicial"}, {"03", "Enc. Final < Inicial"},
      {"04", "Enc. Final ZERO"},      {"05", "Enc. Inicial ZERO"},    {"07", "Registro com estado 7"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.estado);
    CamposRegistroVL c;
    c.estado = caso.estado;
    const std::string registro = RegistroVL(c);
    fake.Abastecimento(registro);
    const auto a = driver.LerAbastecimento(0);
    ASSERT_NE(a, nullptr);
    // A refused record still comes back as a fueling, with its full text and totalizer, so that it
    // can be stored; only this flag and the error text set it apart.
    EXPECT_FALSE(a->Integridade);
    EXPECT_EQ(a->abt_ds_erro, std::string("[") + caso.motivo + "]");
    EXPECT_EQ(a->abt_ds_string_full, registro);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 12345.67);
    EXPECT_TRUE(LogContem(caso.motivo));
    // Nothing erased until the cycle has stored it.
    EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_LerDadosAbast 255"}));
    EXPECT_EQ(fake.Pendentes(), 1);
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(*a));
    // Discards the erase call just recorded, otherwise the next case would find it ahead of its
    // own read.
    fake.Chamadas();
  }
}

TEST_F(VltechAbastecimentoTest, RegistroDeBicoAcimaDe32EApagado) {
  CamposRegistroVL valido;
  // Nozzle 32 is accepted in the first test, so 33 is the lowest number turned away.
  valido.bico = "33";
  fake.Abastecimento(RegistroVL(valido));
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  // Here the read erases the record itself. It returns no fueling, so the caller has nothing to
  // pass to IncrementarPonteiroAbastecimento, and the record would otherwise stay at the head and
  // hide those behind it.
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"VL_LerDadosAbast 255", "VL_ApagaAbastMem"}));
  EXPECT_EQ(fake.Pendentes(), 0);
  EXPECT_TRUE(LogContem(RegistroVL(valido)));  // the record itself is in the log

  CamposRegistroVL recusado;
  recusado.bico = "99";
  // The nozzle limit also applies to a record with a refused state: the reason is logged, but no
  // rejected fueling is returned and the record is erased.
  recusado.estado = "02";
  fake.Abastecimento(RegistroVL(recusado));
  EXPECT_EQ(driver.LerAbastecimento(0), nullptr);
  EXPECT_TRUE(LogContem("Enc. Final = Inicial"));
  EXPECT_EQ(fake.Pendentes(), 0);
}

TEST_F(VltechAbastecimentoTest, CampoQueNaoConverteSobeEFicaNaMemoria) {
  struct Caso {
    const char* nome;
    CamposRegistroVL campos;
  };
  // Each case spoils one field of a good record. The nozzle is not among them because a
  // non-numeric nozzle is accepted, as the first test shows.
  std::vector<Caso> casos(5);
  casos[0] = {"estado", {}};
  casos[0].campos.estado = "0X";
  casos[1] = {"registro", {}};
  casos[1].campos.registro = "1 3";
  casos[2] = {"valor", {}};
  casos[2].campos.valor = "00A05764";
  casos[3] = {"preco", {}};
  // The sign fits in the four characters and would convert as an ordinary integer, but the field
  // takes digits only.
  casos[3].campos.preco = "-549";
  casos[4] = {"encerrante", {}};
  casos[4].campos.encerrante = "          ";
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string registro = RegistroVL(caso.campos);
    fake.Abastecimento(registro);
    // The exception is caught by hand because its content matters too: it must carry the full
    // record text, the only trace the caller gets of what failed.
    try {
      driver.LerAbastecimento(0);
      ADD_FAILURE() << "sem erro de conversão";
    } catch (const ErroRegistroAbastecimento& erro) {
      EXPECT_EQ(erro.Registro(), registro);
    }
    // The error leaves the record in the memory, so nothing is lost, but the same record would
    // fail again on the next read until someone erases it.
    EXPECT_EQ(fake.Pendentes(), 1);
    // An empty fueling is enough: the erase acts on the head of the memory and does not look at
    // the fueling passed in.
    ASSERT_TRUE(driver.IncrementarPonteiroAbastecimento(TAbastecimento{}));
  }
  // A record cut before the state: no state to read.
  fake.Abastecimento("VL01");
  EXPECT_THROW(driver.LerAbastecimento(0), ErroRegistroAbastecimento);
}

TEST_F(VltechAbastecimentoTest, TextoDaBibliotecaNuncaELidoAlemDoSeuTamanho) {
  // The longest text the library writes, with bytes that are no text.
  std::string registro = RegistroVL({});
  // Position 49 is the first character of card 1 and 59 that of card 2. A zero byte in the middle
  // must not end the text, or the fields after it would be lost.
  registro[49] = '\0';
  registro[59] = '\xFF';
  // Fills the record up to 255 characters, the size passed to VL_LerDadosAbast, so the extra text
  // added below lies wholly beyond it.
  registro += std::string(255 - registro.size(), 'Z');
  fake.Abastecimento(registro + "excesso que a biblioteca corta");
  const auto a = driver.LerAbastecimento(0);
  ASSERT_NE(a, nullptr);
  // The ten positions are cut out before the byte is escaped, so the field grows to 13 characters
  // without shifting the next one.
  EXPECT_EQ(a->abt_ds_cartao_1, "\\x00ARTAO0001");
  EXPECT_EQ(a->abt_ds_cartao_2, "\\xFFARTAO0002");
  EXPECT_EQ(a->abt_ds_string_full.substr(a->abt_ds_string_full.size() - 3), "ZZZ");
  EXPECT_EQ(a->abt_ds_string_full.find("excesso"), std::string::npos);
}

}  // namespace
}  // namespace korvane
