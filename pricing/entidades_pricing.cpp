#include "pricing/entidades_pricing.hpp"

#include "pricing/funcionario.hpp"
#include "pricing/produto.hpp"

namespace korvane {

void RegistraEntidadesPricing() {
  RegistraEntidade<TFuncionario>();
  RegistraEntidade<TProduto>();
}

}  // namespace korvane
