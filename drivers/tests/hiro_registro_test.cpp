// What the HIRO driver makes of the server's answers and puts in its
// commands, apart from any server.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/data_hora.hpp"
#include "core/numeros.hpp"
#include "drivers/equipamento.hpp"
#include "drivers/hiro/registro_hiro.hpp"
#include "forecourt/abastecimento.hpp"
#include "platform/clock.hpp"

namespace korvane {
namespace {

using hiro::AbastecimentoHiro;
using hiro::BicoHiro;
using hiro::CartaoHiro;

// Checks the conversions between the server's data and the driver's on values built by hand, with
// no plug-in loaded. Some go out, turning an amount or nozzle code into what a command carries.
// Others come in, turning a status code into a letter and a fueling into a TAbastecimento plus its
// record text. That text must give back the address it was built from, because a confirmation
// finds the fueling by it.
TEST(HiroRegistro, LetraDeCadaCodigoDeStatus) {
  struct Caso {
    std::optional<std::int32_t> codigo;  // none: no nozzle object
    const char* letra;
  };
  // Case matters: 'P' gives B but 'p' gives F. F is also the answer for codes with no letter of
  // their own and for a nozzle without an object.
  const Caso casos[] = {
      {'C', "B"}, {'D', "F"}, {'E', "B"}, {'L', "L"}, {'O', "A"}, {'P', "B"}, {'S', "L"}, {'f', "F"},
      {'p', "F"}, {'x', "F"}, {'o', "F"}, {0, "F"},   {std::nullopt, "F"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.codigo ? std::string(1, static_cast<char>(*caso.codigo)) : std::string("sem objeto"));
    std::optional<BicoHiro> bico;
    if (caso.codigo) bico = BicoHiro{1, "", 0, *caso.codigo};
    EXPECT_EQ(hiro::LetraStatusHiro(bico), caso.letra);
  }
}

TEST(HiroRegistro, NumeroDeComandoArredondadoEmMilesimos) {
  struct Caso {
    double valor;
    const char* texto;
    double enviado;
  };
  // The text is the value in thousandths, padded to four digits, and enviado is what that text
  // stands for. So 5.8996 is 5899.6, sent as "5900" and reported as 5.9, while 0.0004 rounds down
  // to "0000".
  const Caso casos[] = {
      {5.899, "5899", 5.899},     {50, "50000", 50},           {0.5, "0500", 0.5},
      {0, "0000", 0},             {0.001, "0001", 0.001},      {4.35, "4350", 4.35},
      // Rounded, never truncated.
      {5.8996, "5900", 5.9},      {5.8994, "5899", 5.899},     {5.8995, "5900", 5.9},
      {1.0005, "1001", 1.001},    {0.0004, "0000", 0},         {123456.7891, "123456789", 123456.789},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(Texto15Digitos(caso.valor));
    const auto numero = hiro::FormataNumeroHiro(caso.valor);
    ASSERT_TRUE(numero.has_value());
    EXPECT_EQ(numero->texto, caso.texto);
    EXPECT_DOUBLE_EQ(numero->valor, caso.enviado);
  }
  // Negative, not-a-number, infinite and oversized values give no text at all, so the caller has
  // nothing to send.
  for (double recusado : {-0.001, -5.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e13}) {
    SCOPED_TRACE(Texto15Digitos(recusado));
    EXPECT_FALSE(hiro::FormataNumeroHiro(recusado).has_value());
  }
}

TEST(HiroRegistro, RegistroDoEnderecoENumeroDoBico) {
  struct Caso {
    const char* endereco;
    std::int32_t registro;
  };
  // Blanks around the number are ignored, and text that is no whole number or does not fit 32 bits
  // gives 0. Since "0" and "A-17" both give 0, this number cannot tell which fueling to confirm;
  // the address text can.
  const Caso casos[] = {{"123", 123}, {"0", 0},         {" 42 ", 42}, {"A-17", 0},
                        {"", 0},      {"12,5", 0},      {"4294967296", 0}, {"-3", -3}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.endereco);
    EXPECT_EQ(hiro::RegistroDoEndereco(caso.endereco), caso.registro);
  }
  // Unlike an address, a nozzle code that is no number throws instead of falling back to 0.
  EXPECT_EQ(hiro::NumeroBicoHiro("07"), 7);
  EXPECT_THROW(hiro::NumeroBicoHiro("A1"), ErroConversao);
  EXPECT_THROW(hiro::NumeroBicoHiro(""), ErroConversao);
}

// The amounts are fixed because the loop below checks the same three for each case. Cards stay
// unset until a case fills them in.
AbastecimentoHiro Abastecimento(std::string endereco, std::optional<BicoHiro> bico, double dataHora) {
  AbastecimentoHiro a;
  a.Endereco = std::move(endereco);
  a.Bico = std::move(bico);
  a.ValorAbastecido = 58.99;
  a.LitrosAbastecidos = 10;
  a.ValorPorLitro = 5.899;
  a.DataHora = dataHora;
  return a;
}

TEST(HiroRegistro, AbastecimentoDeCadaRegistro) {
  // Fixes the clock, since a fueling whose date cannot be converted takes the current time: the
  // last two cases expect exactly 02/04/2024 09:30:00.
  platform::SetNowForTests([] { return TDateTime::De(2024, 4, 2, 9, 30, 0).Instante(); });
  struct Caso {
    const char* nome;
    AbastecimentoHiro lido;
    // What the fueling holds.
    const char* registro;
    std::int32_t regAutomacao;
    double encerrante;
    const char* codigo;
    const char* cartao1;
    const char* cartao2;
    const char* dataHora;
    const char* erro;
  };
  // The date counts days, with the time as a fraction: 45376.5 is noon on 25/03/2024 and 45376.75
  // is 18:00.
  AbastecimentoHiro completo = Abastecimento("123", BicoHiro{3, "12345,678", 0, 0}, 45376.5);
  completo.CartaoFuncionario = CartaoHiro{"F0001", "E01"};
  completo.CartaoCliente = CartaoHiro{"C0002", "E02"};
  completo.CartaoVeiculo = CartaoHiro{"V0003", "E03"};
  completo.CartaoMotorista = CartaoHiro{"M0004", "E04"};
  AbastecimentoHiro soCliente = Abastecimento("A-17", BicoHiro{12, "99", 0, 0}, 45376.75);
  soCliente.CartaoCliente = CartaoHiro{"C0009", ""};
  // The record keeps the server's values as read, even the blanks in " 7 " or a date of NAN, and
  // writes numbers with a decimal comma. It lists the card addresses, while the card fields take
  // the codes: attendant in the first, client in the second. Nozzle 3 becomes "03", but 123 keeps
  // its three digits.
  const Caso casos[] = {
      {"completo", completo, "123;3;58,99;10;5,899;12345,678;45376,5;E01;E02;E03;E04;", 123, 12345.678, "03",
       "F0001", "C0002", "25/03/2024 12:00:00", ""},
      {"endereco em texto", soCliente, "A-17;12;58,99;10;5,899;99;45376,75;;;;;", 0, 99, "12", "", "C0009",
       "25/03/2024 18:00:00", ""},
      {"bico de tres digitos", Abastecimento("9", BicoHiro{123, " 7 ", 0, 0}, 45376),
       "9;123;58,99;10;5,899; 7 ;45376;;;;;", 9, 7, "123", "", "", "25/03/2024 00:00:00", ""},
      {"data impossivel", Abastecimento("8", BicoHiro{1, "1", 0, 0}, 1e9),
       "8;1;58,99;10;5,899;1;1000000000;;;;;", 8, 1, "01", "", "", "02/04/2024 09:30:00",
       "[Data Hora Tempo inválidos]"},
      {"data que nao e numero", Abastecimento("7", BicoHiro{1, "1", 0, 0}, std::nan("")),
       "7;1;58,99;10;5,899;1;NAN;;;;;", 7, 1, "01", "", "", "02/04/2024 09:30:00", "[Data Hora Tempo inválidos]"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const auto f = hiro::ConverteAbastecimentoHiro(caso.lido);
    ASSERT_NE(f, nullptr);
    // An impossible date does not reject the fueling; it is only noted in abt_ds_erro.
    EXPECT_TRUE(f->Integridade);
    EXPECT_EQ(f->abt_ds_string_full, caso.registro);
    EXPECT_EQ(f->abt_cd_reg_automacao, caso.regAutomacao);
    EXPECT_DOUBLE_EQ(f->abt_vl_quantidade_cbc, 10);
    EXPECT_DOUBLE_EQ(f->abt_vl_preco_unitario, 5.899);
    EXPECT_DOUBLE_EQ(f->abt_vl_abastecimento, 58.99);
    EXPECT_DOUBLE_EQ(f->abt_vl_encerrante_automacao, caso.encerrante);
    EXPECT_EQ(f->abt_ds_codigo_cbc, caso.codigo);
    EXPECT_EQ(f->abt_ds_cartao_1, caso.cartao1);
    EXPECT_EQ(f->abt_ds_cartao_2, caso.cartao2);
    EXPECT_EQ(f->abt_tm_duracao, "00:00:00");
    // Date and time of day are stored apart, so they are added to get the moment back.
    EXPECT_EQ(TDateTime(f->abt_dt_abastecimento.Dias() + f->abt_tm_abastecimento.Dias()).TextoDataHora(),
              caso.dataHora);
    EXPECT_EQ(f->abt_ds_erro, caso.erro);
    // Must hold for "A-17" too, whose numeric register is 0.
    EXPECT_EQ(hiro::EnderecoDoRegistro(f->abt_ds_string_full), caso.lido.Endereco);
  }
  // Removes the fixed clock so that it does not carry over to later tests.
  platform::SetNowForTests({});
}

TEST(HiroRegistro, EncerranteQueNaoENumeroRecusaORegistro) {
  // A dot for thousands, empty text, "nan" and a missing nozzle object are all refused.
  // LeituraTotaisBico, by contrast, counts an unreadable totalizer as 0.
  for (const auto& bico : {std::optional<BicoHiro>(BicoHiro{3, "12.345,6", 0, 0}),
                           std::optional<BicoHiro>(BicoHiro{3, "", 0, 0}),
                           std::optional<BicoHiro>(BicoHiro{3, "nan", 0, 0}), std::optional<BicoHiro>()}) {
    SCOPED_TRACE(bico ? bico->EncerranteLitro : std::string("sem objeto"));
    try {
      hiro::ConverteAbastecimentoHiro(Abastecimento("55", bico, 45376.5));
      ADD_FAILURE() << "sem erro";
    } catch (const ErroRegistroAbastecimento& erro) {
      // The whole record goes with the error, so the cycle can keep it.
      EXPECT_EQ(hiro::EnderecoDoRegistro(erro.Registro()), "55");
      EXPECT_NE(std::string(erro.what()).find("encerrante"), std::string::npos) << erro.what();
    }
  }
}

}  // namespace
}  // namespace korvane
