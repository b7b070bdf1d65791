// Control exports of the fake library, for the tests: set the controller up,
// queue fuelings, force the next result of an export and read the calls made.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "estado_fake.hpp"

namespace {

std::string Texto(const char* texto) { return texto == nullptr ? std::string() : std::string(texto); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void IonicsFakeReinicia() {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  e.ativa = false;
  e.bicos.clear();
  e.fila.clear();
  e.forcados.clear();
  e.chamadas.clear();
}

__attribute__((visibility("default"))) void IonicsFakeDefineBico(const char* bico, std::uint8_t estado,
                                                                 double encerrante, double preco) {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  auto& b = e.bicos[Texto(bico)];
  b.estado = estado;
  b.encerrante = encerrante;
  b.preco = preco;
}

// -1 when the nozzle was never locked nor released (or is unknown); else
// the last value sent, 1 released, 0 locked.
__attribute__((visibility("default"))) std::int32_t IonicsFakeLiberado(const char* bico) {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  const auto it = e.bicos.find(Texto(bico));
  return it == e.bicos.end() ? -1 : it->second.liberado;
}

__attribute__((visibility("default"))) void IonicsFakeEnfileiraAbastecimento(const char* bico, double volume,
                                                                             double valor, double preco,
                                                                             double quarto, double encerrante,
                                                                             const char* dataHora,
                                                                             const char* cartao1,
                                                                             const char* cartao2) {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  e.fila.push_back({Texto(bico), volume, valor, preco, quarto, encerrante, Texto(dataHora), Texto(cartao1),
                    Texto(cartao2)});
}

__attribute__((visibility("default"))) std::int32_t IonicsFakePendentes() {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  return static_cast<std::int32_t>(e.fila.size());
}

__attribute__((visibility("default"))) void IonicsFakeProximoResultado(const char* funcao, std::int32_t codigo) {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  e.forcados[Texto(funcao)] = codigo;
}

// Copies the call log (one call a line) into destino, cut to tamanho - 1
// bytes and terminated; answers its whole length.
__attribute__((visibility("default"))) std::int32_t IonicsFakeChamadas(char* destino, std::int32_t tamanho) {
  ionics_fake::Sessao s;
  auto& e = s.estado;
  if (destino != nullptr && tamanho > 0) {
    const std::size_t n = std::min(e.chamadas.size(), static_cast<std::size_t>(tamanho) - 1);
    std::memcpy(destino, e.chamadas.data(), n);
    destino[n] = '\0';
  }
  return static_cast<std::int32_t>(e.chamadas.size());
}

}  // extern "C"
