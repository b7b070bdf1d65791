#include "core/fuso_horario.hpp"

#include <chrono>
#include <ctime>

#include "platform/clock.hpp"

namespace korvane {

std::string TextoFusoHorario(long deslocamentoLesteSegundos) {
  // Minutes to add to local time to get UTC, then whole hours toward zero.
  const long biasMinutos = -deslocamentoLesteSegundos / 60;
  return "GMT " + std::to_string(biasMinutos / 60);
}

std::string GetFusoHorario() {
  const std::time_t agora = std::chrono::system_clock::to_time_t(platform::Now());
  std::tm local{};
  localtime_r(&agora, &local);
  return TextoFusoHorario(local.tm_gmtoff);
}

}  // namespace korvane
