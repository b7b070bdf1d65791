#pragma once
// The C interface of the VL Tech library (VLOne.so) as this system binds it,
// fixed once for the binding, the driver and the fake library of the tests.
//
// Every export answers an Int32 result code (0 = success), but VL_AbrePorta,
// whose answer is a Boolean (non-zero = port open). A text coming out is
// written into the caller's buffer as a length-prefixed single-byte text:
// byte 0 the length, then that many characters, at most `tamanho` of them.
//
// Every export is an unmangled C symbol (declared extern "C" when the library
// is written in C++) with the platform's C calling convention; the program
// binds them by these names with dlsym.
#include <cstdint>

namespace korvane::vlone {

using Int32 = std::int32_t;
using Byte = unsigned char;

// The most characters a text answer carries (its length fits byte 0).
inline constexpr Int32 kMaximoTexto = 255;

using FnAbrePorta = Int32 (*)();
using FnLerDadosAbast = Int32 (*)(Byte* buffer, Int32 tamanho);
using FnApagaAbastMem = Int32 (*)();
using FnLerDadosAtuais = Int32 (*)(Byte* buffer, Int32 tamanho, Int32 bico);
using FnMudarPrecoBomba = Int32 (*)(Int32 bico, Int32 preco);
using FnBicoModoBloqueio = Int32 (*)(Int32 bico, Int32 modo);
using FnAllStatus = Int32 (*)(Byte* buffer, Int32 tamanho);

}  // namespace korvane::vlone
