#include "data/entidade.hpp"

namespace korvane {

// Calls the factory that Mapeia stored; the caller owns the new entity.
std::unique_ptr<TGenericEntity> Mapeamento::Cria() const { return fabrica_(); }

}  // namespace korvane
