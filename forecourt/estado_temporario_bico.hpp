#pragma once
// What the service put on one nozzle's pump that is not its normal state
// (table estado_temporario_bico, one row per nozzle, the service's own): a
// special or card price and its way back, a reader left off, a wrong-fuel
// stop, a preset the pump took, with the attempts of whatever is still owed
// and when the next one may go. Written before a command goes to the pump;
// the row goes once nothing is owed any more.
#include <cstdint>
#include <optional>
#include <string>

#include "core/data_hora.hpp"

namespace korvane {

struct TEstadoTemporarioBico {
  std::string bico;  // CODBOM
  std::int32_t concentrador = 0;
  std::string codigo;  // the nozzle's code at the controller

  // A price that is not the nozzle's normal one: "P" a preset's special
  // price, "C" a card price; empty for none.
  std::string tipoPreco;
  double preco = 0;
  std::string motivo;
  std::optional<TDateTime> desde;  // a card price: the time of its read
  bool precoConfirmado = false;    // the pump took it (a card's process records it)
  bool voltaPreco = false;         // the normal price is owed now
  bool concluiCartao = false;      // the reader's card processes end when it is taken
  std::string cartao, sensor, nivel;  // the card price's read, for its process
  int tentativasPreco = 0;            // attempts of a preset or card price not taken yet

  // The preset the pump took (its special price, if any, above) and the
  // nozzle's totalizer just before: its own fueling starts from there.
  std::optional<std::int32_t> preset;
  bool presetAceito = false;  // taken by the pump (its row went to "E")
  std::optional<double> encerrantePreset;
  // The newest preset of this nozzle refused for good: it and older ones
  // never go to the pump.
  std::optional<std::int32_t> presetRecusado;

  bool leitorDesligado = false;       // the reader is off on a pump left free
  std::optional<TDateTime> parada;    // stopped for the wrong fuel: freed once that fueling is in

  // Failed attempts of what is owed, and the earliest time of the next one.
  int tentativas = 0;
  std::optional<TDateTime> proximaTentativa;

  // Nothing on the pump, nothing owed, nothing to remember.
  bool Vazio() const {
    return tipoPreco.empty() && !preset && !presetRecusado && !leitorDesligado && !parada && !voltaPreco &&
           tentativas == 0;
  }
  // Something is owed to the pump now.
  bool DeveRetorno() const { return voltaPreco || leitorDesligado || parada.has_value(); }
  // The normal price is on the pump again: the price goes (a preset's
  // attempts stay with its preset).
  void PrecoNormalDeVolta() {
    tipoPreco.clear();
    preco = 0;
    motivo.clear();
    desde.reset();
    precoConfirmado = voltaPreco = concluiCartao = false;
    cartao.clear();
    sensor.clear();
    nivel.clear();
  }
};

}  // namespace korvane
