/*
 * Turns a numeric result code into one line of text by searching a constant table of code, name
 * and Portuguese explanation. The table is fixed at compile time and nothing changes it
 * afterwards, so lookups share no mutable state and may come in any order or from several threads
 * at once. Rows that explain themselves with the same internal-error sentence point to a shared
 * constant instead of repeating it. A code without a row gives an empty text rather than an error,
 * so the caller has to decide what to show then.
 */
#include "drivers/biblioteca/mensagens_resultado_ez.hpp"

#include <array>

namespace korvane {

namespace {

// One row of the table. Both texts are plain pointers to string literals, which live as long as
// the program, so a row owns nothing and the whole array can be constexpr.
struct ResultadoEZ {
  // Runs from 1 to 62 and from -1 down to -23, which gives the 85 rows of the array; 0 has no row.
  // A new row needs the array size raised with it. A size larger than the number of rows would
  // fill the rest with code 0 and null texts, and a lookup of 0 would then build a string from a
  // null pointer.
  std::int32_t codigo;
  // Goes into the message letter for letter, so anything that compares messages depends on this
  // exact spelling.
  const char* nome;
  // In row 39 the name stops at "THIS_TYP" and this text begins with the rest of it, so the joined
  // message starts "DELIVERY_CANNOT_BE_CLEARED_AS_THIS_TYP: E_RESULT O tipo original".
  const char* explicacao;
};

// Explains codes 4, 5, 10, -1 to -9, -11 and -12, so an edit here changes all of those messages at
// once. Code -23 has a sentence of its own and does not follow.
constexpr const char* kErroInterno =
    "Ocorreu um erro interno entre em contato com o suporte técnico da EZTech para obter assistência.";
// Two rows carry the same sentence without its full stop, or cut short.
constexpr const char* kErroInternoSemPonto =
    "Ocorreu um erro interno entre em contato com o suporte técnico da EZTech para obter assistência";
// Used by code -18 alone, as kErroInternoSemPonto is by -10 alone. Folding either into
// kErroInterno would change the message of that code.
constexpr const char* kErroInternoCortado =
    "Ocorreu um erro interno entre em contato com o suporte técnico da EZTech para";

// The names keep the vendor's spelling (and the cut name of 39).
constexpr std::array<ResultadoEZ, 85> kResultados{{
    {1, "OBJECT_EXISTS_RESULT", "O objeto já existe."},
    {2, "OBJECT_DOES_NOT_EXIST_RESULT", "O objeto referenciado não existe."},
    {3, "OBJECT_HAS_DEPENDANCIES_RESULT", "O objeto possui dependências e não pode ser excluído."},
    {4, "INVALID_INTERFACE_RESULT", kErroInterno},
    {5, "INVALID_EVENTS_SOCKET_RESULT", kErroInterno},
    {6, "INVALID_OBJECT_LINK_RESULT",
     "Um dos IDs passados ??representando um objeto relacionado faz referência a um objeto não existente."},
    {7, "INVALID_OBJECT_PARAMETER_RESULT", "Um dos valores de propriedade passados ??está fora do intervalo."},
    {8, "NOT_LOGGED_ON_RESULT", "O cliente não está conectado no momento."},
    {9, "ALREADY_LOGGED_ON_RESULT", "O cliente já está conectado."},
    {10, "INVALID_LOGON_RESULT", kErroInterno},
    {11, "INVALID_CLIENT_TYPE_RESULT", "O tipo de cliente informado é inválido."},
    {12, "PUMP_NOT_RESPONDING_RESULT", "A bomba não está respondendo."},
    {13, "PUMP_IN_USE_RESULT", "A bomba está em uso."},
    {14, "PUMP_ALREADY_RESERVED_RESULT", "A bomba já está reservada."},
    {15, "PUMP_NOT_AVAILABLE_RESULT", "A bomba não está disponível."},
    {16, "PUMP_NOT_RESERVED_RESULT", "A bomba não está reservada."},
    {17, "PUMP_NOT_RESERVED_FOR_PREPAY_RESULT", "A bomba não foi reservada para um pré-pagamento."},
    {18, "PUMP_NOT_RESERVED_BY_YOU_RESULT", "A bomba não foi reservada por este cliente."},
    {19, "INVALID_PRESET_TYPE_RESULT", "O tipo de pré-determinação é inválido."},
    {20, "INVALID_HOSE_MASK_RESULT", "A máscara de bicos informada é inválida."},
    {21, "PUMP_NOT_RESERVED_FOR_PREAUTH_RESULT", "A bomba não foi reservada para um preauth."},
    {22, "PREPAYS_NOT_PREMITTED_RESULT", "Pré-pagamentos não são permitidos nesta bomba."},
    {23, "PREAUTHS_NOT_PREMITTED_RESULT", "Pré-autorizações não são permitidas nesta bomba."},
    {24, "PUMP_CANNOT_BE_AUTHED_RESULT", "A bomba não pode ser autorizada no estado em que está."},
    {25, "PUMP_NOT_AUTHED_RESULT", "A bomba não está autorizada."},
    {26, "NO_DELIVERY_AVAILABLE_RESULT", "A entrega solicitada não existe."},
    {27, "STACK_IS_DISABLED_RESULT", "O empilhamento de entregas está desabilitado."},
    {28, "NO_CURRENT_DELIVERY_RESULT", "Não há entrega em andamento na bomba."},
    {29, "STACK_FULL_RESULT", "A pilha de entregas da bomba está cheia."},
    {30, "PUMP_NOT_STOPPED_RESULT", "A bomba não está parada."},
    {31, "PUMP_NOT_DELIVERING_RESULT", "A bomba não está abastecendo."},
    {32, "INVALID_PRESET_AMOUNT_RESULT", "O valor da pré-determinação é inválido."},
    {33, "PUMP_IS_STOPPED_RESULT", "A bomba está parada."},
    {34, "DELIVERY_ALREADY_LOCKED_RESULT", "Esta entrega já foi bloqueada por você ou por outro cliente."},
    {35, "DELIVERY_IS_RESERVED_RESULT", "A entrega está reservada para outro cliente."},
    {36, "DELIVERY_NOT_LOCKED_RESULT", "A entrega não foi bloqueada antes desta operação."},
    {37, "DELIVERY_NOT_LOCKED_BY_YOU_RESULT", "A entrega foi bloqueada por outro cliente."},
    {38, "DELIVERY_TYPE_CANNOT_BE_STACKED_RESULT", "Este tipo de entrega não pode ser empilhado."},
    {39, "DELIVERY_CANNOT_BE_CLEARED_AS_THIS_TYP",
     "E_RESULT O tipo original da entrega não permite que seja apagado como este tipo."},
    {40, "DELIVERY_NOT_CURRENT_RESULT", "A entrega não é a entrega atual da bomba."},
    {41, "INVALID_CLIENT_ID_RESULT", "O identificador do cliente é inválido."},
    {42, "DELIVERY_TERMINATED_RESULT", "A entrega já foi encerrada."},
    {43, "HAS_CURRENT_DELIVERY_RESULT", "A bomba tem uma entrega em andamento."},
    {44, "ATTENDANT_NOT_LOGGED_ON_RESULT", "O frentista não está conectado."},
    {45, "ATTENDANT_ALREADY_LOGGED_ON_RESULT", "O frentista já está conectado."},
    {46, "PUMP_IN_WRONG_AUTH_MODE_RESULT", "O modo de autorização da bomba não permite esta operação."},
    {47, "PUMP_HAS_DELIVERIES_RESULT", "A bomba tem entregas pendentes."},
    {48, "SERVER_NOT_LICENSED_RESULT", "O servidor não está licenciado."},
    {49, "NO_EZMOD_RESULT", "O módulo EZMod não foi encontrado."},
    {50, "LICENSE_EXPIRED_RESULT", "A licença do servidor expirou."},
    {51, "CTF_NOT_PREMITTED_RESULT", "Operações CTF não são permitidas nesta bomba."},
    {52, "PUMP_NOT_RESERVED_FOR_CTF_RESULT", "A bomba não foi reservada para uma operação CTF."},
    {53, "ZIGBEE_MODULE_TYPE_ERROR_RESULT", "O tipo do módulo ZigBee não é o esperado."},
    {54, "DELAY_LOGON_RESULT", "O servidor pede que a conexão seja tentada mais tarde."},
    {55, "STANDALONE_AUTHMODE_ERROR_RESULT", "A operação não é permitida no modo de autorização autônomo."},
    {56, "SERVER_CLIENT_INCOMPATIBLE_ERROR_RESULT", "As versões do servidor e do cliente são incompatíveis."},
    {57, "TAG_ALREADY_IN_USE_ERROR_RESULT", "A tag informada já está em uso."},
    {58, "LOG_EVENT_ALREADY_ACKED_RESULT", "O evento de registro já foi confirmado."},
    {59, "BAD_SESSION_ID_RESULT", "O identificador de sessão é inválido."},
    {60, "SOCKETS_INUSE_RESULT", "As portas de comunicação já estão em uso."},
    {61, "SOCKET_UNCHANGED_RESULT", "A porta de comunicação não foi alterada."},
    {62, "INVALID_SOCKET_RESULT", "A porta de comunicação é inválida."},
    {-1, "INVALID_HEADER_VERSION", kErroInterno},
    {-2, "INVALID_INTERFACE_VERSION", kErroInterno},
    {-3, "INVLAID_INTERFACE_ID", kErroInterno},
    {-4, "INVALID_FUNCTION_ID", kErroInterno},
    {-5, "INVALID_SOURCE_ID", kErroInterno},
    {-6, "INVALID_DESTINATION_ID", kErroInterno},
    {-7, "INVALID_OBJECT_ID", kErroInterno},
    {-8, "INVALID_SEQUENCE_NO", kErroInterno},
    {-9, "MSG_IN_BUFFER_OVERFLOW", kErroInterno},
    {-10, "MSG_OUT_BUFFER_OVERFLOW", kErroInternoSemPonto},
    {-11, "PARAMETER_TYPE_MISMATCH", kErroInterno},
    {-12, "PARAMETER_COUNT_MISMATCH", kErroInterno},
    {-13, "SERVER_TIMEOUT", "O servidor não respondeu dentro do tempo limite."},
    {-14, "CONNECTION_BROKEN", "A conexão com o servidor foi interrompida."},
    {-15, "SOCKET_READ_ERROR", "Ocorreu um erro na leitura da conexão com o servidor."},
    {-16, "NO_MSG_ERROR", "Nenhuma mensagem foi recebida do servidor."},
    {-17, "SOCKET_WRITE_ERROR", "Ocorreu um erro na escrita da conexão com o servidor."},
    {-18, "SERVER_NONASYNC_CALL", kErroInternoCortado},
    {-19, "SOCKET_NOT_CONNECTED", "A conexão com o servidor não está aberta."},
    {-20, "CLIENT_NOT_CONNECTED", "O cliente não está conectado ao servidor."},
    {-21, "OCX_NOT_CONNECTED", "O componente de comunicação não está conectado."},
    {-22, "INVALID_CLIENT_TYPE", "O tipo de cliente é inválido."},
    {-23, "INTERNAL_SERVER_ERROR",
     "Ocorreu um erro interno não especificado, entre em contato com o suporte técnico da EZTech para "
     "assistência."},
}};

}  // namespace

// Code 12 gives "PUMP_NOT_RESPONDING_RESULT: A bomba não está respondendo." The name is wrapped in
// a std::string because two character pointers cannot be joined with +. The result is a new string
// that belongs to the caller.
std::string MensagemResultadoEZ(std::int32_t codigo) {
  // The search compares row by row and stops at the first match, so the rows need no sorting, but
  // a code entered twice would only ever show its first row. Code -1 is found at the 63rd
  // comparison, after the 62 positive codes.
  for (const ResultadoEZ& resultado : kResultados)
    if (resultado.codigo == codigo) return std::string(resultado.nome) + ": " + resultado.explicacao;
  // Reached by 0, by codes above 62 and by codes below -23. A code with a row cannot give an empty
  // text, since its message holds at least the ": ".
  return {};
}

}  // namespace korvane
