// The result codes of the EZTech client library: their messages and the
// check every library call goes through.
#include <gtest/gtest.h>

#include "drivers/eztech/ezclient.hpp"
#include "drivers/eztech/resultados_ez.hpp"
#include "drivers/tests/companytec_teste.hpp"
#include "testsupport/temp_korvane_home.hpp"

namespace korvane {
namespace {

using testing::LinhasLog;

// Pins exact messages for chosen codes, then checks the shape of every message in the range. Codes
// 63 and -24 lie just outside it and, like 0, give an empty text.
TEST(EztechResultados, MensagensDosCodigos) {
  // Shared ending of several messages. Code -10 has it without the final full stop, hence the
  // substr that drops one character.
  const std::string interno =
      "Ocorreu um erro interno entre em contato com o suporte técnico da EZTech para obter assistência.";
  const struct {
    ezclient::Int32 codigo;
    std::string mensagem;
  } casos[] = {
      {2, "OBJECT_DOES_NOT_EXIST_RESULT: O objeto referenciado não existe."},
      {8, "NOT_LOGGED_ON_RESULT: O cliente não está conectado no momento."},
      {26, "NO_DELIVERY_AVAILABLE_RESULT: A entrega solicitada não existe."},
      {34, "DELIVERY_ALREADY_LOCKED_RESULT: Esta entrega já foi bloqueada por você ou por outro cliente."},
      {-14, "CONNECTION_BROKEN: A conexão com o servidor foi interrompida."},
      {-23,
       "INTERNAL_SERVER_ERROR: Ocorreu um erro interno não especificado, entre em contato com o suporte técnico "
       "da EZTech para assistência."},
      {21, "PUMP_NOT_RESERVED_FOR_PREAUTH_RESULT: A bomba não foi reservada para um preauth."},
      {39,
       "DELIVERY_CANNOT_BE_CLEARED_AS_THIS_TYP: E_RESULT O tipo original da entrega não permite que seja apagado "
       "como este tipo."},
      {6,
       "INVALID_OBJECT_LINK_RESULT: Um dos IDs passados ??representando um objeto relacionado faz referência a um "
       "objeto não existente."},
      {7, "INVALID_OBJECT_PARAMETER_RESULT: Um dos valores de propriedade passados ??está fora do intervalo."},
      {4, "INVALID_INTERFACE_RESULT: " + interno},
      {5, "INVALID_EVENTS_SOCKET_RESULT: " + interno},
      {10, "INVALID_LOGON_RESULT: " + interno},
      {-1, "INVALID_HEADER_VERSION: " + interno},
      {-3, "INVLAID_INTERFACE_ID: " + interno},
      {-12, "PARAMETER_COUNT_MISMATCH: " + interno},
      {-10, "MSG_OUT_BUFFER_OVERFLOW: " + interno.substr(0, interno.size() - 1)},
      {-18, "SERVER_NONASYNC_CALL: Ocorreu um erro interno entre em contato com o suporte técnico da EZTech para"},
      {0, ""},
      {63, ""},
      {-24, ""},
  };
  for (const auto& caso : casos) EXPECT_EQ(MensagemResultadoEZ(caso.codigo), caso.mensagem) << caso.codigo;

  // Every code of the library's range has its name and an explanation.
  for (ezclient::Int32 codigo = -23; codigo <= 62; ++codigo) {
    // Zero is success and has no message, so the separator check would fail on it.
    if (codigo == 0) continue;
    const std::string mensagem = MensagemResultadoEZ(codigo);
    const auto separador = mensagem.find(": ");
    // Fatal, because npos would slip through the checks below: it is greater than 5, and npos + 10
    // wraps around to 9.
    ASSERT_NE(separador, std::string::npos) << codigo;
    EXPECT_GT(separador, 5u) << codigo;
    // The separator takes two bytes, so at least nine bytes of explanation must follow it.
    EXPECT_GT(mensagem.size(), separador + 10) << codigo;
  }
}

TEST(EztechResultados, VerificacaoLogaFalhasESucessoSoQuandoPedido) {
  // Gives the test an empty log of its own; it must exist before the first check that may write.
  const testing::TempKorvaneHome home;
  EXPECT_TRUE(VerificaRetornoEZ(0));
  EXPECT_TRUE(LinhasLog().empty());
  // The second argument asks for success to be logged too; failures are logged without it, as code
  // 99 shows.
  EXPECT_TRUE(VerificaRetornoEZ(0, true));
  EXPECT_FALSE(VerificaRetornoEZ(8, true));
  EXPECT_FALSE(VerificaRetornoEZ(99));
  // The binding logged the missing function already.
  EXPECT_FALSE(VerificaRetornoEZ(TEZClient::kSemFuncao));
  // Compares the whole log, so the silent success and the missing function are proven to add no
  // line. Accents are dropped on the way to the log: "não" in the message is "nao" here. An
  // unknown code has an empty message, so its line ends after the equals sign.
  EXPECT_EQ(LinhasLog(), (std::vector<std::string>{
                             "EzGOODResult",
                             "Retorno:8 = NOT_LOGGED_ON_RESULT: O cliente nao esta conectado no momento.",
                             "Retorno:99 = ",
                         }));
}

}  // namespace
}  // namespace korvane
