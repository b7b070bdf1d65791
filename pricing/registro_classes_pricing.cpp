/*
 * Hands this subsystem's four record classes to the static class registry, one after another in a
 * fixed order, through a single function without arguments.
 */
#include "pricing/registro_classes_pricing.hpp"

#include "data/registro_classes.hpp"
#include "pricing/cliente.hpp"
#include "pricing/cliente_veiculo.hpp"
#include "pricing/funcionario.hpp"
#include "pricing/produto.hpp"

namespace korvane {

void RegistraClassesPricing() {
  RegistroClasses::RegisterClass<TFuncionario>();
  RegistroClasses::RegisterClass<TClienteVeiculo>();
  RegistroClasses::RegisterClass<TProduto>();
  RegistroClasses::RegisterClass<TClienteBean>();
}

}  // namespace korvane
