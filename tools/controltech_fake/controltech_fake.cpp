// The fake ControlTech32.so: an in-memory controller behind the vendor's
// exports. Tests set what each call answers through the CtFake* exports and
// read back the calls the driver made. Buffers are written exactly as the
// vendor's library may write them: the declared size at most, with no zero
// byte after a record that fills it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "drivers/controltech/controltech32_abi.hpp"

using korvane::controltech32::Int32;
namespace abi = korvane::controltech32;

#define CT_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

struct Resposta {
  std::string bytes;
  Int32 resultado = 0;
};

struct Estado {
  std::mutex mutex;
  std::map<std::pair<Int32, Int32>, Resposta> configuracao;
  std::deque<std::string> abastecimentos;
  std::map<Int32, Resposta> status;
  std::map<Int32, Resposta> encerrantes;
  std::map<std::string, Int32> falhas;  // the next answer of a function
  std::vector<std::string> chamadas;
  // Bytes a careless library writes past the declared size of a buffer.
  std::size_t excesso = 0;
};

Estado& Fake() {
  static Estado estado;
  return estado;
}

// Records the call; the failure queued for the function, if any, is taken.
bool Falha(Estado& e, const std::string& funcao, const std::string& argumentos, Int32& codigo) {
  e.chamadas.push_back(funcao + "(" + argumentos + ")");
  const auto falha = e.falhas.find(funcao);
  if (falha == e.falhas.end()) return false;
  codigo = falha->second;
  e.falhas.erase(falha);
  return true;
}

// The bytes into the caller's buffer: at most tamanho of them (plus the
// excess set by the test), zeros after a shorter text up to tamanho.
void Escreve(char* destino, const std::string& bytes, std::size_t tamanho) {
  const std::size_t n = std::min(bytes.size(), tamanho + Fake().excesso);
  std::memcpy(destino, bytes.data(), n);
  if (n < tamanho) std::memset(destino + n, 0, tamanho - n);
}

// An export that only records its call: the failure queued for it, else 0.
Int32 SoRegistra(const std::string& funcao, const std::string& argumentos) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  Int32 codigo = 0;
  Falha(e, funcao, argumentos, codigo);
  return codigo;
}

// What a table answers for that key from now on.
template <class Chave>
void Define(std::map<Chave, Resposta> Estado::*tabela, const Chave& chave, const char* bytes, Int32 tamanho,
            Int32 resultado) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  (e.*tabela)[chave] = Resposta{std::string(bytes, static_cast<std::size_t>(tamanho)), resultado};
}

std::string Texto(const char* texto) { return texto != nullptr ? texto : "(null)"; }

std::string Num(Int32 valor) { return std::to_string(valor); }

// An export that fills a buffer from a table: the failure queued for it, 1
// for a key nobody set, else what the test set.
template <class Chave>
Int32 Responde(const std::string& funcao, const std::string& argumentos, std::map<Chave, Resposta> Estado::*tabela,
               const Chave& chave, char* destino, std::size_t tamanho) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  Int32 codigo = 0;
  if (Falha(e, funcao, argumentos, codigo)) return codigo;
  const auto item = (e.*tabela).find(chave);
  if (item == (e.*tabela).end()) return 1;
  if (item->second.resultado == 0) Escreve(destino, item->second.bytes, tamanho);
  return item->second.resultado;
}

}  // namespace

CT_EXPORTA Int32 InicializaCom(Int32 porta, const char* ip, Int32 portaTcp) {
  return SoRegistra("InicializaCom", Num(porta) + "," + Texto(ip) + "," + Num(portaTcp));
}

CT_EXPORTA Int32 GetConfig(Int32 indice1, Int32 indice2, char* registro) {
  return Responde("GetConfig", Num(indice1) + "," + Num(indice2), &Estado::configuracao,
                  std::pair<Int32, Int32>{indice1, indice2}, registro, abi::kTamanhoConfig);
}

CT_EXPORTA Int32 GetAbastecimento(char* registro) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  Int32 codigo = 0;
  if (Falha(e, "GetAbastecimento", "", codigo)) return codigo;
  // Nothing finished: a valid record that says so.
  Escreve(registro, e.abastecimentos.empty() ? std::string("o0000A") : e.abastecimentos.front(),
          abi::kTamanhoAbastecimento);
  return 0;
}

CT_EXPORTA Int32 ApagaAbastecimento(Int32 registro) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  Int32 codigo = 0;
  if (Falha(e, "ApagaAbastecimento", Num(registro), codigo)) return codigo;
  char numero[16];
  std::snprintf(numero, sizeof numero, "%04d", static_cast<int>(registro));
  // Only the fueling at the head, named by its register, goes.
  if (e.abastecimentos.empty() || e.abastecimentos.front().substr(6, 4) != numero) return 2;
  e.abastecimentos.pop_front();
  return 0;
}

CT_EXPORTA Int32 GetStatusBico(Int32 indice, char* dados) {
  return Responde("GetStatusBico", Num(indice), &Estado::status, indice, dados, abi::kTamanhoStatus);
}

CT_EXPORTA Int32 GetEncerrantes(Int32 bico, char* registro) {
  return Responde("GetEncerrantes", Num(bico), &Estado::encerrantes, bico, registro, abi::kTamanhoEncerrantes);
}

#ifndef CTFAKE_SEM_PRESET
CT_EXPORTA Int32 PresetValor(Int32 bico, const char* valor) {
  return SoRegistra("PresetValor", Num(bico) + "," + Texto(valor));
}
#endif

CT_EXPORTA Int32 AlteraPreco(Int32 bico, const char* preco) {
  return SoRegistra("AlteraPreco", Num(bico) + "," + Texto(preco));
}

CT_EXPORTA Int32 AutorizaAbastecimento(Int32 bico) { return SoRegistra("AutorizaAbastecimento", Num(bico)); }

CT_EXPORTA Int32 CancelaAutorizacao(Int32 bico) { return SoRegistra("CancelaAutorizacao", Num(bico)); }

// Control exports of the tests.

CT_EXPORTA void CtFakeReinicia() {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  e.configuracao.clear();
  e.abastecimentos.clear();
  e.status.clear();
  e.encerrantes.clear();
  e.falhas.clear();
  e.chamadas.clear();
  e.excesso = 0;
}

// From now on every buffer gets up to bytes more than its declared size,
// as a library that overruns it would write.
CT_EXPORTA void CtFakeDefineExcesso(Int32 bytes) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  e.excesso = bytes > 0 ? static_cast<std::size_t>(bytes) : 0;
}

// The record GetConfig(indice1, indice2) fills, and what it answers.
CT_EXPORTA void CtFakeDefineConfig(Int32 indice1, Int32 indice2, const char* registro, Int32 tamanho, Int32 resultado) {
  Define(&Estado::configuracao, std::pair<Int32, Int32>{indice1, indice2}, registro, tamanho, resultado);
}

// A finished fueling behind the ones queued before.
CT_EXPORTA void CtFakeEnfileiraAbastecimento(const char* registro, Int32 tamanho) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  e.abastecimentos.emplace_back(registro, static_cast<std::size_t>(tamanho));
}

CT_EXPORTA Int32 CtFakeAbastecimentosPendentes() {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  return static_cast<Int32>(e.abastecimentos.size());
}

CT_EXPORTA void CtFakeDefineStatus(Int32 indice, const char* dados, Int32 tamanho, Int32 resultado) {
  Define(&Estado::status, indice, dados, tamanho, resultado);
}

CT_EXPORTA void CtFakeDefineEncerrantes(Int32 bico, const char* registro, Int32 tamanho, Int32 resultado) {
  Define(&Estado::encerrantes, bico, registro, tamanho, resultado);
}

// The next call of that export answers codigo and does nothing else.
CT_EXPORTA void CtFakeProximoResultado(const char* funcao, Int32 codigo) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  e.falhas[funcao] = codigo;
}

// Every call since the last reset, one a line, as "Nome(arg,arg)". Copies
// at most tamanho - 1 bytes and a zero; answers the whole length.
CT_EXPORTA Int32 CtFakeChamadas(char* destino, Int32 tamanho) {
  Estado& e = Fake();
  const std::lock_guard trava(e.mutex);
  std::string texto;
  for (const auto& chamada : e.chamadas) texto += chamada + "\n";
  if (destino != nullptr && tamanho > 0) {
    const std::size_t n = std::min(texto.size(), static_cast<std::size_t>(tamanho) - 1);
    std::memcpy(destino, texto.data(), n);
    destino[n] = '\0';
  }
  return static_cast<Int32>(texto.size());
}
