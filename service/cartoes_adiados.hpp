#pragma once
// When the card synchronisation may try a controller again: per employee
// whose card the controller refused or never answered for, and per
// controller whose card list broke off. A refusal waits kEspera; a frame
// the controller never answered is tried in the next cycle, and waits too
// only after kSemRespostaSeguidas cycles in a row without an answer, so a
// lost frame costs one cycle and a silent controller no list walk a cycle.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/clock.hpp"
#include "pricing/funcionario.hpp"

namespace korvane {

class CartoesAdiados {
 public:
  static constexpr std::chrono::minutes kEspera{10};
  static constexpr int kSemRespostaSeguidas = 3;

  // The employee's card waits at this controller (for its digest as it is).
  bool Adiado(std::int32_t concentrador, const TFuncionario& funcionario) const;
  // recusado: the controller answered no; otherwise it did not answer.
  // Logged once per digest when the wait starts.
  void Falhou(std::int32_t concentrador, const TFuncionario& funcionario, bool recusado, const std::string& motivo);
  // Not known gone from a list read only in part: waits, logged once.
  void Adia(std::int32_t concentrador, const TFuncionario& funcionario, const std::string& motivo);
  void Concluido(std::int32_t concentrador, const TFuncionario& funcionario);

  // pendentes names the employees waiting to be synchronised with their
  // digests: a change among them walks the list again at once.
  bool ListaAdiada(std::int32_t concentrador, const std::string& pendentes) const;
  // recusada as the driver tells it; where it cannot, the list is read
  // again in the next cycle, as a list whose frame was lost.
  void ListaInterrompida(std::int32_t concentrador, const std::string& pendentes, std::optional<bool> recusada,
                         const std::string& motivo);
  void ListaLida(std::int32_t concentrador);

 private:
  struct Espera {
    std::string chave;  // the digest (or the pending employees) it is for
    platform::SystemTime proxima{};
    int semResposta = 0;
  };
  // True when the wait started now (for its log line).
  static bool Falha(Espera& espera, const std::string& chave, bool recusada);
  static bool Vale(const Espera& espera, const std::string& chave);

  std::map<std::pair<std::int32_t, std::int32_t>, Espera> funcionarios_;  // (controller, employee IDQ)
  std::map<std::int32_t, Espera> listas_;
};

}  // namespace korvane
