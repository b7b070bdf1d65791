// The Horustech frames, without a link: building a request, checking a
// reply before any of it is used, and telling when a reply is complete.
#include "drivers/campos/quadro_horustech.hpp"

#include <gtest/gtest.h>

#include "drivers/campos/campos_quadro.hpp"
#include "drivers/tests/horustech_teste.hpp"

namespace korvane {
namespace {

using testing::RespostaHorustech;

TEST(QuadroHorustech, PedidosByteAByteComOsDoFabricante) {
  struct Caso {
    const char* indice;
    const char* parametros;
    const char* quadro;
  };
  const Caso casos[] = {
      {"01", "", ">?00020162"},
      {"02", "A1", ">?000402A1D7"},
      {"06", "", ">?00020667"},
      {"0C", "", ">?00020C74"},
      {"18", "", ">?0002186A"},
      // The maker's identified preset: 36 (0x24) characters from the index on.
      {"26", "01B3280000000000120S00100030$00000", ">?00242601B3280000000000120S00100030$000000B"},
  };
  for (const Caso& caso : casos) EXPECT_EQ(QuadroHorustech(caso.indice, caso.parametros), caso.quadro);
  // The length is hexadecimal and upper case.
  EXPECT_EQ(QuadroHorustech("0D", "0123456789ABCDEF27").substr(0, 8), ">?00140D");
}

TEST(QuadroHorustech, RespostasFixasDoFabricanteSaoInteiras) {
  const std::pair<const char*, const char*> respostas[] = {
      {">!00020245", "02"},   {">!00020C56", "0C"},   {">!00020F59", "0F"},   {">!00040900AE", "09"},
      {">!00042600AD", "26"}, {">!00043200AA", "32"}, {">!00041300A9", "13"},
  };
  for (const auto& [resposta, indice] : respostas) {
    EXPECT_EQ(MotivoRespostaInvalida(resposta, indice), "") << resposta;
    EXPECT_TRUE(RespostaHorustechCompleta(resposta)) << resposta;
  }
  EXPECT_EQ(StatusResposta(">!00040900AE"), "00");
  EXPECT_EQ(StatusResposta(RespostaHorustech("09E3")), "E3");
  EXPECT_EQ(StatusResposta(">!00020245"), std::nullopt);
}

TEST(QuadroHorustech, CadaDefeitoDaRespostaTemSeuMotivo) {
  const std::string boa = RespostaHorustech("0900");  // ">!00040900AE"
  struct Caso {
    std::string resposta;
    const char* motivo;
  };
  const Caso casos[] = {
      {"", "resposta sem '>!' inicial"},
      {"(0)", "resposta sem '>!' inicial"},
      {"I)" + boa, "2 caracteres antes do quadro"},
      {">!00G40900AE", "campo de tamanho '00G4' não é de 4 dígitos hexadecimais"},
      {">!00", "campo de tamanho '00' não é de 4 dígitos hexadecimais"},
      {boa.substr(0, 11), "tamanho 11 diferente de 12 (quadro cortado)"},
      {boa + "\r\n", "tamanho 14 diferente de 12 (caracteres depois do quadro)"},
      {boa + RespostaHorustech("0900"), "tamanho 24 diferente de 12 (caracteres depois do quadro)"},
      {RespostaHorustech("1300"), "índice '13' diferente de '09'"},
      // A length too short for the index: its checksum is not an echo.
      {">!000009", "campo de tamanho 0000 não cabe o índice"},
      {">!00040901AE", "checksum AE diferente do calculado AF"},
      {">!00040900\x01\xFF", "checksum \\x01\\xFF diferente do calculado AE"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(TextoSeguro(caso.resposta));
    EXPECT_EQ(MotivoRespostaInvalida(caso.resposta, "09"), caso.motivo);
  }
  EXPECT_EQ(MotivoRespostaInvalida(boa, "09"), "");
  // A checksum in lower case is the same sum.
  EXPECT_EQ(MotivoRespostaInvalida(">!00040900ae", "09"), "");
}

TEST(QuadroHorustech, RespostaCompletaPeloCampoDeTamanho) {
  const std::string registro = RespostaHorustech("02" + std::string(116, '0'));
  ASSERT_EQ(registro.size(), 126u);
  struct Caso {
    std::string recebido;
    bool completa;
  };
  const Caso casos[] = {
      {"", false},
      {">", false},
      {">!007", false},
      {registro.substr(0, 125), false},
      {registro, true},
      {registro + ">!0002", true},  // the read stops; the check refuses it
      {">!00020245", true},
      {">!0002024", false},
      {"(0)", false},
      {"xx>!00020245", false},
      {">!00G20245", false},
  };
  for (const Caso& caso : casos) EXPECT_EQ(RespostaHorustechCompleta(caso.recebido), caso.completa) << caso.recebido;
}

// A card-list slot holding a card answers a bare line (the maker's example
// for slot 2); whole once its nine fields have come, counted after the
// card's second showing where field 7 shows it, however many ";" the card
// itself holds.
TEST(QuadroHorustech, LinhaDaListaDeCartoes) {
  const std::string exemplo =
      "000002; B328000000000025; 27:CARD ATTENDANT 1 L; 11; FFFF; FFFFFFFF; B328000000000025; 00,00; 00000000;";
  const std::string outro7 = "000002; B328000000000025; 27:X; 11; FFFF; FFFFFFFF; 00; 00,00; 00000000;";
  const std::string marcas = "000007; ;>!00020F59;0)AB; 27:X; 11; FFFF; FFFFFFFF; ;>!00020F59;0)AB; 00,00; 00000000;";
  struct Caso {
    std::string linha;
    const char* posicao;
    bool completa;
    std::optional<std::string> cartao;
  };
  const Caso casos[] = {
      {exemplo, "000002", true, "B328000000000025"},
      {exemplo, "000003", true, std::nullopt},  // another slot's card
      {marcas, "000007", true, ";>!00020F59;0)AB"},
      {marcas.substr(0, marcas.size() - 1), "000007", false, std::nullopt},
      {exemplo.substr(0, exemplo.size() - 1), "000002", false, std::nullopt},
      {exemplo.substr(0, 70), "000002", false, std::nullopt},
      {exemplo + " 1;", "000002", true, std::nullopt},  // more than the line holds
      {"000002; B328000000000025", "000002", false, std::nullopt},
      {"000002;B328000000000025; 27:X; 11; FFFF; FFFFFFFF; B328000000000025; 00,00; 00000000;", "000002", false,
       std::nullopt},
      // Field 7 need not show the card: nine fields make the line.
      {outro7, "000002", true, "B328000000000025"},
      {outro7.substr(0, outro7.size() - 1), "000002", false, std::nullopt},
      {outro7 + " 1;", "000002", true, std::nullopt},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.linha);
    EXPECT_EQ(RespostaHorustechCompleta(caso.linha), caso.completa);
    EXPECT_EQ(CartaoDaLinha(caso.linha, caso.posicao), caso.cartao);
  }
}

}  // namespace
}  // namespace korvane
