// The control exports of the fake HIRO plug-in (controle_fake.hpp).
#include "tools/hiro_fake/controle_fake.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/hiro_fake/estado_fake.hpp"

namespace {

using hirofake::Sessao;

// Lets tests pass null for a text; std::string itself must not be built from null.
std::string Texto(const char* texto) { return texto == nullptr ? std::string() : std::string(texto); }

hirofake::CartaoFake Cartao(const HiroFakeCartao& c) {
  // Null codigo means no card at all, while an empty one still makes a card whose code is empty.
  if (c.codigo == nullptr) return {};
  return {true, c.codigo, Texto(c.endereco)};
}

// Adds at the end, so several scripts for one method are used in the order given. One that no call
// ever asks for stays until HiroFakeReinicia.
void Roteiriza(const char* metodo, hirofake::TipoRoteiro tipo, const char* resposta) {
  Sessao s;
  s.estado.roteiro.push_back({Texto(metodo), tipo, Texto(resposta)});
}

}  // namespace

extern "C" {

void HiroFakeReinicia() {
  Sessao s;
  // Replaces the content behind the reference, so scripts and recorded calls go along with the
  // forecourt.
  s.estado = hirofake::Estado{};
}

void HiroFakeDefineBico(std::int32_t numero, std::int32_t status, const char* encerrante, double preco) {
  Sessao s;
  // An existing nozzle is replaced whole, so a price set by SetPrecoBico or a blocked status is
  // lost.
  s.estado.bicos[numero] = hirofake::BicoFake{numero, status, Texto(encerrante), preco};
}

void HiroFakeEnfileiraAbastecimento(const HiroFakeAbastecimento* a) {
  if (a == nullptr) return;
  Sessao s;
  hirofake::AbastecimentoFake novo;
  novo.endereco = Texto(a->endereco);
  novo.temBico = a->temBico != 0;
  novo.bico = a->bico;
  novo.encerrante = Texto(a->encerrante);
  novo.valor = a->valor;
  novo.litros = a->litros;
  novo.preco = a->preco;
  novo.dataHora = a->dataHora;
  // The positions are fixed: Objeto maps indexes 0 to 3 to the result's cards in this same order.
  novo.cartoes[0] = Cartao(a->funcionario);
  novo.cartoes[1] = Cartao(a->cliente);
  novo.cartoes[2] = Cartao(a->veiculo);
  novo.cartoes[3] = Cartao(a->motorista);
  s.estado.abastecimentos.push_back(novo);
}

std::int32_t HiroFakePendentes() {
  Sessao s;
  std::int32_t pendentes = 0;
  for (const auto& a : s.estado.abastecimentos)
    if (!a.confirmado) ++pendentes;
  return pendentes;
}

void HiroFakeDefineComunicacao(std::int32_t resposta) {
  Sessao s;
  s.estado.comunicacao = resposta;
}

void HiroFakeProximaResposta(const char* metodo, const char* resposta) {
  // Only commands give the text back. A method that returns an object answers with none, as after
  // HiroFakeProximoVazio.
  Roteiriza(metodo, hirofake::TipoRoteiro::Resposta, resposta);
}

void HiroFakeProximoVazio(const char* metodo) { Roteiriza(metodo, hirofake::TipoRoteiro::Vazio, nullptr); }

void HiroFakeProximaFalha(const char* metodo) { Roteiriza(metodo, hirofake::TipoRoteiro::Falha, nullptr); }

std::int32_t HiroFakeChamadas(char* destino, std::int32_t tamanho) {
  Sessao s;
  std::string texto;
  for (const auto& chamada : s.estado.chamadas) texto += chamada + "\n";
  if (destino != nullptr && tamanho > 0) {
    // tamanho is at least 1 here, so taking one off for the NUL cannot wrap. A text of 20
    // characters with tamanho 8 is cut to 7.
    const std::size_t n = std::min(texto.size(), static_cast<std::size_t>(tamanho) - 1);
    std::memcpy(destino, texto.data(), n);
    destino[n] = '\0';
  }
  // The length before cutting and without the NUL, so a caller that got too little can ask again
  // with this value plus one.
  return static_cast<std::int32_t>(texto.size());
}

}  // extern "C"
