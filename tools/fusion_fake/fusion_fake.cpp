// The fake Fusion interop server behind the plug-in factory, and the control
// exports of the tests.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "drivers/fusion/fusion_plugin.hpp"
#include "tools/fusion_fake/controle_fake.hpp"
#include "tools/fusion_fake/estado_fusion.hpp"

#ifndef FUSIONFAKE_VERSAO
// A build may define another number beforehand; KorvaneCriaPlugin gives an object only for this
// one.
#define FUSIONFAKE_VERSAO 1
#endif

namespace fusionfake {
namespace {

using korvane::VendaFusion;

// "nome a b c": the call as recorded.
template <class... A>
std::string Chamada(const char* nome, const A&... argumentos) {
  // Chamada("changePrice", 5, 1, "5.99", 2) gives "changePrice 5 1 5.99 2". Sessao takes the text
  // before the first blank as the method, so nome must not hold a blank.
  std::ostringstream texto;
  texto << nome;
  ((texto << ' ' << argumentos), ...);
  return texto.str();
}

// The answer before any work: a scripted code, or no connection.
std::optional<Int32> Recusa(const Sessao& s) {
  // The script comes before the connection test, so a scripted code is answered even while
  // disconnected.
  if (s.roteirizado) return s.roteirizado;
  // Only 1 counts as connected; 0, 2 or another state set by FusionFakeConexao answers 8.
  if (s.estado.conexao != 1) return kNaoConectado;
  return std::nullopt;
}

// Keeps no fields of its own: the forecourt lives behind Sessao, where the control exports change
// it too. Each method opens one Sessao before any work and keeps it until it returns, so the check
// and the change of a pump happen under one lock.
class ServidorFake final : public korvane::IFusionInterop {
 public:
  void connect(const std::string& ip) override {
    Sessao s(Chamada("connect", ip));
    // There is no result to carry a scripted code, so a script of any code just makes the attempt
    // do nothing: address and connection state stay as they were.
    if (s.roteirizado) return;
    s.estado.ip = ip;
    // With conexaoAposConnect other than 1 the connect goes through quietly, and later calls are
    // refused by Recusa.
    s.estado.conexao = s.estado.conexaoAposConnect;
  }

  std::uint8_t getConnectionStatus() override {
    Sessao s(Chamada("getConnectionStatus"));
    // Recusa is not asked here, since being disconnected is itself the answer. The value is cut to
    // one byte, so a state of 257 reads as 1.
    return static_cast<std::uint8_t>(s.roteirizado.value_or(s.estado.conexao));
  }

  Int32 stopPump(Int32 bomba) override { return MudaBomba("stopPump", bomba, "PAUSED"); }
  Int32 authorizePump(Int32 bomba) override { return MudaBomba("authorizePump", bomba, "AUTHORIZED"); }
  Int32 unblockPump(Int32 bomba) override { return MudaBomba("unblockPump", bomba, "IDLE"); }
  Int32 blockPump(Int32 bomba) override { return MudaBomba("blockPump", bomba, "CLOSED"); }

  // The checks run in a fixed order: hose, then type and mode, then pump state. An unknown hose
  // with a wrong type therefore answers 2, not 19. The amount and requisicao are not examined;
  // they show up only in the recorded call.
  Int32 presetPump(Int32 bomba, const std::string& tipo, const std::string& valor, Int32 mangueira, Int32 requisicao,
                   const std::string& modo) override {
    Sessao s(Chamada("presetPump", bomba, tipo, valor, mangueira, requisicao, modo));
    if (auto r = Recusa(s)) return *r;
    if (s.estado.AchaMangueira(bomba, mangueira) == nullptr) return kInexistente;
    if (tipo != "MONEY" || modo != "PRESET") return kTipoPresetInvalido;
    // A reference into the map, so the assignment below changes the stored state. A first preset
    // on an IDLE pump answers 1 and leaves it AUTHORIZED; a second one then answers 13 until
    // something such as unblockPump makes it IDLE again.
    std::string& estado = s.estado.estadosBomba[bomba];
    if (estado != "IDLE" && estado != "CALLING") return kBombaEmUso;
    estado = "AUTHORIZED";
    return kOk;
  }

  Int32 getTotals(Int32 bomba, Int32 mangueira, std::string& volume, std::string& segundo) override {
    Sessao s(Chamada("getTotals", bomba, mangueira));
    if (auto r = Recusa(s)) return *r;
    const Mangueira* m = s.estado.AchaMangueira(bomba, mangueira);
    if (m == nullptr) return kInexistente;
    // The outputs are written only on success; a refused call leaves the caller's texts as they
    // were.
    volume = m->encerrante;
    segundo = "0";
    return kOk;
  }

  Int32 getPrice(Int32 bomba, Int32 mangueira, std::string& preco) override {
    Sessao s(Chamada("getPrice", bomba, mangueira));
    if (auto r = Recusa(s)) return *r;
    const Mangueira* m = s.estado.AchaMangueira(bomba, mangueira);
    if (m == nullptr) return kInexistente;
    // Index 0 is level 1. A grade without prices gets an empty list here and answers "0".
    const auto& niveis = s.estado.precos[m->grade];
    preco = niveis.empty() ? "0" : niveis[0];
    return kOk;
  }

  Int32 changePrice(Int32 grade, Int32 modo, const std::string& preco, std::string& saida, Int32& nivel) override {
    Sessao s(Chamada("changePrice", grade, modo, preco, nivel));
    if (auto r = Recusa(s)) return *r;
    // Looked up with find, so an unknown grade is not created by the attempt. It is also tested
    // before modo and nivel: an unknown grade with level 9 answers 2, not 7.
    const auto niveis = s.estado.precos.find(grade);
    if (niveis == s.estado.precos.end()) return kInexistente;
    if (modo != 1 || nivel < 1 || nivel > 3) return kParametroInvalido;
    // Pads a shorter list with "0" so that the index below exists for levels 1 to 3; level 2 lands
    // in index 1.
    niveis->second.resize(3, "0");
    niveis->second[static_cast<std::size_t>(nivel - 1)] = preco;
    saida = preco;
    return kOk;
  }

  Int32 getPumpStatus(Int32 bomba, std::string& estado, std::string& segundo) override {
    Sessao s(Chamada("getPumpStatus", bomba));
    if (auto r = Recusa(s)) return *r;
    const auto achado = s.estado.estadosBomba.find(bomba);
    if (achado == s.estado.estadosBomba.end()) return kInexistente;
    estado = achado->second;
    segundo = "";
    return kOk;
  }

  // numero is both question and answer: it may come back changed, but only together with kOk.
  Int32 getSale(Int32& numero, VendaFusion& venda) override {
    Sessao s(Chamada("getSale", numero));
    if (auto r = Recusa(s)) return *r;
    // guess: by default a number the server never gave (beyond its newest
    // sale) is an object that does not exist, and a number it gave whose
    // sale is running or gone answers that no delivery is available; a
    // server may also answer "does not exist" for all of them
    // (FusionFakeInexistenteParaTodas).
    const Int32 semVenda = s.estado.inexistenteParaTodas != 0 ? kInexistente : kSemEntrega;
    // The map is ordered by number, so its last key is the newest sale. With sales 10 and 12,
    // asking for 13 answers 2 here, while 11 falls through to semVenda. The empty test must come
    // first, as rbegin of an empty map cannot be read.
    if (s.estado.vendas.empty() || numero > s.estado.vendas.rbegin()->first) return kInexistente;
    auto achada = s.estado.vendas.find(numero);
    if (achada == s.estado.vendas.end()) return semVenda;
    if (achada->second.emAndamento != 0) {
      // Follows devolvido one step only. If sale 12 is running with devolvido 10, the answer is
      // sale 10 under number 10; if 10 is missing or running as well, it is semVenda.
      const auto outra = achada->second.devolvido != 0 ? s.estado.vendas.find(achada->second.devolvido)
                                                       : s.estado.vendas.end();
      if (outra == s.estado.vendas.end() || outra->second.emAndamento != 0) return semVenda;
      achada = outra;
      numero = outra->second.numero;
    }
    // Bound only now, because achada may have been moved to the other sale.
    const Venda& v = achada->second;
    // Starts from a fresh object, so nothing of an earlier sale stays in one the caller uses
    // again.
    venda = VendaFusion{};
    venda.bomba = v.bomba;
    venda.mangueira = v.mangueira;
    venda.auxiliar = v.auxiliar;
    venda.volume = v.volume;
    venda.valor = v.valor;
    venda.precoUnitario = v.preco;
    venda.data = v.data;
    venda.hora = v.hora;
    venda.etiqueta = v.etiqueta;
    venda.texto16 = v.texto16;
    venda.encerrante = v.encerrante;
    // Applies to the sale actually answered: a finished sale 20 with devolvido 15 gives the fields
    // of 20 under the number 15.
    if (v.devolvido != 0) numero = v.devolvido;
    return kOk;
  }

 private:
  // Opens the Sessao itself, so the four methods above must not open one. The old state is not
  // looked at: a CLOSED pump told to authorize becomes AUTHORIZED and answers 1.
  Int32 MudaBomba(const char* metodo, Int32 bomba, const char* novo) {
    Sessao s(Chamada(metodo, bomba));
    if (auto r = Recusa(s)) return *r;
    const auto achado = s.estado.estadosBomba.find(bomba);
    if (achado == s.estado.estadosBomba.end()) return kInexistente;
    achado->second = novo;
    return kOk;
  }
};

// Building a std::string from a null pointer is undefined, so null from a test becomes an empty
// text.
std::string Texto(const char* texto) { return texto == nullptr ? std::string() : std::string(texto); }

}  // namespace
}  // namespace fusionfake

using namespace fusionfake;

// The C linkage keeps the name unmangled, so that dlsym can find it.
extern "C" __attribute__((visibility("default"))) korvane::IFusionInterop* KorvaneCriaPlugin(int versao) {
  if (versao != FUSIONFAKE_VERSAO) return nullptr;
  return new ServidorFake();  // owned by the caller's unique_ptr
}

void FusionFakeReinicia() {
  Sessao s;
  // Assigns through the reference, which replaces the shared content itself.
  s.estado = Estado{};
}

void FusionFakeMangueira(std::int32_t bomba, std::int32_t mangueira, std::int32_t grade, const char* encerrante,
                         const char* preco) {
  Sessao s;
  Mangueira* m = s.estado.AchaMangueira(bomba, mangueira);
  if (m == nullptr) m = &s.estado.mangueiras.emplace_back();
  *m = Mangueira{bomba, mangueira, grade, Texto(encerrante)};
  // try_emplace keeps a state already there, so a second hose on an AUTHORIZED pump does not make
  // it IDLE.
  s.estado.estadosBomba.try_emplace(bomba, "IDLE");
  auto& niveis = s.estado.precos[grade];
  // Levels 2 and 3 survive when the grade is already known; only level 1 is set anew. Hoses of one
  // grade share these prices, so the last preco given holds for all of them.
  niveis.resize(3, "0");
  niveis[0] = Texto(preco);
}

void FusionFakeVenda(std::int32_t numero, std::int32_t bomba, std::int32_t mangueira, const char* campos) {
  std::vector<std::string> partes;
  std::istringstream texto(Texto(campos));
  // Empty fields in the middle are kept: "7;;58.90" gives "7", "" and "58.90".
  for (std::string parte; std::getline(texto, parte, ';');) partes.push_back(parte);
  // Missing fields become empty and fields past the ninth are dropped, so the indexes below exist
  // for any input.
  partes.resize(9);
  Sessao s;
  Venda v;
  v.numero = numero;
  v.bomba = bomba;
  v.mangueira = mangueira;
  // strtol gives 0 for an empty or non-numeric field.
  v.auxiliar = static_cast<Int32>(std::strtol(partes[0].c_str(), nullptr, 10));
  v.volume = partes[1];
  v.valor = partes[2];
  v.preco = partes[3];
  v.data = partes[4];
  v.hora = partes[5];
  v.etiqueta = partes[6];
  v.texto16 = partes[7];
  v.encerrante = partes[8];
  // Replaces the whole sale, with devolvido and emAndamento back at 0, so those two must be set
  // after this call.
  s.estado.vendas[numero] = v;
}

void FusionFakeNumeroDevolvido(std::int32_t numero, std::int32_t devolvido) {
  Sessao s;
  const auto achada = s.estado.vendas.find(numero);
  // A number without a sale is ignored rather than created.
  if (achada != s.estado.vendas.end()) achada->second.devolvido = devolvido;
}

void FusionFakeVendaEmAndamento(std::int32_t numero, std::int32_t emAndamento) {
  Sessao s;
  const auto achada = s.estado.vendas.find(numero);
  if (achada != s.estado.vendas.end()) achada->second.emAndamento = emAndamento;
}

void FusionFakeInexistenteParaTodas(std::int32_t todas) {
  Sessao s;
  s.estado.inexistenteParaTodas = todas;
}

void FusionFakeEstadoBomba(std::int32_t bomba, const char* estado) {
  Sessao s;
  // Also adds a pump that has no hose: getPumpStatus then knows it, while presetPump still answers
  // 2.
  s.estado.estadosBomba[bomba] = Texto(estado);
}

void FusionFakeConexao(std::int32_t agora, std::int32_t aposConnect) {
  Sessao s;
  s.estado.conexao = agora;
  s.estado.conexaoAposConnect = aposConnect;
}

void FusionFakeProximoResultado(const char* metodo, std::int32_t codigo) {
  Sessao s;
  s.estado.roteiro.push_back({Texto(metodo), codigo, false});
}

void FusionFakeProximaFalha(const char* metodo) {
  Sessao s;
  // The code is never answered, since Sessao throws before taking it.
  s.estado.roteiro.push_back({Texto(metodo), 0, true});
}

std::int32_t FusionFakeChamadas(char* destino, std::int32_t tamanho) {
  Sessao s;
  std::string texto;
  for (const auto& c : s.estado.chamadas) texto += c + "\n";
  if (destino != nullptr && tamanho > 0) {
    // One place is kept for the NUL. With "getConnectionStatus" as the one call the text is 20
    // long: a tamanho of 8 gets "getConn" and the answer 20. A null destino just asks for the
    // length.
    const std::size_t cabem = std::min(texto.size(), static_cast<std::size_t>(tamanho - 1));
    std::memcpy(destino, texto.data(), cabem);
    destino[cabem] = '\0';
  }
  return static_cast<std::int32_t>(texto.size());
}
