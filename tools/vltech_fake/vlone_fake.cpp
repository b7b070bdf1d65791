// The fake VL Tech library: the controller's fueling memory, its status and
// totals answers and the scripted result codes, in memory for the process or,
// when VLONE_FAKE_ESTADO names a file, in that file under flock, so a test
// and the program it runs see one controller.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fake_comum/estado_compartilhado.hpp"
#include "tools/fake_comum/texto_hex.hpp"
#include "tools/vltech_fake/controle_fake.hpp"

using korvane::vlone::Byte;
using korvane::vlone::Int32;

namespace {

// Answered by both the read and the erase when the fueling memory is empty.
constexpr Int32 kSemAbastecimento = 4;
constexpr Int32 kParametroInvalido = 6;

// One controller's whole state. The oldest fueling is at the front; totais is keyed by nozzle, and
// proximos holds the waiting result codes by export name.
struct Estado {
  std::deque<std::string> abastecimentos;
  std::string status;
  std::map<Int32, std::string> totais;
  std::map<std::string, std::deque<Int32>> proximos;
  std::vector<std::string> chamadas;
};

// Texts go to the file in hex: records may hold any byte.
using korvane::fakes::DeHex;
using korvane::fakes::Hex;

// One item per line, led by a letter for its kind; totals for nozzle 2 give "T 2 " and the text in
// hex. Fuelings and codes are written in queue order, which is the order they are read back in.
std::string Serializa(const Estado& e) {
  std::ostringstream saida;
  for (const auto& a : e.abastecimentos) saida << "A " << Hex(a) << "\n";
  saida << "S " << Hex(e.status) << "\n";
  for (const auto& [bico, texto] : e.totais) saida << "T " << bico << " " << Hex(texto) << "\n";
  for (const auto& [funcao, codigos] : e.proximos)
    for (Int32 codigo : codigos) saida << "P " << Hex(funcao) << " " << codigo << "\n";
  for (const auto& c : e.chamadas) saida << "C " << Hex(c) << "\n";
  return saida.str();
}

Estado Desserializa(const std::string& texto) {
  Estado e;
  std::istringstream entrada(texto);
  std::string tipo, palavra;
  // Each item is a letter and one word; T and P read a second word themselves. Splitting at white
  // space works because names and texts are in hex.
  while (entrada >> tipo >> palavra) {
    if (tipo == "A") e.abastecimentos.push_back(DeHex(palavra));
    if (tipo == "S") e.status = DeHex(palavra);
    if (tipo == "C") e.chamadas.push_back(DeHex(palavra));
    if (tipo == "T") {
      std::string hex;
      entrada >> hex;
      e.totais[std::stoi(palavra)] = DeHex(hex);
    }
    if (tipo == "P") {
      Int32 codigo = 0;
      entrada >> codigo;
      e.proximos[DeHex(palavra)].push_back(codigo);
    }
  }
  return e;
}

// The state under the lock, for one export.
struct Sessao {
  korvane::fakes::EstadoCompartilhado<Estado> compartilhado{
      "VLONE_FAKE_ESTADO",
      [](Estado& e, const std::string& texto) {
        e = Desserializa(texto);
        return true;
      },
      Serializa};
  // Must stay declared after compartilhado: members are initialized in that order, and this
  // reference points into it.
  Estado& estado = compartilhado.estado();

  // Logs the call; the scripted code when there is one.
  bool Chamada(const std::string& nome, const std::vector<Int32>& argumentos, Int32& codigo) {
    std::string linha = nome;
    for (Int32 a : argumentos) linha += " " + std::to_string(a);
    // Logged before the script is consulted, so calls that get a scripted code appear in the log
    // too.
    korvane::fakes::AnotaChamada(estado.chamadas, linha);
    auto achado = estado.proximos.find(nome);
    if (achado == estado.proximos.end() || achado->second.empty()) return false;
    // Each code serves one call. With 6 and then 0 queued for an export, its first call answers 6,
    // the second 0, and the third does its normal work.
    codigo = achado->second.front();
    achado->second.pop_front();
    return true;
  }
};

// As the library writes a text: the length byte, then the characters, no
// more than the caller allows.
void EscreveTexto(const std::string& texto, Byte* buffer, Int32 tamanho) {
  if (buffer == nullptr) return;
  // A negative tamanho counts as 0. The length byte comes on top of n: a text of 5 characters with
  // tamanho 3 writes the byte 3 and three characters, four bytes in all.
  const std::size_t n = std::min<std::size_t>({texto.size(), static_cast<std::size_t>(std::max(tamanho, 0)),
                                               static_cast<std::size_t>(korvane::vlone::kMaximoTexto)});
  buffer[0] = static_cast<Byte>(n);
  std::memcpy(buffer + 1, texto.data(), n);
}

// The explicit length keeps zero bytes inside a record. Null or a length of 0 or less gives an
// empty text.
std::string Bytes(const char* bytes, Int32 tamanho) {
  return bytes == nullptr || tamanho <= 0 ? std::string() : std::string(bytes, static_cast<std::size_t>(tamanho));
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

// Success is 1 here, not 0 as in the other exports, because the answer is a Boolean.
Int32 VL_AbrePorta() {
  Sessao s;
  Int32 codigo = 0;
  return s.Chamada("VL_AbrePorta", {}, codigo) ? codigo : 1;
}

// Reading leaves the record in place, so repeated reads give the same one until VL_ApagaAbastMem
// removes it.
Int32 VL_LerDadosAbast(Byte* buffer, Int32 tamanho) {
  Sessao s;
  Int32 codigo = 0;
  if (s.Chamada("VL_LerDadosAbast", {tamanho}, codigo)) return codigo;
  if (s.estado.abastecimentos.empty()) return kSemAbastecimento;
  EscreveTexto(s.estado.abastecimentos.front(), buffer, tamanho);
  return 0;
}

// Drops the oldest record, the one VL_LerDadosAbast shows, and brings the next to the front.
Int32 VL_ApagaAbastMem() {
  Sessao s;
  Int32 codigo = 0;
  if (s.Chamada("VL_ApagaAbastMem", {}, codigo)) return codigo;
  if (s.estado.abastecimentos.empty()) return kSemAbastecimento;
  s.estado.abastecimentos.pop_front();
  return 0;
}

Int32 VL_LerDadosAtuais(Byte* buffer, Int32 tamanho, Int32 bico) {
  Sessao s;
  Int32 codigo = 0;
  if (s.Chamada("VL_LerDadosAtuais", {tamanho, bico}, codigo)) return codigo;
  const auto achado = s.estado.totais.find(bico);
  // The buffer is left untouched for a nozzle without totals.
  if (achado == s.estado.totais.end()) return kParametroInvalido;
  EscreveTexto(achado->second, buffer, tamanho);
  return 0;
}

// The price is not kept in the state; a test sees it only in the call log.
Int32 VL_MudarPrecoBomba(Int32 bico, Int32 preco) {
  Sessao s;
  Int32 codigo = 0;
  return s.Chamada("VL_MudarPrecoBomba", {bico, preco}, codigo) ? codigo : 0;
}

// As with the price, the mode leaves its trace only in the call log.
Int32 VL_BicoModoBloqueio(Int32 bico, Int32 modo) {
  Sessao s;
  Int32 codigo = 0;
  return s.Chamada("VL_BicoModoBloqueio", {bico, modo}, codigo) ? codigo : 0;
}

#ifndef VLFAKE_SEM_ALLSTATUS
// Building with VLFAKE_SEM_ALLSTATUS leaves this export out, so dlsym finds no such name in the
// library.
Int32 VL_AllStatus(Byte* buffer, Int32 tamanho) {
  Sessao s;
  Int32 codigo = 0;
  if (s.Chamada("VL_AllStatus", {tamanho}, codigo)) return codigo;
  EscreveTexto(s.estado.status, buffer, tamanho);
  return 0;
}
#endif

// Also drops codes still waiting. The VlFake functions do not log themselves, so the call log is
// empty afterwards.
void VlFakeReinicia() {
  Sessao s;
  s.estado = Estado{};
}

void VlFakeEnfileiraAbastecimento(const char* bytes, Int32 tamanho) {
  Sessao s;
  s.estado.abastecimentos.push_back(Bytes(bytes, tamanho));
}

Int32 VlFakeAbastecimentosPendentes() {
  Sessao s;
  return static_cast<Int32>(s.estado.abastecimentos.size());
}

void VlFakeDefineStatus(const char* bytes, Int32 tamanho) {
  Sessao s;
  s.estado.status = Bytes(bytes, tamanho);
}

// A later text for the same nozzle replaces the earlier one. An empty text still counts as totals:
// the read answers 0 with length byte 0.
void VlFakeDefineTotais(Int32 bico, const char* bytes, Int32 tamanho) {
  Sessao s;
  s.estado.totais[bico] = Bytes(bytes, tamanho);
}

// The name must match the export's exactly; a code under another name waits unused until
// VlFakeReinicia.
void VlFakeProximoResultado(const char* funcao, Int32 codigo) {
  Sessao s;
  s.estado.proximos[funcao != nullptr ? funcao : ""].push_back(codigo);
}

Int32 VlFakeChamadas(char* destino, Int32 tamanho) {
  Sessao s;
  std::string texto;
  for (const auto& linha : s.estado.chamadas) texto += linha + "\n";
  // The answered length leaves out the NUL, so a caller can ask with a null destino first and then
  // pass length + 1. For the single line "VL_AbrePorta" the answer is 13 with its newline; with
  // tamanho 8, seven characters and the NUL are written.
  if (destino != nullptr && tamanho > 0) {
    const std::size_t n = std::min<std::size_t>(texto.size(), static_cast<std::size_t>(tamanho) - 1);
    std::memcpy(destino, texto.data(), n);
    destino[n] = '\0';
  }
  return static_cast<Int32>(texto.size());
}

}  // extern "C"
#pragma GCC visibility pop
