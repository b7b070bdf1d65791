// The point of sale's questions about one product: tax table, group flags,
// mileage redemption, employee roles and the customer and vehicle lists.
#include "pricing/produto_dao.hpp"

#include <algorithm>
#include <vector>

namespace korvane {

namespace {

// Takes the first column of each row, so the query must put the wanted value there. No rows give
// an empty vector, which the caller below reads as "no list".
std::vector<std::string> Coluna(const pg::Result& r) {
  std::vector<std::string> valores;
  for (int linha = 0; linha < r.Rows(); ++linha) valores.emplace_back(r.Text(linha, 0));
  return valores;
}

// Exact text comparison: "0001" and "1" are different products.
bool Contem(const std::vector<std::string>& lista, const std::string& valor) {
  return std::find(lista.begin(), lista.end(), valor) != lista.end();
}

}  // namespace

std::string TProdutoDao::DescricaoANP(const std::string& psAnp) {
  return ConsultaTexto("SELECT anp_ds_produto FROM anp WHERE anp_ds_codigo_anp = $1 LIMIT 1", {psAnp});
}

int TProdutoDao::RetornaQuantidadeComplementosGratuitos(const std::string& pReferenciaProduto) {
  return ConsultaInteiro("SELECT pro_cd_quant_compl_sem_cobr FROM produtos WHERE codpro = $1 ORDER BY idq LIMIT 1",
                         {pReferenciaProduto});
}

bool TProdutoDao::VerificaDisponibilidadeCashBackGrupo(const std::string& pReferencia) {
  // A product whose codgru matches no group gives no row, and so false, just like a null flag.
  return ConsultaBooleana(
      "SELECT g.pgr_bl_cash_back FROM produtos p JOIN grupos g ON g.codi = p.codgru WHERE p.codpro = $1 "
      "ORDER BY p.idq LIMIT 1",
      {pReferencia});
}

bool TProdutoDao::VerificaDisponibilidadeDescontoCashBackGrupo(const std::string& pReferencia) {
  // This flag is separate from pgr_bl_cash_back, so a group can have one without the other.
  return ConsultaBooleana(
      "SELECT g.pgr_bl_resgatar_cash_back FROM produtos p JOIN grupos g ON g.codi = p.codgru "
      "WHERE p.codpro = $1 ORDER BY p.idq LIMIT 1",
      {pReferencia});
}

// BETWEEN includes both ends, so the first and last day count. The day is the database session's,
// not this machine's.
bool TProdutoDao::LiberadoResgateKVM(const std::string& psProduto) {
  // A null date makes BETWEEN null, which fails.
  return ConsultaBooleana(
      "SELECT EXISTS (SELECT 1 FROM produtos WHERE codpro = $1 AND ipp_cd_qtd_km > 0 "
      "AND current_date BETWEEN ipp_dt_ini AND ipp_dt_fim)",
      {psProduto});
}

int TProdutoDao::ConsultarCodigoGrupo(int Produto) {
  // The group is joined by codi but answered by its idq; 0 means no such product or no matching
  // group.
  return ConsultaInteiro("SELECT g.idq FROM produtos p JOIN grupos g ON g.codi = p.codgru WHERE p.idq = $1 LIMIT 1",
                         {Produto});
}

bool TProdutoDao::VinculoFuncionarioCodigoGrupo(const std::string& Funcionario, int CodigoGrupo) {
  // A null inativo does not equal 'N', so such an employee is not accepted.
  return ConsultaBooleana(
      "SELECT EXISTS (SELECT 1 FROM funcionarios f "
      "JOIN funcionario_cargo_grupo c ON c.fcg_cd_funcionario_cargo = f.func "
      "WHERE f.matr = $1 AND f.inativo = 'N' AND c.fcg_cd_produto_grupo = $2)",
      {Funcionario, CodigoGrupo});
}

bool TProdutoDao::ProdutosLiberadoParaOCliente(const std::string& psCliente, const std::string& psProduto,
                                               int pClvCdClienteVeiculo) {
  // A vehicle number of 0 or less means no vehicle, and the customer's list is used directly.
  if (pClvCdClienteVeiculo > 0) {
    const auto doVeiculo = Coluna(executaNativa(
        "SELECT cvp_ds_produto_referencia FROM cliente_veiculo_produto "
        "WHERE cvp_ds_cliente_referencia = $1 AND cvp_cd_cliente_veiculo = $2",
        {psCliente, pClvCdClienteVeiculo}));
    // A vehicle list with entries is final, even where the customer's list would say otherwise:
    // with A on the vehicle's list and B on the customer's, product B is refused and the block is
    // recorded as the vehicle's.
    if (!doVeiculo.empty()) {
      const bool liberado = Contem(doVeiculo, psProduto);
      if (!liberado) UltimoBloqueio = TBloqueou::tBloqueioVeiculo;
      return liberado;
    }
  }
  const auto doCliente =
      Coluna(executaNativa("SELECT codpro FROM clientes_produtos WHERE cliente = $1", {psCliente}));
  if (doCliente.empty()) return true;
  const bool liberado = Contem(doCliente, psProduto);
  // Written on refusal alone, so the value tells something just after a false result; after true
  // it still holds an earlier refusal.
  if (!liberado) UltimoBloqueio = TBloqueou::tBloqueioCliente;
  return liberado;
}

}  // namespace korvane
