/*
 * Keeps a named table of secret values and blanks them out of texts. Owners store or drop values
 * by name, while OcultaSegredos copies the table under the mutex and then edits the caller's text
 * without holding it.
 */
#include "core/segredos.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/http_client.hpp"

namespace korvane {
namespace {

constexpr std::size_t kTamanhoMinimo = 4;
constexpr std::string_view kOculto = "***";

// Written by the threads that learn a secret, read by every thread that logs.
std::mutex gMutex;
std::map<std::string, std::string, std::less<>> gSegredos;

bool Substitui(std::string& texto, const std::string& segredo) {
  if (segredo.size() < kTamanhoMinimo) return false;
  bool trocou = false;
  // The search resumes after the inserted "***", so a secret made of asterisks cannot match its
  // own replacement and loop forever.
  for (auto pos = texto.find(segredo); pos != std::string::npos; pos = texto.find(segredo, pos + kOculto.size())) {
    texto.replace(pos, segredo.size(), kOculto);
    trocou = true;
  }
  return trocou;
}

bool SubstituiFormas(std::string& texto, const std::string& segredo) {
  // Run before the return expression so that both forms are replaced even when the first one is
  // found.
  const bool escrito = Substitui(texto, segredo);
  const std::string codificado = platform::http::UrlEncode(segredo);
  return (codificado != segredo && Substitui(texto, codificado)) || escrito;
}

}  // namespace

void DefineSegredo(std::string_view nome, std::string valor) {
  std::lock_guard trava(gMutex);
  if (valor.empty()) {
    // The lookup takes a string_view directly thanks to std::less<>; forgetting an unknown name
    // does nothing.
    if (const auto it = gSegredos.find(nome); it != gSegredos.end()) gSegredos.erase(it);
    return;
  }
  gSegredos.insert_or_assign(std::string(nome), std::move(valor));
}

bool OcultaSegredos(std::string& texto, const std::vector<std::string>& outros) {
  std::vector<std::string> todos = outros;
  {
    std::lock_guard trava(gMutex);
    for (const auto& [nome, valor] : gSegredos) todos.push_back(valor);
  }
  // The longest first: a secret that holds another is hidden whole.
  std::ranges::sort(todos, [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  bool ocultou = false;
  // The call stands left of ||, so later secrets are still replaced after the first hit.
  for (const std::string& segredo : todos) ocultou = SubstituiFormas(texto, segredo) || ocultou;
  return ocultou;
}

void EsqueceSegredosParaTestes() {
  std::lock_guard trava(gMutex);
  gSegredos.clear();
}

}  // namespace korvane
