// Checking and reading the Companytec fueling records, without a link.
#include "drivers/companytec/registro_abastecimento.hpp"

#include <gtest/gtest.h>

#include "core/numeros.hpp"
#include "drivers/campos/campos_quadro.hpp"
#include "drivers/campos/checksum.hpp"
#include "drivers/companytec/quadro_companytec.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "platform/clock.hpp"
#include "testsupport/arquivos_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

// "(" + dados + checksum + ")".
std::string Registro(const std::string& dados) { return "(" + MontaChecksum(dados, false) + ")"; }

// A CBC04 record of the given day, month, hour, minute and duration.
std::string RegistroCBC04(const std::string& dia, const std::string& mes, const std::string& hora = "16",
                          const std::string& minuto = "40", const std::string& duracao = "001C") {
  // The record puts the month last, after hour and minute, unlike the parameters. The data adds up
  // to 48 characters, so with checksum and parentheses the record has 52. The checksum is worked
  // out over whatever is passed in, so a bad date still makes a record that passes the frame
  // check.
  return Registro("000386003860" "1000" "3E" + duracao + "08" + dia + hora + minuto + mes +
                  "0683" "0000080789" "00");
}

// The 48 characters the CBC04 record and the one-card record share.
constexpr const char* kCamposComuns = "000386003860" "1000" "3E" "001C" "08" "12164002" "0683" "0000080789" "00";

// "A", the 48 common characters, 16 of card and 6 after it make 71; checksum and parentheses bring
// the record to 75. A test that passes another length for either part gets a record of the wrong
// size.
std::string RegistroUmCartao(const std::string& cartao, const std::string& depois = "0000" "00") {
  return Registro("A" + std::string(kCamposComuns) + cartao + depois);
}

// The tank field must be 8 characters and each card 16 to keep the layout's length. The register
// number is the fixed "000042", which the tests read back as 42.
std::string RegistroDoisCartoes(const std::string& tanque, const std::string& cartao1, const std::string& cartao2) {
  return Registro("A2" + std::string(9, '0') + "010980" "020000" "5490" "3E" "0E4D" "05" "0907142024" "000042" +
                  "0000012000" + std::string(16, '0') + tanque + cartao1 + cartao2 + "00");
}

// Safe for the log and the database: printable ASCII only.
bool SoTextoVisivel(const std::string& texto) {
  // Works whether char is signed or not: a byte from 0x80 up is either negative, and so below
  // 0x20, or above 0x7E.
  for (char c : texto)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Valid UTF-8 without control bytes: what the database and the log accept.
bool Utf8SemControle(std::string_view texto) {
  for (std::size_t i = 0; i < texto.size();) {
    const auto c = static_cast<unsigned char>(texto[i]);
    // The lead byte gives the length of the sequence: 0xC3 >> 5 is 0x6, so two bytes. 0 marks a
    // byte that cannot start one, such as a lone 0xFF or a continuation byte.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length is checked before the bytes that follow are read, so a sequence cut at the end of
    // the text fails here and the loop below stays within bounds.
    if (n == 0 || i + n > texto.size() || (n == 1 && (c < 0x20 || c == 0x7F))) return false;
    // Each following byte must be 10xxxxxx: 0xA9 >> 6 is 0x2.
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(texto[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

// Counts lines, not occurrences: a line holding the text twice adds 1.
std::size_t LinhasComTrecho(const std::string& trecho) {
  std::size_t quantas = 0;
  for (const auto& linha : testing::LinhasLog()) quantas += linha.find(trecho) != std::string::npos ? 1 : 0;
  return quantas;
}

// The reply is not used and goes to the cycle's three reads as itself.
void ConfereNaoLida(const std::string& resposta, LayoutAbastecimento layout, const std::string& motivo) {
  // Returning at all is the failure, even with null: null means there is nothing to use, while the
  // exception carries the reply on. An exception of another type is not caught here and fails the
  // calling test.
  try {
    InterpretaRespostaAbastecimento(resposta, layout);
    ADD_FAILURE() << "lida";
  } catch (const ErroRegistroAbastecimento& erro) {
    // The exception holds the reply in its visible form, so the comparison goes through
    // TextoSeguro; for plain ASCII the two are the same.
    EXPECT_EQ(erro.Registro(), TextoSeguro(resposta));
    EXPECT_NE(std::string(erro.what()).find(motivo), std::string::npos) << erro.what();
  }
}

// Fixture for the tests that depend on the date: a record without a year gets it from the clock,
// so a test that checks dates first calls Relogio.
class RegistroAbastecimentoTeste : public ::testing::Test {
 protected:
  // The clock set by Relogio is not part of the fixture object and would outlast it, so it is
  // cleared after each test, also when the test has failed.
  void TearDown() override { platform::SetNowForTests({}); }
  static void Relogio(int ano, int mes, int dia, int hora = 12, int minuto = 0) {
    // Worked out once and copied into the function, so the clock stands still for the whole test
    // and the expected times can be exact.
    const auto instante = TDateTime::De(ano, mes, dia, hora, minuto).Instante();
    platform::SetNowForTests([instante] { return instante; });
  }
  testing::TempKorvaneHome home;
};

// Follows each field of the maker's record to its value: "000386" is 3.86, "003860" is 3.860,
// "0000080789" is 807.89. The date characters "12164002" are day 12, 16:40, month 02, and the year
// comes from the clock.
TEST_F(RegistroAbastecimentoTeste, ExemploDoFabricante) {
  Relogio(2024, 3, 1);
  const std::string registro = "(00038600386010003E001C0812164002068300000807890098)";
  ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::CBC04), "");
  auto a = LeRegistroAbastecimento(registro, LayoutAbastecimento::CBC04);
  EXPECT_DOUBLE_EQ(a->abt_vl_abastecimento, 3.86);
  EXPECT_DOUBLE_EQ(a->abt_vl_quantidade_cbc, 3.86);
  EXPECT_DOUBLE_EQ(a->abt_vl_preco_unitario, 1.0);
  EXPECT_EQ(a->abt_ds_tempo, "001C");
  EXPECT_EQ(a->abt_tm_duracao, "00:00:28");  // hexadecimal seconds
  EXPECT_EQ(a->abt_ds_codigo_cbc, "08");
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "12/02/2024 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "16:40:00");
  EXPECT_EQ(a->abt_cd_reg_automacao, 683);
  EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 807.89);
  // The "00" just before the checksum gives true; the two-card test below ends its data with "01"
  // and gets false.
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_string_full, registro);
}

// The year is the clock's, or the one before when that would put the record days ahead. The clock
// stands at 12:00 and the records say 16:40, so the "15/03" case is 4 h 40 min ahead and still
// keeps 2024, while five days ahead goes back to 2023.
TEST_F(RegistroAbastecimentoTeste, AnoDoRegistroSemAnoNuncaNoFuturo) {
  struct Caso {
    int ano, mes, dia;  // today
    const char* diaRegistro;
    const char* mesRegistro;
    const char* esperado;
  };
  const Caso casos[] = {
      {2025, 1, 5, "28", "12", "28/12/2024 00:00:00"},   // December read in January
      {2024, 3, 15, "14", "03", "14/03/2024 00:00:00"},  // yesterday
      {2024, 3, 15, "15", "03", "15/03/2024 00:00:00"},  // later today: a controller clock ahead
      {2024, 3, 15, "20", "03", "20/03/2023 00:00:00"},  // days ahead: last year
      {2024, 3, 1, "29", "02", "29/02/2024 00:00:00"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.esperado);
    Relogio(caso.ano, caso.mes, caso.dia);
    auto a = LeRegistroAbastecimento(RegistroCBC04(caso.diaRegistro, caso.mesRegistro), LayoutAbastecimento::CBC04);
    EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), caso.esperado);
    EXPECT_EQ(a->abt_ds_erro, "");
  }
}

// Date, time and duration stand or fall together: one bad part replaces all three, by the clock's
// date and time and a zero duration. The last case has a good date and loses it for its duration.
// The record itself is still read, with the reason in abt_ds_erro, so the fueling is not lost over
// its date.
TEST_F(RegistroAbastecimentoTeste, DataHoraOuDuracaoInvalidasCaemJuntas) {
  // The year matters for "29/02": it counts as invalid in 2025 and is not taken back to the leap
  // year 2024.
  Relogio(2025, 2, 10, 8, 45);
  const std::string casos[] = {
      RegistroCBC04("31", "02"),                     // no such day
      RegistroCBC04("29", "02"),                     // not in 2025
      RegistroCBC04("10", "13"),                     // month 13
      RegistroCBC04("05", "02", "24"),               // hour 24
      RegistroCBC04("05", "02", "10", "60"),         // minute 60
      RegistroCBC04("0A", "02"),                     // not a number
      RegistroCBC04("05", "02", "10", "00", "00G1"),  // duration not hexadecimal
  };
  for (const std::string& registro : casos) {
    SCOPED_TRACE(registro);
    auto a = LeRegistroAbastecimento(registro, LayoutAbastecimento::CBC04);
    EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
    EXPECT_EQ(a->abt_tm_duracao, "00:00:00");
    EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "10/02/2025 00:00:00");
    EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "08:45:00");
  }
}

// In this layout a date that cannot be read is filled in from the clock with no error text, unlike
// the CBC04 record above. The unreadable register number "ABCDEF" also passes, as 0, where the
// CBC04 record raises an error.
TEST_F(RegistroAbastecimentoTeste, DoisCartoesCompletaComADataAtual) {
  Relogio(2024, 7, 9, 14, 20);
  const std::string dados = "A2" + std::string(9, '0') + "010980" "020000" "5490" "3E" "0E4D" "05" "xx" "xx" "xx" "xx" "xx" +
                            "ABCDEF" "0000012000" + std::string(16, '0') + "0000123x" + std::string(16, '1') +
                            std::string(16, '2') + "01";
  const std::string registro = Registro(dados);
  ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::DoisCartoes), "");
  auto a = LeRegistroAbastecimento(registro, LayoutAbastecimento::DoisCartoes);
  EXPECT_EQ(a->abt_dt_abastecimento.TextoDataHora(), "09/07/2024 00:00:00");
  EXPECT_EQ(a->abt_tm_abastecimento.DataHora().TextoHora(), "14:20:00");
  EXPECT_EQ(a->abt_cd_reg_automacao, 0);  // not a number: 0 in this layout
  EXPECT_EQ(a->abt_cd_km, 0);
  EXPECT_FALSE(a->Integridade);
  EXPECT_EQ(a->abt_ds_erro, "");
}

// Each case breaks one rule of the frame, and the reason found must name that rule. What happens
// next depends on the ")": without one the result is null, with one the reply is refused by an
// exception that keeps its text.
TEST_F(RegistroAbastecimentoTeste, RegistroIncompletoOuAlteradoNaoEUsado) {
  const std::string bom = RegistroCBC04("12", "02");
  std::string trocado = bom;
  // Turning a '0' into '9' adds 9 to the sum of the characters: 0x98 + 9 = 0xA1, the value the
  // message must show.
  trocado[3] = '9';
  std::string somaErrada = bom;
  // Position 49 is the first checksum digit: "(" is at 0 and the 48 data characters take 1 to 48.
  // The data is untouched, so the calculated value stays 98.
  somaErrada[49] = somaErrada[49] == '0' ? '1' : '0';
  struct Caso {
    std::string resposta;
    const char* motivo;
  };
  const Caso casos[] = {
      {trocado, "checksum 98 diferente do calculado A1"},
      {somaErrada, "diferente do calculado 98"},
      {bom.substr(0, 30) + ")", "tamanho 31 diferente de 52"},
      {bom.substr(0, 51) + "]", "registro sem ')' final"},
      {"[" + bom.substr(1), "registro sem '(' inicial"},
      {"", "tamanho 0 diferente de 52"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    EXPECT_NE(MotivoRegistroInvalido(caso.resposta, LayoutAbastecimento::CBC04).find(caso.motivo), std::string::npos)
        << MotivoRegistroInvalido(caso.resposta, LayoutAbastecimento::CBC04);
    // Without its ")" the reply is still coming: read again as it is.
    if (caso.resposta.find(')') == std::string::npos)
      EXPECT_EQ(InterpretaRespostaAbastecimento(caso.resposta, LayoutAbastecimento::CBC04), nullptr);
    else
      ConfereNaoLida(caso.resposta, LayoutAbastecimento::CBC04, caso.motivo);
  }
  // The right length of another layout is no record of this one.
  EXPECT_NE(MotivoRegistroInvalido(bom, LayoutAbastecimento::UmCartao), "");
  // A reply with more after its ")" cannot be told from a late reply glued
  // to the fresh one: nothing of it is used.
  ConfereNaoLida(bom + "(S", LayoutAbastecimento::CBC04, "mais de um quadro");
  // A whole frame that is no fueling record, such as "(0)" or a status, is an ordinary answer:
  // null, with no exception.
  EXPECT_EQ(InterpretaRespostaAbastecimento("(0)", LayoutAbastecimento::CBC04), nullptr);
  EXPECT_EQ(InterpretaRespostaAbastecimento("(SLLLL)", LayoutAbastecimento::CBC04), nullptr);
}

// The checksum covers the 'X' as well, so the frame check passes and only the conversion can
// refuse it. The same record must give ErroRegistroAbastecimento in a later test, so that type has
// to remain a kind of ErroConversao.
TEST_F(RegistroAbastecimentoTeste, TotalQueNaoENumeroLevantaErroDeConversao) {
  const std::string registro = Registro("0003X6003860" "1000" "3E" "001C" "08" "12" "16" "40" "02" "0683" "0000080789" "00");
  ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::CBC04), "");
  EXPECT_THROW(LeRegistroAbastecimento(registro, LayoutAbastecimento::CBC04), ErroConversao);
}

TEST_F(RegistroAbastecimentoTeste, UmCartaoTemOsSeisCaracteresDepoisDoCartao) {
  Relogio(2024, 3, 1);
  // Characters 67-72 are not read, whatever they hold.
  for (const char* depois : {"000000", "1234AB", "ZZZZ!!"}) {
    // The six characters still count for the length and the checksum; only their content makes no
    // difference to the fields.
    SCOPED_TRACE(depois);
    const std::string registro = RegistroUmCartao("ABCDEF0123456789", depois);
    ASSERT_EQ(registro.size(), 75u);
    ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::UmCartao), "");
    auto a = InterpretaRespostaAbastecimento(registro, LayoutAbastecimento::UmCartao);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_cartao_1, "ABCDEF0123456789");
    EXPECT_EQ(a->abt_cd_reg_automacao, 683);
    EXPECT_DOUBLE_EQ(a->abt_vl_encerrante_automacao, 807.89);
    EXPECT_TRUE(a->Integridade);
    EXPECT_EQ(a->abt_ds_string_full, registro);
  }
  // The record without them is no record of this controller.
  const std::string curto = Registro("A" + std::string(kCamposComuns) + "ABCDEF0123456789");
  // 75 less the six missing characters is 69. The checksum of this record is right, so the length
  // is what refuses it.
  EXPECT_EQ(MotivoRegistroInvalido(curto, LayoutAbastecimento::UmCartao), "tamanho 69 diferente de 75");
  ConfereNaoLida(curto, LayoutAbastecimento::UmCartao, "Abastecimento recusado (tamanho 69 diferente de 75)");
}

// The tank field must never reach abt_cd_km, whatever it holds: "00012345" still gives 0.
// "9999999X" raises nothing, so the field is not converted as a number either.
TEST_F(RegistroAbastecimentoTeste, VolumeDoTanqueNaoEHodometro) {
  for (const char* tanque : {"00000000", "00012345", "9999999X"}) {
    SCOPED_TRACE(tanque);
    const std::string registro = RegistroDoisCartoes(tanque, std::string(16, '1'), std::string(16, '2'));
    ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::DoisCartoes), "");
    auto a = LeRegistroAbastecimento(registro, LayoutAbastecimento::DoisCartoes);
    EXPECT_EQ(a->abt_cd_km, 0);
    EXPECT_EQ(a->abt_cd_reg_automacao, 42);
    EXPECT_EQ(a->abt_ds_cartao_1, std::string(16, '1'));
    EXPECT_EQ(a->abt_ds_cartao_2, std::string(16, '2'));
    EXPECT_EQ(a->abt_ds_string_full, registro);
  }
}

// The short form lacks the comma code, register number, totalizer and the "00" after it: 2 + 4 +
// 10 + 2 = 18 characters less than 52, which leaves 34. It is neither read nor thrown as a refused
// record: the result is null and the log says how to set the controller.
TEST_F(RegistroAbastecimentoTeste, RegistroCurtoDoCBC04EhRecusadoComOQueFazer) {
  const std::string curto = Registro("000386" "003860" "1000" "001C" "08" "12" "16" "40" "02");
  ASSERT_EQ(curto.size(), kTamanhoRegistroCBC04Curto);
  const std::string aviso =
      "Registro de abastecimento de 34 caracteres recebido: configure o concentrador para o registro de 52 caracteres";
  EXPECT_EQ(InterpretaRespostaAbastecimento(curto, LayoutAbastecimento::CBC04), nullptr);
  EXPECT_EQ(LinhasComTrecho(aviso), 1u);
  EXPECT_EQ(LinhasComTrecho("Abastecimento recusado"), 0u);
  // Only the CBC04 answers that form; to the others it is a wrong length.
  ConfereNaoLida(curto, LayoutAbastecimento::UmCartao, "Abastecimento recusado (tamanho 34 diferente de 75)");
  // Still 1: the refusal for the one-card layout must not log the advice meant for the CBC04.
  EXPECT_EQ(LinhasComTrecho(aviso), 1u);
}

// A reply is used only when it is one frame and nothing else. The record inside each case is good,
// yet it is not picked out, because the extra characters may belong to an earlier exchange.
TEST_F(RegistroAbastecimentoTeste, RespostaAmbiguaNaoEUsada) {
  Relogio(2024, 3, 1);
  const std::string atrasado = RegistroCBC04("12", "02");
  // One minute later than the other, so the two records differ in data and checksum and neither
  // can be taken for a repeat.
  const std::string fresco = RegistroCBC04("12", "02", "16", "41");
  struct Caso {
    std::string resposta;
    const char* porque;
  };
  // The extra characters count whatever they are: a NUL, a space or a line end after the ")" is
  // enough. "I)" stands for the tail of a late "(I)".
  const Caso casos[] = {
      {atrasado + fresco, "mais de um quadro"},
      {"(0)" + fresco, "mais de um quadro"},
      {fresco + "(S", "mais de um quadro"},
      {"x" + fresco, "caracteres antes do quadro"},
      {std::string(1, '\0') + fresco, "caracteres antes do quadro"},
      {"I)" + fresco, "caracteres antes do quadro"},
      {fresco + "x", "caracteres depois do quadro"},
      {fresco + "\r\n", "caracteres depois do quadro"},
      {fresco + " ", "caracteres depois do quadro"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.resposta);
    ConfereNaoLida(caso.resposta, LayoutAbastecimento::CBC04,
                   std::string("Resposta ambígua ao pedido de abastecimento (") + caso.porque + ")");
  }
  // One frame alone is no ambiguity.
  EXPECT_EQ(InterpretaRespostaAbastecimento("(0)", LayoutAbastecimento::CBC04), nullptr);
  // 51 characters, close to the 52 of a record, but one frame alone: null and not an exception.
  EXPECT_EQ(InterpretaRespostaAbastecimento("(S" + std::string(48, 'L') + ")", LayoutAbastecimento::CBC04), nullptr);
  EXPECT_NE(InterpretaRespostaAbastecimento(fresco, LayoutAbastecimento::CBC04), nullptr);
}

// The card and the six characters after it may hold parentheses, so a record is recognised by its
// length and checksum before any ")" is taken as the end of a frame.
TEST_F(RegistroAbastecimentoTeste, ParentesesNosCartoesNaoMudamOQuadro) {
  Relogio(2024, 3, 1);
  struct Caso {
    std::string registro;
    LayoutAbastecimento layout;
  };
  // 5 + 11 = 16 characters, the width of a card. It starts with ")" and holds a whole "(0)", so a
  // reader that looked for the first ")" or for a short answer would be misled.
  const std::string cartao = ")(0)(" + std::string(11, ')');
  const Caso casos[] = {
      {RegistroUmCartao(cartao), LayoutAbastecimento::UmCartao},
      {RegistroUmCartao("0000000000000000", "((()))"), LayoutAbastecimento::UmCartao},
      {RegistroDoisCartoes("0000)(00", cartao, cartao), LayoutAbastecimento::DoisCartoes},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.registro);
    const std::size_t fecha = caso.registro.find(')');
    // Read by its length: the first ")" does not end the reply...
    EXPECT_FALSE(RespostaRegistroCompleta(caso.registro.substr(0, fecha + 1), caso.layout));
    // One character short is still incomplete, however many ")" have come before it.
    EXPECT_FALSE(RespostaRegistroCompleta(caso.registro.substr(0, caso.registro.size() - 1), caso.layout));
    EXPECT_TRUE(RespostaRegistroCompleta(caso.registro, caso.layout));
    // Here the first frame is the short answer "(0)", so reading ends without waiting for a
    // record's length. What is glued behind it is left for the interpretation to refuse.
    EXPECT_TRUE(RespostaRegistroCompleta("(0)" + caso.registro.substr(0, 9), caso.layout));
    // ...nor makes it two frames.
    auto a = InterpretaRespostaAbastecimento(caso.registro, caso.layout);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_string_full, caso.registro);
    EXPECT_EQ(a->abt_cd_reg_automacao, caso.layout == LayoutAbastecimento::UmCartao ? 683 : 42);
    // With its checksum changed it is no record: kept by the cycle's three reads.
    std::string alterado = caso.registro;
    // The last character is ")", so this is the second checksum digit. With the checksum wrong,
    // nothing shows that the inner parentheses are card data, and they count as frames again.
    alterado[alterado.size() - 2] = alterado[alterado.size() - 2] == '0' ? '1' : '0';
    ConfereNaoLida(alterado, caso.layout, "Resposta ambígua ao pedido de abastecimento (mais de um quadro)");
  }
  // A short answer ends the reply at once.
  for (const auto layout : {LayoutAbastecimento::CBC04, LayoutAbastecimento::UmCartao,
                            LayoutAbastecimento::DoisCartoes}) {
    EXPECT_TRUE(RespostaRegistroCompleta("(0)", layout));
    // Without its ")" even the short answer is unfinished, in all three layouts.
    EXPECT_FALSE(RespostaRegistroCompleta("(0", layout));
  }
  EXPECT_TRUE(RespostaRegistroCompleta(RegistroCBC04("12", "02"), LayoutAbastecimento::CBC04));
}

// A required field that does not convert must raise an error naming the field, and both the kept
// record and the message must be fit for the log and the database.
TEST_F(RegistroAbastecimentoTeste, CampoQueNaoConverteLevantaErroComORegistroLegivel) {
  struct Caso {
    std::string registro;
    LayoutAbastecimento layout;
    const char* campo;
  };
  const std::string cartao(16, '7');
  // A sign and a leading space are refused too: "-03860" as a volume, " 8" as a nozzle code.
  // Literals such as "\x1B" "8" are split because a hexadecimal escape would otherwise take in the
  // digit after it.
  const Caso casos[] = {
      {Registro("0003X6003860" "1000" "3E" "001C" "08" "12164002" "0683" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "valor total"},
      {Registro("000386-03860" "1000" "3E" "001C" "08" "12164002" "0683" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "volume"},
      {Registro("000386003860" "1000" "3G" "001C" "08" "12164002" "0683" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "código de vírgula"},
      {Registro("000386003860" "1000" "3E" "001C" "0G" "12164002" "0683" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "código do bico"},
      {Registro("000386003860" "1000" "3E" "001C" " 8" "12164002" "0683" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "código do bico"},
      {Registro("000386003860" "1000" "3E" "001C" "08" "12164002" "06 3" "0000080789" "00"), LayoutAbastecimento::CBC04,
       "número de registro"},
      {Registro("000386003860" "1000" "3E" "001C" "08" "12164002" "0683" "00000807\xFF" "9" "00"),
       LayoutAbastecimento::CBC04, "encerrante"},
      {Registro("A000386003860" "1000" "3E" "001C" "\x1B" "8" "12164002" "0683" "0000080789" "00" + cartao + "000000"),
       LayoutAbastecimento::UmCartao, "código do bico"},
      {Registro("A2" + std::string(9, '0') + "01098O" "020000" "5490" "3E" "0E4D" "05" "0907142024" "000042" +
                "0000012000" + std::string(16, '0') + std::string(8, '0') + cartao + cartao + "00"),
       LayoutAbastecimento::DoisCartoes, "valor total"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.registro);
    // Shows that the frame is sound, so the error below can only come from the field.
    ASSERT_EQ(MotivoRegistroInvalido(caso.registro, caso.layout), "");
    try {
      LeRegistroAbastecimento(caso.registro, caso.layout);
      ADD_FAILURE() << "convertido";
    } catch (const ErroRegistroAbastecimento& erro) {
      EXPECT_EQ(erro.Registro(), TextoSeguro(caso.registro));
      // Two different checks: the record must be pure ASCII, while the message has accented words
      // such as "inválido" and needs only to be valid UTF-8.
      EXPECT_TRUE(SoTextoVisivel(erro.Registro()));
      EXPECT_TRUE(Utf8SemControle(erro.what())) << erro.what();
      const std::string mensagem = erro.what();
      EXPECT_NE(mensagem.find(std::string(caso.campo) + " inválido"), std::string::npos) << mensagem;
    }
    // The same through the reading of a reply.
    EXPECT_THROW(InterpretaRespostaAbastecimento(caso.registro, caso.layout), ErroRegistroAbastecimento);
  }
}

// Bytes from the controller that are not text are written as \xNN and never dropped, and a NUL
// must not end the string early.
TEST_F(RegistroAbastecimentoTeste, BytesQueNaoSaoTextoFicamVisiveisSemCortar) {
  Relogio(2024, 3, 1);
  // The NULs are added as single characters because a literal would stop at the first one. Five of
  // the 16 bytes are not text and take four characters each, so the visible form has 11 + 20 = 31:
  // longer than the field, and still not cut.
  const std::string bytes = std::string("AB\xFF") + '\0' + "\x1B[2J\xE9" + '\0' + "CDEFGH";
  ASSERT_EQ(bytes.size(), 16u);
  const std::string visivel = "AB\\xFF\\x00\\x1B[2J\\xE9\\x00CDEFGH";
  struct Caso {
    std::string registro;
    LayoutAbastecimento layout;
  };
  const Caso casos[] = {
      {RegistroUmCartao(bytes), LayoutAbastecimento::UmCartao},
      {RegistroDoisCartoes(std::string(8, '0'), bytes, bytes), LayoutAbastecimento::DoisCartoes},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(visivel);
    auto a = InterpretaRespostaAbastecimento(caso.registro, caso.layout);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->abt_ds_cartao_1, visivel);
    if (caso.layout == LayoutAbastecimento::DoisCartoes) {
      EXPECT_EQ(a->abt_ds_cartao_2, visivel);
    }
    EXPECT_TRUE(SoTextoVisivel(a->abt_ds_string_full));
    EXPECT_EQ(a->abt_ds_string_full, TextoSeguro(caso.registro));
    // The one-card record has its six zeros right after the card; finding them joined to it shows
    // that the text goes on past the NULs.
    EXPECT_NE(a->abt_ds_string_full.find(visivel + (caso.layout == LayoutAbastecimento::UmCartao ? "000000" : "")),
              std::string::npos);
    EXPECT_EQ(a->abt_ds_string_full.back(), ')');  // nothing cut at a NUL
  }
  // A duration with such bytes is shown too, and falls back like any bad date.
  auto a = LeRegistroAbastecimento(
      Registro(std::string("000386003860" "1000" "3E" "00") + '\0' + "\x9B" "08" "12164002" "0683" "0000080789" "00"),
      LayoutAbastecimento::CBC04);
  // The four raw bytes are kept in visible form even though they are no duration; the error text
  // below is the one used for a bad date.
  EXPECT_EQ(a->abt_ds_tempo, "00\\x00\\x9B");
  EXPECT_EQ(a->abt_ds_erro, "[Data Hora Tempo inválidos]");
  const std::string log = testing::TextoDoLog();
  // Everything logged during the test is searched for the raw bytes; only their visible forms may
  // be there.
  for (char proibido : {'\0', '\x1B', '\xFF', '\x9B'}) EXPECT_EQ(log.find(proibido), std::string::npos);
}

// Text is 0x20 to 0x7E: the space and "~" stay as they are, while 0x7F becomes \x7F. A tab and a
// line end are written out too, so a reply cannot split a log line.
TEST(CamposCompanytec, TextoSeguroMostraCadaByteQueNaoETexto) {
  const std::pair<std::string, const char*> casos[] = {
      {"(A0123)", "(A0123)"},
      {std::string("\0", 1), "\\x00"},
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\x1B[2J", "\\x1B[2J"},
      {"a\tb\r\n", "a\\x09b\\x0D\\x0A"},
      {"\x7F~ ", "\\x7F~ "},
      {"\xC3\xA9", "\\xC3\\xA9"},  // even a valid UTF-8 letter: a controller sends ASCII only
      {"", ""},
  };
  for (const auto& [bytes, esperado] : casos) EXPECT_EQ(TextoSeguro(bytes), esperado) << esperado;
  try {
    // The length is given so that both bytes count; the conversion's own message must show the
    // second one in visible form.
    NumeroObrigatorio(std::string("1\x1B", 2));
    ADD_FAILURE();
  } catch (const ErroConversao& erro) {
    EXPECT_STREQ(erro.what(), "'1\\x1B' não é um valor inteiro válido");
  }
}

// A value goes out as digits of fixed width, padded with zeros, or not at all. 10000.00 needs
// seven digits, and cutting it to six would send another amount; a negative value has no place for
// its sign.
TEST(CamposCompanytec, DigitosFixosNuncaCortam) {
  struct Caso {
    double valor;
    int casas, largura;
    const char* esperado;  // null: refused
  };
  // The decimals shift the value before the width is checked: 9999.99 with 2 gives 999999 and fits
  // 6, while 10.0 with 3 gives 10000 and does not fit 4.
  const Caso casos[] = {
      {50.0, 2, 6, "005000"}, {9999.99, 2, 6, "999999"}, {10000.0, 2, 6, nullptr}, {-0.01, 2, 6, nullptr},
      {4.899, 3, 4, "4899"},  {4.9, 2, 4, "0490"},       {10.0, 3, 4, nullptr},     {99.99, 2, 4, "9999"},
      {5.49, 2, 4, "0549"},   {7.0, 0, 4, "0007"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.valor);
    const auto digitos = DigitosFixos(caso.valor, caso.casas, caso.largura);
    if (caso.esperado == nullptr) {
      EXPECT_FALSE(digitos.has_value());
    } else {
      ASSERT_TRUE(digitos.has_value());
      EXPECT_EQ(*digitos, caso.esperado);
    }
  }
  // The same rule for whole numbers: 1000000 has seven digits, so it is refused and not shortened.
  EXPECT_FALSE(InteiroFixo(1000000, 6).has_value());
  EXPECT_EQ(InteiroFixo(42, 6), "000042");
}

}  // namespace
}  // namespace korvane
