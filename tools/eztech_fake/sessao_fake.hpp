#pragma once
// One call into the fake library: the forecourt locked for its duration
// (read from and written back to the file named by EZCLIENT_FAKE_ESTADO,
// under flock, when that variable is set), the call recorded, and what the
// server answers before doing any work.
#include <mutex>
#include <optional>
#include <string_view>

#include "drivers/eztech/ezclient_abi.h"
#include "tools/eztech_fake/estado_fake.hpp"
#include "tools/fake_comum/estado_compartilhado.hpp"

#define EZFAKE_EXPORTA extern "C" __attribute__((visibility("default")))

namespace ezfake {

// Result codes of the server that the fake gives.
inline constexpr Int32 kOk = 0;
inline constexpr Int32 kObjetoInexistente = 2;      // OBJECT_DOES_NOT_EXIST_RESULT
inline constexpr Int32 kLigacaoInvalida = 6;        // INVALID_OBJECT_LINK_RESULT
inline constexpr Int32 kParametroInvalido = 7;      // INVALID_OBJECT_PARAMETER_RESULT
inline constexpr Int32 kNaoConectado = 8;           // NOT_LOGGED_ON_RESULT
inline constexpr Int32 kBombaNaoResponde = 12;      // PUMP_NOT_RESPONDING_RESULT
inline constexpr Int32 kBombaEmUso = 13;            // PUMP_IN_USE_RESULT
inline constexpr Int32 kTipoPresetInvalido = 19;    // INVALID_PRESET_TYPE_RESULT
inline constexpr Int32 kMangueiraInvalida = 20;     // INVALID_HOSE_MASK_RESULT
inline constexpr Int32 kBombaNaoAutorizavel = 24;   // PUMP_CANNOT_BE_AUTHED_RESULT
inline constexpr Int32 kBombaNaoAutorizada = 25;    // PUMP_NOT_AUTHED_RESULT
inline constexpr Int32 kSemEntrega = 26;            // NO_DELIVERY_AVAILABLE_RESULT
inline constexpr Int32 kBombaNaoAbastece = 31;      // PUMP_NOT_DELIVERING_RESULT
inline constexpr Int32 kValorPresetInvalido = 32;   // INVALID_PRESET_AMOUNT_RESULT
inline constexpr Int32 kEntregaJaTravada = 34;      // DELIVERY_ALREADY_LOCKED_RESULT
inline constexpr Int32 kEntregaNaoTravada = 36;     // DELIVERY_NOT_LOCKED_RESULT
inline constexpr Int32 kEntregaDeOutro = 37;        // DELIVERY_NOT_LOCKED_BY_YOU_RESULT
inline constexpr Int32 kTipoEntregaErrado = 39;     // DELIVERY_CANNOT_BE_CLEARED_AS_THIS_TYPE
inline constexpr Int32 kTagEmUso = 57;              // TAG_ALREADY_IN_USE_ERROR_RESULT
inline constexpr Int32 kFuncaoInvalida = -4;        // INVALID_FUNCTION_ID
inline constexpr Int32 kConexaoInterrompida = -14;  // CONNECTION_BROKEN

// What a call needs before it does its work.
enum class Exige {
  Nada,     // answered by the library itself (DllVersion, the texts, the logon)
  Ligacao,  // a link to the server that was not dropped
  Logon,    // that link, logged on
};

// The ClientID this copy of the library logged on with. The server's state
// is shared by every client; each client (a process, or another copy of the
// library) has its own session, so locks tell the clients apart.
Int32& ClienteDaSessao();

class Sessao {
  korvane::fakes::EstadoCompartilhado<Estado> compartilhado_;  // first: estado refers to it

 public:
  // For a control export: no recording, no scripted answer.
  Sessao();
  // For an export of the library: records `funcao` and works out recusa.
  explicit Sessao(std::string_view funcao, Exige exige = Exige::Logon);
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  Estado& estado;
  // What the call answers without doing anything: a scripted result, a
  // dropped link, no logon.
  std::optional<Int32> recusa;
};

// Writes an out value; a null address is skipped.
template <class T, class U>
void Poe(T* destino, U valor) {
  if (destino != nullptr) *destino = static_cast<T>(valor);
}
// Hands out a text as the library does: UTF-16 allocated with std::malloc,
// freed by the caller.
char16_t* TextoAlocado(std::string_view utf8);
void PoeTexto(char16_t** destino, std::string_view utf8);
std::string TextoRecebido(const char16_t* texto);

// Now, as a day count since 30 December 1899 in local time.
DataHora Agora();
// The server version as a number (the last seven characters without the
// commas); 0 when it gives none.
Int32 NumeroVersao(const std::string& versao);

// The shapes most calls take. Each opens the session, answers what comes
// before any work, and then:
// NoRegistro: finds the object by its id (OBJECT_DOES_NOT_EXIST_RESULT when
// there is none) and answers what `faz`(estado, object) answers.
template <class T, class F>
Int32 NoRegistro(const char* funcao, std::map<Int32, T> Estado::*tabela, Int32 id, F&& faz) {
  Sessao s(funcao);
  if (s.recusa) return *s.recusa;
  T* registro = Acha(s.estado.*tabela, id);
  if (registro == nullptr) return kObjetoInexistente;
  return faz(s.estado, *registro);
}
// Conta: the number of objects of the table.
template <class T>
Int32 Conta(const char* funcao, std::map<Int32, T> Estado::*tabela, Int32* pCount) {
  Sessao s(funcao);
  if (s.recusa) return *s.recusa;
  Poe(pCount, (s.estado.*tabela).size());
  return kOk;
}
// IdDoOrdinal: the id of the object at that ordinal; `foraDaLista` when
// there is none.
template <class T>
Int32 IdDoOrdinal(const char* funcao, std::map<Int32, T> Estado::*tabela, Int32 Index, Int32* pID,
                  Int32 foraDaLista = kObjetoInexistente) {
  Sessao s(funcao);
  if (s.recusa) return *s.recusa;
  const T* registro = PorOrdinal(s.estado.*tabela, Index);
  if (registro == nullptr) return foraDaLista;
  Poe(pID, registro->id);
  return kOk;
}
// Apaga: removes the object with that id.
template <class T>
Int32 Apaga(const char* funcao, std::map<Int32, T> Estado::*tabela, Int32 ID) {
  Sessao s(funcao);
  if (s.recusa) return *s.recusa;
  return (s.estado.*tabela).erase(ID) == 1 ? kOk : kObjetoInexistente;
}

}  // namespace ezfake
