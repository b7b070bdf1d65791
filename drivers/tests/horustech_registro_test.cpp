// The Horustech fueling record (A1), without a link: records built field by
// field from the controller's layout, then checked and read.
#include "drivers/horustech/registro_horustech.hpp"

#include <gtest/gtest.h>

#include "drivers/campos/campos_quadro.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/tests/horustech_teste.hpp"

namespace korvane {
namespace {

using testing::FixaRelogio;
using testing::RespostaHorustech;

using Campos = testing::CamposRegistro;

std::string Registro(const Campos& c) { return testing::RegistroHorustech(c); }

// One field of the example record replaced.
struct CampoTrocado {
  // Also the text looked for in the exception message by the conversion test, so there it has to
  // match the driver's own wording for the field.
  const char* nome;
  // Pointer to member, which lets a table of cases say which field to replace without a function
  // for each one.
  std::string Campos::*membro;
  const char* valor;
};

// Changes the field before the frame is built, so the length and checksum cover the new value. The
// record then passes the frame check, and what the test sees comes from reading that one field.
std::string RegistroCom(const CampoTrocado& troca) {
  Campos c;
  c.*troca.membro = troca.valor;
  return Registro(c);
}

class RegistroHorustechTeste : public ::testing::Test {
 protected:
  void SetUp() override { FixaRelogio(2024, 3, 15, 10, 30); }
  // Takes the test clock away again; it is set for the whole process and would otherwise carry
  // over to the tests that follow.
  void TearDown() override { platform::SetNowForTests({}); }
  testing::TempKorvaneHome home;
};

TEST_F(RegistroHorustechTeste, TodosOsCamposNosSeusLugares) {
  const std::string registro = Registro({});
  // Size and validity are asserted before reading, because LeRegistroHorustech is meant for
  // records that already passed MotivoRegistroHorustechInvalido.
  ASSERT_EQ(registro.size(), kTamanhoRegistroHorustech);
  ASSERT_EQ(MotivoRegistroHorustechInvalido(registro), "");
  const auto a = LeRegistroHorustech(registro);
  testing::ConfereAbastecimentoExemplo(*a);
  EXPECT_EQ(a->abt_ds_string_full, registro);
}

TEST_F(RegistroHorustechTeste, CasasDecimaisDoProprioRegistro) {
  Campos c;
  // One digit each for total, volume and unit price. With 1, 3 and 0 places, 577 becomes 57.7, 105
  // becomes 0.105 and 5 stays 5.0. The places come from the record itself, not from the nozzle's
  // configuration.
  c.casas = "130";
  c.total = "00000577";
  c.volume = "00000105";
  c.preco = "000005";
  const auto a = LeRegistroHorustech(Registro(c));
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.7);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 0.105);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 5.0);
  EXPECT_EQ(a->abt_ds_cod_virgula_valor_total, "1");
  // Two bits per field, as the nozzle's decimal code holds them: 1 | 3 << 2 | 0 << 4.
  EXPECT_EQ(a->abt_ds_cod_virgula, "0D");
  EXPECT_EQ(a->abt_ds_cod_virgula_valor_unitario, "0");
}

// The four digits are a plain count of seconds, not minutes and seconds: 3661 is 1 h 1 min 1 s,
// and the highest, 9999, is 2 h 46 min 39 s.
TEST_F(RegistroHorustechTeste, DuracaoEmSegundosDecimais) {
  const std::pair<const char*, const char*> casos[] = {
      {"0000", "00:00:00"}, {"0059", "00:00:59"}, {"0060", "00:01:00"}, {"3661", "01:01:01"}, {"9999", "02:46:39"}};
  for (const auto& [tempo, duracao] : casos) {
    Campos c;
    c.duracao = tempo;
    const auto a = LeRegistroHorustech(Registro(c));
    EXPECT_EQ(a->abt_tm_duracao, duracao) << tempo;
    EXPECT_EQ(a->abt_ds_tempo, tempo);
  }
}

// Today is 15/03/2024 10:30: the century of today, the one before when that
// would be in the future (beyond a day of slack).
TEST_F(RegistroHorustechTeste, AnoComOSeculoDeHoje) {
  struct Caso {
    const char* data;
    const char* hora;
    const char* esperado;
  };
  // Seen from 15/03/2024 10:30, 16/03 09:00 is 22 h 30 min ahead and stays in 2024, as a
  // controller clock running fast would need. 18/03 is almost three days ahead, so it falls back a
  // century to 1924, and 31/12/99 becomes 1999 rather than 2099.
  const Caso casos[] = {
      {"150324", "102959", "15/03/2024 10:29:59"}, {"311299", "235959", "31/12/1999 23:59:59"},
      {"010100", "000000", "01/01/2000 00:00:00"}, {"160324", "090000", "16/03/2024 09:00:00"},
      {"180324", "090000", "18/03/1924 09:00:00"},
  };
  for (const Caso& caso : casos) {
    Campos c;
    c.data = caso.data;
    c.hora = caso.hora;
    const auto a = LeRegistroHorustech(Registro(c));
    EXPECT_EQ(a->abt_dt_abastecimento.TextoData() + " " + a->abt_tm_abastecimento.DataHora().TextoHora(),
              caso.esperado)
        << caso.data;
  }
  // In the first days of a century, "99" is the year before.
  FixaRelogio(2100, 1, 1, 0, 5);
  Campos c;
  c.data = "311299";
  EXPECT_EQ(LeRegistroHorustech(Registro(c))->abt_dt_abastecimento.TextoData(), "31/12/2099");
}

// Date, time and duration stand or fall together: one unreadable field discards all three, so a
// record never mixes a real date with a made-up hour. The date becomes today at midnight, the time
// becomes now, the duration zero, and abt_ds_erro marks the record.
TEST_F(RegistroHorustechTeste, DataHoraOuDuracaoIlegiveisCaemJuntasNoAgora) {
  const CampoTrocado casos[] = {
      {"dia 32", &Campos::data, "320324"},       {"29/02 sem bissexto", &Campos::data, "290223"},
      {"mês 13", &Campos::data, "011324"},       {"data com letra", &Campos::data, "1403A4"},
      {"hora 24", &Campos::hora, "240000"},      {"minuto 60", &Campos::hora, "096000"},
      {"segundo 60", &Campos::hora, "091560"},   {"duração hexadecimal", &Campos::duracao, "00A1"},
      {"duração com branco", &Campos::duracao, " 075"},
  };
  for (const CampoTrocado& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto a = LeRegistroHorustech(RegistroCom(caso));
    EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "15/03/2024 00:00:00");
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "10:30:00");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    // The rest of the record is still read.
    EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 57.64);
  }
}

// Amounts, register and decimal places have no fallback: a wrong number here would be booked as a
// sale, so the reader throws and hands over the whole record. In "243" the volume asks for 4
// places, while two bits hold at most 3.
TEST_F(RegistroHorustechTeste, CampoQueNaoConverteLevantaErroComORegistro) {
  const CampoTrocado casos[] = {
      {"valor total", &Campos::total, "0000576A"},
      {"volume", &Campos::volume, " 0010500"},
      {"número de registro", &Campos::registro, "00004-"},
      {"casas decimais do valor total", &Campos::casas, "X33"},
      {"casas decimais do volume", &Campos::casas, "2 3"},
      {"casas decimais do preço unitário", &Campos::casas, "23."},
      // Four places do not fit the nozzle's decimal code: prices would be sent wrong.
      {"casas decimais acima de 3", &Campos::casas, "243"},
      {"encerrante", &Campos::final, "000123561F"},
  };
  for (const CampoTrocado& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string registro = RegistroCom(caso);
    ASSERT_EQ(MotivoRegistroHorustechInvalido(registro), "");
    try {
      LeRegistroHorustech(registro);
      ADD_FAILURE() << "convertido";
    } catch (const ErroRegistroAbastecimento& erro) {
      EXPECT_EQ(erro.Registro(), registro);
      EXPECT_NE(std::string(erro.what()).find(caso.nome), std::string::npos) << erro.what();
    }
  }
  // The unit price alone is 0 when it is not a number.
  Campos c;
  // The unit price is the exception to the rule above: unreadable text gives 0 and no error.
  c.preco = "5,49  ";
  EXPECT_DOUBLE_EQ(LeRegistroHorustech(Registro(c))->abt_vl_preco_unitario, 0.0);
}

TEST_F(RegistroHorustechTeste, BytesQueNaoSaoTextoChegamVisiveis) {
  Campos c;
  // The explicit length 10 keeps the zero bytes, at which a plain literal would end. The second
  // literal stays apart because CDEF are hexadecimal digits and would be taken into the \x00
  // escape before them.
  c.frentista = std::string("AB\xFF\x00\x1B[2J\xE9\x00", 10) + "CDEFGH";
  c.cliente = std::string(15, '0') + '\x7F';
  const std::string registro = Registro(c);
  const auto a = LeRegistroHorustech(registro);
  EXPECT_EQ(a->abt_ds_cartao_1, "AB\\xFF\\x00\\x1B[2J\\xE9\\x00CDEFGH");
  EXPECT_EQ(a->abt_ds_cartao_2, std::string(15, '0') + "\\x7F");
  EXPECT_EQ(a->abt_ds_string_full, TextoSeguro(registro));
  for (char ch : a->abt_ds_string_full) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F);
}

TEST_F(RegistroHorustechTeste, SoUmRegistroInteiroEAceito) {
  const std::string registro = Registro({});
  EXPECT_EQ(MotivoRegistroHorustechInvalido(registro), "");
  // A whole frame of the right index, but not the 126 characters of a record.
  EXPECT_EQ(MotivoRegistroHorustechInvalido(RespostaHorustech("02" + std::string(114, '0'))),
            "tamanho 124 diferente de 126 do registro de abastecimento");
  EXPECT_EQ(MotivoRegistroHorustechInvalido(">!00020C56"), "índice '0C' diferente de '02'");
  EXPECT_EQ(MotivoRegistroHorustechInvalido(registro.substr(0, 100)), "tamanho 100 diferente de 126 (quadro cortado)");
  std::string trocado = registro;
  // Picks a digit that differs from the one there, whatever it was, so the record is sure to
  // change while keeping its length.
  trocado[30] = trocado[30] == '1' ? '2' : '1';
  EXPECT_NE(MotivoRegistroHorustechInvalido(trocado).find("checksum"), std::string::npos);
}

}  // namespace
}  // namespace korvane
