/*
 * Maps qualified names to mappings in a mutex-guarded table of bare pointers, so a registered
 * mapping must outlive its use here; registering a name again replaces its pointer, and lookups
 * are case-sensitive.
 */
#include "data/registro_entidades.hpp"

#include <map>
#include <mutex>
#include <string>

#include "data/mapeamento.hpp"

namespace korvane {
namespace {

std::mutex gMutex;
std::map<std::string, const Mapeamento*, std::less<>>& Tabela() {
  static std::map<std::string, const Mapeamento*, std::less<>> tabela;
  return tabela;
}

}  // namespace

void RegistroEntidades::Registra(const Mapeamento& mapa) {
  std::lock_guard lock(gMutex);
  Tabela()[mapa.NomeQualificado()] = &mapa;
}

const Mapeamento* RegistroEntidades::Busca(std::string_view nomeQualificado) {
  std::lock_guard lock(gMutex);
  const auto it = Tabela().find(nomeQualificado);
  return it == Tabela().end() ? nullptr : it->second;
}

}  // namespace korvane
