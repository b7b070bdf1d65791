#pragma once
// The entity classes known by their qualified name ("ucBico.TBico"), for
// class-SQL. Each subsystem registers its entities at start; a data-access
// object registers its own entity when it is created.
#include <string_view>

namespace korvane {

class Mapeamento;

class RegistroEntidades {
 public:
  RegistroEntidades() = delete;
  static void Registra(const Mapeamento& mapa);
  // Null when no class of that qualified name is registered.
  static const Mapeamento* Busca(std::string_view nomeQualificado);
};

}  // namespace korvane
