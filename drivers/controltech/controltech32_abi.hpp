#pragma once
// The C interface of the ControlTech vendor library (ControlTech32.so) as
// this system binds it, shared by the binding, the driver and the fake
// library of the tests.
//
// Every export answers an Int32, 0 for success. Texts going in are
// NUL-terminated single-byte texts the library only reads during the call.
// Buffers coming back are the caller's: the library writes at most the
// declared number of bytes into them and need not end them with a NUL, so
// the caller hands a larger, zeroed buffer and reads no further than the
// declared size.
//
// Every export is an unmangled C symbol (declared extern "C" when the library
// is written in C++) with the platform's C calling convention; the program
// binds them by these names with dlsym.
#include <cstddef>
#include <cstdint>

namespace korvane::controltech32 {

using Int32 = std::int32_t;

// Serial: port number, "" and 0. TCP: 0, the address and the TCP port.
using FnInicializaCom = Int32 (*)(Int32 porta, const char* ip, Int32 portaTcp);
using FnGetConfig = Int32 (*)(Int32 indice1, Int32 indice2, char* registro);
using FnGetAbastecimento = Int32 (*)(char* registro);
using FnApagaAbastecimento = Int32 (*)(Int32 registro);
using FnGetStatusBico = Int32 (*)(Int32 indice, char* dados);
using FnGetEncerrantes = Int32 (*)(Int32 bico, char* registro);
using FnPresetValor = Int32 (*)(Int32 bico, const char* valor);
using FnAlteraPreco = Int32 (*)(Int32 bico, const char* preco);
using FnAutorizaAbastecimento = Int32 (*)(Int32 bico);
using FnCancelaAutorizacao = Int32 (*)(Int32 bico);

// The most the library writes into each buffer.
inline constexpr std::size_t kTamanhoConfig = 25;
inline constexpr std::size_t kTamanhoAbastecimento = 101;
inline constexpr std::size_t kTamanhoEncerrantes = 25;
inline constexpr std::size_t kTamanhoStatus = 8;

// What the caller allocates for any of them: room to spare, so a library
// that writes a little past its declared size still writes into our memory.
inline constexpr std::size_t kFolgaBuffer = 64;

}  // namespace korvane::controltech32
