// The fake HIRO communication server: the plug-in's one object, answering
// from the forecourt of estado_fake as the vendor's server does.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "drivers/hiro/hiro_plugin.hpp"
#include "tools/hiro_fake/estado_fake.hpp"

namespace hirofake {

namespace {

using korvane::hiro::AbastecimentoHiro;
using korvane::hiro::BicoHiro;
using korvane::hiro::CartaoHiro;
using korvane::hiro::IComunicacaoHiro;

// The three answers are const char*, so a lambda that returns one or another still has a single
// return type; Comando turns it into a string.
constexpr const char* kFeito = "s";
constexpr const char* kParametro = "p";
constexpr const char* kProcessamento = "r";

// What a scripted call does before any work: fail, or give its scripted
// answer (none for a result object).
struct Falhou : std::runtime_error {
  explicit Falhou(const std::string& metodo) : std::runtime_error("Falha na chamada " + metodo + " do servidor HIRO") {}
};

// An empty text, a sign, a blank or a decimal point fails, so SetPrecoBico hands stod nothing but
// digits.
bool SoDigitos(const std::string& texto) {
  return !texto.empty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds a copy, because the result is used after the Sessao that guards the original has closed.
// Without temBico the nozzle stays an empty optional, which is not the same as nozzle 0.
AbastecimentoHiro Objeto(const AbastecimentoFake& a) {
  AbastecimentoHiro o;
  o.Endereco = a.endereco;
  if (a.temBico) {
    BicoHiro bico;
    bico.Numero = a.bico;
    bico.EncerranteLitro = a.encerrante;
    o.Bico = bico;
  }
  o.ValorAbastecido = a.valor;
  o.LitrosAbastecidos = a.litros;
  o.ValorPorLitro = a.preco;
  o.DataHora = a.dataHora;
  // The order must match the indexes of cartoes that HiroFakeEnfileiraAbastecimento fills:
  // employee, customer, vehicle, driver. A card that does not exist leaves its optional empty.
  std::optional<CartaoHiro>* cartoes[] = {&o.CartaoFuncionario, &o.CartaoCliente, &o.CartaoVeiculo,
                                          &o.CartaoMotorista};
  for (int i = 0; i < 4; ++i)
    if (a.cartoes[i].existe) *cartoes[i] = CartaoHiro{a.cartoes[i].codigo, a.cartoes[i].endereco};
  return o;
}

BicoHiro Objeto(const BicoFake& b) { return BicoHiro{b.numero, b.encerrante, b.preco, b.status}; }

// Holds no state: each call opens a Sessao on the shared forecourt and records itself there before
// looking anything up. Reads give an empty optional for what is not found, while commands answer
// with a text.
class ComunicacaoFake : public IComunicacaoHiro {
 public:
  std::int32_t TestarComunicacao() override {
    Sessao s;
    // A scripted empty or text answer comes out as 0 here, since this method has no object to
    // leave out.
    if (Roteirizado(s, "TestarComunicacao")) return 0;
    return s.estado.comunicacao;
  }

  std::optional<AbastecimentoHiro> GetLeituraDeAbastecimento() override {
    Sessao s;
    if (Roteirizado(s, "GetLeituraDeAbastecimento")) return std::nullopt;
    // Gives the oldest unconfirmed fueling and does not mark it, so repeated reads return the same
    // one until SetConfirmacaoLeituraAbastecimento is called with its address.
    for (const auto& a : s.estado.abastecimentos)
      if (!a.confirmado) return Objeto(a);
    return std::nullopt;
  }

  std::optional<AbastecimentoHiro> GetMemoriaDeAbastecimentos(const std::string& endereco) override {
    Sessao s;
    if (Roteirizado(s, "GetMemoriaDeAbastecimentos", endereco)) return std::nullopt;
    // Confirmed fuelings are found too, so a fueling can be read again by address after it has
    // left the queue of GetLeituraDeAbastecimento.
    const AbastecimentoFake* a = Acha(s.estado, endereco);
    if (a == nullptr) return std::nullopt;
    return Objeto(*a);
  }

  std::optional<AbastecimentoHiro> SetConfirmacaoLeituraAbastecimento(const AbastecimentoHiro& abastecimento) override {
    Sessao s;
    if (Roteirizado(s, "SetConfirmacaoLeituraAbastecimento", abastecimento.Endereco)) return std::nullopt;
    AbastecimentoFake* a = Acha(s.estado, abastecimento.Endereco);
    if (a == nullptr) return std::nullopt;
    // Only marked, not removed. Confirming the same address again finds it and gives the same
    // answer.
    a->confirmado = true;
    return Objeto(*a);
  }

  // The three nozzle reads return the same full object; they differ only in the name that is
  // recorded and matched against scripts.
  std::optional<BicoHiro> GetStatusBico(std::int32_t numero) override { return LeBico("GetStatusBico", numero); }
  std::optional<BicoHiro> GetEncerrantesBico(std::int32_t numero) override {
    return LeBico("GetEncerrantesBico", numero);
  }
  std::optional<BicoHiro> GetPrecoDoBico(std::int32_t numero) override { return LeBico("GetPrecoDoBico", numero); }

  std::string SetPrecoBico(std::int32_t numero, const std::string& valor) override {
    return Comando("SetPrecoBico", numero, valor, [&](BicoFake& b) {
      if (!SoDigitos(valor)) return kParametro;
      // The text is in thousandths: "5899" becomes 5.899.
      b.preco = std::stod(valor) / 1000;
      return kFeito;
    });
  }

  std::string DesbloquearBico(std::int32_t numero) override {
    return Comando("DesbloquearBico", numero, {}, [](BicoFake& b) {
      b.status = 'L';
      return kFeito;
    });
  }

  std::string BloquearBico(std::int32_t numero) override {
    return Comando("BloquearBico", numero, {}, [](BicoFake& b) {
      // From here on SetValorAbastecimento answers "r" for this nozzle, until DesbloquearBico or a
      // new definition changes the status.
      b.status = 'C';
      return kFeito;
    });
  }

  std::string SetValorAbastecimento(std::int32_t numero, const std::string& valor) override {
    return Comando("SetValorAbastecimento", numero, valor, [&](BicoFake& b) {
      // The text is checked before the status, so a blocked nozzle given "12.5" answers "p", not
      // "r". The amount itself is not kept.
      if (!SoDigitos(valor)) return kParametro;
      // A blocked nozzle takes no preset.
      return b.status == 'C' ? kProcessamento : kFeito;
    });
  }

 private:
  // Records the call; true when a script makes it give nothing (a failure
  // script throws).
  static bool Roteirizado(Sessao& s, const char* metodo, const std::string& argumentos = {}) {
    // Chamada has already taken the script off the list, so it is used up even when this throws.
    const auto r = s.Chamada(metodo, argumentos);
    if (!r) return false;
    if (r->tipo == TipoRoteiro::Falha) throw Falhou(metodo);
    return true;
  }

  static AbastecimentoFake* Acha(Estado& estado, const std::string& endereco) {
    // The first match in queue order wins; a later fueling with the same address is not reached
    // this way.
    for (auto& a : estado.abastecimentos)
      if (a.endereco == endereco) return &a;
    return nullptr;
  }

  static std::optional<BicoHiro> LeBico(const char* metodo, std::int32_t numero) {
    Sessao s;
    if (Roteirizado(s, metodo, std::to_string(numero))) return std::nullopt;
    const auto bico = s.estado.bicos.find(numero);
    if (bico == s.estado.bicos.end()) return std::nullopt;
    return Objeto(bico->second);
  }

  // Shared path of the commands: record, obey a script, find the nozzle, and only then run faz on
  // it. An unknown nozzle answers "p" without faz being run, and what faz changes is the stored
  // nozzle, passed by reference.
  template <class F>
  static std::string Comando(const char* metodo, std::int32_t numero, const std::string& valor, F&& faz) {
    Sessao s;
    // With an empty valor no trailing blank is recorded: "BloquearBico 7".
    const auto r = s.Chamada(metodo, std::to_string(numero) + (valor.empty() ? "" : " " + valor));
    if (r && r->tipo == TipoRoteiro::Falha) throw Falhou(metodo);
    // A script for an empty result carries an empty text, so a command then answers "".
    if (r) return r->resposta;
    const auto bico = s.estado.bicos.find(numero);
    if (bico == s.estado.bicos.end()) return kParametro;
    return faz(bico->second);
  }
};

}  // namespace

}  // namespace hirofake

#ifndef HIROFAKE_SEM_FABRICA
extern "C" __attribute__((visibility("default"))) korvane::hiro::IComunicacaoHiro* KorvaneCriaPlugin(int versao) {
#ifdef HIROFAKE_VERSAO
  // A build with its own number answers to that one alone, so a loader asking for a different
  // version gets null.
  if (versao != HIROFAKE_VERSAO) return nullptr;
#else
  if (versao != korvane::hiro::IComunicacaoHiro::kVersao) return nullptr;
#endif
  // The loader owns it from here (a unique_ptr on its side).
  return std::make_unique<hirofake::ComunicacaoFake>().release();
}
#endif
