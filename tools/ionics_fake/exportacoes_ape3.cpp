// The exports of the vendor's library that the driver calls, over the fake's
// in-memory controller. A port that was not opened answers 100, an unknown
// nozzle 23 and an empty queue 22, as the library does.
#include <algorithm>
#include <cstring>
#include <string>

#include "drivers/ionics/ionics_abi.hpp"
#include "estado_fake.hpp"

using korvane::ionics::Byte;
using korvane::ionics::Int32;
using korvane::ionics::RegistroAbastecimento;

namespace {

using ionics_fake::Estado;

constexpr Int32 kFilaVazia = 22;
constexpr Int32 kBicoNaoConfigurado = 23;
constexpr Int32 kInativa = 100;

// Writes a null pointer as "(null)" so that the log tells it from an empty text.
std::string Texto(const char* texto) { return texto == nullptr ? std::string("(null)") : std::string(texto); }

// The forced result, else 100 while the port is closed; -1 to go on.
Int32 Entrada(Estado& e, const std::string& chamada, const char* funcao) {
  // A forced result wins over the closed port, so a forced 0 answers 0 even before the port is
  // opened. Callers return on c >= 0, so a forced code must be zero or above to end the call.
  Int32 codigo = 0;
  if (ionics_fake::Forcado(e, chamada, funcao, codigo)) return codigo;
  return e.ativa ? -1 : kInativa;
}

// The pointer leads into the map held by the state, so use it only while the caller's Sessao
// lives. A null code and an unknown nozzle both give nullptr.
ionics_fake::Bico* Bico(Estado& e, const char* codigo) {
  if (codigo == nullptr) return nullptr;
  const auto it = e.bicos.find(codigo);
  return it == e.bicos.end() ? nullptr : &it->second;
}

// Writes at most tamanho bytes, the terminator only when it fits: the
// driver must not read past the buffer.
void Copia(char* destino, std::size_t tamanho, const std::string& texto) {
  if (destino == nullptr) return;
  // With a tamanho of 3, "abc" fills the buffer and gets no terminator, while "ab" gets one at
  // index 2.
  const std::size_t n = std::min(texto.size(), tamanho);
  std::memcpy(destino, texto.data(), n);
  if (n < tamanho) destino[n] = '\0';
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) Int32 IniciaComunicacaoAPE3(Int32 porta) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  Int32 codigo = 0;
  // Calls Forcado directly, because Entrada would answer 100 while the port is closed and the port
  // could then never be opened. A forced result leaves ativa as it was, even when it is 0.
  if (ionics_fake::Forcado(e, "IniciaComunicacaoAPE3(" + std::to_string(porta) + ")", "IniciaComunicacaoAPE3", codigo))
    return codigo;
  // A refused port number does not close a port that is already open.
  if (porta <= 0) return 1;
  e.ativa = true;
  return 0;
}

__attribute__((visibility("default"))) Int32 StatusBico(const char* bico, Byte* estado) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  // A forced or closed-port result returns before the nozzle lookup, leaving the output untouched.
  if (const Int32 c = Entrada(e, "StatusBico(" + Texto(bico) + ")", "StatusBico"); c >= 0) return c;
  const auto* b = Bico(e, bico);
  if (b == nullptr) return kBicoNaoConfigurado;
  if (estado != nullptr) *estado = b->estado;
  return 0;
}

// Reads the oldest fueling without removing it, so repeated calls give the same one until
// IncrementaPonteiro moves on. With A and B queued, two reads give A twice; after one increment
// the next read gives B.
__attribute__((visibility("default"))) Int32 ObterAbastecimento2(RegistroAbastecimento* registro) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e, "ObterAbastecimento2()", "ObterAbastecimento2"); c >= 0) return c;
  // Tested before the null check, so a null registro on an empty queue answers 22, not 1.
  if (e.fila.empty()) return kFilaVazia;
  if (registro == nullptr) return 1;
  const auto& a = e.fila.front();
  // A text as long as its field or longer arrives without a terminator, so readers must bound it
  // by the field size.
  Copia(registro->bico, korvane::ionics::kTamanhoBico, a.bico);
  registro->volume = a.volume;
  registro->valor = a.valor;
  registro->precoUnitario = a.preco;
  registro->quartoValor = a.quarto;
  registro->encerrante = a.encerrante;
  Copia(registro->dataHora, korvane::ionics::kTamanhoDataHora, a.dataHora);
  Copia(registro->cartao1, korvane::ionics::kTamanhoCartao, a.cartao1);
  Copia(registro->cartao2, korvane::ionics::kTamanhoCartao, a.cartao2);
  return 0;
}

__attribute__((visibility("default"))) Int32 IncrementaPonteiro() {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e, "IncrementaPonteiro()", "IncrementaPonteiro"); c >= 0) return c;
  // An increment on an empty queue answers 22; pop_front on an empty deque would be undefined
  // behaviour.
  if (e.fila.empty()) return kFilaVazia;
  e.fila.pop_front();
  return 0;
}

__attribute__((visibility("default"))) Int32 ObterEncerrantePPLBico(const char* bico, double* encerrante,
                                                                    double* preco) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e, "ObterEncerrantePPLBico(" + Texto(bico) + ")", "ObterEncerrantePPLBico"); c >= 0)
    return c;
  const auto* b = Bico(e, bico);
  if (b == nullptr) return kBicoNaoConfigurado;
  // Each output is optional: a null pointer skips that value and the call still answers 0.
  if (encerrante != nullptr) *encerrante = b->encerrante;
  if (preco != nullptr) *preco = b->preco;
  return 0;
}

__attribute__((visibility("default"))) Int32 AlteraPPL(const char* bico, double preco) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e, "AlteraPPL(" + Texto(bico) + ";" + ionics_fake::Numero(preco) + ")", "AlteraPPL");
      c >= 0)
    return c;
  auto* b = Bico(e, bico);
  if (b == nullptr) return kBicoNaoConfigurado;
  // The next ObterEncerrantePPLBico answers this price. Fuelings already queued carry their own
  // price and do not change.
  b->preco = preco;
  return 0;
}

__attribute__((visibility("default"))) Int32 TravaLiberaBico(const char* bico, Int32 valor) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e, "TravaLiberaBico(" + Texto(bico) + ";" + std::to_string(valor) + ")",
                              "TravaLiberaBico");
      c >= 0)
    return c;
  auto* b = Bico(e, bico);
  if (b == nullptr) return kBicoNaoConfigurado;
  // Stored as received, without a range check, which lets IonicsFakeLiberado show the exact value
  // the caller sent.
  b->liberado = valor;
  return 0;
}

#ifndef IONICS_FAKE_SEM_PRESET
// Keeps no preset: modo and valor appear just in the call log, and the nozzle must exist for a 0.
// Defining IONICS_FAKE_SEM_PRESET leaves the export out of the library.
__attribute__((visibility("default"))) Int32 PresetBico(const char* bico, Byte modo, double valor) {
  ionics_fake::Sessao s;
  Estado& e = s.estado;
  if (const Int32 c = Entrada(e,
                              "PresetBico(" + Texto(bico) + ";" + std::to_string(modo) + ";" +
                                  ionics_fake::Numero(valor) + ")",
                              "PresetBico");
      c >= 0)
    return c;
  return Bico(e, bico) == nullptr ? kBicoNaoConfigurado : 0;
}
#endif

}  // extern "C"
