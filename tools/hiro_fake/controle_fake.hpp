#pragma once
// The exports that only the fake HIRO plug-in has: tests set up the
// forecourt (nozzles, queued fuelings, the communication test's answer),
// script the next answer or failure of a call and look at the calls made.
// Loaded by dlsym like the plug-in's factory.
#include <cstdint>

#pragma GCC visibility push(default)
extern "C" {

// A card of a fueling; a null codigo: the server gives no card object.
struct HiroFakeCartao {
  const char* codigo;
  const char* endereco;
};

struct HiroFakeAbastecimento {
  const char* endereco;
  std::int32_t temBico;  // 0: the fueling has no nozzle object
  std::int32_t bico;
  const char* encerrante;  // the nozzle's totalizer text in the fueling
  double valor, litros, preco;
  double dataHora;  // days since 30 December 1899
  HiroFakeCartao funcionario, cliente, veiculo, motorista;
};

// No nozzles, no fuelings, the communication test answering 2, nothing
// scripted, no calls.
void HiroFakeReinicia();
// Adds or replaces a nozzle: status is a character code.
void HiroFakeDefineBico(std::int32_t numero, std::int32_t status, const char* encerrante, double preco);
// A fueling at the end of the controller's memory, not yet confirmed.
void HiroFakeEnfileiraAbastecimento(const HiroFakeAbastecimento* abastecimento);
// Fuelings not yet confirmed.
std::int32_t HiroFakePendentes();
// The answer of TestarComunicacao from now on.
void HiroFakeDefineComunicacao(std::int32_t resposta);
// The next call of that method answers this text (a command) and does
// nothing else.
void HiroFakeProximaResposta(const char* metodo, const char* resposta);
// The next call of that method gives no result object.
void HiroFakeProximoVazio(const char* metodo);
// The next call of that method fails (throws, as a failed server call).
void HiroFakeProximaFalha(const char* metodo);
// The calls since HiroFakeReinicia, one per line, the method's name and its
// arguments ("SetPrecoBico 7 5899"), cut to fit tamanho with its NUL;
// answers the whole length.
std::int32_t HiroFakeChamadas(char* destino, std::int32_t tamanho);

}  // extern "C"
#pragma GCC visibility pop
