/*
 * Registers the nine entity classes of this area in one call, which has to run before class-SQL
 * that names them.
 */
#include "pricing/entidades_pricing.hpp"

#include "pricing/alteracao_preco_cartao.hpp"
#include "pricing/cartao_nao_cadastrado.hpp"
#include "pricing/cartao_preco.hpp"
#include "pricing/cliente.hpp"
#include "pricing/cliente_prazo.hpp"
#include "pricing/cliente_veiculo.hpp"
#include "pricing/funcionario.hpp"
#include "pricing/produto.hpp"

namespace korvane {

// A new entity used in class-SQL belongs in this list, unless its query registers it first, as
// ListaClientesPorPlaca does with TClienteBean.
void RegistraEntidadesPricing() {
  RegistraEntidade<TCartaoPreco>();
  RegistraEntidade<TAlteracaoPrecoCartao>();
  RegistraEntidade<pricing::TCartaoNaoCadastrado>();
  RegistraEntidade<TClienteBean>();
  RegistraEntidade<TClientePrazo>();
  RegistraEntidade<TPrazo>();
  RegistraEntidade<TClienteVeiculo>();
  RegistraEntidade<TFuncionario>();
  RegistraEntidade<TProduto>();
}

}  // namespace korvane
