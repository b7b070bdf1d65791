/*
 * Opens and closes each call into the fake. Building a Sessao locks and loads the shared state,
 * records the call and settles in recusa whether it is answered early; destroying it writes the
 * state back and releases the lock. Callers must therefore check recusa before doing work. The
 * helpers turn texts, the clock and the version into the forms the exports hand out.
 */
#include "tools/eztech_fake/sessao_fake.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>

#include "drivers/eztech/texto_utf16.hpp"

namespace ezfake {

Int32& ClienteDaSessao() {
  static Int32 cliente = 0;
  return cliente;
}

Sessao::Sessao()
    : compartilhado_("EZCLIENT_FAKE_ESTADO",
                     [](Estado& e, const std::string& texto) {
                       // A false result from Le makes EstadoCompartilhado start from a fresh
                       // Estado.
                       std::istringstream entrada(texto);
                       return Le(e, entrada);
                     },
                     [](const Estado& e) {
                       std::ostringstream saida;
                       Grava(e, saida);
                       return saida.str();
                     }),
      estado(compartilhado_.estado()) {}

// Delegating first means the lock is held before anything is recorded. A scripted result wins over
// the link and logon checks, and a dropped link wins over a missing logon.
Sessao::Sessao(std::string_view funcao, Exige exige) : Sessao() {
  korvane::fakes::AnotaChamada(estado.chamadas, std::string(funcao));
  auto roteirizado = std::find_if(estado.roteiro.begin(), estado.roteiro.end(),
                                  [&](const ResultadoRoteirizado& r) { return r.funcao == funcao; });
  if (roteirizado != estado.roteiro.end()) {
    recusa = roteirizado->codigo;
    // Each entry serves one call, so two entries for one function answer its next two calls in
    // order. The code is copied first because erasing invalidates the iterator.
    estado.roteiro.erase(roteirizado);
  } else if (exige != Exige::Nada && estado.derrubada) {
    recusa = kConexaoInterrompida;
  } else if (exige == Exige::Logon && !estado.logado) {
    recusa = kNaoConectado;
  }
}

char16_t* TextoAlocado(std::string_view utf8) {
  const std::u16string largo = korvane::ezclient::Utf16DeUtf8(utf8);
  // The extra unit holds the terminating zero, which the copy below takes from c_str().
  auto* texto = static_cast<char16_t*>(std::malloc((largo.size() + 1) * sizeof(char16_t)));
  if (texto == nullptr) return nullptr;
  std::memcpy(texto, largo.c_str(), (largo.size() + 1) * sizeof(char16_t));
  return texto;
}

void PoeTexto(char16_t** destino, std::string_view utf8) {
  // With a null address nothing is allocated, as nobody could free it.
  if (destino != nullptr) *destino = TextoAlocado(utf8);
}

std::string TextoRecebido(const char16_t* texto) {
  return texto == nullptr ? std::string() : korvane::ezclient::Utf8DeUtf16(texto);
}

DataHora Agora() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&agora, &local);
  constexpr double kDiasAte1970 = 25569.0;
  // The local offset is added before dividing: noon local time on 1 January 1970 gives 25569.5.
  return kDiasAte1970 + static_cast<double>(agora + local.tm_gmtoff) / 86400.0;
}

Int32 NumeroVersao(const std::string& versao) {
  std::string digitos;
  // Shorter texts are taken whole. "2,5,7,3" gives 2573, and seven digits at most always fit an
  // Int32.
  for (char c : versao.substr(versao.size() > 7 ? versao.size() - 7 : 0))
    if (c >= '0' && c <= '9') digitos += c;
  return digitos.empty() ? 0 : static_cast<Int32>(std::strtol(digitos.c_str(), nullptr, 10));
}

}  // namespace ezfake
