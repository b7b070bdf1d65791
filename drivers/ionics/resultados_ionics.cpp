/*
 * Translates the library's numbers for people and for the driver: a result code becomes a bool
 * plus a log line, and a nozzle state becomes a status letter. Both go through constant tables,
 * and a number outside them gets a fallback instead of an error.
 */
#include "drivers/ionics/resultados_ionics.hpp"

#include <array>
#include <utility>

#include "core/log.hpp"

namespace korvane {

namespace {

// The size must equal the number of rows. With a larger size the spare rows would be code 0 with a
// null text, and asking for the message of 0 would build a string from null. The numbers have gaps
// (24 to 49, 51, 56 to 99), hence a search by code and not an index.
constexpr std::array<std::pair<ionics::Int32, const char*>, 29> kMensagens{{
    {1, "Erro de Comunicação."},
    {2, "Bomba não fornece Encerrante."},
    {3, "Bomba não fornece P.U."},
    {4, "Bomba não fornece Total a Pagar (R$)."},
    {5, "Bomba não permite alteração de PPL."},
    {6, "Bomba não permite alteração de Modo de Operação (Self/Full Service)."},
    {7, "Bomba não permite Bloqueio/Liberação."},
    {8, "Bomba não respondeu ao comando (Timeout)."},
    {9, "Bomba retornou erro ao comando solicitado."},
    {10, "Comando não respondido pelo device (Timeout)."},
    {11, "Não foi possível obter o status do bico."},
    {12, "Não foi possível obter o encerrante do bico."},
    {13, "Não foi possível Alterar o PPL do bico."},
    {14, "Não foi possível alterar o modo de operação da bomba."},
    {15, "Não foi possível obter a versão do firmware do APE3."},
    {16, "Não foi possível atualizar o RTC do APE3."},
    {17, "Erro no envio do comando."},
    {18, "Não foi possível presetar o bico."},
    {19, "Não há registros de log disponíveis."},
    {20, "Não há leituras de TAGs disponíveis."},
    {21, "Comando de Alteração de PPL enviado para Bomba(quando a bomba não possui não retorno ao comando)."},
    {22, "Não há abastecimentos pendentes na fila interna do APE3."},
    {23, "Bico não configurado."},
    {50, "PC comando incorreto."},
    {52, "Falha interna do APE3."},
    {53, "CMD Negado."},
    {54, "Falha na troca do PU."},
    {55, "CMD Incorreto."},
    {100, "A comunicação não esta ativa."},
}};

// The letter of each state the library reports, by its number.
constexpr std::array<char, 9> kLetras{'L', 'A', 'C', 'L', 'B', 'A', 'F', 'A', 'A'};

}  // namespace

std::string MensagemRetornoIonics(ionics::Int32 codigo) {
  for (const auto& [numero, texto] : kMensagens)
    if (numero == codigo) return texto;
  return "ERRO GENERICO.";
}

bool VerificaRetornoIonics(ionics::Int32 codigo) {
  if (codigo == 0) return true;
  EscreveLog(MensagemRetornoIonics(codigo));
  return false;
}

// The bound check keeps the index inside the nine letters: state 4 gives 'B', while 9 or more
// gives 'F', the letter that state 6 also has.
char LetraEstadoIonics(ionics::Byte estado) { return estado < kLetras.size() ? kLetras[estado] : 'F'; }

}  // namespace korvane
