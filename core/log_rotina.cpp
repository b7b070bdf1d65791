#include "core/log_rotina.hpp"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "core/data_hora.hpp"
#include "core/log.hpp"
#include "platform/clock.hpp"

namespace korvane {
namespace {

constexpr std::chrono::seconds kIntervalo{60};
constexpr std::chrono::seconds kIntervaloErro{3600};

struct Rotina {
  platform::SystemTime escrita;
  int vezes = 0;  // calls since the line was last written, that one included, this one not
};

std::mutex gMutex;
std::map<std::string, Rotina, std::less<>> gRotinas;

// The line to write now, or none while the key's interval runs.
std::optional<std::string> LinhaDaVez(std::string_view chave, std::string_view texto, std::chrono::seconds intervalo) {
  const platform::SystemTime agora = platform::Now();
  std::string linha;
  {
    std::lock_guard trava(gMutex);
    auto it = gRotinas.find(chave);
    if (it == gRotinas.end()) {
      gRotinas.emplace(std::string(chave), Rotina{agora, 1});
      linha = texto;
    } else {
      Rotina& rotina = it->second;
      // A clock set back counts as a minute gone by.
      if (agora - rotina.escrita < intervalo && agora >= rotina.escrita) {
        ++rotina.vezes;
        return std::nullopt;
      }
      linha = std::string(texto) + " (" + std::to_string(rotina.vezes) + " vezes desde " +
              TDateTime::DeInstante(rotina.escrita).TextoHora() + ")";
      rotina = Rotina{agora, 1};
    }
  }
  return linha;
}

}  // namespace

void EscreveLogRotina(std::string_view chave, std::string_view texto) {
  if (const auto linha = LinhaDaVez(chave, texto, kIntervalo)) EscreveLog(*linha);
}

void EscreveLogErroRepetido(std::string_view chave, std::string_view texto) {
  if (const auto linha = LinhaDaVez(chave, texto, kIntervaloErro)) EscreveLogErro(*linha);
}

void EsqueceLogRotina(std::string_view chave) {
  std::lock_guard trava(gMutex);
  if (const auto it = gRotinas.find(chave); it != gRotinas.end()) gRotinas.erase(it);
}

void ReiniciaLogRotina() {
  std::lock_guard trava(gMutex);
  gRotinas.clear();
}

}  // namespace korvane
