// Checking and reading the Companytec fueling records, without a link.
#include "drivers/companytec/registro_abastecimento.hpp"

#include <gtest/gtest.h>

#include "core/numeros.hpp"
#include "drivers/companytec/campos_companytec.hpp"
#include "drivers/companytec_util.hpp"
#include "platform/clock.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

// "(" + dados + checksum + ")".
std::string Registro(const std::string& dados) { return "(" + MontaChecksum(dados, false) + ")"; }

// A CBC04 record of the given day, month, hour, minute and duration.
std::string RegistroCBC04(const std::string& dia, const std::string& mes, const std::string& hora = "16",
                          const std::string& minuto = "40", const std::string& duracao = "001C") {
  return Registro("000386003860" "1000" "3E" + duracao + "08" + dia + hora + minuto + mes +
                  "0683" "0000080789" "00");
}

class RegistroAbastecimentoTeste : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetNowForTests({}); }
  static void Relogio(int ano, int mes, int dia, int hora = 12, int minuto = 0) {
    const auto instante = TDateTime::De(ano, mes, dia, hora, minuto).Instante();
    platform::SetNowForTests([instante] { return instante; });
  }
  testing::TempKorvaneHome home;
};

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
  EXPECT_TRUE(a->Integridade);
  EXPECT_EQ(a->abt_ds_string_full, registro);
}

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

TEST_F(RegistroAbastecimentoTeste, DataHoraOuDuracaoInvalidasCaemJuntas) {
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

TEST_F(RegistroAbastecimentoTeste, RegistroIncompletoOuAlteradoNaoEUsado) {
  const std::string bom = RegistroCBC04("12", "02");
  std::string trocado = bom;
  trocado[3] = '9';
  std::string somaErrada = bom;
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
    EXPECT_EQ(InterpretaRespostaAbastecimento(caso.resposta, LayoutAbastecimento::CBC04), nullptr);
  }
  // The right length of another layout is no record of this one.
  EXPECT_NE(MotivoRegistroInvalido(bom, LayoutAbastecimento::UmCartao), "");
  // What a reply holds after its first ")" is not part of the record.
  EXPECT_NE(InterpretaRespostaAbastecimento(bom + "(S", LayoutAbastecimento::CBC04), nullptr);
  EXPECT_EQ(InterpretaRespostaAbastecimento("(0)", LayoutAbastecimento::CBC04), nullptr);
  EXPECT_EQ(InterpretaRespostaAbastecimento("(SLLLL)", LayoutAbastecimento::CBC04), nullptr);
}

TEST_F(RegistroAbastecimentoTeste, TotalQueNaoENumeroLevantaErroDeConversao) {
  const std::string registro = Registro("0003X6003860" "1000" "3E" "001C" "08" "12" "16" "40" "02" "0683" "0000080789" "00");
  ASSERT_EQ(MotivoRegistroInvalido(registro, LayoutAbastecimento::CBC04), "");
  EXPECT_THROW(LeRegistroAbastecimento(registro, LayoutAbastecimento::CBC04), ErroConversao);
}

TEST(CamposCompanytec, DigitosFixosNuncaCortam) {
  struct Caso {
    double valor;
    int casas, largura;
    const char* esperado;  // null: refused
  };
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
  EXPECT_FALSE(InteiroFixo(1000000, 6).has_value());
  EXPECT_EQ(InteiroFixo(42, 6), "000042");
}

}  // namespace
}  // namespace korvane
