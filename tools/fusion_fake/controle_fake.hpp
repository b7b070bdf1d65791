#pragma once
// The exports that only the fake Fusion plug-in has: tests build the
// forecourt (hoses, pump states, sales), script result codes and failures
// and look at the calls the driver made. Loaded by dlsym.
#include <cstdint>

#pragma GCC visibility push(default)
extern "C" {

// An empty forecourt, disconnected (connect connects), nothing scripted, no calls.
void FusionFakeReinicia();
// A hose of a pump with its grade, volume totalizer text and the grade's
// level-1 price text; the pump is made IDLE when new.
void FusionFakeMangueira(std::int32_t bomba, std::int32_t mangueira, std::int32_t grade, const char* encerrante,
                         const char* preco);
// A sale: campos holds "auxiliar;volume;valor;preco;data;hora;etiqueta;texto16;encerrante".
void FusionFakeVenda(std::int32_t numero, std::int32_t bomba, std::int32_t mangueira, const char* campos);
// getSale of that number writes devolvido back into the number.
void FusionFakeNumeroDevolvido(std::int32_t numero, std::int32_t devolvido);
// A sale numbered while its fueling runs (getSale answers as for no sale)
// when emAndamento is not 0; finished again with 0. A running sale given a
// devolvido is answered as that sale (when it has finished), under its number.
void FusionFakeVendaEmAndamento(std::int32_t numero, std::int32_t emAndamento);
// With todas not 0, getSale answers 2 ("does not exist") for every number
// without a finished sale: running, gone or never given. With 0 (the
// start), only a number beyond the newest sale answers 2; a running or gone
// one answers 26 ("no delivery available").
void FusionFakeInexistenteParaTodas(std::int32_t todas);
void FusionFakeEstadoBomba(std::int32_t bomba, const char* estado);
// The connection state now and the one connect leaves.
void FusionFakeConexao(std::int32_t agora, std::int32_t aposConnect);
// The next call of that method answers that code and does nothing else.
void FusionFakeProximoResultado(const char* metodo, std::int32_t codigo);
// The next call of that method throws, as a failed call of the server does.
void FusionFakeProximaFalha(const char* metodo);
// The calls since FusionFakeReinicia, one per line, the method's name and its
// arguments ("presetPump 3 MONEY 20.5 1 517 PRESET"), cut to fit tamanho
// with its NUL; answers the whole length.
std::int32_t FusionFakeChamadas(char* destino, std::int32_t tamanho);

}  // extern "C"
#pragma GCC visibility pop
