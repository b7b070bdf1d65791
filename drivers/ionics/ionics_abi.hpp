#pragma once
// The C interface of the Ionics APE3 library (IonicsAPE3.so) as this system
// binds it, shared by the binding, the driver and the fake library of the
// tests. Every export answers an Int32 result code, 0 for success.
//
// A nozzle code goes in as a NUL-terminated single-byte text that the library
// only reads during the call. The fueling record's texts are buffers the
// CALLER allocates and frees; the library writes at most the declared size of
// each (kTamanho*), a terminator included when it fits.
//
// Every export is an unmangled C symbol (declared extern "C" when the library
// is written in C++) with the platform's C calling convention; the program
// binds them by these names with dlsym.
#include <cstddef>
#include <cstdint>

namespace korvane::ionics {

using Int32 = std::int32_t;
using Byte = std::uint8_t;

// Declared sizes of the record's text buffers, terminator included.
constexpr std::size_t kTamanhoBico = 3;
constexpr std::size_t kTamanhoDataHora = 20;
constexpr std::size_t kTamanhoCartao = 11;

// The fueling at the head of the library's queue. Fields in this order, no
// gaps; the caller zeroes the numbers before the call.
struct RegistroAbastecimento {
  char* bico;
  double volume;
  double valor;
  double precoUnitario;
  double quartoValor;  // not interpreted: only copied into the raw text
  double encerrante;
  char* dataHora;
  char* cartao1;
  char* cartao2;
};
static_assert(offsetof(RegistroAbastecimento, volume) == sizeof(char*));
static_assert(offsetof(RegistroAbastecimento, dataHora) == sizeof(char*) + 5 * sizeof(double));
static_assert(sizeof(RegistroAbastecimento) == 4 * sizeof(char*) + 5 * sizeof(double));

using FnIniciaComunicacaoAPE3 = Int32 (*)(Int32 porta);
using FnStatusBico = Int32 (*)(const char* bico, Byte* estado);
using FnObterAbastecimento2 = Int32 (*)(RegistroAbastecimento* registro);
using FnIncrementaPonteiro = Int32 (*)();
using FnObterEncerrantePPLBico = Int32 (*)(const char* bico, double* encerrante, double* precoUnitario);
using FnAlteraPPL = Int32 (*)(const char* bico, double preco);
// valor: 1 releases, 0 locks.
using FnTravaLiberaBico = Int32 (*)(const char* bico, Int32 valor);
// modo: always 0 (an amount of money).
using FnPresetBico = Int32 (*)(const char* bico, Byte modo, double valor);

}  // namespace korvane::ionics
