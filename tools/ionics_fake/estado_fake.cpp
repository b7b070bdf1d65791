#include "estado_fake.hpp"

#include <cstdio>

namespace ionics_fake {

Estado& Global() {
  static Estado estado;
  return estado;
}

bool Forcado(Estado& e, const std::string& chamada, const char* funcao, std::int32_t& codigo) {
  e.chamadas += chamada + "\n";
  const auto it = e.forcados.find(funcao);
  if (it == e.forcados.end()) return false;
  codigo = it->second;
  e.forcados.erase(it);
  return true;
}

std::string Numero(double valor) {
  char texto[64];
  std::snprintf(texto, sizeof texto, "%.10g", valor);
  return texto;
}

}  // namespace ionics_fake
